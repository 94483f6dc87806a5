/*
 * Runs the sheet page that lists an order's rows above the fields for editing one of them. Each
 * list item carries its IDSottoOrdine as item data, and selecting it reads the row again from the
 * database into the fields. Adding, saving and deleting write through m_session at once, then
 * bring the list up to date. An article can come from a typed code, the combo box, its card or the
 * search; they all end in SelectArt, which sets m_nIDArticolo and m_nIDVariante for the later
 * writes. m_bNotify is off while code changes the controls, so that the handlers testing it ignore
 * those changes.
 */
#include "docviews/SecondOrd.h"

#include "ComboBoxExExt.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "articles/ArticleImages.h"
#include "articles/ArticleToolBar.h"
#include "articles/FindArtDlg.h"
#include "data/Giacenza.h"
#include "data/SottoOrdiniSet.h"
#include "docpages/CarriedRow.h"
#include "framework/BoundQuery.h"
#include "framework/HeaderSort.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace {

// The three arrays below, CompareCells and FillRow all use the same column positions, and the
// saved sort column is one of them too. A column added or moved has to change in all these places.
constexpr int kColumns = 4;
const char* const kWidthKeys[kColumns] = {"ColSOrd0", "ColSOrd1", "ColSOrd2", "ColSOrd3"};
const wchar_t* const kTitles[kColumns] = {L"Riga", L"Articolo", L"Unità di Misura", L"Quantità"};
constexpr int kDefaultWidths[kColumns] = {100, 200, 100, 100};

// ReadRow takes its values by position, counted from 1: IDArticolo is 1, IDUM 4, IDVariante 5 and
// Qt 6. OnSaveRow opens its updatable set with the same statement.
const wchar_t* const kRowSql =
    L"SELECT IDArticolo, IDOrdine, IDSottoOrdine, IDUM, IDVariante, Qt FROM SottoOrdini WHERE IDSottoOrdine = ?";

wxColour Lightened(wxSystemColour colour, int percent)
{
    return ToWxColour(AdjustColor(ToColorRef(wxSystemSettings::GetColour(colour)), percent, 0));
}

// Column 0 compares as whole numbers, 3 as numbers, the others as texts without regard to case.
int CompareCells(int column, const wxString& a, const wxString& b)
{
    switch (column) {
    // Compared as texts, "10" would come before "9"; parsed, 9 comes first. Equal values must give
    // 0, so that the stable sort leaves such rows in their order.
    case 0: {
        const long x = ParseInteger(a, 1), y = ParseInteger(b, 1);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case 3: {
        const double x = ParseNumber(a, 0, 1), y = ParseNumber(b, 0, 1);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: return a.CmpNoCase(b);
    }
}

} // namespace

CSecondOrd::CSecondOrd()
    : CCardPage(IDD, "Righe"), m_crRowOdd(Lightened(wxSYS_COLOUR_HIGHLIGHT, 95)),
      m_crRowEven(Lightened(wxSYS_COLOUR_HIGHLIGHT, 85)),
      m_crText(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))
{
    // Bound after the card pages' help, so that it answers first: the orders' own video.
    Bind(wxEVT_MENU, &CSecondOrd::OnHelp, this, ID_HELP);
    Bind(wxEVT_TOOL, &CSecondOrd::OnAddRow, this, ID_ADD_ROW);
    Bind(wxEVT_TOOL, &CSecondOrd::OnDeleteRow, this, ID_DELETE_ROW);
    Bind(wxEVT_TOOL, &CSecondOrd::OnSaveRow, this, ID_SAVE_ROW);
    Bind(wxEVT_TOOL, &CSecondOrd::OnNewArt, this, ID_NEW_ART);
    Bind(wxEVT_TOOL, &CSecondOrd::OnOpenArt, this, ID_OPEN_ART);
    Bind(wxEVT_TOOL, &CSecondOrd::OnFindArt, this, ID_FIND_ART);
    // Both timers report to the page under their own ids; OnTimer passes the id on, and RunLookup
    // tells from it which code field to search by.
    m_timerCode.SetOwner(this, TIMER_CODART);
    m_timerCodForn.SetOwner(this, TIMER_CODFORN);
    Bind(wxEVT_TIMER, &CSecondOrd::OnTimer, this);
}

CSecondOrd::~CSecondOrd()
{
    // Stopped first, so that no lookup starts while the page is being taken down.
    m_timerCode.Stop();
    m_timerCodForn.Stop();
    // The list is still there: the page's children go after this.
    SaveLayout();
}

