// A register list of parties (customers, suppliers) in the test host's frame: the host's default
// layout of 15 columns, the four side lists under it (a double click asks the view to open the
// row) and a menu with the map, printing and help; the register's card requests of other
// windows go to the list after WM_UPDATEALLDATA. Prints the count, the title and the rows.
// Also what the hosts of register views share.
#pragma once

#include "HostRegistry.h"

#include <array>
#include <functional>
#include <memory>

class CListCtrl;
class CRegisterListView;

namespace shvwhost {

struct RegisterListHost {
    CRegisterListView* view; // made by the caller, owned by the frame once shown
    const char* menuTitle;
    int mapCommand;
    int viewKind;
    const char* thirdTitle; // the third side list, the register's own
    std::array<const char*, 4> thirdColumns;
    std::function<void(const std::array<CListCtrl*, 4>& sides)> attach; // hands the side lists to the view
};

int RunRegisterList(HostContext& context, const RegisterListHost& host);
// What a list adds to the print script: the category of its template's row fields (a
// document's rows), and what to print while its preview is open.
struct PrintScriptOptions {
    long rowCategory = 0;
    std::function<void()> whilePreview;
};
// A message for a register view that nobody shows: `hidden`, with its members given, made on
// the host's frame with its list hidden, updated once and sent the message, then destroyed
// before the caller frees the layout it reads. Its answer, 0 when it could not be made.
LRESULT SendToHiddenView(HostContext& context, std::unique_ptr<CRegisterListView> hidden, UINT message, WPARAM wParam,
                         LPARAM lParam);
// The print commands of --set stampa sent to the list shown (HostStampa.cpp).
void RunPrintScript(HostContext& context, CRegisterListView& view, int entity, const PrintScriptOptions& options = {});

} // namespace shvwhost
