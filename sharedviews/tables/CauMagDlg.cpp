/*
 * Builds the warehouse causal's dialog, loads the causal into it and writes it back. The
 * constructor creates the controls; the init handler then fills the lists, ticks the linked
 * article types, opens the CauMag row and shows it before it builds the category tree. m_pCauMag
 * holds the row from loading to OK, and m_bHasRow decides whether OK updates or inserts it. On OK
 * the types and categories are written first, straight from the controls, then the row's fields,
 * all inside one shvw::WriteStep. m_bSoloCategorie must be set before the dialog is shown: it
 * makes the filters add-only and skips the ordinary field exchange.
 */
#include "tables/CauMagDlg.h"

#include "Lookups.h"
#include "SaveStep.h"
#include "framework/BoundQuery.h"
#include "tables/CausaleModel.h"
#include "tables/CheckTree.h"
#include "tables/ReaderSettings.h"
#include "tables/RecordText.h"
#include "tables/TreeTableDialog.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

// One line of a movement list: the text shown and the number kept as its item data. Loading and
// saving go by that number, so entries can move without changing what stored rows mean.
struct MovEntry {
    const wchar_t* text;
    short kind;
};
const MovEntry kMovDa[] = {{L"Carico Iniziale", MOVDA_CARICO_INIZIALE},
                           {L"Clienti", MOVDA_CLIENTI},
                           {L"Fornitori", MOVDA_FORNITORI},
                           {L"Magazzini", MOVDA_MAGAZZINI}};
// Numbers and positions differ here: "Scarico Rifiuti" is the fourth entry, at index 3, but is
// stored as 5.
const MovEntry kMovA[] = {{L"Clienti", MOVA_CLIENTI},
                          {L"Fornitori", MOVA_FORNITORI},
                          {L"Magazzini", MOVA_MAGAZZINI},
                          {L"Scarico Rifiuti", MOVA_SCARICO_RIFIUTI}};
// The position in this array is the value stored in TypeInMov.Tipo: "Carburanti", at index 3, is
// read and written as 3. Reordering the names would change the meaning of rows already saved.
const wchar_t* const kTipi[CCauMagDlg::kArticleTypes] = {L"Standard",          L"Ricambi Automezzi",
                                                         L"Attrezzature per Operai", L"Carburanti",
                                                         L"Olii Automezzi",    L"Kit"};

// The key of a category item (0 for "Tutte le Categorie").
class CCategoryKey : public wxTreeItemData {
public:
    explicit CCategoryKey(LONG key) : key(key) {}
    LONG key;
};

// An item without data, such as the hidden root, gives 0 like "Tutte le Categorie", so a key above
// 0 marks a real FamArt row.
LONG CategoryKey(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    auto* data = static_cast<CCategoryKey*>(tree.GetItemData(item));
    return data ? data->key : 0;
}

void FillMovList(wxListBox* list, const MovEntry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        SetComboItemData(list, static_cast<unsigned>(list->Append(entries[i].text)), entries[i].kind);
}

// The loading of a movement list: the entry of `kind`, or `fallback` for a null column.
void LoadMovList(wxListBox* list, short kind, DBSTATUS status, short fallback)
{
    // The value counts only when its status is OK. A null TipoA, loaded with MOVA_MAGAZZINI as
    // fallback, selects the entry that carries 2.
    const short wanted = status == DBSTATUS_S_OK ? kind : fallback;
    // Cleared first so that a number no entry carries, such as 4 in the "A" list, leaves nothing
    // selected. DoDataExchange then refuses the save until the user picks an entry.
    list->SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (GetComboItemData(list, i) == wanted)
            list->SetSelection(static_cast<int>(i));
}

} // namespace

CCauMagDlg::CCauMagDlg(wxWindow* parent)
    : CCausaleEditor(parent, IDD, L"Gestione Causale di Magazzino", CAUSALE_MAGAZZINO, 100)
{
    // Must come before the bindings: m_pCategorie is null until the controls are created, and the
    // last Bind is made on it.
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CCauMagDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CCauMagDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFatturareClicked(); }, IDC_FATTURARE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDescGenClicked(); }, IDC_DESCGEN);
    m_pCategorie->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& e) { OnCategoryClicked(e.GetItem()); });
}

CCauMagDlg::~CCauMagDlg()
{
    // The row object is created only while the dialog initialises, so a dialog destroyed without
    // being shown has none to close.
    if (m_pCauMag)
        m_pCauMag->Close();
}

