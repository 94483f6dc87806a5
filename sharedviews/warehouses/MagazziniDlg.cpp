/*
 * Runs the dialog that lists a company's warehouses and edits one of them: its fields, notes,
 * photo and tree of departments. The list selection names the warehouse, a one-shot timer delays
 * its loading, and OnRefresh reads it into m_pRecord, from which DoDataExchange fills the
 * controls; saving goes the other way through SalvaMagazzino. Writes happen in the transaction
 * opened by OnInitDialog and are landed by OnOK. m_pRecord stays null when that transaction fails,
 * so handlers test it first. m_bInserting marks a warehouse not yet saved, whose departments wait
 * in m_pending, while m_bArmed is down when code rather than the user changes the controls.
 */
#include "warehouses/MagazziniDlg.h"

#include "ComuniDialog.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "FotoWnd.h"
#include "Lookups.h"
#include "data/MagazziniSet.h"
#include "db/Savepoint.h"
#include "framework/BoundQuery.h"
#include "framework/HeldKeys.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/DataExchange.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "warehouses/MagChecks.h"
#include "warehouses/MagValue.h"
#include "warehouses/MagazziniImages.h"
#include "win/msgbox.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>

namespace {

// The position of a column here ties three things together: cell i is read from query column i +
// 2, because column 1 of kListSql is the key, and its order is kOrder[i]. "Comune" is entry 2, so
// it shows query column 4 and sorts by kOrder[2]. A column added or moved here has to move in the
// statement, in kOrder and in the loops that count to 6.
const std::vector<TableColumn> kColumns = {
    {L"Codice", "ColMag0", 100},   {L"Descrizione", "ColMag1", 200}, {L"Comune", "ColMag2", 100},
    {L"Provincia", "ColMag3", 50}, {L"Regione", "ColMag4", 100},     {L"Superficie", "ColMag5", 150},
};

// The list's query and, per column, its order.
constexpr const wchar_t* kListSql =
    L"SELECT Magazzini.IDMagazzino, Magazzini.Codice, Magazzini.Descrizione, Comuni.Comune, Comuni.Provincia, "
    L"Comuni.Regione, Magazzini.Grandezza FROM Magazzini LEFT JOIN Comuni ON Magazzini.IDComune = Comuni.IDComune "
    L"WHERE Magazzini.IDDitta = ?";
// Each entry begins with a space because it is glued to the end of kListSql. FillMagazzini appends
// " DESC" after it, which works because each entry names a single column.
constexpr const wchar_t* kOrder[] = {L" ORDER BY Magazzini.Codice", L" ORDER BY Magazzini.Descrizione",
                                     L" ORDER BY Comuni.Comune",    L" ORDER BY Comuni.Provincia",
                                     L" ORDER BY Comuni.Regione",   L" ORDER BY Magazzini.Grandezza"};

// IDParent = 0 marks a department standing directly under its warehouse, so this statement gives
// the first level of the tree only.
constexpr const wchar_t* kRepartiSql =
    L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDMagazzino = ? AND IDParent = 0 "
    L"ORDER BY IDReparto";
// The lower level is asked for by parent alone, with no warehouse marker. The columns come in the
// same order as in kRepartiSql.
constexpr const wchar_t* kFigliSql =
    L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDParent = ? ORDER BY IDReparto";

// The fields that go grey when there is no warehouse to edit. The province is left out because it
// is read-only and is filled from the town. EnableFields looks these ids up without testing the
// result, so each one must be a control that CreateFields makes.
constexpr int kFieldIds[] = {CMagazziniDlg::IDC_CODICE,    CMagazziniDlg::IDC_DESCRIZIONE, CMagazziniDlg::IDC_INDIRIZZO,
                             CMagazziniDlg::IDC_COMUNE,    CMagazziniDlg::IDC_CAP,         CMagazziniDlg::IDC_GRANDEZZA};

// A cell of the list from a query column: empty for null or an unknown kind, the surface as
// "MQ. %s", a text at most 100 characters.
wxString CellText(shvw::CBoundQuery& query, DBORDINAL column)
{
    // The kind is asked of the query itself, so one function serves the six columns and the caller
    // need not say which of them holds the surface. The status is tested first: a null, such as
    // the town of a warehouse without one after the LEFT JOIN, ends here as an empty cell.
    db::DBTYPE type = 0;
    if (query.GetStatus(column) != DBSTATUS_S_OK || !query.GetColumnType(column, &type))
        return wxString();
    if (type == db::DBTYPE_R4 || type == db::DBTYPE_R8) {
        double surface = 0;
        query.GetValue(column, surface);
        return wxString::Format(L"MQ. %s", FormatNumber(surface, 0));
    }
    if (type == db::DBTYPE_WSTR || type == db::DBTYPE_STR) {
        std::wstring text;
        query.GetValue(column, text);
        return wxString(text).Left(100);
    }
    return wxString();
}

} // namespace

