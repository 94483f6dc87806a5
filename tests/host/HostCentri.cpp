// The cost-centre card in the test host, as the accounts view opens it: "Centri" on the host's
// session and company, --set type=<1 cost centres, 2 to 4 reclassifications> (1 by default) and
// --set mode=new (a new top-level account), mode=sub --set IDConto=<parent> (a new secondary
// account) or mode=open --set IDConto=<account> (an existing one with its associations).
// --set Nome=, Codice=, Descrizione= are typed into the fields once the dialog is up; --set
// new=1 / view=1 press the new and open account buttons (the frame answers kind 70 with
// --answer-new / --answer-open); --set ok=1 then presses OK, --set cancel=1 "Annulla". When it
// closes the host prints the result, the record's three fields and the full code and, after OK
// only, both arrays (shares in hundredths of a per cent).
#include "HostRegistry.h"

#include "accounting/CentriDlg.h"
#include "data/ContiSet.h"
#include "data/ContoTexts.h"
#include "tables/RecordText.h"

#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <cmath>

namespace shvwhost {

namespace {

template <class T>
wxString Joined(const char* name, const std::vector<T>& values, double scale)
{
    wxString line(name);
    for (T value : values)
        line += wxString::Format(" %ld", std::lround(value * scale));
    return line;
}

void Press(wxWindow* source, wxEventType type, int id)
{
    wxCommandEvent click(type, id);
    click.SetEventObject(source);
    source->ProcessWindowEvent(click);
}

const bool s_centriRegistered = [] {
    HostFactory centri;
    centri.kind = HostFactory::Kind::Dialog;
    centri.run = [](HostContext& context) {
        const int type = wxAtoi(context.Member("type", "1"));
        const wxString mode = context.Member("mode", "new");
        const long id = wxAtol(context.Member("IDConto", "0"));
        ANAGRAFICHE::CContiSet conto;
        CCentriDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = context.company;
        dialog.m_nType = type;
        // The tree's full codes are read in the accounts view's numbering of the trees.
        const wxString full = GetContoCodice(id, &context.session, type + 1);
        if (mode == "open") {
            conto.m_IDDittaParam = context.company;
            conto.m_IDContoParam = id;
            conto.m_TypeParam = static_cast<short>(type);
            if (conto.Open(context.session) != S_OK || conto.MoveFirst() != S_OK) {
                context.print("conto non trovato");
                return 1;
            }
            dialog.m_nIDMastro = conto.m_IDMastroStatus == DBSTATUS_S_OK ? conto.m_IDMastro : 0;
            dialog.m_strCodiceCompleto = full;
        } else {
            conto.m_IDContoStatus = conto.m_NomeStatus = conto.m_CodiceStatus = conto.m_DescrizioneStatus =
                DBSTATUS_S_ISNULL;
            dialog.m_nIDMastro = mode == "sub" ? id : 0;
            dialog.m_strCodiceCompleto = mode == "sub" ? full + "." : wxString();
        }
        dialog.m_pConto = &conto;

        const int button = context.Member("ok") == "1" ? wxID_OK : context.Member("cancel") == "1" ? wxID_CANCEL : 0;
        dialog.CallAfter([&dialog, &context, button] {
            const std::pair<const char*, int> fields[] = {{"Nome", CCentriDlg::IDC_EDIT_NOME},
                                                          {"Codice", CCentriDlg::IDC_EDIT_CODICE},
                                                          {"Descrizione", CCentriDlg::IDC_EDIT_DESCRIZIONE}};
            for (const auto& [member, control] : fields)
                if (context.members.count(member))
                    static_cast<wxTextCtrl*>(dialog.FindWindow(control))->SetValue(context.Member(member));
            if (context.Member("new") == "1")
                Press(dialog.GetContoToolBar(), wxEVT_TOOL, CCentriDlg::ID_NEWCONTO);
            if (context.Member("view") == "1")
                Press(dialog.GetContoToolBar(), wxEVT_TOOL, CCentriDlg::ID_VIEWCONTO);
            if (button != 0)
                Press(dialog.FindWindow(button), wxEVT_BUTTON, button);
        });
        const int result = ShowOnTop(dialog);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        context.print("nome " + GetTextColumn(conto.m_Nome, conto.m_NomeStatus));
        context.print("codice " + GetTextColumn(conto.m_Codice, conto.m_CodiceStatus));
        context.print("descrizione " + GetTextColumn(conto.m_Descrizione, conto.m_DescrizioneStatus));
        context.print("completo " +
                      static_cast<wxTextCtrl*>(dialog.FindWindow(CCentriDlg::IDC_EDIT_CODICECOMPLETO))->GetValue());
        if (result == wxID_OK) {
            context.print(Joined("conti", dialog.m_arrIDConto, 1));
            context.print(Joined("valori", dialog.m_arrValore, 10000));
        }
        return 0;
    };
    RegisterFactory("Centri", std::move(centri));
    return true;
}();

} // namespace

} // namespace shvwhost
