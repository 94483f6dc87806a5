/*
 * Lets the user pick a maintainer from a list and records that choice with the visit's flags and
 * amount. OnInitDialog works out which maintainer to propose, FillMaintainers loads the list and
 * selects that one, and ShowMaintainer reads the selected record again to fill the name and
 * address controls. Those controls are for display: DoDataExchange stores the key behind the
 * list's selection, not their text. As the last page it also answers the Finish button, through
 * m_onFinish.
 */
#include "interventions/ManSixth.h"

#include "core/records/InterventiSet.h"
#include "core/records/ManutentoriSet.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>

namespace {
// The combo box in BuildControls is given the count 9 as a literal, so a change to this list needs
// the same change there.
const wxString kVie[] = {"Via", "Borgo", "Corso", "Galleria", "Largo", wxString::FromUTF8("Località"),
                         "Vicolo", "Zona", "Piazza"};
}

CManSixth::CManSixth() : CManPage(IDD, "Manutentore", 9, 11, 16, IDC_STRIP, PSWIZB_BACK | PSWIZB_FINISH) {}

// With company R, name N and surname C the result is "R - N C"; without the company it is "N C",
// and without the names "R". The caller passes hasNames only when both name and surname have a
// value.
wxString CManSixth::ListText(const wxString& ragSoc, bool hasRagSoc, const wxString& nome, const wxString& cognome,
                             bool hasNames)
{
    wxString text = hasRagSoc ? ragSoc : wxString();
    if (hasNames)
        text += text.empty() ? nome + " " + cognome : " - " + nome + " " + cognome;
    return text;
}

void CManSixth::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    auto edit = [this](int id) {
        auto* e = new wxTextCtrl(this, id);
        return e;
    };
    wxStaticBoxSizer* search = Group(" Ricerca Manutentore ");
    search->Add(new wxChoice(this, IDC_MANUTENTORE), 0, wxEXPAND | wxALL, 4);
    CPageRows rows(this);
    rows.Line("&Nome...........................................", edit(IDC_NOME))
        .Also("&Cognome...................................", edit(IDC_COGNOME));
    rows.Line("&Ragione sociale.........................", edit(IDC_RAGSOC))
        .Also("&Telefono...................................", edit(IDC_TELEFONO));
    auto* via = new wxComboBox(this, IDC_TIPOIND, wxString(), wxDefaultPosition, wxDefaultSize, 9, kVie,
                               wxCB_DROPDOWN);
    // The street kind and the street share one line, hence the empty label of the second control.
    rows.Line("In&dirizzo...................", via, 0).Also(wxString(), edit(IDC_INDIRIZZO));
    rows.Line("N&umero....................", edit(IDC_NUMCIV)).Also("C.A.&P.", edit(IDC_CAP));
    rows.Line("C&omune...................", edit(IDC_COMUNE)).Also("Pro&vincia", edit(IDC_PROVINCIA));
    rows.Line("Documento quali&f.......", edit(IDC_DOCUMENTO));
    search->Add(rows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(search, 0, wxEXPAND | wxBOTTOM, 6);

    auto* checks = new wxFlexGridSizer(2, 4, 12);
    checks->Add(new wxCheckBox(this, IDC_FUNZIONANTE, "I&mpianto regolarmente funzionante"));
    checks->Add(new wxCheckBox(this, IDC_PAGATO, "Controllo p&agato"));
    checks->Add(new wxCheckBox(this, IDC_PULIZIA, "Puli&zia impianto"));
    checks->Add(new wxCheckBox(this, IDC_CONTROLLO, "Contro&llo impianto"));
    main->Add(checks, 0, wxBOTTOM, 6);
    CPageRows amount(this);
    amount.Line("&Importo controllo", edit(IDC_TOTALE));
    main->Add(amount.GetSizer(), 0, wxEXPAND | wxBOTTOM, 6);
    main->Add(new wxCheckBox(this, IDC_ALTRIDATI, "Altri dati Lom&bardia"));

    // The choice event comes from the user's picks; a selection made in code sends none, which is
    // why OnInitDialog calls ShowMaintainer itself.
    FindWindow(IDC_MANUTENTORE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowMaintainer(); });
    Bind(wxEVT_CHECKBOX, &CManSixth::OnCheck, this, IDC_PULIZIA);
    Bind(wxEVT_CHECKBOX, &CManSixth::OnCheck, this, IDC_CONTROLLO);
    EndLayout(main);
}

// Keeps cleaning and check from being ticked together. Clearing a box leaves the other alone, so
// both may be off.
void CManSixth::OnCheck(wxCommandEvent& event)
{
    if (!event.IsChecked())
        return;
    const int other = event.GetId() == IDC_PULIZIA ? IDC_CONTROLLO : IDC_PULIZIA;
    // SetValue sends no check box event, so this does not come back into OnCheck.
    static_cast<wxCheckBox*>(FindWindow(other))->SetValue(false);
}