// The controls are made before the events are bound, because the bindings below use m_pCodice and
// m_pTree directly.
CMagazziniDlg::CMagazziniDlg(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Magazzini", IDC_AIUTO, 6)
{
    m_bOwnWritesOnly = true;
    // Widths go back to the profile as the user left them.
    m_nMinStoredWidth = 0;
    CreateControls();
    CreateKeys();
    m_loadTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FlushLoad(); }, m_loadTimer.GetId());
    Bind(wxEVT_INIT_DIALOG, &CMagazziniDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CMagazziniDlg::OnOK, this, wxID_OK);
    // A click on a header that CycleSort answers with a negative number changes nothing. Otherwise
    // the key of the selected row is taken before the rows are deleted, since a row number means
    // nothing after sorting, and the rows are cleared here because FillMagazzini only appends.
    Bind(wxEVT_HDN_ITEMCLICK, [this](CHeaderEvent& e) {
        // The list is read again in the new order, the warehouse selected before kept.
        const LONG selected = GetRowData(GetSelected());
        const wxTreeItemId item = m_pTree->GetSelection();
        if (CycleSort(e.GetItem()) < 0)
            return;
        m_bArmed = false;
        m_pList->DeleteAllItems();
        m_bArmed = true;
        FillMagazzini(selected, item.IsOk() ? GetItemKey(item) : 0);
    });
    m_pCodice->Bind(wxEVT_TEXT, &CMagazziniDlg::OnEnChangeEditCodice, this);
    TrackErasingKeys(m_pCodice, m_bErasing);
    // Enter and Esc end a label edit in progress: they neither press OK nor close the dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        // GetEditControl gives a control only while a label is being edited. The event is not
        // skipped, which keeps the key from the dialog's buttons, but DoAllowNextEvent still lets
        // the key events reach the label's editor; without that call Enter and Esc would do
        // nothing there.
        if (m_pTree->GetEditControl() &&
            (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
            e.DoAllowNextEvent();
            return;
        }
        e.Skip();
    });
    m_pTree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CMagazziniDlg::OnBeginLabel, this);
    m_pTree->Bind(wxEVT_TREE_END_LABEL_EDIT, &CMagazziniDlg::OnEndLabel, this);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CMagazziniDlg::OnSelChanged, this);
    m_pTree->Bind(wxEVT_TREE_ITEM_EXPANDED, &CMagazziniDlg::OnItemExpanded, this);
    m_pTree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CMagazziniDlg::OnItemExpanded, this);
    m_pTree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CMagazziniDlg::OnRightClick, this);
    // A right click on the empty area of the tree is no item's.
    m_pTree->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
        int flags = 0;
        if (!m_pTree->HitTest(e.GetPosition(), flags).IsOk()) {
            // The event made here carries an invalid item, so OnRightClick must test the item
            // before using it. A click on an item does not come this way: HitTest finds the item
            // and the tree sends its own event.
            wxTreeEvent none(wxEVT_TREE_ITEM_RIGHT_CLICK, m_pTree, wxTreeItemId());
            none.SetPoint(e.GetPosition());
            OnRightClick(none);
        }
        e.Skip();
    });
}

CMagazziniDlg::~CMagazziniDlg()
{
    // The timer's handler uses the dialog and its controls, so a load still waiting is dropped
    // before they go.
    m_loadTimer.Stop();
}