// Creates the controls, places them, and only then binds their handlers, so nothing raised during
// the building reaches a handler whose other controls do not exist yet.
void CSecondOrd::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(3, 6, 8);
    fields->AddGrowableCol(2, 1);
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };
    const wxSize codeSize(FromDIP(130), -1);

    // Created in the page's tab order; the sizers place them.
    auto* lblCode = label("Cod.A&rticolo:");
    m_edCode = new wxTextCtrl(this, IDC_EDIT_CODART, wxString(), wxDefaultPosition, codeSize);
    SetEditStyle(m_edCode, ES_UPPERCASE);
    m_edInfo = new wxTextCtrl(this, IDC_EDIT_INFO, wxString(), wxDefaultPosition, wxSize(FromDIP(260), FromDIP(64)),
                              wxTE_MULTILINE | wxTE_READONLY);
    // Tab passes over the read-only box and goes on to the next field.
    m_edInfo->DisableFocusFromKeyboard();
    // The information box in the tooltip's colours, lightened: it reads as a note, not a field.
    const wxColour back = Lightened(wxSYS_COLOUR_INFOBK, 50);
    wxColour text = Lightened(wxSYS_COLOUR_INFOTEXT, 50);
    // Desktops with dark tooltips lighten both towards grey: the text must stay readable.
    if (std::abs(back.GetLuminance() - text.GetLuminance()) < 0.5)
        text = back.GetLuminance() > 0.5 ? *wxBLACK : *wxWHITE;
    m_edInfo->SetBackgroundColour(back);
    m_edInfo->SetForegroundColour(text);
    auto* lblForn = label("Cod.Art.&Forn.:");
    m_edCodForn = new wxTextCtrl(this, IDC_EDIT_CODFORN, wxString(), wxDefaultPosition, codeSize);
    SetEditStyle(m_edCodForn, ES_UPPERCASE);
    auto* lblArt = label("Arti&colo:");
    m_cmbArt = new CComboBoxExExt(this, IDC_COMBOBOXEX_ART, wxDefaultPosition, wxSize(FromDIP(320), -1));
    m_imgArt = CreateArticleImages();
    m_cmbArt->SetImageList(m_imgArt.get());
    m_hToolArt = CreateFieldToolBar(this, IDC_FIELD_TOOLBAR,
                                    {{ID_NEW_ART, L"", TTI_INSERT, L""},
                                     {ID_OPEN_ART, L"", TTI_TABLE, L""},
                                     {ID_FIND_ART, L"", TTI_FIND, L""}});
    ToolBarCustomDraw(m_hToolArt, 1);
    auto* lblUM = label("&Un.di Misura:");
    m_cmbUM = new wxChoice(this, IDC_COMBO_UM, wxDefaultPosition, wxSize(FromDIP(90), -1));
    auto* lblQt = label("&Quantità:");
    m_edQt = new wxTextCtrl(this, IDC_EDIT_QT, wxString(), wxDefaultPosition, wxSize(FromDIP(110), -1));
    m_lstRows = new CListCtrl(this, IDC_LIST_ROWS, wxDefaultPosition, FromDIP(wxSize(560, 170)),
                              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_hToolRows = CreateTextToolBar(this, {{ID_ADD_ROW, L"&Inserisci", TTI_INSERT, L""},
                                           {ID_DELETE_ROW, L"&Rimuovi", TTI_DELETE, L""},
                                           {ID_SAVE_ROW, L"&Salva", TTI_SAVE, L""}});
    // The row commands start disabled. ShowFirstRow enables them when the order has rows;
    // otherwise a positive quantity enables Inserisci, and the first row added enables the other
    // two.
    for (int id : {ID_ADD_ROW, ID_DELETE_ROW, ID_SAVE_ROW})
        m_hToolRows->EnableTool(id, false);
    m_toolBars = {m_hToolRows, m_hToolArt};

    main->Add(m_lstRows, 1, wxEXPAND | wxBOTTOM, 5);
    main->Add(m_hToolRows, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    fields->Add(lblCode, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edCode, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edInfo, 1, wxEXPAND);
    fields->Add(lblForn, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edCodForn, 0, wxALIGN_CENTER_VERTICAL);
    // Fills the third cell of the second line: the grid takes its items three to a line.
    fields->AddSpacer(0);
    main->Add(fields, 0, wxEXPAND | wxBOTTOM, 6);
    auto* article = new wxBoxSizer(wxHORIZONTAL);
    article->Add(lblArt, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    article->Add(PlaceBesideField(m_cmbArt, m_hToolArt), 1, wxALIGN_CENTER_VERTICAL);
    main->Add(article, 0, wxEXPAND | wxBOTTOM, 6);
    auto* amount = new wxBoxSizer(wxHORIZONTAL);
    amount->Add(lblUM, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    amount->Add(m_cmbUM, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    amount->Add(lblQt, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    amount->Add(m_edQt, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(amount, 0, wxEXPAND);
    EndLayout(main);

    // StartLookup asks about a held delete key for these two fields, the ones that complete what
    // is typed.
    WatchHeldKeys(m_edCode);
    WatchHeldKeys(m_edCodForn);
    m_edCode->Bind(wxEVT_TEXT, &CSecondOrd::OnEnChangeEditCodart, this);
    m_edCodForn->Bind(wxEVT_TEXT, &CSecondOrd::OnEnChangeEditCodforn, this);
    m_edQt->Bind(wxEVT_TEXT, &CSecondOrd::OnEnChangeEditQt, this);
    m_cmbUM->Bind(wxEVT_CHOICE, &CSecondOrd::OnCbnSelendokComboUm, this);
    m_cmbArt->Bind(wxEVT_COMBOBOX, &CSecondOrd::OnCbnSelendokComboboxexArt, this);
    m_cmbArt->Bind(wxEVT_COMBOBOX_DROPDOWN, &CSecondOrd::OnCbnDropdownComboboxexArt, this);
    m_lstRows->Bind(wxEVT_LVN_ITEMCHANGED, &CSecondOrd::OnLvnItemchangedListRows, this);
    Bind(wxEVT_HDN_ITEMCLICK, &CSecondOrd::OnHdnItemclickListRows, this);
}

void CSecondOrd::OnInitDialog()
{
    shvw::CWaitCursor wait;
    m_lstRows->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    CProfile& profile = GetAppProfile();
    if (IsOlderDesktop())
        m_lstRows->SetBackgroundColour(m_crRowOdd);
    // Off until the end of this method: filling the list and selecting in it would otherwise run
    // OnLvnItemchangedListRows before the units are loaded.
    m_bNotify = false;
    for (int i = 0; i < kColumns; ++i)
        m_lstRows->InsertColumn(i, kTitles[i], LVCFMT_LEFT,
                                profile.GetProfileInt("Lists", kWidthKeys[i], kDefaultWidths[i]));
    // Done once the columns exist, since the saved sort mark is then put on one of them. A saved
    // column outside 0 to 3 leaves the header without a mark.
    m_hdrRows.SubclassWindow(m_lstRows->GetHeaderCtrl());
    const int sorted = profile.GetProfileInt("Settings", "ColSOrdSort", 0);
    if (sorted >= 0 && sorted < kColumns) {
        if (profile.GetProfileInt("Settings", "ColSOrdSortType", 0) != 0)
            m_hdrRows.SetDescending(sorted);
        else
            m_hdrRows.SetAscending(sorted);
    }
    // Item 0 takes the even colour, item 1 the odd one, and so on. Cells of the column marked as
    // sorted are blended with the button shadow colour, so the hook depends on the header's
    // current mark each time a cell is drawn.
    m_lstRows->SetCellColourHook([this](int item, int subItem, wxColour& text, wxColour& back) {
        COLORREF row = ToColorRef(item % 2 ? m_crRowOdd : m_crRowEven);
        if (m_hdrRows.IsAscending(subItem) || m_hdrRows.IsDescending(subItem))
            row = BlendColor(row, ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)), 85);
        back = ToWxColour(row);
        text = m_crText;
        return true;
    });
    SetKeys({{'N', ID_NEW_ART}, {'O', ID_OPEN_ART}, {'K', ID_FIND_ART}, {WXK_INSERT, ID_ADD_ROW},
             {WXK_DELETE, ID_DELETE_ROW}, {'S', ID_SAVE_ROW}});
    UpdateToolTips();

    const int rows = FillRows();

    // The company's units, by key. They must be in the map before an article is shown, because
    // AddUnit leaves out a unit it does not find there.
    shvw::CBoundQuery units;
    if (shvw::OpenBound(units, m_session, L"SELECT IDUM, Sigla FROM UnMis WHERE IDDitta = ?", {LONG(m_nIDDitta)}) ==
        S_OK)
        for (HRESULT hr = units.MoveFirst(); hr == S_OK; hr = units.MoveNext()) {
            LONG id = 0;
            std::wstring sigla;
            units.GetValue(1, id);
            if (units.GetValue(2, sigla) == DBSTATUS_S_OK)
                m_mapUM[id] = sigla;
        }

    if (rows == 0) {
        // A new order: every article at hand at once, the first one shown.
        int count = 0;
        FillAllArt(m_cmbArt, &count, m_nIDDitta, &m_session, 0, 0, 0, 0, false);
        if (count > 0) {
            SetComboExDropWidth(m_cmbArt);
            m_cmbArt->SetSelection(0);
            // Set before the call below, because the handler returns at once while the combo box
            // does not count as loaded.
            m_bArtLoaded = true;
            wxCommandEvent none;
            OnCbnSelendokComboboxexArt(none);
        }
    }
    ShowFirstRow();
    m_bNotify = true;
}

// Lists the rows of the page's order and returns how many keys were read. OnInitDialog takes 0 to
// mean a new order and then offers the articles at once.
int CSecondOrd::FillRows()
{
    int rows = 0;
    MOVIMENTI::CSottoOrdiniSet set;
    set.m_IDOrdineParam = m_pOrdine ? m_pOrdine->m_IDOrdine : 0;
    // The keys are gathered and the set closed before FillRow runs its own queries for each row,
    // so the rowset is not held open across them.
    std::vector<LONG> keys;
    if (set.Open(m_session) == S_OK)
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            if (set.m_IDSottoOrdineStatus == DBSTATUS_S_OK)
                keys.push_back(set.m_IDSottoOrdine);
    set.Close();
    for (LONG key : keys)
        FillRow(rows++, key);
    return rows;
}

// Both callers have the handlers off, so selecting item 0 does not fill the fields and SelectRow
// is called explicitly. It comes after the sort, which may have moved another row into item 0. An
// empty list leaves the fields and the tools as they are.
void CSecondOrd::ShowFirstRow()
{
    if (m_lstRows->GetItemCount() == 0)
        return;
    m_lstRows->SelectItem(0);
    SortItems(0, TRUE);
    SelectRow(0);
    // Enabled last, since SelectRow sets the insert command by the quantity it shows.
    for (int id : {ID_DELETE_ROW, ID_SAVE_ROW, ID_ADD_ROW})
        EnableTool(id, true);
}

// Rebuilds the list from the database, dropping what it showed. Does nothing before the controls
// are built.
void CSecondOrd::ShowRowsAgain()
{
    if (!m_lstRows)
        return;
    CHandlersOff off(m_bNotify);
    m_lstRows->DeleteAllItems();
    FillRows();
    ShowFirstRow();
}

BOOL CSecondOrd::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CCardPage::OnSetActive();
}

wxString CSecondOrd::ToolTipText(int id) const
{
    switch (id) {
    case ID_ADD_ROW: return "Inserisci Riga (Ctrl+Ins)";
    case ID_DELETE_ROW: return "Rimuovi Riga (Ctrl+Canc)";
    case ID_SAVE_ROW: return "Salva Riga (Ctrl+S)";
    case ID_NEW_ART: return "Nuovo Articolo (Ctrl+N)";
    case ID_OPEN_ART: return "Visualizza Articolo (Ctrl+O)";
    case ID_FIND_ART: return "Cerca Articolo (Ctrl+K)";
    default: return wxString();
    }
}

// Finds the toolbar that has the command, so callers need not know which one it is on. The null
// test allows a call before the toolbars exist.
void CSecondOrd::EnableTool(int id, bool enable)
{
    for (wxToolBar* toolbar : {m_hToolRows, m_hToolArt})
        if (toolbar && toolbar->FindById(id))
            toolbar->EnableTool(id, enable);
}

bool CSecondOrd::IsToolEnabled(int id) const
{
    for (wxToolBar* toolbar : {m_hToolRows, m_hToolArt})
        if (toolbar && toolbar->FindById(id))
            return toolbar->GetToolEnabled(id);
    return false;
}

int CSecondOrd::Selected() const
{
    return m_lstRows->GetNextItem(-1, LVNI_SELECTED);
}

// Stores the column widths and the sort column under the names OnInitDialog reads.
void CSecondOrd::SaveLayout()
{
    // Writes once per page, and only when the list has its columns: a page closed before
    // OnInitDialog ran has no widths, and must not overwrite the stored ones.
    if (m_bLayoutSaved || !m_lstRows || m_lstRows->GetColumnCount() < kColumns)
        return;
    m_bLayoutSaved = true;
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kColumns; ++i)
        profile.WriteProfileInt("Lists", kWidthKeys[i], m_lstRows->GetColumnWidth(i));
    // The first marked column is the one stored. With no mark, the sort stored earlier stays in
    // the profile.
    for (int i = 0; i < kColumns; ++i)
        if (m_hdrRows.IsAscending(i) || m_hdrRows.IsDescending(i)) {
            profile.WriteProfileInt("Settings", "ColSOrdSort", i);
            profile.WriteProfileInt("Settings", "ColSOrdSortType", m_hdrRows.IsDescending(i) ? 1 : 0);
            break;
        }
}

// ---- rows ------------------------------------------------------------------------------------

bool CSecondOrd::ReadRow(LONG key, Row& row)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, kRowSql, {key}) != S_OK || query.MoveFirst() != S_OK)
        return false;
    // For article and unit a null is kept apart from a key by a flag. A null variant becomes 0,
    // the value that means no variant throughout the page, and a null quantity becomes 0.
    row.hasArticolo = query.GetValue(1, row.idArticolo) == DBSTATUS_S_OK;
    row.hasUM = query.GetValue(4, row.idUM) == DBSTATUS_S_OK;
    if (query.GetValue(5, row.idVariante) != DBSTATUS_S_OK)
        row.idVariante = 0;
    if (query.GetValue(6, row.qt) != DBSTATUS_S_OK)
        row.qt = 0;
    return true;
}

