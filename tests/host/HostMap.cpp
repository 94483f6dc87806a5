// The map of Italy with the counts by province in the test host: "CntItaly" (--set Kind=<1..5>,
// contacts by default; --set IDDitta=<company>, the host's company by default). Prints its
// result; the picture comes from the host's program folder.
#include "HostRegistry.h"

#include "map/CntItalyDlg.h"

namespace shvwhost {

namespace {

const bool s_mapRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = [](HostContext& context) {
        CCntItalyDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.m_nKind = wxAtoi(context.Member("Kind", "1"));
        // Without the picture the dialog does not open: nothing to show on top.
        const int result = dialog.GetMapWnd() ? ShowOnTop(dialog) : dialog.DoModal();
        return Report(context, result, "m_nKind", dialog.m_nKind);
    };
    RegisterFactory("CntItaly", factory);
    return true;
}();

} // namespace

} // namespace shvwhost
