/*
 * Edits one causal's accounting detail: a single CauFatt row and the CauConti lines hanging from
 * it. Opening the dialog finds that row or inserts a default one, then fills the choosers, then
 * the controls and last the lines, since later steps select among what earlier ones filled. The
 * line commands write to the session at once, each as its own step, while the CauFatt row is
 * written by OK after the accounts and VAT codes of its lines are held. The code fields and
 * choosers drive each other, and m_bNotify, lowered during such an update, stops them from
 * answering back.
 */
#include "tables/CauFattDlg.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "SaveStep.h"
#include "ViewProtocol.h"
#include "data/CauContiSet.h"
#include "data/ContoTexts.h"
#include "db/DraftTables.h"
#include "docpages/DocReferences.h"
#include "framework/BoundQuery.h"
#include "tables/AccountCard.h"
#include "tables/AccountChooser.h"
#include "tables/CausaleModel.h"
#include "tables/CausaleProtocol.h"
#include "tables/CollCauDlg.h"
#include "tables/PagamentiDialog.h"
#include "tables/RecordText.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/hostapp.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <set>

namespace {

// The position in this array is the stored CauConti.TipoTot: FillLine stores the selected index
// and OnLineSelected selects by it. "Spese Trasporto" is thus 4 in the table, and reordering or
// inserting entries would change the meaning of stored lines.
const wchar_t* const kTotali[] = {L"",           L"Primo Valore",  L"Secondo Valore", L"Terzo Valore",
                                  L"Spese Trasporto", L"Spese Incasso", L"Spese Varie",   L"Esenz.Bolli"};

// A column of the lines list: its key in the "Lists" section of the profile and the width used
// until one is stored there.
struct ColumnKey {
    const char* key;
    int width;
};
const ColumnKey kColumns[] = {{"ColCauFattRow0", 100}, {"ColCauFattRow1", 150}, {"ColCauFattRow2", 100}};

// The image of an account in the lines by its nature (the low word of Conti.Tipo).
int NatureImage(LONG tipo)
{
    // Only the low word counts: a Tipo of 0x00010002 gives 2 and so AI_LEAF_24. An account that
    // can't be read arrives as 0 and gets the plain leaf.
    switch (tipo & 0xFFFF) {
    case 1:
    case 3:
        return AI_LEAF_13;
    case 2:
    case 4:
        return AI_LEAF_24;
    default:
        return AI_LEAF;
    }
}
// Image index put in the debit column of a credit line, where that column has no text.
constexpr int kCreditMark = 10;

struct ModelEntry {
    LONG id;
    wxString text;
};

// The statement must return an integer key first and a text second. A query that can't be opened
// gives an empty list, just like one without rows.
std::vector<ModelEntry> ReadModels(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    std::vector<ModelEntry> rows;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK)
        return rows;
    // The loop stops at anything but S_OK, so a fetch that fails halfway still returns the entries
    // read before it.
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG id = 0;
        std::wstring text;
        query.GetValue(1, id);
        query.GetValue(2, text);
        rows.push_back({id, wxString(text).Left(150)});
    }
    return rows;
}

// The first row of a bound query: its integer and its text; false without a row.
bool FirstRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, LONG& id, wxString& text)
{
    // On false, id and text keep what the caller put in them, so callers must test the result
    // before using either.
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK || query.MoveFirst() != S_OK)
        return false;
    std::wstring value;
    query.GetValue(1, id);
    query.GetValue(2, value);
    text = value;
    return true;
}

// One accounting line by its key: S_OK on its row, DB_E_DELETEDROW when it is gone.
HRESULT OpenLine(TABELLE::CCauContiSet& set, db::CSession& session, LONG idCauConti)
{
    // The member's name speaks of CauFatt, but it feeds the one parameter of whichever statement
    // is opened. Here that is the line's own key; ReadLines uses the same member for the CauFatt
    // key with the set's default statement.
    set.m_IDCauFattParam = idCauConti;
    HRESULT hr = set.OpenRowset(session, L"SELECT Arrotondamento, DarAve, IDCauConti, IDCauFatt, IDCauFattColl, "
                                         L"IDConto, TipoTot FROM CauConti WHERE IDCauConti = ?");
    if (hr == S_OK)
        hr = set.MoveFirst();
    // An empty rowset ends MoveFirst with a success code other than S_OK. It is turned into an
    // error so that callers testing FAILED don't go on to write to a line that isn't there.
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

} // namespace

CCauFattDlg::CCauFattDlg(wxWindow* parent)
    : CCausaleEditor(parent, IDD, L"Gestione Causale di Contabilità", CAUSALE_FATTURA, 150)
{
    // The controls must exist before the bindings below, which go through their member pointers.
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CCauFattDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CCauFattDlg::OnOK, this, wxID_OK);
    // The order is that of the stored TipoFatt: button k stands for kind k, so the accounting
    // movement is 2. CreateControls and DoDataExchange count on the same order.
    const int kinds[] = {IDC_DADDT, IDC_ACCOMPAGNATORIA, IDC_MOVIMENTO, IDC_FATTURA};
    for (short k = 0; k < 4; ++k)
        Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { OnKind(k); }, kinds[k]);
    m_pModello->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModelloSelected(); });
    m_pCodModello->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodModelloChanged(); });
    // While the flag is set, OnCodModelloChanged doesn't complete the code. Otherwise a character
    // the user has just deleted would be filled in again at once.
    TrackErasingKeys(m_pCodModello, m_bErasingModello);
    m_pConti->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnContoSelected(); });
    m_pCodConto->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodContoChanged(); });
    TrackErasingKeys(m_pCodConto, m_bErasingConto);
    // The list also reports changes that don't touch the selection, such as a moved focus. Only a
    // flip of the selected bit goes on to OnLineSelected, so the fields aren't reloaded over the
    // user's edits without need.
    Bind(wxEVT_LVN_ITEMCHANGED, [this](CListItemChangeEvent& e) {
        if (e.GetIndex() < 0)
            return;
        const bool now = (e.uNewState & LVIS_SELECTED) != 0;
        if (now != ((e.uOldState & LVIS_SELECTED) != 0))
            OnLineSelected(static_cast<int>(e.GetIndex()), now);
    }, IDC_RIGHE);
    // The loop binds the whole numeric range, so the command ids must stay between these two and
    // no unrelated id may be placed among them.
    for (int id = ID_NEWCAUSALE; id <= ID_COLLEGA; ++id) {
        Bind(wxEVT_TOOL, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
    }
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'N', ID_NEWCAUSALE),    wxAcceleratorEntry(wxACCEL_CTRL, 'O', ID_OPENCAUSALE),
        wxAcceleratorEntry(wxACCEL_CTRL, 'K', ID_NEWCONTO),      wxAcceleratorEntry(wxACCEL_CTRL, 'H', ID_OPENCONTO),
        wxAcceleratorEntry(wxACCEL_CTRL, WXK_INSERT, ID_INSERISCI), wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_SALVA),
        wxAcceleratorEntry(wxACCEL_CTRL, WXK_DELETE, ID_RIMUOVI), wxAcceleratorEntry(wxACCEL_CTRL, 'L', ID_COLLEGA)};
    // The count must follow the number of entries in the array above.
    SetAcceleratorTable(wxAcceleratorTable(8, keys));
}