// Rewrites item nItem, or appends one when nItem is past the end. Only an appended item gets its
// number and key: with three items, nItem 3 adds one titled "4", while nItem 1 just replaces the
// texts of columns 1 to 3. If the row or its article cannot be read, the list stays as it was.
void CSecondOrd::FillRow(int nItem, long nIDSottoOrdine)
{
    Row row;
    if (!m_lstRows || !ReadRow(nIDSottoOrdine, row))
        return;
    wxString codice, codForn, descrizione;
    long base = 0, second = 0;
    float peso = 1;
    if (!GetArtInfo(&m_session, row.hasArticolo ? row.idArticolo : 0, row.idVariante, codice, codForn, descrizione,
                    base, second, peso))
        return;
    int item = nItem;
    if (nItem >= m_lstRows->GetItemCount()) {
        item = m_lstRows->InsertItem(nItem, wxString::Format("%d", nItem + 1));
        m_lstRows->SetItemData(item, nIDSottoOrdine);
    }
    m_lstRows->SetItemText(item, 1, descrizione);
    // A row stored without a unit still shows its quantity.
    m_lstRows->SetItemText(item, 2, row.hasUM ? GetUmSigla(&m_session, row.idUM) : wxString());
    m_lstRows->SetItemText(item, 3, FormatNumber(row.qt));
}

