// The kit dialog in the test host, as the article card opens it for a kit article: "Kit" on the
// host's session and company (--set IDDitta=<company>), --set IDKit=<the kit's IDArticolo>.
// --set view=1 presses "Visualizza" once the dialog is up (the frame answers WM_RECORDOPEN of
// kind 3 with --answer-open 3=<key>); --set ok=1 then presses OK, --set cancel=1 "Annulla".
// When it closes the host prints the result, the title, the component shown and the rows listed.
#include "HostRegistry.h"

#include "articles/KitDlg.h"
#include "ui/ListCtrl.h"

#include <wx/toolbar.h>

namespace shvwhost {

namespace {

void Press(wxDialog& dialog, wxWindow* source, wxEventType type, int id)
{
    wxCommandEvent click(type, id);
    click.SetEventObject(source);
    source->ProcessWindowEvent(click);
}

const bool s_kitRegistered = [] {
    HostFactory kit;
    kit.kind = HostFactory::Kind::Dialog;
    kit.run = [](HostContext& context) {
        CKitDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.m_nIDKit = wxAtol(context.Member("IDKit", "0"));
        const bool view = context.Member("view") == "1";
        const int button = context.Member("ok") == "1" ? wxID_OK : context.Member("cancel") == "1" ? wxID_CANCEL : 0;
        dialog.CallAfter([&dialog, view, button] {
            if (view)
                Press(dialog, dialog.GetArtToolBar(), wxEVT_TOOL, CKitDlg::ID_VIEWART);
            if (button != 0)
                Press(dialog, dialog.FindWindow(button), wxEVT_BUTTON, button);
        });
        const int result = ShowOnTop(dialog);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        context.print("titolo " + dialog.GetTitle());
        context.print(wxString::Format("articolo %ld %ld", static_cast<long>(dialog.m_nIDArticolo),
                                       static_cast<long>(dialog.m_nIDVariante)));
        for (int row = 0; row < dialog.GetList()->GetItemCount(); ++row)
            context.print("riga " + dialog.GetList()->GetItemText(row, 0) + " | " + dialog.GetList()->GetItemText(row, 1) +
                          " | " + dialog.GetList()->GetItemText(row, 2));
        return 0;
    };
    RegisterFactory("Kit", std::move(kit));
    return true;
}();

} // namespace

} // namespace shvwhost