void CMagazziniDlg::CreateControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_MAGAZZINI, wxSize(700, 160), false, kColumns);
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    main->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    CreateToolBar({{ID_ADD_MAG, L"&Nuovo", TTI_INSERT, L"Nuovo Magazzino (Ctrl+Ins)"},
                   {ID_SAVE_MAG, L"&Salva", TTI_SAVE, L"Salva Magazzino (Ctrl+S)"},
                   {ID_DEL_MAG, L"&Elimina", TTI_DELETE, L"Elimina Magazzino (Ctrl+Canc)"}});
    m_pToolBar->EnableTool(ID_SAVE_MAG, false);
    m_pToolBar->EnableTool(ID_DEL_MAG, false);
    main->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(CreateFields(this), 0, wxEXPAND | wxRIGHT, 10);
    body->Add(CreateTabs(this), 1, wxEXPAND);
    main->Add(body, 0, wxEXPAND | wxALL, 7);
    main->Add(CreateButtons(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(main);
}

wxWindow* CMagazziniDlg::CreateFields(wxWindow* parent)
{
    auto* panel = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* know = new wxStaticBoxSizer(wxVERTICAL, panel, L" Da Sapere! ");
    know->Add(new wxStaticText(know->GetStaticBox(), wxID_ANY,
                               L"INSERIMENTO: Click su Nuovo ed inserire i dati.\nSALVATAGGIO: Click su Salva."),
              0, wxALL, 4);
    column->Add(know, 0, wxEXPAND | wxBOTTOM, 6);

    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1, 1);
    // Adds one row of the grid, a label and what stands beside it. When a sizer is given it takes
    // the place of the field, which it already contains; that is why the surface row can pass
    // nullptr as its field.
    auto add = [&](const wchar_t* label, wxWindow* field, wxSizer* sizer = nullptr) {
        grid->Add(new wxStaticText(panel, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        if (sizer)
            grid->Add(sizer, 1, wxEXPAND);
        else
            grid->Add(field, 1, wxEXPAND);
    };
    m_pCodice = new wxTextCtrl(panel, IDC_CODICE, wxString(), wxDefaultPosition, wxSize(100, -1));
    SetEditStyle(m_pCodice, ES_UPPERCASE);
    // The limits of 10, 100 and 150 characters are the same as those handed to DDX_OleDBText in
    // DoDataExchange, so a change to one must be made in the other.
    m_pCodice->SetMaxLength(10);
    add(L"&Codice:", m_pCodice);
    auto* descrizione = new wxTextCtrl(panel, IDC_DESCRIZIONE, wxString(), wxDefaultPosition, wxSize(240, -1));
    descrizione->SetMaxLength(100);
    add(L"&Descrizione:", descrizione);
    auto* indirizzo = new wxTextCtrl(panel, IDC_INDIRIZZO);
    indirizzo->SetMaxLength(150);
    add(L"&Indirizzo:", indirizzo);
    m_pComune = new CEditSel(panel, IDC_COMUNE);
    m_pComuneBar = CreateFieldToolBar(panel, IDC_TOOLBAR_COMUNE, {{ID_GEST_COM, L"", TTI_FIND, L"Visualizza Comuni (Ctrl+J)"}});
    add(L"C&omune:", m_pComune, PlaceBesideField(m_pComune, m_pComuneBar));
    m_pCAP = new CEditSel(panel, IDC_CAP, wxString(), wxDefaultPosition, wxSize(70, -1));
    SetEditStyle(m_pCAP, ES_NUMBER);
    auto* capRow = new wxBoxSizer(wxHORIZONTAL);
    capRow->Add(m_pCAP, 0, wxALIGN_CENTER_VERTICAL);
    capRow->Add(new wxStaticText(panel, wxID_ANY, L"Provincia:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    m_pProvincia = new wxTextCtrl(panel, IDC_PROVINCIA, wxString(), wxDefaultPosition, wxSize(40, -1), wxTE_READONLY);
    SetEditStyle(m_pProvincia, ES_UPPERCASE);
    capRow->Add(m_pProvincia, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    add(L"C.A.&P.:", m_pCAP, capRow);
    auto* surface = new wxBoxSizer(wxHORIZONTAL);
    surface->Add(new wxTextCtrl(panel, IDC_GRANDEZZA, wxString(), wxDefaultPosition, wxSize(100, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    surface->Add(new wxStaticText(panel, wxID_ANY, L"MQ."), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    add(L"S&uperficie:", nullptr, surface);
    column->Add(grid, 0, wxEXPAND);
    m_pValore = new wxStaticText(panel, IDC_VALORE, L"Valore del magazzino: ");
    column->Add(m_pValore, 0, wxEXPAND | wxTOP, 10);
    panel->SetSizer(column);
    return panel;
}

wxWindow* CMagazziniDlg::CreateTabs(wxWindow* parent)
{
    m_pTabs = new wxNotebook(parent, IDC_TAB_OTHER, wxDefaultPosition, wxSize(300, -1));
    auto* page = new wxPanel(m_pTabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pTree = new wxTreeCtrl(page, IDC_TREE_REPARTO, wxDefaultPosition, wxSize(-1, 180),
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT |
                                 wxTR_SINGLE | wxBORDER_SUNKEN);
    m_treeImages = CreateRepartiImages();
    // SetImageList does not take ownership of the images, so m_treeImages holds them.
    m_pTree->SetImageList(m_treeImages.get());
    // The root has no text and is hidden by wxTR_HIDE_ROOT: the departments hang from it and look
    // like the first level. It stands for no department, which is why OnOK leaves it out when
    // reading the selection.
    m_pTree->AddRoot(wxString());
    sizer->Add(m_pTree, 1, wxEXPAND | wxALL, 4);
    m_pTreeBar = new wxToolBar(page, IDC_TOOLBAR_REPARTI, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_NOALIGN);
    m_pTreeBar->SetToolBitmapSize(wxSize(16, 16));
    m_pTreeBar->AddTool(ID_ADD_ROOT, wxString(), GetMagazziniToolImage(MAG_TOOL_ROOT), L"Nuovo Reparto (Ctrl+K)");
    m_pTreeBar->AddTool(ID_ADD_REP, wxString(), GetMagazziniToolImage(MAG_TOOL_SHELF), L"Nuovo Scaffale (Ctrl+P)");
    m_pTreeBar->AddTool(ID_DEL_REP, wxString(), GetMagazziniToolImage(MAG_TOOL_DELETE),
                        L"Elimina Reparto o Scaffale (Ctrl+D)");
    m_pTreeBar->AddTool(ID_UPT_REP, wxString(), GetMagazziniToolImage(MAG_TOOL_RENAME),
                        L"Modifica Reparto o Scaffale (Ctrl+M)");
    m_pTreeBar->Realize();
    EnableTreeTools(true, false);
    sizer->Add(m_pTreeBar, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
    page->SetSizer(sizer);
    m_pTabs->AddPage(page, L"&Reparti e Scaffali");

    auto* notesPage = new wxPanel(m_pTabs);
    auto* notesSizer = new wxBoxSizer(wxVERTICAL);
    m_pNotes = new wxTextCtrl(notesPage, IDC_NOTES, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxVSCROLL);
    notesSizer->Add(m_pNotes, 1, wxEXPAND | wxALL, 4);
    notesPage->SetSizer(notesSizer);
    m_pTabs->AddPage(notesPage, L"&Note");

    auto* photoPage = new wxPanel(m_pTabs);
    auto* photoSizer = new wxBoxSizer(wxVERTICAL);
    m_pFoto = new CFotoWnd(photoPage, IDC_FOTO);
    photoSizer->Add(m_pFoto, 1, wxEXPAND | wxALL, 4);
    photoPage->SetSizer(photoSizer);
    m_pTabs->AddPage(photoPage, L"&Foto");
    return m_pTabs;
}

void CMagazziniDlg::CreateKeys()
{
    // Every command also runs while its button is disabled.
    std::vector<wxAcceleratorEntry> entries(8);
    // The vector is made with eight entries and filled by index, so a new key needs the size
    // raised as well. Since a key gets through when its button is grey, the command methods have
    // to check their own conditions and cannot rely on the button's state.
    entries[0].Set(wxACCEL_CTRL, 'J', ID_GEST_COM);
    entries[1].Set(wxACCEL_CTRL, WXK_INSERT, ID_ADD_MAG);
    entries[2].Set(wxACCEL_CTRL, 'S', ID_SAVE_MAG);
    entries[3].Set(wxACCEL_CTRL, WXK_DELETE, ID_DEL_MAG);
    entries[4].Set(wxACCEL_CTRL, 'K', ID_ADD_ROOT);
    entries[5].Set(wxACCEL_CTRL, 'P', ID_ADD_REP);
    entries[6].Set(wxACCEL_CTRL, 'D', ID_DEL_REP);
    entries[7].Set(wxACCEL_CTRL, 'M', ID_UPT_REP);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    // The warehouse toolbar's commands reach OnTool through the base; the others (field toolbar,
    // tree toolbar, context menu, keys) here.
    for (int id : {ID_GEST_COM, ID_ADD_ROOT, ID_ADD_REP, ID_DEL_REP, ID_UPT_REP})
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, id);
}

// The town and the postal code are linked both ways and share the province box, so a choice in
// either field can fill the other two. The sessions and links are set before the first
// FillMagazzini, whose load fills these same fields.
void CMagazziniDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    m_pComune->SetSession(m_session);
    m_pCAP->SetSession(m_session);
    m_pCAP->m_nSearch = CEditSel::kComuniCAP;
    m_pComune->m_pEdit1 = m_pCAP;
    m_pComune->m_pWnd1 = m_pProvincia;
    m_pCAP->m_pEdit1 = m_pComune;
    m_pCAP->m_pWnd1 = m_pProvincia;
    AttachHeader(0);
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        // Without its transaction the dialog could not take back what it did: it closes.
        GetOleError(hr);
        m_bTransactionFailed = true;
        // The closing is left to the event loop, because the dialog is still being initialised at
        // this point. Until then m_pRecord is null and m_bTransactionFailed is set, so the
        // commands do nothing and OK ends as a cancel.
        CallAfter([this] {
            if (IsModal())
                EndModal(wxID_CANCEL);
        });
        return;
    }
    m_pRecord = std::make_unique<TABELLE::CMagazziniSet>();
    FillMagazzini(m_nIDMagazzino, m_nIDReparto);
    if (m_pList->GetItemCount() > 0 && GetSelected() < 0)
        Select(0);
    // With no warehouse there is nothing to edit and nowhere to hang a department. StartInsert
    // enables the fields again.
    if (m_pList->GetItemCount() == 0) {
        m_pTreeBar->EnableTool(ID_ADD_ROOT, false);
        EnableFields(false);
    }
}

void CMagazziniDlg::StartLoad()
{
    // Starting a running timer restarts it. Moving quickly through the list therefore puts the
    // load off each time, and only the row where the user stops is read, which matters because a
    // load also computes the warehouse's value.
    m_loadTimer.StartOnce(kLoadMs);
}

void CMagazziniDlg::FlushLoad()
{
    // Stopping the timer first keeps a load done now from being followed by a second one when the
    // time runs out.
    m_loadTimer.Stop();
    FlushRefresh();
}

void CMagazziniDlg::EnableFields(bool enable)
{
    for (int id : kFieldIds)
        FindWindow(id)->Enable(enable);
    m_pComuneBar->EnableTool(ID_GEST_COM, enable);
}

void CMagazziniDlg::EnableTreeTools(bool root, bool others)
{
    m_pTreeBar->EnableTool(ID_ADD_ROOT, root);
    for (int id : {ID_ADD_REP, ID_DEL_REP, ID_UPT_REP})
        m_pTreeBar->EnableTool(id, others);
}

// Appends the company's warehouses to the list in the order chosen, selects `idMagazzino` if it is
// among them or else the first row, fills the tree and asks for the delayed load of the fields. It
// does not empty the list, so a caller that reads it again must delete the rows first. If the
// query cannot open, the error is shown and no row is added.
void CMagazziniDlg::FillMagazzini(LONG idMagazzino, LONG)
{
    m_bArmed = false;
    shvw::CWaitCursor wait;
    std::wstring sql = kListSql;
    bool ascending = true;
    const int sorted = SortedColumn(ascending);
    // With column 5 sorted downwards the statement ends in "ORDER BY Magazzini.Grandezza DESC". A
    // negative number means no column is sorted, and the rows then come as the database gives
    // them.
    if (sorted >= 0)
        sql += std::wstring(kOrder[sorted]) + (ascending ? L"" : L" DESC");
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session, sql.c_str(), {m_nIDDitta});
    if (hr != S_OK) {
        GetOleError(hr);
        m_bArmed = true;
        return;
    }
    int found = -1;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG key = 0;
        query.GetValue(1, key);
        // Both tests are needed. IsDeletePending takes a key without its table and also serves the
        // departments, so department 7 waiting to be deleted must not hide warehouse 7; the list
        // of deleted warehouses tells them apart. A delete that was refused is no longer pending,
        // and its row shows.
        if (IsDeletePending(key) &&
            std::find(m_deletedMagazzini.begin(), m_deletedMagazzini.end(), key) != m_deletedMagazzini.end())
            continue; // deleted at OK
        const int item = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
        m_pList->SetItemData(item, key);
        for (int column = 0; column < 6; ++column)
            m_pList->SetItemText(item, column, CellText(query, static_cast<DBORDINAL>(column + 2)));
        if (key == idMagazzino && found < 0) {
            found = item;
            Select(item);
        }
    }
    query.Close();
    if (found >= 0) {
        FillReparti(idMagazzino, 0);
        EnableTools(true);
    } else if (m_pList->GetItemCount() > 0) {
        Select(0);
        FillReparti(GetRowData(0), 0);
    } else {
        m_pToolBar->EnableTool(ID_SAVE_MAG, false);
        m_pToolBar->EnableTool(ID_DEL_MAG, false);
    }
    m_bArmed = true;
    StartLoad();
}

// Loads the selected warehouse into the record, the fields and the tree. Without a selection it
// empties them and turns off the commands that need a warehouse. If the row cannot be read,
// m_nLoaded and m_bFirstLoad keep their values, so the department handed in can still be selected
// by a later load.
void CMagazziniDlg::OnRefresh()
{
    m_loadTimer.Stop();
    if (!m_pRecord)
        return;
    const int row = GetSelected();
    if (row < 0) {
        m_bArmed = false;
        m_pTree->DeleteChildren(m_pTree->GetRootItem());
        EnableTreeTools(false, false);
        ClearFields();
        m_bArmed = true;
        m_pToolBar->EnableTool(ID_SAVE_MAG, false);
        m_pToolBar->EnableTool(ID_DEL_MAG, false);
        return;
    }
    const LONG key = GetRowData(row);
    // A load of the warehouse shown keeps the department selected in its tree; the first load
    // selects the department handed in, so that OK without touching the tree returns it.
    const wxTreeItemId selected = m_pTree->GetSelection();
    // Three cases, settled before FillReparti touches the tree. With warehouse 5 shown and loaded
    // again, the department selected now is kept. On the first load, with m_nLoaded at 0,
    // m_nIDReparto is taken. On moving from 5 to 8 the result is 0 and no department is selected.
    const LONG reparto = key == m_nLoaded ? (selected.IsOk() ? GetItemKey(selected) : 0)
                                          : m_nLoaded == 0 && m_bFirstLoad ? m_nIDReparto : 0;
    TABELLE::CMagazziniSet& set = *m_pRecord;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDMagazzinoParam = key;
    bool shown = false;
    if (set.OpenRowset(m_session) == S_OK && set.MoveFirst() == S_OK) {
        UpdateData(false);
        FillReparti(key, 0);
        shown = true;
    }
    set.Close();
    m_pToolBar->EnableTool(ID_SAVE_MAG, true);
    m_pToolBar->EnableTool(ID_DEL_MAG, true);
    EnableTreeTools(true, false);
    if (!shown)
        return;
    m_bFirstLoad = false;
    m_nLoaded = key;
    const wxTreeItemId item = reparto > 0 ? FindReparto(reparto, m_pTree->GetRootItem()) : wxTreeItemId();
    if (item.IsOk()) {
        // Selecting the item makes the tree send its selection event, so OnSelChanged runs after
        // EnableTreeTools(true, false) above and has the last word on the tree's buttons.
        m_pTree->SelectItem(item);
        m_pTree->EnsureVisible(item);
    }
}

void CMagazziniDlg::ClearFields()
{
    // ChangeValue sends no text event, so emptying the code does not wake OnEnChangeEditCodice.
    // The keys held by the town and postal code fields are separate from their text and have to be
    // cleared too, or the old town would stay behind the empty boxes.
    for (int id : {IDC_CODICE, IDC_DESCRIZIONE, IDC_INDIRIZZO, IDC_COMUNE, IDC_CAP, IDC_PROVINCIA, IDC_GRANDEZZA,
                   IDC_NOTES})
        static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString());
    m_pComune->m_nID = 0;
    m_pCAP->m_nID = 0;
    m_pFoto->ClearPhoto();
    m_pFoto->Refresh();
}

// With `save` true the controls are read into the record, and false comes back when a field's
// check refuses its content; with `save` false the record is shown in the controls.
bool CMagazziniDlg::UpdateData(bool save)
{
    return RunDataExchange(this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CMagazziniDlg::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pRecord)
        return;
    TABELLE::CMagazziniSet& r = *m_pRecord;
    // Used by OnGestCom to show a chosen town. Showing the whole record here would overwrite what
    // the user has typed in the other fields and not yet saved.
    if (m_bComuneOnly) {
        DDX_OleDBComuni(pDX, r.m_IDComune, r.m_IDComuneStatus, m_session, m_pComune, m_pCAP, m_pProvincia);
        return;
    }
    DDX_OleDBText(pDX, IDC_CODICE, r.m_Codice, r.m_CodiceLength, r.m_CodiceStatus, 10, FALSE, FALSE);
    DDX_OleDBText(pDX, IDC_DESCRIZIONE, r.m_Descrizione, r.m_DescrizioneLength, r.m_DescrizioneStatus, 100, FALSE, FALSE);
    DDX_OleDBText(pDX, IDC_INDIRIZZO, r.m_Indirizzo, r.m_IndirizzoLength, r.m_IndirizzoStatus, 150, TRUE, FALSE);
    DDX_OleDBComuni(pDX, r.m_IDComune, r.m_IDComuneStatus, m_session, m_pComune, m_pCAP, m_pProvincia);
    DDX_OleDBFloat(pDX, IDC_GRANDEZZA, r.m_Grandezza, r.m_GrandezzaStatus, 0, TRUE);
    DDX_OleDBMemo(pDX, IDC_NOTES, r.m_Notes, r.m_NotesLength, r.m_NotesStatus, kMemoMaxChars);
    DDX_OleDBFoto(pDX, IDC_FOTO, r.m_Foto, r.m_FotoLength, r.m_FotoStatus);
    // The value is computed only when the record is being shown. When saving, the record is being
    // filled from the controls and there is nothing new to show.
    if (!pDX->m_bSaveAndValidate)
        ShowValue();
}

void CMagazziniDlg::ShowValue()
{
    const TABELLE::CMagazziniSet& r = *m_pRecord;
    // A warehouse being inserted has a null key status, set by StartInsert. It is asked for with
    // key 0, for which the value is zero without running a statement.
    const LONG key = r.m_IDMagazzinoStatus == DBSTATUS_S_OK ? r.m_IDMagazzino : 0;
    m_pValore->SetLabel(L"Valore del magazzino: " + FormatCurrency(GetMagVal(key), wxString()));
}

COleCurrency CMagazziniDlg::GetMagVal(LONG idMagazzino)
{
    return magazzini::GetMagVal(m_session, m_nIDDitta, idMagazzino);
}

void CMagazziniDlg::OnTool(int id)
{
    switch (id) {
    case ID_GEST_COM: OnGestCom(); break;
    case ID_ADD_MAG: OnAddMag(); break;
    case ID_SAVE_MAG: OnSaveMag(); break;
    case ID_DEL_MAG: OnDelMag(); break;
    case ID_ADD_ROOT: OnAddRoot(); break;
    case ID_ADD_REP: OnAddRep(); break;
    case ID_DEL_REP: OnDelRep(); break;
    case ID_UPT_REP: OnUptRep(); break;
    }
}

void CMagazziniDlg::OnGestCom()
{
    if (!m_pRecord)
        return;
    CComuniDialog dialog(this);
    dialog.m_session = m_session;
    dialog.m_nIDComune = m_pComune->m_nID;
    const int answer = dialog.ShowModal();
    // The towns dialog works in this dialog's transaction.
    NoteWorkOfOthers();
    if (answer != wxID_OK)
        return;
    // The key goes both into the field and into the record: the exchange that follows shows the
    // town from the record, and its status must be OK or the town would count as null.
    m_pComune->m_nID = dialog.m_nIDComune;
    m_pRecord->m_IDComune = dialog.m_nIDComune;
    m_pRecord->m_IDComuneStatus = DBSTATUS_S_OK;
    m_bComuneOnly = true;
    UpdateData(false);
    m_bComuneOnly = false;
}

void CMagazziniDlg::OnAddMag()
{
    if (!m_pRecord)
        return;
    // The same command starts an insertion and, while one is open, cancels it. The toolbar button
    // changes its label to match in ShowInserting.
    if (m_bInserting)
        CancelInsert();
    else
        StartInsert();
}

// Empties the record by setting its statuses to null and shows it, so the fields become blank
// through the same path that shows a stored warehouse. Nothing is written to the warehouses table
// until SalvaMagazzino.
void CMagazziniDlg::StartInsert()
{
    EnableFields(true);
    TABELLE::CMagazziniSet& r = *m_pRecord;
    r.m_IDDitta = m_nIDDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    r.m_IDComune = 0;
    for (DBSTATUS* status : {&r.m_CodiceStatus, &r.m_DescrizioneStatus, &r.m_FotoStatus, &r.m_GrandezzaStatus,
                             &r.m_IDComuneStatus, &r.m_IndirizzoStatus, &r.m_NotesStatus, &r.m_IDMagazzinoStatus})
        *status = DBSTATUS_S_ISNULL;
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    // The tree's items have just been deleted, so an item remembered for a command would point at
    // nothing.
    m_hCommandItem = wxTreeItemId();
    // The fields are emptied while m_bInserting is still false, so a text event from that cannot
    // make OnEnChangeEditCodice propose a code. ShowInserting raises the flag afterwards.
    UpdateData(false);
    ShowInserting(true);
    m_pToolBar->EnableTool(ID_SAVE_MAG, true);
    m_pToolBar->EnableTool(ID_DEL_MAG, false);
    // A department may be added before the warehouse is saved. It waits in m_pending, and
    // SalvaMagazzino links it to the warehouse's key or CancelInsert deletes it.
    EnableTreeTools(true, false);
    m_pCodice->SetFocus();
}

void CMagazziniDlg::ShowInserting(bool inserting)
{
    // "&Nuovo" becomes the cancel of the insertion, and the list waits for its end.
    wxToolBarToolBase* tool = m_pToolBar->FindById(ID_ADD_MAG);
    tool->SetLabel(inserting ? L"Annulla" : L"Nuovo");
    tool->SetShortHelp(inserting ? L"Annulla Inserimento" : L"Nuovo Magazzino (Ctrl+Ins)");
    m_pToolBar->SetToolNormalBitmap(ID_ADD_MAG, inserting ? GetMagazziniToolImage(MAG_TOOL_CANCEL)
                                                          : GetTableToolImage(TTI_INSERT));
    m_pToolBar->Realize();
    // "Annulla" is longer than "Nuovo": the toolbar takes the room its labels need.
    m_pToolBar->InvalidateBestSize();
    Layout();
    m_pList->Enable(!inserting);
    m_bInserting = inserting;
}

void CMagazziniDlg::CancelInsert()
{
    ShowInserting(false);
    // Departments given to the warehouse not saved go with it (a failure told by the loop).
    Write([&] { return magazzini::DeletePending(m_session, m_pending); });
    m_pending.clear();
    // The list kept its selection while it was disabled, so the warehouse shown before the
    // insertion is loaded again. Without a selection there is nothing to edit, and the fields go
    // grey.
    if (GetSelected() >= 0) {
        m_pToolBar->EnableTool(ID_DEL_MAG, true);
        EnableTreeTools(true, false);
        StartLoad();
    } else {
        EnableTreeTools(false, false);
        EnableFields(false);
    }
}

void CMagazziniDlg::OnSaveMag()
{
    if (!m_pRecord)
        return;
    if (!m_bInserting) {
        const int row = GetSelected();
        if (row >= 0)
            SalvaMagazzino(GetRowData(row));
        return;
    }
    // When the save fails the insertion stays open with the typed text and the pending
    // departments, so the user can correct and try again. OnOK reads m_bInserting for the same
    // reason.
    if (!SalvaMagazzino(0))
        return;
    ShowInserting(false);
}

// The key is known only once the row exists: Insert writes it and GetData reads it back into the
// record. The company is set here because the exchange with the fields does not carry it. A
// success code other than S_OK becomes E_FAIL, so the caller has one value to test.
HRESULT CMagazziniDlg::InsertMagazzino(TABELLE::CMagazziniSet& set, LONG& key)
{
    set.m_IDDitta = m_nIDDitta;
    set.m_IDDittaStatus = DBSTATUS_S_OK;
    HRESULT hr = set.Insert(1);
    if (hr == S_OK)
        hr = set.GetData(0);
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    key = set.m_IDMagazzino;
    set.m_IDMagazzinoStatus = DBSTATUS_S_OK;
    return S_OK;
}

// Saves the fields over warehouse `idMagazzino`, or as a new one when m_bInserting is set, in
// which case the key passed is 0. True means the write succeeded and the list shows the row. On
// false the list, m_pending and m_bInserting are as they were.
bool CMagazziniDlg::SalvaMagazzino(LONG idMagazzino)
{
    if (!m_pRecord)
        return false;
    TABELLE::CMagazziniSet& set = *m_pRecord;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_IDMagazzinoParam = idMagazzino;
    // Each attempt reads the fields again into the record, so that what the user typed is what
    // goes in however often the write is tried; the list's row is read inside it, and an insert,
    // its pending departments and that row go in together or not at all: a second "Salva" then
    // inserts the warehouse once.
    LONG key = 0;
    std::vector<wxString> cells;
    const HRESULT hr = Write([&] {
        // Cells collected by an attempt that failed would otherwise stay in front of those of the
        // next one, since ReadListRow only appends.
        cells.clear();
        HRESULT step = set.OpenRowset(m_session);
        if (step == S_OK && !m_bInserting)
            step = set.MoveFirst();
        // A rowset that opens but has no row to move to gives a success code other than S_OK. It
        // is turned into DB_E_DELETEDROW, because for an update it means the warehouse is no
        // longer there.
        if (step != S_OK) {
            set.Close();
            return FAILED(step) ? step : DB_E_DELETEDROW;
        }
        if (!UpdateData(true)) {
            set.Close();
            return S_FALSE; // the fields' checks said why
        }
        if (!m_bInserting) {
            step = set.SetData(1);
            key = set.m_IDMagazzino;
            set.Close();
            if (step == S_OK)
                step = ReadListRow(key, cells);
            // A success code other than S_OK becomes E_FAIL, for instance S_FALSE from ReadListRow
            // when the row is not found. S_FALSE is thus left with one meaning for Write: the
            // fields' checks refused, and the user has already been told.
            return step == S_OK || FAILED(step) ? step : E_FAIL;
        }
        step = db::RunInSavepoint(m_session, [&] {
            HRESULT inserted = InsertMagazzino(set, key);
            set.Close();
            if (inserted == S_OK)
                inserted = magazzini::LinkPending(m_session, key, m_pending);
            if (inserted == S_OK)
                inserted = ReadListRow(key, cells);
            return inserted == S_OK || FAILED(inserted) ? inserted : E_FAIL;
        });
        // InsertMagazzino marked the key as valid, but the row did not stay. Without this reset
        // ShowValue would take the record for a stored warehouse and ask for the value of a key
        // that does not exist.
        if (step != S_OK)
            set.m_IDMagazzinoStatus = DBSTATUS_S_ISNULL;
        return step;
    });
    if (hr != S_OK)
        return false;
    // An update rewrites its row where it stands, even if the column that orders the list has
    // changed; the new order shows when the list is next read.
    if (!m_bInserting) {
        ShowListRow(GetSelected(), cells);
        return true;
    }
    // The new row goes to the end of the list whatever the order in use. The pending departments
    // are forgotten only here, after the write has succeeded, so a failed attempt can link them
    // again.
    m_bArmed = false;
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    m_pList->SetItemData(row, key);
    ShowListRow(row, cells);
    m_pending.clear();
    Select(row);
    m_bArmed = true;
    StartLoad();
    return true;
}

HRESULT CMagazziniDlg::ReadListRow(LONG key, std::vector<wxString>& cells)
{
    shvw::CBoundQuery query;
    // kListSql ends in its WHERE clause, so a further condition can be added directly. The markers
    // are filled in order: the company first, then the warehouse.
    const std::wstring sql = std::wstring(kListSql) + L" AND Magazzini.IDMagazzino = ?";
    HRESULT hr = shvw::OpenBound(query, m_session, sql.c_str(), {m_nIDDitta, key});
    if (hr == S_OK)
        hr = query.MoveFirst();
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_FALSE;
    for (int column = 0; column < 6; ++column)
        cells.push_back(CellText(query, static_cast<DBORDINAL>(column + 2)));
    return S_OK;
}

void CMagazziniDlg::ShowListRow(int row, const std::vector<wxString>& cells)
{
    if (row < 0)
        return;
    // Goes by the number of cells given, so an empty vector leaves the row as it is.
    for (int column = 0; column < static_cast<int>(cells.size()); ++column)
        m_pList->SetItemText(row, column, cells[static_cast<std::size_t>(column)]);
}

void CMagazziniDlg::OnDelMag()
{
    if (!m_pRecord)
        return;
    // The checks hold the company, not the dialog: inside another window's draft they run again
    // when that draft lands, the warehouse's departments gone from the table by then.
    const TableUseRecheck uses = [idDitta = m_nIDDitta](db::CSession& session, LONG id, const wxString& nome,
                                                        const db::DraftRows& deleted, wxString& message) -> HRESULT {
        // A warehouse in use gives S_FALSE, a check that could not run gives an error, and a free
        // one S_OK. The second and third must not be confused: a failed check is no permission to
        // delete.
        switch (magazzini::VerificaMagazzino(session, idDitta, id, nome, message, magazzini::RepartiTolti(deleted))) {
        case magazzini::Uso::Usato: return S_FALSE;
        case magazzini::Uso::Fallito: return session.Failed(E_FAIL);
        case magazzini::Uso::Libero: break;
        }
        return S_OK;
    };
    const TableDelete what{
        L"Magazzini", L"IDMagazzino",
        [this, uses](LONG id, const wxString& nome, wxString& message) { return uses(m_session, id, nome, {}, message); },
        [this](LONG id) { return magazzini::DeleteMagazzino(m_session, id); }, uses};
    const int row = DeleteSelectedAtOk(1, L"Eliminare definitivamente il magazzino: %s?", what);
    if (row < 0)
        return;
    // The key is read before the row leaves the list. It is kept because the deletion waits for
    // OK, and FillMagazzini needs it to leave the warehouse out if the list is read again
    // meanwhile.
    m_deletedMagazzini.push_back(GetRowData(row));
    m_pList->DeleteItem(row);
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    if (m_pList->GetItemCount() > 0) {
        Select(0);
        m_pTreeBar->EnableTool(ID_ADD_ROOT, true);
    } else {
        EnableTreeTools(false, false);
    }
}

// Saves an insertion still open, notes the warehouse and department chosen, and lands the changes.
// The dialog closes with OK only if the landing is done; otherwise it stays open for another try.
void CMagazziniDlg::OnOK(wxCommandEvent&)
{
    if (m_bTransactionFailed || !m_pRecord) {
        EndModal(wxID_CANCEL);
        return;
    }
    // The department is read before OnSaveMag, which selects the new row and sets off a load that
    // fills the tree again.
    const wxTreeItemId item = m_pTree->GetSelection();
    const LONG reparto = item.IsOk() && item != m_pTree->GetRootItem() ? GetItemKey(item) : 0;
    if (m_bInserting) {
        // The new warehouse is the one chosen.
        OnSaveMag();
        if (m_bInserting)
            return;
    }
    // The two keys are set before LandChanges because the steps of the landing use them:
    // AlsoChosen reads the department and OnLanded replaces both with the keys as stored.
    m_nIDMagazzino = GetRowData(GetSelected());
    m_nIDReparto = reparto;
    m_bLanding = true;
    const Landing landing = LandChanges();
    m_bLanding = false;
    if (landing != Landing::Done) {
        ForgetEndedTransaction();
        return;
    }
    SaveWidths();
    EndModal(wxID_OK);
}

// Drops from both lists the keys whose deletion is no longer pending and reads the warehouses
// again. The order matters: FillMagazzini looks at m_deletedMagazzini to decide which rows to
// leave out.
void CMagazziniDlg::OnDeletesRefused()
{
    // The refused rows are back in the table: they show again.
    for (std::vector<LONG>* deleted : {&m_deletedMagazzini, &m_deletedReparti})
        deleted->erase(std::remove_if(deleted->begin(), deleted->end(), [this](LONG key) { return !IsDeletePending(key); }),
                       deleted->end());
    const LONG selected = GetRowData(GetSelected());
    m_bArmed = false;
    m_pList->DeleteAllItems();
    m_bArmed = true;
    FillMagazzini(selected, 0);
}

db::DraftSetup CMagazziniDlg::DraftSetup() const
{
    // A department sits under a warehouse and under another department, new ones too.
    db::DraftSetup setup;
    // The names here decide which keys are followed. Reparti refers to Magazzini through
    // IDMagazzino and to itself through IDParent, so a new shelf under a new department of a new
    // warehouse depends on two other new keys.
    setup.tables = {"Magazzini", "Reparti"};
    setup.references = {{"Reparti", "IDMagazzino", "Magazzini", "", 0}, {"Reparti", "IDParent", "Reparti", "", 0}};
    return setup;
}

// A key held while the dialog was open may not be the one finally stored, so the caller's two
// results are exchanged for the stored keys before it reads them.
void CMagazziniDlg::OnLanded()
{
    m_nIDMagazzino = StoredKey("Magazzini", m_nIDMagazzino);
    m_nIDReparto = StoredKey("Reparti", m_nIDReparto);
}

// Names the department as a second chosen row beside the warehouse. With no department chosen the
// key is 0 and the name empty; the name is also empty when the department is not in the tree.
CTableDialog::ChosenRow CMagazziniDlg::AlsoChosen(wxString& name) const
{
    const wxTreeItemId item = m_nIDReparto > 0 ? FindReparto(m_nIDReparto, m_pTree->GetRootItem()) : wxTreeItemId();
    name = item.IsOk() ? m_pTree->GetItemText(item) : wxString();
    return {L"Reparti", L"IDReparto", m_nIDReparto};
}

void CMagazziniDlg::OnCancelled()
{
    // The keys may still hold what the caller passed in, or what an OK that did not land had set;
    // zero tells the caller that nothing was chosen.
    m_nIDMagazzino = 0;
    m_nIDReparto = 0;
}

void CMagazziniDlg::OnEnChangeEditCodice(wxCommandEvent& event)
{
    event.Skip();
    // Only for a warehouse being inserted and not yet saved, while the user types forward.
    if (!m_pRecord || !m_bArmed || !m_bInserting || m_pRecord->m_CodiceStatus != DBSTATUS_S_ISNULL || m_bErasing)
        return;
    const wxString typed = m_pCodice->GetValue();
    wxString proposal;
    if (!magazzini::ProponiCodice(m_session, m_nIDDitta, typed, proposal))
        return;
    m_bArmed = false;
    m_pCodice->ChangeValue(proposal);
    // What was added to the typed text is left selected, so the next key replaces it. If the user
    // types "MA" and the proposal is "MAG1", the box shows "MAG1" with "G1" selected from position
    // 2. ChangeValue sends no text event, so this handler does not call itself.
    m_pCodice->SetSelection(static_cast<long>(typed.length()), -1);
    m_bArmed = true;
}