// Shows a stored row in the fields, reading it from the database rather than from the list's
// formatted texts. A row that cannot be read or has no article leaves the fields untouched.
void CSecondOrd::SelectRow(int nItem)
{
    Row row;
    if (nItem < 0 || !ReadRow(static_cast<LONG>(m_lstRows->GetItemData(nItem)), row) || !row.hasArticolo)
        return;
    SelectArt(row.idArticolo, row.idVariante, row.hasUM ? row.idUM : 0);
    CHandlersOff off(m_bNotify);
    m_edQt->ChangeValue(FormatNumber(row.qt));
    wxCommandEvent changed;
    // ChangeValue raises no text event, so the handler is called by hand to set the insert command
    // for the new quantity.
    OnEnChangeEditQt(changed);
}

// The key stored with the chosen entry, or 0 when none is chosen; FillFields turns 0 into a null
// unit.
LONG CSecondOrd::SelectedUnit() const
{
    const int sel = m_cmbUM->GetSelection();
    return sel < 0 ? 0 : static_cast<LONG>(GetComboItemData(m_cmbUM, static_cast<unsigned>(sel)));
}

// Copies the page's fields into the set for both inserting and saving. The callers have already
// checked that an article is chosen. On false the set is partly filled and must not be written;
// the user has been told and the quantity has the focus.
bool CSecondOrd::FillFields(MOVIMENTI::CSottoOrdiniSet& set)
{
    set.m_IDArticolo = m_nIDArticolo;
    set.m_IDArticoloStatus = DBSTATUS_S_OK;
    set.m_IDVariante = m_nIDVariante;
    // No variant is stored as null, not as 0; ReadRow turns it back into 0.
    set.m_IDVarianteStatus = m_nIDVariante < 1 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    // No unit of the company chosen: the row has no unit rather than a key that names none.
    set.m_IDUM = SelectedUnit();
    set.m_IDUMStatus = set.m_IDUM > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    const double qt = ParseNumber(m_edQt->GetValue(), 0, 0);
    if (qt <= 0) {
        AfxMessageBox("Inserire una quantità valida!", MB_ICONINFORMATION, this);
        m_edQt->SetFocus();
        return false;
    }
    set.m_Qt = qt;
    set.m_QtStatus = DBSTATUS_S_OK;
    return true;
}

// Inserts the fields as a new row of the order at once, without waiting for the sheet to close.
// Nothing is added to the list unless the insert succeeded.
void CSecondOrd::OnAddRow(wxCommandEvent&)
{
    if (m_nIDArticolo <= 0) {
        AfxMessageBox("Occorre selezionare un articolo!", MB_OK, this);
        return;
    }
    MOVIMENTI::CSottoOrdiniSet set;
    // No order has key 0, so the rowset opens empty and serves only to insert into.
    set.m_IDOrdineParam = 0;
    if (const HRESULT hr = set.OpenRowset(m_session); hr != S_OK) {
        GetOleError(hr);
        return;
    }
    set.m_IDOrdine = m_pOrdine ? m_pOrdine->m_IDOrdine : 0;
    set.m_IDOrdineStatus = m_pOrdine ? m_pOrdine->m_IDOrdineStatus : DBSTATUS_S_ISNULL;
    // The new row's key is left to the database; Insert puts it into the set, where it is read
    // below.
    set.m_IDSottoOrdineStatus = DBSTATUS_S_ISNULL;
    if (!FillFields(set))
        return;
    bool busy = false;
    if (const HRESULT hr = saveretry::Run(m_session, this, [&] { return set.Insert(1); }, &busy); hr != S_OK) {
        // A result such as S_FALSE is not a failure code, so E_FAIL stands in for it in the
        // message. When busy is set, no message is shown here.
        if (!busy)
            saveretry::TellFailure(m_session, this, FAILED(hr) ? hr : E_FAIL);
        return;
    }
    // Taken before the set is closed. FillRow then reads the row back by this key, so the list
    // shows what was stored rather than what was typed.
    const LONG key = set.m_IDSottoOrdine;
    set.Close();
    // The fields already hold the new row's values, so selecting its item need not load them
    // again. With the handlers off, the delete and save commands have to be enabled by hand below.
    CHandlersOff off(m_bNotify);
    const int item = m_lstRows->GetItemCount();
    FillRow(item, key);
    m_lstRows->SelectItem(item);
    m_lstRows->EnsureVisible(item, false);
    EnableTool(ID_DELETE_ROW, true);
    EnableTool(ID_SAVE_ROW, true);
}