void CManSixth::OnInitDialog()
{
    wxBusyCursor wait;
    LONG nDefault = 0;
    if (m_bNew) {
        // A new intervention proposes the maintainer of the most recent one by date. If there is
        // none, or its maintainer is null, nDefault stays 0.
        auto latest = std::make_unique<CInterventiSet>();
        // Keys are compared with "> ?", so 0 lets every positive key through.
        latest->m_IDInterventoParam = 0;
        if (latest->OpenRowset(m_session, L"SELECT * FROM Interventi WHERE IDIntervento > ? ORDER BY DataIntervento DESC") ==
                S_OK &&
            latest->MoveFirst() == S_OK && latest->m_IDManutentoreStatus == DBSTATUS_S_OK)
            nDefault = latest->m_IDManutentore;
    } else if (m_pSet && m_pSet->m_IDManutentoreStatus == DBSTATUS_S_OK) {
        nDefault = m_pSet->m_IDManutentore;
    }
    CManPage::OnInitDialog();
    // The list has to be filled before its selection can be tested and shown below.
    FillMaintainers(nDefault);
    auto* list = static_cast<wxChoice*>(FindWindow(IDC_MANUTENTORE));
    // No row matched the proposal: the first maintainer is taken, so a list with entries does not
    // start without a choice.
    if (list->GetSelection() == wxNOT_FOUND && list->GetCount() > 0)
        list->SetSelection(0);
    if (list->GetSelection() != wxNOT_FOUND)
        ShowMaintainer();
    // The extra data are requested just for a new intervention; the hidden box still takes part in
    // DoDataExchange.
    if (!m_bNew)
        FindWindow(IDC_ALTRIDATI)->Hide();
}

// Selects nDefault when it meets it. A default of 0 matches no row, since the query returns keys
// above 0, and the list is then left without a selection. A failed query leaves it empty.
void CManSixth::FillMaintainers(LONG nDefault)
{
    auto* list = static_cast<wxChoice*>(FindWindow(IDC_MANUTENTORE));
    list->Clear();
    CManutentoriSet set;
    set.m_IDManutentoreParam = 0;
    if (set.OpenRowset(m_session, L"SELECT * FROM Manutentori WHERE IDManutentore > ? ORDER BY RagSoc, Nome, Cognome") !=
        S_OK)
        return;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        const wxString text =
            ListText(set.m_RagSoc, set.m_RagSocStatus == DBSTATUS_S_OK, set.m_Nome, set.m_Cognome,
                     set.m_NomeStatus == DBSTATUS_S_OK && set.m_CognomeStatus == DBSTATUS_S_OK);
        // A maintainer with neither company nor full name would be a blank line, so it is not
        // offered.
        if (text.empty())
            continue;
        const int n = list->Append(text);
        // The key travels with the entry; ShowMaintainer uses it to find the record, whatever the
        // entry's position or text.
        SetComboItemData(list, static_cast<unsigned>(n), set.m_IDManutentore);
        if (set.m_IDManutentore == nDefault)
            list->SetSelection(n);
    }
}

void CManSixth::ShowMaintainer()
{
    auto* list = static_cast<wxChoice*>(FindWindow(IDC_MANUTENTORE));
    const int sel = list->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    CManutentoriSet set;
    set.m_IDManutentoreParam = GetComboItemData(list, static_cast<unsigned>(sel));
    if (set.OpenRowset(m_session) != S_OK || set.MoveFirst() != S_OK)
        return;
    auto show = [this](int id, const wchar_t* value, DBSTATUS status) {
        if (status != DBSTATUS_S_OK)
            return;
        // The street kind is a combo box and the others are text controls, so the type is found at
        // run time. ChangeValue sets the text without sending a change event.
        if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
            text->ChangeValue(value);
        else if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id)))
            combo->SetValue(value);
    };
    show(IDC_NOME, set.m_Nome, set.m_NomeStatus);
    show(IDC_COGNOME, set.m_Cognome, set.m_CognomeStatus);
    show(IDC_RAGSOC, set.m_RagSoc, set.m_RagSocStatus);
    show(IDC_TELEFONO, set.m_Telefono, set.m_TelefonoStatus);
    show(IDC_TIPOIND, set.m_TipoInd, set.m_TipoIndStatus);
    show(IDC_INDIRIZZO, set.m_Indirizzo, set.m_IndirizzoStatus);
    show(IDC_NUMCIV, set.m_NumCiv, set.m_NumCivStatus);
    show(IDC_CAP, set.m_Cap, set.m_CapStatus);
    show(IDC_COMUNE, set.m_Comune, set.m_ComuneStatus);
    show(IDC_PROVINCIA, set.m_Provincia, set.m_ProvinciaStatus);
    show(IDC_DOCUMENTO, set.m_Documento, set.m_DocumentoStatus);
}

void CManSixth::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
    // This exchange works on the key held by the list's entries, so the list must be filled for a
    // stored maintainer to be found in it.
    DDX_OleDBComboData(pDX, IDC_MANUTENTORE, s.m_IDManutentore, s.m_IDManutentoreStatus, FALSE);
    DDX_OleDBCheck(pDX, IDC_PULIZIA, s.m_Pulizia, s.m_PuliziaStatus);
    DDX_OleDBCheck(pDX, IDC_CONTROLLO, s.m_Controllo, s.m_ControlloStatus);
    DDX_OleDBCheck(pDX, IDC_FUNZIONANTE, s.m_Funzionante, s.m_FunzionanteStatus);
    DDX_OleDBCheck(pDX, IDC_PAGATO, s.m_Pagato, s.m_PagatoStatus);
    DDX_OleDBCurrency(pDX, IDC_TOTALE, s.m_Totale, s.m_TotaleStatus, 1);
    // This flag belongs to the page and not to the record, so it is moved by hand in both
    // directions.
    auto* other = static_cast<wxCheckBox*>(FindWindow(IDC_ALTRIDATI));
    if (pDX->m_bSaveAndValidate)
        m_bAltriDatiLomb = other->GetValue();
    else
        other->SetValue(m_bAltriDatiLomb);
}

BOOL CManSixth::OnWizardFinish()
{
    // Without a callback the wizard may finish at once.
    return m_onFinish ? m_onFinish() : TRUE;
}