CCauFattDlg::~CCauFattDlg()
{
    // Null when the detail row could not be opened or inserted.
    if (m_pCauFatt)
        m_pCauFatt->Close();
    CProfile& profile = GetAppProfile();
    // The list can still be asked for its widths here: child windows are destroyed by the window
    // base class, whose destructor runs after this body. CreateControls reads the widths back
    // under the same keys.
    for (int i = 0; i < 3; ++i)
        profile.WriteProfileInt("Lists", kColumns[i].key, m_pRighe->GetColumnWidth(i));
}

void CCauFattDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, wxSize(6, 6));
    fields->AddGrowableCol(1);
    auto* codice = new wxTextCtrl(this, IDC_CODICE, wxString(), wxDefaultPosition, wxSize(110, -1));
    auto* descrizione = new wxTextCtrl(this, IDC_DESCRIZIONE, wxString(), wxDefaultPosition, wxSize(360, -1));
    fields->Add(new wxStaticText(this, wxID_ANY, L"C&odice:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(codice);
    fields->Add(new wxStaticText(this, wxID_ANY, L"De&scrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(descrizione, 0, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);

    auto* kindBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* box = kindBox->GetStaticBox();
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    const wchar_t* labels[] = {L"Fa&ttura da D.D.T.", L"Fattura Accom&pagnatoria", L"Movimento &Contabile",
                               L"Fatt&ura"};
    const int ids[] = {IDC_DADDT, IDC_ACCOMPAGNATORIA, IDC_MOVIMENTO, IDC_FATTURA};
    for (int k = 0; k < 4; ++k) {
        // Only the first button carries wxRB_GROUP, which makes the four exclude one another.
        m_pKinds[k] = new wxRadioButton(box, ids[k], labels[k], wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        kinds->Add(m_pKinds[k], 0, wxRIGHT, 14);
    }
    kindBox->Add(kinds, 0, wxALL, 4);
    // The movement model of an accompanying invoice, or the party of an invoice, in one row.
    m_pModelloRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLblModello = new wxStaticText(box, IDC_LBL_MODELLO, L"&Modello Movimento:");
    m_pCodModello = new wxTextCtrl(box, IDC_CODMODELLO, wxString(), wxDefaultPosition, wxSize(90, -1));
    SetEditStyle(m_pCodModello, ES_UPPERCASE);
    m_pModello = new wxChoice(box, IDC_MODELLO, wxDefaultPosition, wxSize(260, -1));
    m_pToolModello = CreateFieldToolBar(box, IDC_TOOLBAR,
                                        {{ID_NEWCAUSALE, L"", TTI_INSERT, L"Nuova Causale (Ctrl+N)"},
                                         {ID_OPENCAUSALE, L"", TTI_FIND, L"Visualizza Causale (Ctrl+O)"}});
    // A new group starts here. Without wxRB_GROUP these two would join the kind buttons in the
    // same box, and choosing a party would clear the kind.
    m_pFornitori = new wxRadioButton(box, IDC_FORNITORI, L"&Fornitori", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pClienti = new wxRadioButton(box, IDC_CLIENTI, L"C&lienti");
    m_pModelloRow->Add(m_pLblModello, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pModelloRow->Add(m_pCodModello, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pModelloRow->Add(PlaceBesideField(m_pModello, m_pToolModello), 1, wxEXPAND);
    m_pModelloRow->Add(m_pFornitori, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    m_pModelloRow->Add(m_pClienti, 0, wxALIGN_CENTER_VERTICAL);
    kindBox->Add(m_pModelloRow, 0, wxEXPAND | wxALL, 4);
    top->Add(kindBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* series = new wxBoxSizer(wxHORIZONTAL);
    auto* numerazione = new wxChoice(this, IDC_NUMERAZIONE, wxDefaultPosition, wxSize(200, -1));
    series->Add(new wxStaticText(this, wxID_ANY, L"Numera&zione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    series->Add(numerazione);
    top->Add(series, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* causali =
        new wxListBox(this, IDC_CAUSALI, wxDefaultPosition, wxSize(-1, 70), 0, nullptr, wxLB_EXTENDED | wxLB_HSCROLL);
    top->Add(causali, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* linesBox = new wxStaticBoxSizer(wxVERTICAL, this, L"Righe Contabili ");
    wxWindow* lb = linesBox->GetStaticBox();
    auto* side = new wxBoxSizer(wxHORIZONTAL);
    // Debit and credit form their own group; FillLine reads just the debit button and takes
    // anything else as credit.
    m_pDare = new wxRadioButton(lb, IDC_DARE, L"&Dare", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pAvere = new wxRadioButton(lb, IDC_AVERE, L"A&vere");
    m_pArrotondamento = new wxCheckBox(lb, IDC_ARROTONDAMENTO, L"A&rrotondamento");
    m_pTotali = new wxChoice(lb, IDC_TOTALI, wxDefaultPosition, wxSize(160, -1));
    for (const wchar_t* t : kTotali)
        m_pTotali->Append(t);
    side->Add(m_pDare, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    side->Add(m_pAvere, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    side->Add(m_pArrotondamento, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    side->Add(new wxStaticText(lb, wxID_ANY, L"Dat&i Totali:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    side->Add(m_pTotali, 0, wxALIGN_CENTER_VERTICAL);
    linesBox->Add(side, 0, wxALL, 4);
    m_imlConti.reset(CreateAccountImages());
    const AccountRow account = CreateAccountRow(lb, IDC_CODCONTO, IDC_CONTI, 340, m_imlConti.get(), IDC_TOOLBAR_CONTI,
                                                {{ID_NEWCONTO, L"", TTI_INSERT, L"Nuovo Conto (Ctrl+K)"},
                                                 {ID_OPENCONTO, L"", TTI_FIND, L"Visualizza Conto (Ctrl+H)"}});
    m_pCodConto = account.code;
    m_pConti = account.chooser;
    m_pToolConti = account.tools;
    linesBox->Add(account.sizer, 0, wxEXPAND | wxALL, 4);

    m_pToolRighe = CreateLinesToolBar(lb, IDC_TOOLBAR_RIGHE,
                                      {{ID_INSERISCI, L"&Inserisci", TTI_INSERT, L"Inserisci Riga (Ctrl+Ins)"},
                                       {ID_RIMUOVI, L"&Rimuovi", TTI_DELETE, L"Elimina Riga (Ctrl+Canc)"},
                                       {ID_SALVA, L"&Salva", TTI_SAVE, L"Salva Riga (Ctrl+S)"},
                                       {ID_COLLEGA, L"Colle&ga", TTI_TABLE, L"Collega Causale (Ctrl+L)"}});
    linesBox->Add(m_pToolRighe, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 4);
    // Single selection is what lets SelectedRow speak for the line being edited, and the selection
    // stays visible while the focus is in the fields above.
    m_pRighe = new CListCtrl(lb, IDC_RIGHE, wxDefaultPosition, wxSize(-1, 150),
                             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // The subitem images are needed because a credit line shows its account icon in the second
    // column.
    m_pRighe->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_SUBITEMIMAGES);
    CProfile& profile = GetAppProfile();
    const wchar_t* titles[] = {L"Dare", L"Avere", L"Causale Collegata"};
    for (int i = 0; i < 3; ++i)
        m_pRighe->InsertColumn(i, titles[i], LVCFMT_LEFT,
                               profile.GetProfileInt("Lists", kColumns[i].key, kColumns[i].width));
    m_imlRighe.reset(CreateAccountImages());
    m_pRighe->SetImageList(m_imlRighe.get(), LVSIL_SMALL);
    linesBox->Add(m_pRighe, 1, wxEXPAND | wxALL, 4);
    top->Add(linesBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    AddEditorButtons(top, IDC_AIUTO, L"&Aiuto", kHelpMovie);
    SetSizerAndFit(top);
    // Hands the fields common to causal editors to the base class; OnKind and OnOK reach them
    // afterwards through GetCodice, GetNumerazione and GetCausali.
    AttachCausaleControls(codice, descrizione, numerazione, causali);
}

wxWindow* CCauFattDlg::Frame() const
{
    // The frame that serves the cards, also when the causals list (a dialog) is the parent.
    return CardFrame(this);
}

LONG CCauFattDlg::GetTipoConto(db::CSession& session, LONG idConto)
{
    // An account that is missing or can't be read gives 0, the same as a zero Tipo, so a caller
    // can't tell the two apart.
    LONG tipo = 0;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, L"SELECT Tipo FROM Conti WHERE IDConto = ?", {idConto}) != S_OK ||
        query.MoveFirst() != S_OK)
        return 0;
    query.GetValue(1, tipo);
    return tipo;
}

void CCauFattDlg::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    if (m_bReadOnly) {
        SetTitle(GetTitle() + L" (Sola Lettura)");
        wxBell();
    }
    if (!OpenCauFatt()) {
        // The init event comes before the modal loop runs, so ending the dialog has to wait until
        // the loop can take it.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    // Must precede UpdateData(false), which selects the stored model among these entries.
    FillModello();
    FillNumbering();
    // Must precede ReadLines: selecting the first line looks its account up in this chooser.
    FillConti();
    UpdateData(false);
    m_pDare->SetValue(true);
    // Also before ReadLines, whose selection of the first line turns the tools on again. With no
    // lines they stay off.
    EnableLineTools(false);
    ReadLines();
    const short kind = m_pCauFatt->m_TipoFattStatus == DBSTATUS_S_OK ? m_pCauFatt->m_TipoFatt : short(FATT_MOVIMENTO);
    // The totals follow the kind from the start, as the kind buttons set them: an accounting
    // movement has none, and an invoice keeps the first line's total for an immediate save.
    if (kind <= FATT_FATTURA)
        SetTotaliByKind(kind);
    Layout();
}

bool CCauFattDlg::OpenCauFatt()
{
    // Three results: S_OK found the row, a failure ends the opening, and any other success code
    // means the causal has no detail yet and gets a default one below.
    const HRESULT hr = OpenDetail(m_pCauFatt);
    if (hr == S_OK)
        return true;
    if (FAILED(hr))
        return false;
    TABELLE::CCauFattSet& f = *m_pCauFatt;
    // The default is an accounting movement without a model. It is inserted now, not at OK,
    // because the lines need its IDCauFatt as soon as the user adds one.
    f.m_TipoFatt = FATT_MOVIMENTO;
    f.m_CauMag = 1;
    f.m_IDCausale = IDCausale();
    f.m_TipoFattStatus = f.m_CauMagStatus = DBSTATUS_S_OK;
    f.m_IDCausaleStatus = m_pCausale->m_IDCausaleStatus;
    f.m_IDCauMagStatus = DBSTATUS_S_ISNULL;
    HRESULT insert = f.Insert(1);
    if (insert == S_OK)
        insert = f.GetData(0);
    if (FAILED(insert)) {
        GetOleError(insert);
        m_pCauFatt->Close();
        // Left null so that DoDataExchange, OnOK and OnCommand, which test the pointer, do nothing
        // on a dialog that is about to close.
        m_pCauFatt.reset();
        return false;
    }
    return true;
}

void CCauFattDlg::FillModello()
{
    m_pModello->Clear();
    // Runs parallel to the chooser's entries: 1 for a warehouse causal, 0 for a refuelling one,
    // the same values CauFatt.CauMag stores. The two must be cleared and filled together.
    m_arrTipiModello.clear();
    const std::vector<SqlParam> company{LONG(m_nIDDitta)};
    // Invoiceable warehouse causals without processing account, then invoiced refuelling causals
    // supplied by a supplier; yes/no is a small integer on both engines.
    const auto warehouse = ReadModels(m_session,
                                      L"SELECT c.IDCausale, c.Descrizione FROM Causali c INNER JOIN CauMag m ON "
                                      L"m.IDCausale = c.IDCausale WHERE c.IDDitta = ? AND c.Tipo = 1 AND m.Fatturare <> 0 "
                                      L"AND m.ContoLav = 0 ORDER BY c.Descrizione, c.IDCausale",
                                      company);
    const auto refuelling = ReadModels(m_session,
                                       L"SELECT c.IDCausale, c.Descrizione FROM Causali c INNER JOIN CauAuto a ON "
                                       L"a.IDCausale = c.IDCausale WHERE c.IDDitta = ? AND c.Tipo = 3 AND a.Fatturare <> 0 "
                                       L"AND a.MagFor = 0 ORDER BY c.Descrizione, c.IDCausale",
                                       company);
    // Warehouse entries come first, then refuelling ones: two of the former and one of the latter
    // give kinds 1, 1, 0. The indexes match only while the chooser keeps the order of appending.
    for (const auto* rows : {&warehouse, &refuelling})
        for (const ModelEntry& e : *rows) {
            SetComboItemData(m_pModello, static_cast<unsigned>(m_pModello->Append(e.text)), e.id);
            m_arrTipiModello.push_back(rows == &warehouse ? 1 : 0);
        }
    const TABELLE::CCauFattSet& f = *m_pCauFatt;
    // The kind is checked first because IDCauMag is a model's key for an accompanying invoice but
    // holds 1 or 2, the party, for the invoice kinds without a model. Read blindly, a 2 could
    // select the causal whose key is 2.
    if (f.m_TipoFattStatus == DBSTATUS_S_OK && f.m_TipoFatt == FATT_ACCOMPAGNATORIA &&
        f.m_IDCauMagStatus == DBSTATUS_S_OK)
        SelectModello(f.m_IDCauMag, f.m_CauMagStatus == DBSTATUS_S_OK && f.m_CauMag != 0 ? 1 : 0);
    // A stored model that no longer meets the conditions of the two queries isn't in the list, and
    // the first entry takes its place.
    if (m_pModello->GetSelection() == wxNOT_FOUND && m_pModello->GetCount() > 0)
        m_pModello->SetSelection(0);
    OnModelloSelected();
    SetComboDropWidth(m_pModello);
}

void CCauFattDlg::SelectModello(LONG id, int kind)
{
    // Both key and kind must match. Without a match the selection stays as it was, which is why
    // callers that have just refilled the list test for wxNOT_FOUND afterwards.
    for (unsigned i = 0; i < m_pModello->GetCount(); ++i)
        if (GetComboItemData(m_pModello, i) == id && m_arrTipiModello[i] == kind) {
            m_pModello->SetSelection(static_cast<int>(i));
            return;
        }
}

// Rebuilds the list after the warehouse editor has written a causal. Unlike FillModello it doesn't
// ask for Fatturare, so a causal that isn't invoiced is listed too, and it takes no refuelling
// causals, hence the constant kind 1.
void CCauFattDlg::RefillModello(LONG idCausale)
{
    m_pModello->Clear();
    m_arrTipiModello.clear();
    for (const ModelEntry& e : ReadModels(m_session,
                                          L"SELECT c.IDCausale, c.Descrizione FROM Causali c INNER JOIN CauMag m ON "
                                          L"m.IDCausale = c.IDCausale WHERE c.IDDitta = ? AND c.Tipo = 1 AND m.ContoLav = 0",
                                          {LONG(m_nIDDitta)})) {
        SetComboItemData(m_pModello, static_cast<unsigned>(m_pModello->Append(e.text)), e.id);
        m_arrTipiModello.push_back(1);
    }
    SelectModello(idCausale, 1);
    if (m_pModello->GetSelection() == wxNOT_FOUND && m_pModello->GetCount() > 0)
        m_pModello->SetSelection(0);
    OnModelloSelected();
    SetComboDropWidth(m_pModello);
}

void CCauFattDlg::OnModelloSelected()
{
    if (!m_bNotify)
        return;
    // With the flag down the other handlers return at once, so setting the code can't start a
    // completion that would move the selection again.
    m_bNotify = false;
    m_pCodModello->ChangeValue(wxString());
    const int entry = m_pModello->GetSelection();
    if (entry != wxNOT_FOUND) {
        LONG id = 0;
        wxString code;
        // The constant 0 fills the integer column that FirstRow expects before the text.
        if (FirstRow(m_session, L"SELECT 0, Codice FROM Causali WHERE IDCausale = ?",
                     {LONG(GetComboItemData(m_pModello, static_cast<unsigned>(entry)))}, id, code))
            m_pCodModello->ChangeValue(code.Left(10));
    }
    // The warehouse editor must not run on a refuelling causal.
    m_pToolModello->EnableTool(ID_OPENCAUSALE, entry != wxNOT_FOUND && m_pModello->IsEnabled() &&
                                                   m_arrTipiModello[static_cast<std::size_t>(entry)] == 1);
    m_bNotify = true;
}

void CCauFattDlg::OnCodModelloChanged()
{
    // Skipped during the dialog's own updates and while the user is deleting.
    if (!m_bNotify || m_bErasingModello)
        return;
    const wxString typed = m_pCodModello->GetValue();
    // A code beginning with 1 to 9 is left as typed; one beginning with 0 is still completed.
    if (typed.empty() || (typed[0] >= L'1' && typed[0] <= L'9'))
        return;
    LONG id = 0;
    wxString code;
    // Within the company and in code order, so that both engines complete alike.
    if (!FirstRow(m_session,
                  L"SELECT IDCausale, Codice FROM Causali WHERE Codice LIKE ? ESCAPE '\\' AND Tipo = 1 AND IDDitta = ? "
                  L"ORDER BY Codice, IDCausale",
                  {CPagamentiDialog::CodePattern(typed).ToStdWstring(), LONG(m_nIDDitta)}, id, code))
        return;
    m_bNotify = false;
    SelectModello(id, 1);
    m_pCodModello->ChangeValue(code.Left(10));
    // Selects the completed part so that the next key replaces it. Typing "AB" with "ABC1" found
    // shows "ABC1" with "C1" selected, and typing "D" then gives "ABD".
    m_pCodModello->SetSelection(static_cast<long>(typed.length()), -1);
    m_bNotify = true;
}

// Sets a state that DoDataExchange later reads back: model shown and enabled means a model is
// stored, shown and disabled means null, hidden means the party buttons decide. Changing what is
// shown or enabled here therefore changes what OK writes.
void CCauFattDlg::ShowModello(bool show, bool enable)
{
    for (wxWindow* w : {static_cast<wxWindow*>(m_pLblModello), static_cast<wxWindow*>(m_pCodModello),
                        static_cast<wxWindow*>(m_pModello), static_cast<wxWindow*>(m_pToolModello)}) {
        w->Show(show);
        w->Enable(enable);
    }
    m_pFornitori->Show(!show);
    m_pClienti->Show(!show);
    const int entry = m_pModello->GetSelection();
    m_pToolModello->EnableTool(ID_NEWCAUSALE, enable);
    // The tools are set one by one after the bar itself. The test for a selection comes first
    // because it protects the index into m_arrTipiModello.
    m_pToolModello->EnableTool(ID_OPENCAUSALE, enable && entry != wxNOT_FOUND &&
                                                   m_arrTipiModello[static_cast<std::size_t>(entry)] == 1);
    m_pModelloRow->Layout();
    Layout();
}

// Maps the kind to one of the three states of ShowModello. A value outside the four kinds leaves
// the layout as it is.
void CCauFattDlg::LayoutKind(short kind)
{
    if (kind == FATT_ACCOMPAGNATORIA)
        ShowModello(true, true);
    else if (kind == FATT_MOVIMENTO)
        ShowModello(true, false);
    else if (kind == FATT_DA_DDT || kind == FATT_FATTURA)
        ShowModello(false, true);
}

void CCauFattDlg::SetTotaliByKind(short kind)
{
    if (kind == FATT_MOVIMENTO) {
        // Entry 0 is the blank total, so lines saved while the chooser is disabled get TipoTot 0.
        // Going back to another kind enables it again but doesn't bring back the earlier total.
        m_pTotali->SetSelection(0);
        m_pTotali->Disable();
    } else {
        m_pTotali->Enable();
    }
}

void CCauFattDlg::OnKind(short kind)
{
    if (kind == FATT_MOVIMENTO) {
        // Always shown and disabled, so that OK stores no movement model for it.
        ShowModello(true, false);
        SetTotaliByKind(kind);
        // Takes numbering back to its first entry and clears the causal list without the handlers
        // answering. The branch then returns, so a switch to a movement leaves the VAT codes of
        // the lines alone.
        m_bNotify = false;
        GetNumerazione()->SetSelection(GetNumerazione()->GetCount() > 0 ? 0 : wxNOT_FOUND);
        GetCausali()->DeselectAll();
        m_bNotify = true;
        return;
    }
    LayoutKind(kind);
    SetTotaliByKind(kind);
    // Written to the session as soon as the button is clicked, not at OK.
    ClearVatCodes();
}

void CCauFattDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCausale(pDX);
    // The common fields can be exchanged without a detail row; everything below needs one.
    if (!m_pCauFatt)
        return;
    TABELLE::CCauFattSet& f = *m_pCauFatt;
    if (!pDX->m_bSaveAndValidate) {
        const short kind = f.m_TipoFattStatus == DBSTATUS_S_OK ? f.m_TipoFatt : short(FATT_MOVIMENTO);
        // Has to come first: the branches below ask whether the model chooser is shown and
        // enabled, and this call decides it.
        LayoutKind(kind);
        for (short k = 0; k < 4; ++k)
            m_pKinds[k]->SetValue(k == kind);
        if (m_pModello->IsShown()) {
            if (m_pModello->IsEnabled() && f.m_IDCauMagStatus == DBSTATUS_S_OK)
                SelectModello(f.m_IDCauMag, f.m_CauMagStatus == DBSTATUS_S_OK && f.m_CauMag != 0 ? 1 : 0);
        } else {
            // A null party counts as suppliers, like a stored 1; another value, such as the 2
            // written on saving, selects customers.
            const bool fornitori = f.m_IDCauMagStatus != DBSTATUS_S_OK || f.m_IDCauMag == 1;
            m_pFornitori->SetValue(fornitori);
            m_pClienti->SetValue(!fornitori);
        }
        return;
    }
    // The kind is taken before the model, because the model's exchange below depends on the
    // m_TipoFatt just set.
    for (short k = 0; k < 4; ++k)
        if (m_pKinds[k]->GetValue()) {
            f.m_TipoFatt = k;
            f.m_TipoFattStatus = DBSTATUS_S_OK;
        }
    if (m_pModello->IsShown() && m_pModello->IsEnabled()) {
        DDX_OleDBComboData(pDX, IDC_MODELLO, f.m_IDCauMag, f.m_IDCauMagStatus, f.m_TipoFatt != FATT_ACCOMPAGNATORIA);
        const int entry = m_pModello->GetSelection();
        if (entry != wxNOT_FOUND) {
            // Stored beside the key to tell which sort of causal the model is, so that
            // SelectModello can find it again by both.
            f.m_CauMag = static_cast<short>(m_arrTipiModello[static_cast<std::size_t>(entry)]);
            f.m_CauMagStatus = DBSTATUS_S_OK;
        }
    } else if (m_pModello->IsShown()) {
        // A movement keeps no model: a shown but disabled chooser stores null whatever entry it
        // displays.
        f.m_IDCauMagStatus = DBSTATUS_S_ISNULL;
    } else {
        // For the kinds without a model the same column holds the party: 1 for suppliers, 2 for
        // customers.
        f.m_IDCauMag = m_pFornitori->GetValue() ? 1 : 2;
        f.m_IDCauMagStatus = DBSTATUS_S_OK;
    }
}

void CCauFattDlg::OnOK(wxCommandEvent&)
{
    if (!m_pCausale || !m_pCauFatt)
        return;
    // Even for a causal in use, the code and description may be changed. They are copied by hand,
    // without UpdateData and its checks, and an empty field leaves the stored text as it was.
    if (m_bReadOnly) {
        TABELLE::CCausaliSet& c = *m_pCausale;
        const wxString code = GetCodice()->GetValue().Left(10);
        const wxString text = static_cast<wxTextCtrl*>(FindWindow(IDC_DESCRIZIONE))->GetValue().Left(150);
        if (!code.empty())
            SetTextColumn(c.m_Codice, c.m_CodiceLength, c.m_CodiceStatus, code);
        if (!text.empty())
            SetTextColumn(c.m_Descrizione, c.m_DescrizioneLength, c.m_DescrizioneStatus, text);
    } else if (!UpdateData(true)) {
        return;
    }
    wxString refusal;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        // Cleared inside the step so that a repeated attempt doesn't report the refusal of an
        // earlier one.
        refusal.clear();
        if (!m_bReadOnly) {
            // Held before the row is written. S_FALSE leaves the step here with the refusal text
            // filled in, and an error leaves it without one.
            const HRESULT held = HoldLinesCodes(refusal);
            if (held != S_OK)
                return held;
        }
        HRESULT hr = m_bReadOnly ? m_pCausale->SetData(1) : m_pCauFatt->SetData(1);
        if (SUCCEEDED(hr) && !m_bReadOnly)
            hr = HoldLinesCodesAtLanding();
        // Other success codes become S_OK, so S_FALSE leaves this step only from the first hold.
        return FAILED(hr) ? hr : S_OK;
    });
    if (outcome == shvw::StepOutcome::Refused && !refusal.empty()) {
        // Told once nothing of the attempt is held; the editor stays for another choice.
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // After "Annulla" on a wait the editor stays with what was chosen.
    if (outcome != shvw::StepOutcome::Waited)
        EndModal(outcome == shvw::StepOutcome::Written ? wxID_OK : wxID_CANCEL);
}

namespace {

// The accounts and VAT codes the lines of `idCauFatt` name, held: S_FALSE with the refusal when
// one is gone.
HRESULT HoldCodesOf(db::CSession& session, LONG idCauFatt, wxString& refusal)
{
    shvw::CBoundQuery lines;
    HRESULT hr = shvw::OpenBound(lines, session,
                                 L"SELECT IDConto, IDIva FROM CauConti WHERE IDCauFatt = ? ORDER BY IDCauConti",
                                 {idCauFatt});
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    std::vector<docpages::DocReference> refs;
    // Gathers the references line by line, skipping nulls and keys not above zero. Two lines with
    // accounts 12 and 15, the first also with VAT code 4, give 12, 4, 15.
    for (hr = lines.MoveFirst(); hr == S_OK; hr = lines.MoveNext()) {
        for (const auto& [column, kind] : {std::pair{DBORDINAL(1), docpages::DocReference::Kind::Account},
                                           std::pair{DBORDINAL(2), docpages::DocReference::Kind::Vat}}) {
            LONG id = 0;
            if (lines.GetValue(column, id) != DBSTATUS_S_OK || id <= 0)
                continue;
            docpages::DocReference ref;
            ref.kind = kind;
            ref.id = id;
            ref.ofRow = true;
            refs.push_back(ref);
        }
    }
    if (FAILED(hr))
        return hr;
    // The reading is finished before HoldReferences works on the same session.
    lines.Close();
    docpages::DocReference missing;
    hr = docpages::HoldReferences(session, std::move(refs), refusal, &missing);
    // S_FALSE means that missing now names the reference that is gone, from which the message is
    // built. Other results pass through with no text from here.
    if (hr == S_FALSE)
        refusal = wxString::Format(L"Mentre la causale era aperta, un'altra postazione ha eliminato %s. La causale non "
                                   L"è stata salvata: %s e salvare di nuovo.",
                                   docpages::ReferenceName(missing), docpages::ChooseAnother(missing));
    return hr;
}

} // namespace

HRESULT CCauFattDlg::HoldLinesCodes(wxString& refusal)
{
    // Without a CauFatt key there can be no lines to hold.
    if (m_pCauFatt->m_IDCauFattStatus != DBSTATUS_S_OK)
        return S_OK;
    return HoldCodesOf(m_session, m_pCauFatt->m_IDCauFatt, refusal);
}

HRESULT CCauFattDlg::HoldLinesCodesAtLanding()
{
    // Kept in a draft (the causals' on a file), the lines reach the file only when the draft
    // lands: their codes are held again then, as the stored lines name them.
    if (!db::CDraftTables::IsOpenOn(m_session) || m_pCauFatt->m_IDCauFattStatus != DBSTATUS_S_OK)
        return S_OK;
    db::DraftCheck check;
    // The key is captured by value and the session comes in as an argument, so the check holds
    // nothing that belongs to the dialog, which may be gone when the draft lands.
    check.run = [idCauFatt = m_pCauFatt->m_IDCauFatt](db::CSession& session, const db::DraftOutcome& outcome,
                                                       std::string& refusal) {
        wxString why;
        // The key captured is the draft's own; StoredKey gives the one the row received in the
        // file, and the lines are read by that.
        const HRESULT hr = HoldCodesOf(session, static_cast<LONG>(outcome.StoredKey("CauFatt", idCauFatt)), why);
        if (hr == S_FALSE)
            refusal = why.utf8_string();
        return hr;
    };
    return db::CDraftTables::AddCheck(m_session, std::move(check));
}

// ---- The accounting lines ----

void CCauFattDlg::FillConti()
{
    // Lowered while the list is rebuilt and raised before OnContoSelected is called below, which
    // would otherwise return without showing the code.
    m_bNotify = false;
    FillAccountChooser(*m_pConti, m_session, m_nIDDitta, AccountChooserForm::Chart());
    SetComboExDropWidth(m_pConti);
    m_bNotify = true;
    if (m_pConti->GetCount() > 0) {
        m_pConti->SetSelection(0);
        OnContoSelected();
    }
    m_pToolConti->EnableTool(ID_OPENCONTO, m_pConti->GetCount() > 0);
}

// Selects an account and shows its code in one go, since OnContoSelected doesn't run while the
// flag is down. An account absent from the chart changes neither field.
void CCauFattDlg::SelectConto(LONG idConto)
{
    const int entry = FindAccountEntry(*m_pConti, idConto);
    if (entry == wxNOT_FOUND)
        return;
    m_bNotify = false;
    m_pConti->SetSelection(entry);
    m_pCodConto->ChangeValue(GetContoCodice(idConto, &m_session, 1));
    m_bNotify = true;
}

// 0 stands for no choice; the methods that write a line or open the account card stop on it.
LONG CCauFattDlg::ChosenConto() const
{
    const int entry = m_pConti->GetSelection();
    return entry == wxNOT_FOUND ? 0 : static_cast<LONG>(m_pConti->GetItemData(entry));
}

int CCauFattDlg::SelectedRow() const
{
    // Without a selected line this gives -1, the value of wxNOT_FOUND that callers compare with.
    return m_pRighe->GetNextItem(-1, LVNI_SELECTED);
}

void CCauFattDlg::OnContoSelected()
{
    if (!m_bNotify)
        return;
    const LONG id = ChosenConto();
    if (id == 0)
        return;
    m_bNotify = false;
    m_pCodConto->ChangeValue(GetContoCodice(id, &m_session, 1));
    m_bNotify = true;
}

void CCauFattDlg::OnCodContoChanged()
{
    if (!m_bNotify || m_bErasingConto)
        return;
    // Keeps the flag down until the method returns, so the changes made by the completion don't
    // come back here.
    CHandlersOff off(m_bNotify);
    CompleteAccountCode({m_pCodConto, m_pConti, m_pToolConti, nullptr}, m_session);
}

void CCauFattDlg::ReadLines()
{
    TABELLE::CCauContiSet set;
    set.m_IDCauFattParam = m_pCauFatt->m_IDCauFatt;
    // The keys are collected and the rowset closed before any row is drawn, because FillRiga opens
    // a set of its own for each line.
    std::vector<LONG> keys;
    if (set.OpenRowset(m_session) == S_OK)
        for (HRESULT row = set.MoveFirst(); row == S_OK; row = set.MoveNext())
            keys.push_back(set.m_IDCauConti);
    set.Close();
    for (std::size_t i = 0; i < keys.size(); ++i)
        FillRiga(static_cast<int>(i), keys[i]);
    // The selection event carries the first line into the fields through OnLineSelected.
    if (!keys.empty())
        m_pRighe->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Draws a line from what is stored, not from the controls, so the list shows what a write really
// left. A line that can't be opened changes nothing in the list.
void CCauFattDlg::FillRiga(int row, LONG idCauConti)
{
    shvw::CWaitCursor wait;
    TABELLE::CCauContiSet set;
    if (OpenLine(set, m_session, idCauConti) != S_OK)
        return;
    if (row >= m_pRighe->GetItemCount()) {
        row = m_pRighe->InsertItem(m_pRighe->GetItemCount(), wxString());
        // The item data is the only tie between a row and its CauConti record; saving, removing
        // and linking all start from it.
        m_pRighe->SetItemData(row, idCauConti);
    }
    const LONG conto = set.m_IDContoStatus == DBSTATUS_S_OK ? set.m_IDConto : 0;
    const wxString text =
        wxString::Format(L"[%s] %s", GetContoCodice(conto, &m_session, 1), GetContoDescrizione(conto, &m_session, 1));
    const int image = NatureImage(GetTipoConto(conto));
    const bool dare = set.m_DarAveStatus == DBSTATUS_S_OK && set.m_DarAve != 0;
    auto cell = [this, row](int column, const wxString& value, int icon) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = value;
        item.iImage = icon;
        m_pRighe->SetItem(item);
    };
    // Both columns are set whichever side the line is on, so a line moved from debit to credit
    // leaves no old text behind. A credit line on an account of nature 2 gets an empty first cell
    // with the credit mark and its text beside AI_LEAF_24 in the second.
    cell(0, dare ? text : wxString(), dare ? image : kCreditMark);
    cell(1, dare ? wxString() : text, dare ? -1 : image);
    wxString linked;
    // Despite its name, the column holds the IDCausale of the linked causal, which is why the text
    // is looked up in Causali.
    if (set.m_IDCauFattCollStatus == DBSTATUS_S_OK) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session, L"SELECT Codice, Descrizione FROM Causali WHERE IDCausale = ?",
                            {LONG(set.m_IDCauFattColl)}) == S_OK &&
            query.MoveFirst() == S_OK) {
            std::wstring code, description;
            query.GetValue(1, code);
            query.GetValue(2, description);
            linked = wxString::Format(L"[%s] %s", code, description);
        }
    }
    cell(2, linked, -1);
}

// Inserting is left out because it needs no selected line.
void CCauFattDlg::EnableLineTools(bool enable)
{
    for (int id : {int(ID_SALVA), int(ID_RIMUOVI), int(ID_COLLEGA)})
        m_pToolRighe->EnableTool(id, enable);
}

void CCauFattDlg::OnLineSelected(int row, bool selected)
{
    if (!selected) {
        // When the selection moves, the old line is reported as deselected too. The tools go off
        // only if no line is selected at that moment, and the new line's own event turns them on.
        if (SelectedRow() == wxNOT_FOUND)
            EnableLineTools(false);
        return;
    }
    TABELLE::CCauContiSet set;
    if (OpenLine(set, m_session, static_cast<LONG>(m_pRighe->GetItemData(row))) == S_OK) {
        const bool dare = set.m_DarAveStatus == DBSTATUS_S_OK && set.m_DarAve != 0;
        m_pDare->SetValue(dare);
        m_pAvere->SetValue(!dare);
        if (set.m_IDContoStatus == DBSTATUS_S_OK)
            SelectConto(set.m_IDConto);
        m_pArrotondamento->SetValue(set.m_ArrotondamentoStatus == DBSTATUS_S_OK && set.m_Arrotondamento != 0);
        const int tot = set.m_TipoTotStatus == DBSTATUS_S_OK ? set.m_TipoTot : 0;
        // A total outside the list selects nothing instead of failing: with eight entries a stored
        // 9 gives wxNOT_FOUND, which FillLine would save as 0.
        m_pTotali->SetSelection(tot >= 0 && tot < static_cast<int>(m_pTotali->GetCount()) ? tot : wxNOT_FOUND);
        m_pToolConti->EnableTool(ID_OPENCONTO, m_pConti->GetCount() > 0);
    }
    EnableLineTools(true);
}

void CCauFattDlg::OnCommand(int id)
{
    if (!m_pCauFatt)
        return;
    switch (id) {
    case ID_NEWCAUSALE:
        // The keyboard shortcut can arrive while the tool is hidden or disabled, so its state is
        // checked here as well.
        if (m_pToolModello->IsShown() && m_pToolModello->GetToolEnabled(ID_NEWCAUSALE))
            NewCausale();
        break;
    case ID_OPENCAUSALE:
        if (m_pToolModello->IsShown() && m_pToolModello->GetToolEnabled(ID_OPENCAUSALE))
            OpenCausale();
        break;
    case ID_NEWCONTO:
    case ID_OPENCONTO:
        AccountCard(id == ID_OPENCONTO);
        break;
    case ID_INSERISCI:
        InsertLine();
        break;
    case ID_SALVA:
        SaveLine();
        break;
    case ID_RIMUOVI:
        RemoveLine();
        break;
    case ID_COLLEGA:
        LinkLine();
        break;
    default:
        break;
    }
}

// Copies the line fields into the set for both inserting and saving. It doesn't touch
// IDCauFattColl, so saving a line keeps its link and InsertLine has to set that column itself.
void CCauFattDlg::FillLine(TABELLE::CCauContiSet& set, LONG conto) const
{
    set.m_DarAve = m_pDare->GetValue() ? 1 : 0;
    set.m_Arrotondamento = m_pArrotondamento->GetValue() ? 1 : 0;
    set.m_IDCauFatt = m_pCauFatt->m_IDCauFatt;
    set.m_IDConto = conto;
    set.m_TipoTot = static_cast<short>(std::max(0, m_pTotali->GetSelection()));
    set.m_DarAveStatus = set.m_ArrotondamentoStatus = set.m_IDCauFattStatus = set.m_IDContoStatus = set.m_TipoTotStatus =
        DBSTATUS_S_OK;
}

void CCauFattDlg::InsertLine()
{
    const LONG conto = ChosenConto();
    if (conto == 0)
        return;
    LONG line = 0;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        TABELLE::CCauContiSet set;
        // Key 0 opens the set just to insert through it, without reading this causal's existing
        // lines.
        set.m_IDCauFattParam = 0;
        HRESULT hr = set.OpenRowset(m_session);
        if (hr == S_OK) {
            set.m_IDCauFattCollStatus = DBSTATUS_S_ISNULL;
            FillLine(set, conto);
            hr = set.Insert(1);
            // The row is read back for its new key, which the list needs to show the line and tie
            // the row to it.
            if (hr == S_OK)
                hr = set.GetData(0);
        }
        line = set.m_IDCauConti;
        return FAILED(hr) ? hr : S_OK;
    });
    if (outcome == shvw::StepOutcome::Written)
        FillRiga(m_pRighe->GetItemCount(), line);
}

void CCauFattDlg::SaveLine()
{
    const int row = SelectedRow();
    const LONG conto = ChosenConto();
    if (row == wxNOT_FOUND || conto == 0)
        return;
    const LONG line = static_cast<LONG>(m_pRighe->GetItemData(row));
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        TABELLE::CCauContiSet set;
        // The line is opened again inside the step by its key. If it has been deleted meanwhile,
        // OpenLine returns an error and nothing is written.
        HRESULT hr = OpenLine(set, m_session, line);
        if (hr == S_OK) {
            FillLine(set, conto);
            hr = set.SetData(1);
        }
        return FAILED(hr) ? hr : S_OK;
    });
    if (outcome == shvw::StepOutcome::Written)
        FillRiga(row, line);
}

void CCauFattDlg::RemoveLine()
{
    const int row = SelectedRow();
    if (row == wxNOT_FOUND || m_bReadOnly)
        return;
    // The row leaves the list only after the deletion has been written; on any other outcome it
    // stays.
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        const HRESULT hr = shvw::ExecuteBound(m_session, L"DELETE FROM CauConti WHERE IDCauConti = ?",
                                              {LONG(m_pRighe->GetItemData(row))});
        return FAILED(hr) ? hr : S_OK;
    });
    if (outcome != shvw::StepOutcome::Written)
        return;
    m_pRighe->DeleteItem(row);
    // The tools are set here directly, not left to a deselection event for the deleted row.
    if (SelectedRow() == wxNOT_FOUND)
        EnableLineTools(false);
}

// Walks all links reachable from the chosen causal, using a stack. For causal 10 choosing 20, with
// 20 linked to 30 and 30 to 10, it visits 20, 30, 10 and returns true. Choosing the causal itself
// is caught at the first step.
bool CCauFattDlg::LinkClosesChain(LONG chosen)
{
    // The posting follows the links: the chosen causal must not lead back to this one.
    std::set<LONG> seen;
    std::vector<LONG> pending{chosen};
    while (!pending.empty()) {
        const LONG causal = pending.back();
        pending.pop_back();
        if (causal == IDCausale())
            return true;
        // A causal already visited isn't expanded again, which also ends loops that don't pass
        // through this causal, such as 20 to 30 and back to 20.
        if (!seen.insert(causal).second)
            continue;
        std::vector<LONG> next;
        shvw::ReadIds(m_session,
                      L"SELECT cc.IDCauFattColl FROM CauConti cc INNER JOIN CauFatt cf ON cf.IDCauFatt = cc.IDCauFatt "
                      L"WHERE cf.IDCausale = ? AND cc.IDCauFattColl IS NOT NULL",
                      {causal}, next);
        pending.insert(pending.end(), next.begin(), next.end());
    }
    return false;
}

void CCauFattDlg::LinkLine()
{
    const int row = SelectedRow();
    if (row == wxNOT_FOUND)
        return;
    std::vector<LONG> count;
    // Counts the possible targets before the chooser is shown: other causals of the same company
    // whose TipoFatt is 2, the accounting movement. A failed count is reported as an error, apart
    // from a count of zero.
    if (!shvw::ReadIds(m_session,
                       L"SELECT COUNT(*) FROM Causali c INNER JOIN CauFatt f ON f.IDCausale = c.IDCausale WHERE "
                       L"c.IDDitta = ? AND c.Tipo = 2 AND c.IDCausale <> ? AND f.TipoFatt = 2",
                       {LONG(m_nIDDitta), IDCausale()}, count)) {
        GetOleError(E_FAIL);
        return;
    }
    if (count.empty() || count[0] == 0) {
        AfxMessageBox(L"Non ci sono causali da collegare!", MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    TABELLE::CCauContiSet set;
    HRESULT hr = OpenLine(set, m_session, static_cast<LONG>(m_pRighe->GetItemData(row)));
    if (FAILED(hr)) {
        GetOleError(hr);
        return;
    }
    CCollCauDlg chooser(this);
    chooser.m_session = m_session;
    // The chooser starts from the line's present link, with 0 for none; after OK the same member
    // carries the choice back.
    chooser.m_nIDCausale = set.m_IDCauFattCollStatus == DBSTATUS_S_OK ? set.m_IDCauFattColl : 0;
    chooser.m_nIDDitta = m_nIDDitta;
    if (chooser.ShowModal() != wxID_OK)
        return;
    // A result of 0 removes the link and can't close a chain, so it skips the walk.
    if (chooser.m_nIDCausale > 0 && LinkClosesChain(chooser.m_nIDCausale)) {
        AfxMessageBox(L"Collegamento non valido: la causale scelta rimanda a questa causale!",
                      MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // This set served to read the present link; the step below opens the line anew before writing.
    set.Close();
    const LONG line = static_cast<LONG>(m_pRighe->GetItemData(row));
    const LONG linked = chooser.m_nIDCausale;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        TABELLE::CCauContiSet link;
        HRESULT step = OpenLine(link, m_session, line);
        if (step == S_OK) {
            link.m_IDCauFattColl = linked;
            // No link is stored as null, not as 0: FillRiga and LinkClosesChain both take a
            // non-null value as a link.
            link.m_IDCauFattCollStatus = linked > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            step = link.SetData(1);
        }
        return FAILED(step) ? step : S_OK;
    });
    if (outcome == shvw::StepOutcome::Written)
        FillRiga(row, line);
}

void CCauFattDlg::ClearVatCodes()
{
    std::vector<LONG> lines;
    shvw::ReadIds(m_session,
                  L"SELECT cc.IDCauConti FROM CauFatt cf INNER JOIN CauConti cc ON cc.IDCauFatt = cf.IDCauFatt WHERE "
                  L"cf.IDCausale = ? AND cc.IDIva IS NOT NULL",
                  {IDCausale()}, lines);
    // The keys are already in memory, so no reading is open over the updates. A line whose update
    // fails keeps its code and the others are still handled; the rows of updated lines are
    // redrawn.
    for (LONG line : lines) {
        if (FAILED(shvw::ExecuteBound(m_session, L"UPDATE CauConti SET IDIva = NULL WHERE IDCauConti = ?", {line})))
            continue;
        for (int row = 0; row < m_pRighe->GetItemCount(); ++row)
            if (static_cast<LONG>(m_pRighe->GetItemData(row)) == line)
                FillRiga(row, line);
    }
}

void CCauFattDlg::AccountCard(bool open)
{
    const LONG conto = ChosenConto();
    if (conto == 0)
        return;
    const LONG result = AskAccountCard(this, open, conto);
    if (result <= 0)
        return;
    // Refilling selects the first account, so the account from the card has to be selected after
    // it. The whole list is rebuilt because the card may have added an account or changed a text.
    FillConti();
    SelectConto(result);
    NotifyDataChanged(7);
}

void CCauFattDlg::NewCausale()
{
    CausaleEdit edit;
    edit.kind = CAUSALE_MAGAZZINO;
    edit.contoLav = m_bContoLav;
    // A warehouse causal cancelled or not written ends this editor as cancelled too, so that its
    // caller takes the whole work back.
    if (EditCausale(this, m_session, m_nIDDitta, edit) != wxID_OK) {
        EndModal(wxID_CANCEL);
        return;
    }
    // After OK, edit.idCausale names the causal written, and it becomes the selected model if the
    // refilled list contains it.
    RefillModello(edit.idCausale);
}

void CCauFattDlg::OpenCausale()
{
    const int entry = m_pModello->GetSelection();
    // Repeats the tool's condition, because the kind decides which editor is right and this one
    // handles warehouse causals.
    if (entry == wxNOT_FOUND || m_arrTipiModello[static_cast<std::size_t>(entry)] != 1)
        return;
    CausaleEdit edit;
    edit.kind = CAUSALE_MAGAZZINO;
    edit.contoLav = m_bContoLav;
    edit.idCausale = static_cast<LONG>(GetComboItemData(m_pModello, static_cast<unsigned>(entry)));
    // Unlike a cancelled new causal, a cancelled visit to an existing one leaves this editor open
    // and its model list unchanged.
    if (EditCausale(this, m_session, m_nIDDitta, edit) == wxID_OK)
        RefillModello(edit.idCausale);
}