// Writes the fields over the selected row. The key is taken from the item before the attempts
// start, so each of them addresses the same row.
void CSecondOrd::OnSaveRow(wxCommandEvent&)
{
    const int item = Selected();
    if (item < 0)
        return;
    if (m_nIDArticolo <= 0) {
        AfxMessageBox("Occorre selezionare un articolo!", MB_OK, this);
        return;
    }
    const LONG key = static_cast<LONG>(m_lstRows->GetItemData(item));
    // The row read again at each attempt, the fields' values written over it.
    bool filled = true, busy = false;
    const HRESULT hr = saveretry::Run(
        m_session, this,
        [&] {
            MOVIMENTI::CSottoOrdiniSet set;
            // The parameter normally holds an order's key, but kRowSql has a single placeholder,
            // for IDSottoOrdine, so here it carries the row's key.
            set.m_IDOrdineParam = key;
            HRESULT step = set.OpenRowset(m_session, kRowSql);
            if (step == S_OK)
                step = set.MoveFirst();
            if (step != S_OK)
                return FAILED(step) ? step : DB_E_DELETEDROW; // deleted meanwhile
            // The flag lives outside the lambda, so the code after the attempts can tell refused
            // fields, already explained to the user, from a failed write.
            if (!(filled = FillFields(set)))
                return S_FALSE; // the fields' checks said why
            step = set.SetData(1);
            // A success code other than S_OK becomes a failure, which keeps S_FALSE for fields
            // that were refused.
            return step == S_OK || FAILED(step) ? step : E_FAIL;
        },
        &busy);
    if (hr != S_OK) {
        if (filled && !busy)
            saveretry::TellFailure(m_session, this, FAILED(hr) ? hr : E_FAIL);
        return;
    }
    CHandlersOff off(m_bNotify);
    FillRow(item, key);
}

// Deletes the selected row unless a later document has carried it. The first check comes before
// the question, so the user is not asked about a row that cannot go.
void CSecondOrd::OnDeleteRow(wxCommandEvent&)
{
    const int item = Selected();
    if (item < 0)
        return;
    const LONG key = static_cast<LONG>(m_lstRows->GetItemData(item));
    bool carried = false;
    HRESULT hr = docpages::IsRowCarried(m_session, docpages::kOrderRow, key, carried);
    if (hr != S_OK) {
        GetOleError(hr);
        return;
    }
    if (carried) {
        AfxMessageBox(docpages::CarriedRowRefusal(docpages::kOrderRow), MB_OK, this);
        return;
    }
    if (AfxMessageBox("Eliminare la riga selezionata?", MB_YESNO | MB_ICONQUESTION, this) == IDNO)
        return;
    // Checked again as the row goes: another workstation may have carried it meanwhile.
    bool busy = false;
    hr = saveretry::Run(
        m_session, this,
        [&] {
            return docpages::DeleteUncarriedRow(m_session, docpages::kOrderRow, key, [&] {
                return shvw::ExecuteBound(m_session, L"DELETE FROM SottoOrdini WHERE IDSottoOrdine = ?", {key});
            });
        },
        &busy);
    // S_FALSE means the row was found carried at the second check: it gets the same refusal as
    // before the question, and the list keeps it.
    if (hr == S_FALSE) {
        AfxMessageBox(docpages::CarriedRowRefusal(docpages::kOrderRow), MB_OK, this);
        return;
    }
    if (hr != S_OK) {
        if (!busy)
            GetOleError(hr);
        return;
    }
    {
        CHandlersOff off(m_bNotify);
        m_lstRows->DeleteItem(item);
    }
    // With no row left there is nothing to select. The fields keep their values, and inserting
    // stays possible if it was.
    if (m_lstRows->GetItemCount() == 0) {
        EnableTool(ID_SAVE_ROW, false);
        EnableTool(ID_DELETE_ROW, false);
        return;
    }
    // The row above the deleted one is shown, or the new first row: deleting item 3 shows item 2,
    // deleting item 0 shows item 0 again.
    const int shown = item > 0 ? item - 1 : 0;
    {
        // Selecting is kept quiet so that the call to SelectRow below loads the row just once.
        CHandlersOff off(m_bNotify);
        m_lstRows->SelectItem(shown);
    }
    SelectRow(shown);
}

void CSecondOrd::OnLvnItemchangedListRows(CListItemChangeEvent& event)
{
    event.Skip();
    if (!m_bNotify)
        return;
    // Moving the selection can raise one event for the item that loses it and another for the one
    // that gains it. The first disables the commands, the second loads the row and enables them
    // again.
    const bool selected = event.GetIndex() >= 0 && (event.uNewState & LVIS_SELECTED) != 0;
    if (selected)
        SelectRow(static_cast<int>(event.GetIndex()));
    EnableTool(ID_DELETE_ROW, selected);
    EnableTool(ID_SAVE_ROW, selected);
    // Tested after SelectRow, which sets the article this command would open.
    EnableTool(ID_OPEN_ART, selected && m_nIDArticolo > 0);
}

// ---- the article shown -----------------------------------------------------------------------

void CSecondOrd::AddUnit(LONG idUM, LONG select)
{
    // A unit that is not among the company's is left out, so it cannot be chosen for the row.
    // Passing 0 as the unit to select leaves the choice open, and SelectArt then takes the first
    // entry.
    const auto unit = m_mapUM.find(idUM);
    if (unit == m_mapUM.end())
        return;
    const int entry = m_cmbUM->Append(unit->second);
    SetComboItemData(m_cmbUM, static_cast<unsigned>(entry), idUM);
    if (idUM == select)
        m_cmbUM->SetSelection(entry);
}

