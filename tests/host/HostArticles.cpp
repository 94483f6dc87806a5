// The article search dialog in the test host: "RicercaArticolo" on the host's session and
// company (--set IDDitta=<company>). --set Descrizione=, CodForn=, CodBarre1=, CodBarre2=,
// CodBarre3= fill the fields; --set ok=1 presses OK, --set cancel=1 "Annulla", as a user would
// once the dialog is up. When it closes the host prints the result and the four arrays, one
// line each ("articoli 3 7", "varianti 0 0", ...).
#include "HostRegistry.h"

#include "articles/FindArtDlg.h"

#include <wx/textctrl.h>

namespace shvwhost {

namespace {

template <class T>
wxString Joined(const char* name, const std::vector<T>& values)
{
    wxString line(name);
    for (T value : values)
        line += wxString::Format(" %ld", static_cast<long>(value));
    return line;
}

const bool s_articlesRegistered = [] {
    HostFactory find;
    find.kind = HostFactory::Kind::Dialog;
    find.run = [](HostContext& context) {
        CFindArtDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        const std::pair<const char*, int> fields[] = {{"Descrizione", CFindArtDlg::IDC_EDIT_DESCRIZIONE},
                                                      {"CodForn", CFindArtDlg::IDC_EDIT_CODFORN},
                                                      {"CodBarre1", CFindArtDlg::IDC_EDIT_CODBARRE1},
                                                      {"CodBarre2", CFindArtDlg::IDC_EDIT_CODBARRE2},
                                                      {"CodBarre3", CFindArtDlg::IDC_EDIT_CODBARRE3}};
        for (const auto& [member, id] : fields)
            static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(context.Member(member));
        const int button = context.Member("ok") == "1" ? wxID_OK : context.Member("cancel") == "1" ? wxID_CANCEL : 0;
        if (button != 0)
            dialog.CallAfter([&dialog, button] {
                wxCommandEvent click(wxEVT_BUTTON, button);
                click.SetEventObject(dialog.FindWindow(button));
                dialog.FindWindow(button)->ProcessWindowEvent(click);
            });
        const int result = ShowOnTop(dialog);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        context.print(Joined("articoli", dialog.m_arIDArticolo));
        context.print(Joined("varianti", dialog.m_arIDVarArt));
        context.print(Joined("categorie", dialog.m_arIDFamArt));
        context.print(Joined("tipi", dialog.m_arTipo));
        return 0;
    };
    RegisterFactory("RicercaArticolo", std::move(find));
    return true;
}();

} // namespace

} // namespace shvwhost