// Lays out the controls and leaves both movement lists, the types and the tree empty for
// OnInitDialog to fill. Only those four are kept as members of this class; the check boxes are
// reached later by id through FindWindow.
void CCauMagDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxFlexGridSizer(2, wxSize(6, 6));
    left->AddGrowableCol(1);
    auto* codice = new wxTextCtrl(this, IDC_CODICE, wxString(), wxDefaultPosition, wxSize(110, -1));
    auto* descrizione = new wxTextCtrl(this, IDC_DESCRIZIONE, wxString(), wxDefaultPosition, wxSize(260, -1));
    left->Add(new wxStaticText(this, wxID_ANY, L"&Codice:"), 0, wxALIGN_CENTER_VERTICAL);
    left->Add(codice);
    left->Add(new wxStaticText(this, wxID_ANY, L"De&scrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    left->Add(descrizione, 0, wxEXPAND);

    auto* moves = new wxBoxSizer(wxHORIZONTAL);
    auto* da = new wxBoxSizer(wxVERTICAL);
    da->Add(new wxStaticText(this, wxID_ANY, L"Movimento &Da:"));
    // Both lists show their four entries whole.
    const wxSize movSize(150, 4 * (GetCharHeight() + 10) + 6);
    m_pMovDa = new wxListBox(this, IDC_MOVDA, wxDefaultPosition, movSize, 0, nullptr, wxLB_SINGLE);
    da->Add(m_pMovDa, 1, wxEXPAND | wxTOP, 3);
    auto* a = new wxBoxSizer(wxVERTICAL);
    a->Add(new wxStaticText(this, wxID_ANY, L"Movimento &A:"));
    m_pMovA = new wxListBox(this, IDC_MOVA, wxDefaultPosition, movSize, 0, nullptr, wxLB_SINGLE);
    a->Add(m_pMovA, 1, wxEXPAND | wxTOP, 3);
    moves->Add(da, 1, wxEXPAND | wxRIGHT, 8);
    moves->Add(a, 1, wxEXPAND);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxCheckBox(this, IDC_FATTURARE, L"Dati &fatturazione"), 0, wxRIGHT, 16);
    options->Add(new wxCheckBox(this, IDC_DATIBOLLA, L"Da&ti D.D.T."));

    auto* series = new wxBoxSizer(wxHORIZONTAL);
    auto* numerazione = new wxChoice(this, IDC_NUMERAZIONE, wxDefaultPosition, wxSize(180, -1));
    series->Add(new wxStaticText(this, wxID_ANY, L"&Numerazione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    series->Add(numerazione, 1);
    auto* causali = new wxListBox(this, IDC_CAUSALI, wxDefaultPosition, wxSize(-1, 84), 0, nullptr,
                                  wxLB_EXTENDED | wxLB_HSCROLL);

    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(left, 0, wxEXPAND);
    leftColumn->Add(moves, 1, wxEXPAND | wxTOP, 8);
    leftColumn->Add(options, 0, wxTOP, 8);
    leftColumn->Add(series, 0, wxEXPAND | wxTOP, 8);
    leftColumn->Add(causali, 0, wxEXPAND | wxTOP, 4);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, L"Tipi di Articolo da Includere ");
    // The height is meant to show every type without scrolling: with a character height of 16 it
    // is 6 * (16 + 10) + 6 = 162 pixels.
    m_pTipi = new wxCheckListBox(box->GetStaticBox(), IDC_TIPI, wxDefaultPosition,
                                 wxSize(220, kArticleTypes * (GetCharHeight() + 10) + 6));
    // The root is hidden because it only holds the main categories together; FillCategories adds
    // it with no text and no key.
    m_pCategorie = new wxTreeCtrl(box->GetStaticBox(), IDC_CATEGORIE, wxDefaultPosition, wxSize(220, 170),
                                  wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    box->Add(m_pTipi, 0, wxEXPAND | wxALL, 4);
    box->Add(m_pCategorie, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);

    columns->Add(leftColumn, 1, wxEXPAND | wxRIGHT, 10);
    columns->Add(box, 0, wxEXPAND);
    top->Add(columns, 1, wxEXPAND | wxALL, 8);

    auto* bottom = new wxBoxSizer(wxVERTICAL);
    bottom->Add(new wxCheckBox(this, IDC_CONTOLAV,
                               L"C&onto Lavorazione (In immissione righe D.D.T. potrà anche essere immesso il cantiere)"));
    auto* dest = new wxBoxSizer(wxHORIZONTAL);
    dest->Add(new wxStaticText(this, IDC_LBL_TIPODEST, L"Carico artico&li in:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    const wxString destinations[] = {L"Cantiere", L"Verbale", L"Contratto"};
    dest->Add(new wxChoice(this, IDC_TIPODEST, wxDefaultPosition, wxSize(150, -1), 3, destinations));
    bottom->Add(dest, 0, wxLEFT | wxTOP, 20);
    bottom->Add(new wxCheckBox(this, IDC_DESCGEN,
                               L"Descri&zione Generica (In immissione righe D.D.T. potrà essere specificata una riga "
                               L"descrittiva)"),
                0, wxTOP, 8);
    bottom->Add(new wxCheckBox(this, IDC_IMMART,
                               L"Inse&risci Articolo (In immissione righe D.D.T. se un articolo non è in archivio verrà "
                               L"chiesto di inserirne uno nuovo)"),
                0, wxTOP, 6);
    bottom->Add(new wxCheckBox(this, IDC_LETTORE,
                               L"&Utilizzare Lettore ( In immissione articolo verrà presentata una finestra per il codice "
                               L"a barre)"),
                0, wxTOP, 6);
    top->Add(bottom, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    AddEditorButtons(top, IDC_AIUTO, L"A&iuto", kHelpMovie);
    SetSizerAndFit(top);
    AttachCausaleControls(codice, descrizione, numerazione, causali);
}

// The order matters. The movement lists need their entries before UpdateData(false) selects one,
// the types must be appended before ReadArticleTypes ticks them, and the row must be open before
// the exchange, which skips the CauMag fields without it.
void CCauMagDlg::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    if (m_bSoloCategorie) {
        SetTitle(GetTitle() + L" (Solo Modifica Categorie e Opzioni)");
        wxBell();
    }
    FillMovList(m_pMovDa, kMovDa, std::size(kMovDa));
    FillMovList(m_pMovA, kMovA, std::size(kMovA));
    for (const wchar_t* tipo : kTipi)
        m_pTipi->Append(tipo);
    ReadArticleTypes();
    if (!OpenCauMag()) {
        // The init event arrives before the modal loop is running, so the closing is queued for
        // the loop instead of being done here.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    FillNumbering();
    // Without the reader's port the option is turned off in the row itself, before UpdateData
    // shows it. A causal that had it on is therefore saved with it off at the next successful OK.
    if (IsReaderPortMissing()) {
        m_pCauMag->m_Lettore = 0;
        m_pCauMag->m_LettoreStatus = DBSTATUS_S_OK;
        FindWindow(IDC_LETTORE)->Disable();
    }
    UpdateData(false);
    if (!FillCategories()) {
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    // The processing account is laid out but never offered.
    for (int id : {int(IDC_CONTOLAV), int(IDC_LBL_TIPODEST), int(IDC_TIPODEST)})
        FindWindow(id)->Disable();
    // Comes after UpdateData, whose exchange could otherwise put the row's destination back into
    // the disabled list.
    static_cast<wxChoice*>(FindWindow(IDC_TIPODEST))->SetSelection(wxNOT_FOUND);
    // A generic description (new causals start with one) leaves no new article to insert.
    if (m_pCauMag->m_DescGenStatus != DBSTATUS_S_OK)
        static_cast<wxCheckBox*>(FindWindow(IDC_DESCGEN))->SetValue(true);
    // A null counts as on, matching the tick set just above; only a stored 0 leaves the
    // new-article option enabled.
    if (m_pCauMag->m_DescGenStatus != DBSTATUS_S_OK || m_pCauMag->m_DescGen != 0)
        FindWindow(IDC_IMMART)->Disable();
}

// Ticks the types linked to the causal. Rows with Tipo 0 and 3 tick "Standard" and "Carburanti"; a
// Tipo outside 0 to 5 has no item in the list and is passed over.
void CCauMagDlg::ReadArticleTypes()
{
    // Nothing returns between here and the line that sets the flag again, so it ends up true even
    // when the read fails.
    m_bNotify = false;
    std::vector<LONG> types;
    bool any = false;
    if (shvw::ReadIds(m_session, L"SELECT Tipo FROM TypeInMov WHERE IDCausale = ? ORDER BY Tipo", {IDCausale()}, types))
        for (LONG type : types)
            if (type >= 0 && type < kArticleTypes) {
                m_pTipi->Check(static_cast<unsigned>(type));
                any = true;
            }
    // Reached with a failed read, no rows or only out-of-range ones. "Standard" is then proposed,
    // which also gives CheckChoices the one type it requires.
    if (!any)
        m_pTipi->Check(0);
    m_bNotify = true;
}

// Opens the causal's CauMag row and notes in m_bHasRow whether there is one. False means the open
// failed and ends the dialog; a causal with no row yet is a success.
bool CCauMagDlg::OpenCauMag()
{
    const HRESULT hr = OpenDetail(m_pCauMag);
    if (FAILED(hr))
        return false;
    m_bHasRow = hr == S_OK;
    if (!m_bHasRow) {
        // With no row fetched, every column is marked null so that the loading code falls back to
        // its defaults: from "Carico Iniziale", to "Magazzini", generic description ticked.
        // WriteCauMag fills IDCausale and ContoLav before the insert.
        TABELLE::CCauMagSet& r = *m_pCauMag;
        for (DBSTATUS* status : {&r.m_IDCauMagStatus, &r.m_ContoLavStatus, &r.m_DatiBollaStatus, &r.m_DescGenStatus,
                                 &r.m_FatturareStatus, &r.m_IDCausaleStatus, &r.m_ImmArtStatus, &r.m_TipoAStatus,
                                 &r.m_TipoDaStatus, &r.m_TipoDestStatus, &r.m_LettoreStatus})
            *status = DBSTATUS_S_ISNULL;
    }
    return true;
}

bool CCauMagDlg::FillCategories()
{
    // Both image lists stay in members because SetImageList and SetStateImageList do not take
    // ownership: the tree only points to them, and they must live as long as it draws.
    m_treeImages = CreateTableTreeImages();
    m_stateImages = CreateCheckStateImages(m_pCategorie);
    m_pCategorie->SetImageList(m_treeImages.get());
    m_pCategorie->SetStateImageList(m_stateImages.get());
    const wxTreeItemId root = m_pCategorie->AddRoot(wxString());
    bool failed = false;
    AddCategories(root, 0, 0, failed);
    if (failed)
        return false;
    // With no main category to show, one ticked entry with key 0 stands for all of them. It
    // satisfies CheckChoices, and WriteCategories passes over it, so no CatInMov row is made.
    if (m_pCategorie->GetChildrenCount(root, false) == 0) {
        const wxTreeItemId all = m_pCategorie->AppendItem(root, L"Tutte le Categorie", 4, 4, new CCategoryKey(0));
        SetTreeItemChecked(*m_pCategorie, all, true);
    }
    return true;
}

// Adds the categories under idParent and then, depth first, those below each one. The first call
// passes parent 0 and image 0 for the main categories; deeper levels use image 1. The recursion
// ends where a category has no children, so the parents in FamArt must not form a loop.
void CCauMagDlg::AddCategories(const wxTreeItemId& parent, LONG idParent, int image, bool& failed)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session,
                                       L"SELECT Descrizione, IDFamArt FROM FamArt WHERE IDDitta = ? AND IDParent = ? "
                                       L"ORDER BY Descrizione",
                                       {m_nIDDitta, idParent});
    if (hr != S_OK) {
        // Only the main categories' failure ends the dialog; a missing branch stays empty.
        if (idParent == 0) {
            GetOleError(hr);
            failed = true;
        }
        return;
    }
    struct Row {
        wxString text;
        LONG key;
    };
    // The rows are copied and the query closed before the loop below, which runs a lookup and a
    // recursion for each row on the same session. Otherwise every level would keep its query open
    // while the deeper ones run.
    std::vector<Row> rows;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        std::wstring text;
        LONG key = 0;
        query.GetValue(1, text);
        query.GetValue(2, key);
        rows.push_back({text, key});
    }
    query.Close();
    for (const Row& row : rows) {
        const wxTreeItemId item = m_pCategorie->AppendItem(parent, row.text, image, image, new CCategoryKey(row.key));
        // Only the presence of a row counts: the id read back is the one asked for, and a
        // non-empty result ticks the item.
        std::vector<LONG> linked;
        shvw::ReadIds(m_session, L"SELECT IDFamArt FROM CatInMov WHERE IDFamArt = ? AND IDCausale = ?",
                      {row.key, IDCausale()}, linked);
        SetTreeItemChecked(*m_pCategorie, item, !linked.empty());
        AddCategories(item, row.key, 1, failed);
    }
}

// To the tree control the check box is just a state image, so a click changes nothing by itself
// and the tick has to be switched here.
void CCauMagDlg::OnCategoryClicked(const wxTreeItemId& item)
{
    if (item.IsOk())
        ToggleTreeItemCheck(*m_pCategorie, item);
}

// Invoicing data require the delivery note's data: ticking the first ticks and locks the second.
// Unticking it clears and unlocks the second, so an earlier separate choice of the delivery note's
// data is not brought back.
void CCauMagDlg::OnFatturareClicked()
{
    const bool invoiced = static_cast<wxCheckBox*>(FindWindow(IDC_FATTURARE))->GetValue();
    auto* bolla = static_cast<wxCheckBox*>(FindWindow(IDC_DATIBOLLA));
    bolla->SetValue(invoiced);
    bolla->Enable(!invoiced);
}

// The generic description and the insertion of new articles exclude each other. Turning the
// description off only unlocks the other box; its former tick is not restored.
void CCauMagDlg::OnDescGenClicked()
{
    const bool generic = static_cast<wxCheckBox*>(FindWindow(IDC_DESCGEN))->GetValue();
    auto* insert = static_cast<wxCheckBox*>(FindWindow(IDC_IMMART));
    if (generic)
        insert->SetValue(false);
    insert->Enable(!generic);
}

// Moves the fields both ways: row to controls on UpdateData(false), controls to row on
// UpdateData(true). The base class's fields go first, and the rest is skipped while no CauMag row
// object exists.
void CCauMagDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCausale(pDX);
    if (!m_pCauMag)
        return;
    TABELLE::CCauMagSet& r = *m_pCauMag;
    if (!pDX->m_bSaveAndValidate) {
        LoadMovList(m_pMovDa, r.m_TipoDa, r.m_TipoDaStatus, MOVDA_CARICO_INIZIALE);
        LoadMovList(m_pMovA, r.m_TipoA, r.m_TipoAStatus, MOVA_MAGAZZINI);
    } else {
        // Both lists are checked before either is read, as the lines below use the selection as an
        // index. They count on Fail leaving the function, as MFC's does; wxNOT_FOUND would not be
        // a valid index.
        for (wxListBox* list : {m_pMovDa, m_pMovA})
            if (list->GetSelection() == wxNOT_FOUND) {
                pDX->PrepareCtrl(list->GetId());
                pDX->Fail(L"Occorre selezionare almeno un valore dalla lista!");
            }
        r.m_TipoDa = static_cast<short>(GetComboItemData(m_pMovDa, static_cast<unsigned>(m_pMovDa->GetSelection())));
        r.m_TipoA = static_cast<short>(GetComboItemData(m_pMovA, static_cast<unsigned>(m_pMovA->GetSelection())));
        r.m_TipoDaStatus = r.m_TipoAStatus = DBSTATUS_S_OK;
        // Shows its own message box and then calls Fail without a text, after naming the list at
        // fault through PrepareCtrl.
        auto refuse = [&](wxListBox* list, const wchar_t* message) {
            pDX->PrepareCtrl(list->GetId());
            AfxMessageBox(message, MB_OK, this);
            pDX->Fail();
        };
        if (r.m_TipoDa < 0)
            refuse(m_pMovDa, L"Selezionare da dove proviene la merce!");
        if (r.m_TipoA < 0)
            refuse(m_pMovA, L"Selezionare la destinazione della merce!");
        // An initial load can only enter a warehouse: from 0 to 2 passes, while from 0 to 5 is
        // refused. The other origins accept any destination in the list.
        if (r.m_TipoDa == MOVDA_CARICO_INIZIALE && r.m_TipoA != MOVA_MAGAZZINI)
            refuse(m_pMovA, L"Selezionare una destinazione valida della merce!");
    }
    DDX_OleDBCheck(pDX, IDC_FATTURARE, r.m_Fatturare, r.m_FatturareStatus);
    DDX_OleDBCheck(pDX, IDC_DATIBOLLA, r.m_DatiBolla, r.m_DatiBollaStatus);
    // Applies on loading the same rule as OnFatturareClicked. It has to follow the exchange of
    // IDC_DATIBOLLA, which would overwrite the tick with the stored value.
    if (!pDX->m_bSaveAndValidate && r.m_FatturareStatus == DBSTATUS_S_OK && r.m_Fatturare != 0) {
        static_cast<wxCheckBox*>(FindWindow(IDC_DATIBOLLA))->SetValue(true);
        FindWindow(IDC_DATIBOLLA)->Disable();
    }
    DDX_OleDBCheck(pDX, IDC_DESCGEN, r.m_DescGen, r.m_DescGenStatus);
    DDX_OleDBCheck(pDX, IDC_IMMART, r.m_ImmArt, r.m_ImmArtStatus);
    DDX_OleDBComboShort(pDX, IDC_TIPODEST, r.m_TipoDest, r.m_TipoDestStatus);
    DDX_OleDBCheck(pDX, IDC_LETTORE, r.m_Lettore, r.m_LettoreStatus);
    if (!pDX->m_bSaveAndValidate && r.m_ContoLavStatus == DBSTATUS_S_OK && r.m_ContoLav != 0)
        FindWindow(IDC_FATTURARE)->Disable();
}

// Checks the two filters, which are not part of the field exchange, before anything is written. On
// a refusal the focus goes to the control to correct.
bool CCauMagDlg::CheckChoices()
{
    bool anyType = false;
    for (unsigned i = 0; i < m_pTipi->GetCount(); ++i)
        anyType = anyType || m_pTipi->IsChecked(i);
    if (!anyType) {
        AfxMessageBox(L"Selezionare almeno un tipo di articolo!", MB_OK, this);
        m_pTipi->SetFocus();
        return false;
    }
    // Only the main categories are looked at: a tick deeper in a branch does not satisfy the check
    // by itself.
    const wxTreeItemId root = m_pCategorie->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_pCategorie->GetFirstChild(root, cookie); item.IsOk();
         item = m_pCategorie->GetNextChild(root, cookie))
        if (IsTreeItemChecked(*m_pCategorie, item))
            return true;
    AfxMessageBox(L"Selezionare almeno una categoria di articolo!", MB_OK, this);
    m_pCategorie->SetFocus();
    return false;
}

// Brings TypeInMov into line with the ticks, one type at a time, and stops at the first failure.
// With 0 and 3 ticked, types 1, 2, 4 and 5 are deleted; when the causal is in use they are left
// alone, so existing links can only be added to.
HRESULT CCauMagDlg::WriteArticleTypes()
{
    for (unsigned type = 0; type < m_pTipi->GetCount(); ++type) {
        const std::vector<SqlParam> keys{IDCausale(), LONG(type)};
        HRESULT hr = S_OK;
        if (m_pTipi->IsChecked(type))
            hr = InsertCausaleFilter(m_session, L"SELECT IDCausale FROM TypeInMov WHERE IDCausale = ? AND Tipo = ?",
                                     L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES(?, ?)", keys);
        else if (!m_bSoloCategorie)
            hr = shvw::ExecuteBound(m_session, L"DELETE FROM TypeInMov WHERE IDCausale = ? AND Tipo = ?", keys);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Writes one category and then its subtree, parent before children. Each item goes by its own
// tick: an unticked parent does not stop ticked children from being saved. As with the types,
// links are removed only when m_bSoloCategorie is off.
HRESULT CCauMagDlg::WriteCategory(const wxTreeItemId& item, bool root, bool& belowRoot)
{
    const LONG key = CategoryKey(*m_pCategorie, item);
    HRESULT hr = S_OK;
    if (IsTreeItemChecked(*m_pCategorie, item)) {
        hr = InsertCausaleFilter(m_session, L"SELECT IDCausale FROM CatInMov WHERE IDFamArt = ? AND IDCausale = ?",
                                 L"INSERT INTO CatInMov (IDFamArt, IDCausale) VALUES (?, ?)", {key, IDCausale()});
    } else if (!m_bSoloCategorie) {
        hr = shvw::ExecuteBound(m_session, L"DELETE FROM CatInMov WHERE IDFamArt = ? AND IDCausale = ?",
                                {key, IDCausale()});
    }
    if (FAILED(hr)) {
        // Set only by the call whose own statement failed; the callers above pass the error on
        // without touching it. If category 5 is written and its child 12 fails, the flag is true
        // and OnOK can tell the two cases apart.
        belowRoot = !root;
        return hr;
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_pCategorie->GetFirstChild(item, cookie); child.IsOk();
         child = m_pCategorie->GetNextChild(item, cookie)) {
        hr = WriteCategory(child, false, belowRoot);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CCauMagDlg::WriteCategories(bool& belowRoot)
{
    belowRoot = false;
    const wxTreeItemId root = m_pCategorie->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_pCategorie->GetFirstChild(root, cookie); item.IsOk();
         item = m_pCategorie->GetNextChild(root, cookie)) {
        // Skips "Tutte le Categorie", whose key 0 is no FamArt row to link.
        if (CategoryKey(*m_pCategorie, item) <= 0)
            continue;
        const HRESULT hr = WriteCategory(item, true, belowRoot);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CCauMagDlg::WriteCauMag()
{
    TABELLE::CCauMagSet& r = *m_pCauMag;
    // m_bHasRow is not changed here but in OnOK once the whole step has succeeded. If an insert is
    // taken back, the next attempt must insert again and not update a row that is not there.
    if (m_bHasRow)
        return r.SetData(1);
    r.m_ContoLav = 0;
    r.m_ContoLavStatus = DBSTATUS_S_OK;
    r.m_IDCausale = IDCausale();
    r.m_IDCausaleStatus = DBSTATUS_S_OK;
    return r.Insert(1);
}

// Saves a causal in use without UpdateData, so the movement kinds, invoicing and delivery note
// fields keep the values they were loaded with, whatever the controls show. Needs both row
// objects, which OnOK has checked.
HRESULT CCauMagDlg::WriteRestricted()
{
    TABELLE::CCausaliSet& c = *m_pCausale;
    const wxString code = GetCodice()->GetValue();
    const wxString text = static_cast<wxTextCtrl*>(FindWindow(IDC_DESCRIZIONE))->GetValue();
    // An empty code or description keeps the stored one. Longer texts are cut, here to 10
    // characters: "ABCDEFGHIJKL" is saved as "ABCDEFGHIJ".
    if (!code.empty())
        SetTextColumn(c.m_Codice, c.m_CodiceLength, c.m_CodiceStatus, code.Left(10));
    if (!text.empty())
        SetTextColumn(c.m_Descrizione, c.m_DescrizioneLength, c.m_DescrizioneStatus, text.Left(100));
    HRESULT hr = c.SetData(1);
    if (FAILED(hr))
        return hr;
    TABELLE::CCauMagSet& r = *m_pCauMag;
    auto box = [this](int id) { return static_cast<short>(static_cast<wxCheckBox*>(FindWindow(id))->GetValue()); };
    r.m_DescGen = box(IDC_DESCGEN);
    r.m_ImmArt = box(IDC_IMMART);
    r.m_Lettore = box(IDC_LETTORE);
    // The statuses must be set along with the values: a column loaded as null would otherwise
    // still be marked null when written.
    r.m_DescGenStatus = r.m_ImmArtStatus = r.m_LettoreStatus = DBSTATUS_S_OK;
    return WriteCauMag();
}

void CCauMagDlg::OnOK(wxCommandEvent&)
{
    if (!m_pCausale || !m_pCauMag || !CheckChoices())
        return;
    // One unit: a refusal or a failure leaves every table of the causal as it was, and the
    // controls keep the user's choices for the next OK (or for Riprova after a wait).
    bool belowRoot = false;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        // Cleared on every run of the step, not only before it: if a repeated run fails in
        // WriteArticleTypes, WriteCategories never gets to reset the value left by the run before.
        belowRoot = false;
        HRESULT hr = WriteArticleTypes();
        if (SUCCEEDED(hr))
            hr = WriteCategories(belowRoot);
        if (FAILED(hr))
            return hr;
        if (m_bSoloCategorie)
            return WriteRestricted();
        // The field checks run after the filters have been written. A failed check returns
        // S_FALSE, which makes the step a refusal: those writes are taken back and the dialog
        // stays open for correction.
        if (!UpdateData(true))
            return S_FALSE; // the fields' checks said why
        return WriteCauMag();
    });
    if (outcome == shvw::StepOutcome::Refused || outcome == shvw::StepOutcome::Waited)
        return;
    if (outcome == shvw::StepOutcome::Failed) {
        // This message is only for a failure on a category below the main level; in the other
        // cases the dialog just closes as cancelled.
        if (belowRoot)
            AfxMessageBox(L"Impossibile salvare le categorie!", MB_OK, this);
        EndModal(wxID_CANCEL);
        return;
    }
    m_bHasRow = true;
    EndModal(wxID_OK);
}