// Makes an article and variant the current ones and brings the codes, units, combo box and
// information box into line with them. A key of 0 or less clears them all, the quantity too. For a
// real article the quantity is left alone, so callers that load a row set it themselves. nIDUM is
// the unit to preselect, 0 for none in particular.
void CSecondOrd::SelectArt(long nIDArticolo, long nIDVariante, long nIDUM)
{
    EnableTool(ID_OPEN_ART, nIDArticolo > 0);
    CHandlersOff off(m_bNotify);
    m_cmbUM->SetSelection(wxNOT_FOUND);
    if (nIDArticolo <= 0) {
        // Until the whole list is loaded the combo box holds a single entry, rewritten each time
        // to show the current choice; its item data must follow, because the drop-down handler
        // reads it.
        if (!m_bArtLoaded) {
            COMBOBOXEXITEM none;
            none.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
            none.iItem = 0;
            none.pszText = "<Nessuno>";
            none.iImage = none.iSelectedImage = AIM_NONE;
            if (m_cmbArt->GetCount() == 0)
                m_cmbArt->InsertItem(none);
            else
                m_cmbArt->SetItem(none);
            m_cmbArt->SetItemDataEx(0, 0, 0);
        }
        if (m_cmbArt->GetCount() > 0)
            m_cmbArt->SetSelection(0);
        m_cmbUM->Clear();
        m_edCode->ChangeValue(wxString());
        m_edCodForn->ChangeValue(wxString());
        m_edQt->ChangeValue(wxString());
        m_nIDArticolo = m_nIDVariante = 0;
        ShowInformation();
        return;
    }
    wxString codice, codForn, descrizione;
    long base = 0, second = 0;
    float peso = 1;
    if (!GetArtInfo(&m_session, nIDArticolo, nIDVariante, codice, codForn, descrizione, base, second, peso))
        return;
    // The article's own units only: none of the article shown before may stay behind.
    m_cmbUM->Clear();
    // The base unit goes in first, because OnCbnSelendokComboUm takes entry 1 for the second unit.
    // An article with the same unit in both places gets one entry.
    AddUnit(base, nIDUM);
    if (second != base)
        AddUnit(second, nIDUM);
    m_edCode->ChangeValue(codice);
    m_edCodForn->ChangeValue(codForn);
    // Set before ShowInformation, which takes the article and the variant from these members.
    m_nIDArticolo = nIDArticolo;
    m_nIDVariante = nIDVariante;
    if (!m_bArtLoaded) {
        COMBOBOXEXITEM shown;
        shown.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        shown.iItem = 0;
        shown.pszText = descrizione;
        shown.iImage = shown.iSelectedImage = nIDVariante > 0 ? AIM_VARIANT : AIM_ARTICLE;
        if (m_cmbArt->GetCount() == 0)
            m_cmbArt->InsertItem(shown);
        else
            m_cmbArt->SetItem(shown);
        m_cmbArt->SetItemDataEx(0, nIDArticolo, nIDVariante);
        m_cmbArt->SetSelection(0);
    } else {
        // With the list loaded, the entry must match both article and variant, since an article's
        // variants share its key. If there is none, the combo box shows no selection while the
        // codes and units still describe the article.
        int found = wxNOT_FOUND;
        for (int i = 0; i < static_cast<int>(m_cmbArt->GetCount()) && found == wxNOT_FOUND; ++i) {
            long art = 0, var = 0;
            m_cmbArt->GetItemDataEx(i, art, var);
            if (art == nIDArticolo && var == nIDVariante)
                found = i;
        }
        m_cmbArt->SetSelection(found);
    }
    ShowInformation();
    // Nothing is selected when no unit was asked for, or when the stored one is not among the
    // article's units: the first entry is then taken.
    if (m_cmbUM->GetSelection() < 0 && m_cmbUM->GetCount() > 0)
        m_cmbUM->SetSelection(0);
}

// Fills the information box with the stock, the minimum quantity and the invoiced prices of the
// current article. It queries the database at each call, so the figures are those of the moment
// the article is shown.
void CSecondOrd::ShowInformation()
{
    if (m_nIDArticolo <= 0) {
        m_edInfo->ChangeValue(wxString());
        return;
    }
    double qtMin = 0;
    wxString unit;
    shvw::CBoundQuery article;
    if (shvw::OpenBound(article, m_session, L"SELECT QtMin, IDUMBase FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?",
                        {LONG(m_nIDDitta), m_nIDArticolo}) == S_OK &&
        article.MoveFirst() == S_OK) {
        if (article.GetValue(1, qtMin) != DBSTATUS_S_OK)
            qtMin = 0;
        LONG idUM = 0;
        if (article.GetValue(2, idUM) == DBSTATUS_S_OK)
            unit = GetUmSigla(&m_session, idUM);
    }
    // Every invoice row of the article (of its variant, or without one: rows carried from orders
    // store no variant), by unit.
    wxString prices;
    shvw::CBoundQuery stats;
    // The variant is bound twice because "= ?" never matches a null in SQL. With variant 0 the
    // second test holds and rows with a null variant count too; with variant 7 it fails and only
    // rows of variant 7 remain.
    if (shvw::OpenBound(stats, m_session,
                        L"SELECT UnMis.Descrizione, Avg(SottoFatture.Prezzo) AS MediaPrz, Min(SottoFatture.Prezzo) AS "
                        L"MinPrz, Max(SottoFatture.Prezzo) AS MaxPrz FROM SottoFatture INNER JOIN UnMis ON "
                        L"SottoFatture.IDUM = UnMis.IDUM WHERE SottoFatture.IDArticolo = ? AND (SottoFatture.IDVariante "
                        L"= ? OR (? = 0 AND SottoFatture.IDVariante IS NULL)) GROUP BY UnMis.Descrizione",
                        {m_nIDArticolo, m_nIDVariante, m_nIDVariante}) == S_OK)
        for (HRESULT hr = stats.MoveFirst(); hr == S_OK; hr = stats.MoveNext()) {
            std::wstring descr;
            if (stats.GetValue(1, descr) != DBSTATUS_S_OK)
                continue;
            const wxString name = wxString(descr).Left(50);
            CURRENCY avg{}, min{}, max{};
            stats.GetValue(2, avg);
            stats.GetValue(3, min);
            stats.GetValue(4, max);
            prices += wxString::Format("Prezzo Minimo per %s = %s\n", name, FormatCurrency(COleCurrency(min), L""));
            prices += wxString::Format("Prezzo Massimo per %s = %s\n", name, FormatCurrency(COleCurrency(max), L""));
            prices += wxString::Format("Prezzo Medio per %s = %s\n", name, FormatCurrency(COleCurrency(avg), L""));
        }
    const double stock = GetGiacenza(&m_session, m_nIDArticolo, m_nIDVariante, m_stDataFin, 0);
    // Stock and minimum both carry the symbol of the article's base unit, which stays empty when
    // the article names none. The prices come last, three lines for each unit.
    m_edInfo->ChangeValue(wxString::Format("Giacenza: %s %s\nScorta: %s %s\n\n%s", unit, FormatNumber(stock), unit,
                                           FormatNumber(qtMin), prices));
}

// ---- controls --------------------------------------------------------------------------------

void CSecondOrd::StartLookup(wxTimer& timer, wxTextCtrl* edit)
{
    // Each change restarts the wait, so one lookup runs after the typing has paused for kLookupMs.
    // Stopping comes before the test: deleting also cancels a lookup already waiting, which would
    // otherwise put back the characters being deleted.
    timer.Stop();
    if (m_bNotify && !IsDeleteHeld(edit))
        timer.StartOnce(kLookupMs);
}

void CSecondOrd::OnEnChangeEditCodart(wxCommandEvent&)
{
    StartLookup(m_timerCode, m_edCode);
}

void CSecondOrd::OnEnChangeEditCodforn(wxCommandEvent&)
{
    StartLookup(m_timerCodForn, m_edCodForn);
}

void CSecondOrd::OnTimer(wxTimerEvent& event)
{
    RunLookup(event.GetId());
}

// Runs a waiting lookup at once instead of leaving it to the timer, so that the article matches
// the code typed. With no lookup waiting it does nothing.
void CSecondOrd::FlushLookup(int timer)
{
    wxTimer& t = timer == TIMER_CODART ? m_timerCode : m_timerCodForn;
    if (t.IsRunning())
        RunLookup(timer);
}

void CSecondOrd::RunLookup(int id)
{
    // Stopped here as well, because FlushLookup gets here before the timer has fired, and the same
    // lookup would otherwise run a second time.
    wxTimer& timer = id == TIMER_CODART ? m_timerCode : m_timerCodForn;
    timer.Stop();
    wxTextCtrl* edit = id == TIMER_CODART ? m_edCode : m_edCodForn;
    const wxString typed = edit->GetValue();
    const std::wstring pattern = shvw::LikePattern(typed.ToStdWstring());
    // The company's articles only; for an article with variants the first of them in code order.
    shvw::CBoundQuery query;
    // The LEFT JOIN keeps articles without variants, whose variant key is then null. By article
    // code, a variant's own code matches as well, hence the pattern bound twice; by supplier code,
    // only the article's column is searched. Just the first row is used, so the ORDER BY decides
    // which article is proposed.
    const HRESULT hr =
        id == TIMER_CODART
            ? shvw::OpenBound(query, m_session,
                              L"SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt ON "
                              L"Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ? AND (Articoli.Codice "
                              L"LIKE ? ESCAPE '\\' OR VarArt.Codice LIKE ? ESCAPE '\\') ORDER BY Articoli.Codice, "
                              L"VarArt.Codice",
                              {LONG(m_nIDDitta), pattern, pattern})
            : shvw::OpenBound(query, m_session,
                              L"SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt ON "
                              L"Articoli.IDArticolo = VarArt.IDArticolo WHERE Articoli.IDDitta = ? AND Articoli.CodForn "
                              L"LIKE ? ESCAPE '\\' ORDER BY Articoli.CodForn, Articoli.Codice, VarArt.Codice",
                              {LONG(m_nIDDitta), pattern});
    // Without a match both stay 0, which differs from an article shown before and so makes
    // SelectArt clear it.
    LONG art = 0, var = 0;
    if (hr == S_OK && query.MoveFirst() == S_OK) {
        if (query.GetValue(1, art) != DBSTATUS_S_OK)
            art = 0;
        if (query.GetValue(2, var) != DBSTATUS_S_OK)
            var = 0;
    }
    // Closed before SelectArt, which runs queries of its own.
    query.Close();
    if (art != m_nIDArticolo || var != m_nIDVariante)
        SelectArt(art, var, 0);
    // Selects the part of the code the user did not type, so that the next key replaces it: after
    // "AB" completed to "AB120", characters 2 to 5 are selected. The minimum keeps the start
    // inside the field when its text is now shorter than what was typed.
    const long from = std::min(static_cast<long>(typed.length()), edit->GetLastPosition());
    edit->SetSelection(from, edit->GetLastPosition());
}

// Converts the quantity when the user picks a unit. Without a positive quantity, an article and a
// chosen entry there is nothing to convert, and the text stays as typed.
void CSecondOrd::OnCbnSelendokComboUm(wxCommandEvent&)
{
    if (!m_bNotify)
        return;
    const double qt = ParseNumber(m_edQt->GetValue(), 0, 1);
    const int entry = m_cmbUM->GetSelection();
    if (qt <= 0 || m_nIDArticolo <= 0 || entry < 0)
        return;
    shvw::CBoundQuery article;
    // The factor between the article's two units. With 2.5, a quantity of 10 becomes 25 when entry
    // 1 is chosen and 4 when entry 0 is.
    double peso = 0;
    if (shvw::OpenBound(article, m_session, L"SELECT PesoSpec FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?",
                        {LONG(m_nIDDitta), m_nIDArticolo}) != S_OK ||
        article.MoveFirst() != S_OK || article.GetValue(1, peso) != DBSTATUS_S_OK)
        return;
    // Every choice converts, also the same unit chosen again: the user's way to multiply.
    const double converted = entry == 1 ? qt * peso : qt / peso;
    CHandlersOff off(m_bNotify);
    m_edQt->ChangeValue(FormatNumber(converted));
}

// Inserting is offered only for a quantity above zero. FillFields checks it again on writing,
// since saving a row does not depend on this command's state.
void CSecondOrd::OnEnChangeEditQt(wxCommandEvent&)
{
    EnableTool(ID_ADD_ROW, ParseNumber(m_edQt->GetValue(), 0, 1) > 0);
}

// Loads the company's articles the first time the list is opened, so that showing an order with
// rows does not have to wait for them.
void CSecondOrd::OnCbnDropdownComboboxexArt(wxCommandEvent& event)
{
    event.Skip();
    if (m_bArtLoaded)
        return;
    // The article shown is read before ResetContentEx removes its entry, and handed to FillAllArt
    // with the refill.
    long art = 0, var = 0;
    if (m_cmbArt->GetCount() > 0)
        m_cmbArt->GetItemDataEx(0, art, var);
    CHandlersOff off(m_bNotify);
    m_cmbArt->ResetContentEx();
    int count = 0;
    FillAllArt(m_cmbArt, &count, m_nIDDitta, &m_session, 0, art, var, 0, false);
    SetComboExDropWidth(m_cmbArt);
    // From here on SelectArt looks for the article among the entries instead of rewriting entry 0.
    m_bArtLoaded = true;
}

void CSecondOrd::OnCbnSelendokComboboxexArt(wxCommandEvent&)
{
    const int sel = m_cmbArt->GetSelection();
    if (!m_bArtLoaded || sel < 0)
        return;
    long art = 0, var = 0;
    m_cmbArt->GetItemDataEx(sel, art, var);
    // Choosing the same entry again changes nothing; calling SelectArt would put the unit back to
    // the first one.
    if (art != m_nIDArticolo || var != m_nIDVariante)
        SelectArt(art, var, 0);
}

// ---- the article's card and search ----------------------------------------------------------

void CSecondOrd::OnNewArt(wxCommandEvent&)
{
    // The host opens the article's card and answers with the new key. Without a host, or with an
    // answer of 0 or less, the page stays as it is.
    wxWindow* frame = HostFrame();
    const LRESULT id = frame ? SendMessage(frame, WM_RECORDNEW, VIEW_KIND_ARTICOLI, 0) : 0;
    if (id <= 0)
        return;
    // Added before SelectArt, which searches a loaded list and would find no entry for the new
    // article.
    if (m_bArtLoaded)
        FillNewArt(m_cmbArt, &m_session, static_cast<long>(id), 0);
    SelectArt(static_cast<long>(id), 0, 0);
    NotifyDataChanged(VIEW_KIND_ARTICOLI);
}

void CSecondOrd::OnOpenArt(wxCommandEvent&)
{
    if (m_nIDArticolo <= 0)
        return;
    wxWindow* frame = HostFrame();
    const LRESULT id = frame ? SendMessage(frame, WM_RECORDOPEN, VIEW_KIND_ARTICOLI, m_nIDArticolo) : 0;
    if (id <= 0)
        return;
    // The card may have changed the article's texts, so its entry is renewed before SelectArt
    // looks for it.
    if (m_bArtLoaded)
        ReplaceArt(m_cmbArt, &m_session, static_cast<long>(id), 0);
    // The variant stays the one shown. No unit is asked for, so the article's first one is
    // selected.
    SelectArt(static_cast<long>(id), m_nIDVariante, 0);
}

void CSecondOrd::OnFindArt(wxCommandEvent&)
{
    CFindArtDlg dialog(nullptr);
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    if (dialog.DoModal() != wxID_OK)
        return;
    if (dialog.m_arIDArticolo.empty()) {
        AfxMessageBox("Nessun articolo trovato in archivio con queste caratteristiche!", MB_ICONINFORMATION, this);
        return;
    }
    // The search may return several articles, but a row takes one: the first, with the first
    // variant if the search returned any.
    const LONG art = dialog.m_arIDArticolo.front();
    const LONG var = dialog.m_arIDVarArt.empty() ? 0 : dialog.m_arIDVarArt.front();
    if (art != m_nIDArticolo || var != m_nIDVariante)
        SelectArt(art, var, 0);
}

// ---- sorting ---------------------------------------------------------------------------------

void CSecondOrd::SortItems(int nColumn, BOOL bAscending)
{
    // Sorts copies of the rows and writes them back over the same items. The list's selection
    // therefore stays at its position rather than with its row, and callers have to select again
    // after sorting.
    const int count = m_lstRows->GetItemCount();
    if (count < 2 || nColumn < 0 || nColumn >= kColumns)
        return;
    shvw::CWaitCursor wait;
    struct Item {
        std::array<wxString, kColumns> texts;
        LPARAM key = 0;
    };
    std::vector<Item> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < kColumns; ++c)
            items[static_cast<size_t>(i)].texts[static_cast<size_t>(c)] = m_lstRows->GetItemText(i, c);
        items[static_cast<size_t>(i)].key = m_lstRows->GetItemData(i);
    }
    // Stable: equal rows keep their order, as the list's own swaps of neighbours would.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        const int order = CompareCells(nColumn, a.texts[static_cast<size_t>(nColumn)],
                                       b.texts[static_cast<size_t>(nColumn)]);
        // Descending tests for a positive result instead of negating the ascending test. Equal
        // rows then compare false both ways, as std::stable_sort requires, and keep their order in
        // either direction.
        return bAscending ? order < 0 : order > 0;
    });
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < kColumns; ++c)
            m_lstRows->SetItemText(i, c, items[static_cast<size_t>(i)].texts[static_cast<size_t>(c)]);
        // The key moves with the texts; otherwise selecting, saving or deleting an item would act
        // on another row than the one displayed.
        m_lstRows->SetItemData(i, items[static_cast<size_t>(i)].key);
    }
}

void CSecondOrd::OnHdnItemclickListRows(CHeaderEvent& event)
{
    // A click on a header other than this list's is passed on.
    if (event.GetEventObject() != m_hdrRows.GetSafeHwnd()) {
        event.Skip();
        return;
    }
    const int column = event.GetItem();
    if (column < 0 || column >= kColumns)
        return;
    const bool ascending = SortByTitleClick(m_hdrRows, column, kColumns);
    CHandlersOff off(m_bNotify);
    const int item = Selected();
    // The selected row is remembered by its key, since its position may change: if key 57 moves
    // from item 0 to item 4, item 4 is selected afterwards. The handlers are off meanwhile, so
    // clearing the selection does not disable the row commands or reload the fields.
    const LPARAM remembered = item >= 0 ? m_lstRows->GetItemData(item) : -1;
    m_lstRows->SelectItem(-1);
    SortItems(column, ascending ? TRUE : FALSE);
    for (int i = 0; i < m_lstRows->GetItemCount() && item >= 0; ++i)
        if (m_lstRows->GetItemData(i) == remembered) {
            m_lstRows->SelectItem(i);
            m_lstRows->EnsureVisible(i, false);
            break;
        }
    // The colour hook shades the column that the header marks as sorted, so the whole list is
    // drawn again, even if no row has moved.
    m_lstRows->Refresh();
}

void CSecondOrd::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kHelpMovie);
}
