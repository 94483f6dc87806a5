/*
 * Runs the card page that keeps an article's price lists, one row per Italian zone or foreign
 * state. FillList reads the rows, and the list control keeps only texts and the row id, so
 * showing, saving or deleting a row goes back to the database by that id. m_pListini is the one
 * shared record: a command opens it, moves data through UpdateData and DoDataExchange, and closes
 * it again. m_bGuard is true while user changes should be acted on and is lowered around changes
 * made by code. Price and countervalue are derived from each other through the rate of the state
 * chosen.
 */
#include "articles/ThirdArt.h"

#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "SaveStep.h"
#include "ViewProtocol.h"
#include "articles/ArticleRules.h"
#include "articles/ArticleToolBar.h"
#include "data/CambiSet.h"
#include "data/VarArtSet.h"
#include "db/Savepoint.h"
#include "framework/BoundQuery.h"
#include "tables/CambiDlg.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

constexpr int kArticlesHelpMovie = 3;
const char* const kColumnKeys[4] = {"ListCol0", "ListCol1", "ListCol2", "ListCol3"};

// Shades are derived from the system highlight colour, so the list follows the desktop theme. The
// row colours are computed once in the constructor, while the text colour is computed again
// whenever a cell is coloured.
wxColour Adjusted(int percent)
{
    return ToWxColour(AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)), percent, 0));
}

} // namespace

CThirdArt::CThirdArt() : CCardPage(IDD, "Listini"), m_crRowOdd(Adjusted(95)), m_crRowEven(Adjusted(85)) {}

CThirdArt::~CThirdArt()
{
    // The widths the user left, for the next card (the list is still there: children go later).
    if (!m_list || m_list->GetColumnCount() < 4)
        return;
    // Reached only when the four columns exist. A card closed before its list was set up returns
    // earlier, so the widths stored by a previous card are kept.
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 4; ++i)
        profile.WriteProfileInt("Settings", kColumnKeys[i], m_list->GetColumnWidth(i));
}

void CThirdArt::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        "Con i listini è possibile gestire i prezzi dell'articolo per zona d'italia e del mondo, i dati sono riferiti "
        "alle regioni se in Italia e alle nazioni straniere se non in Italia.");
    intro->Wrap(FromDIP(620));
    main->Add(intro, 0, wxEXPAND | wxBOTTOM, 6);

    auto* grid = FieldGrid();
    m_cbVariante = new wxChoice(this, IDC_COMBO_VARIANTE);
    AddField(grid, Label("&Variante:"), m_cbVariante);
    m_btnItalia = new wxCheckBox(this, IDC_CHECK_ITALIA, "&Italia");
    grid->Add(m_btnItalia, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    // An editable drop-down, because an Italian zone may be any text. For foreign states CheckZone
    // later insists on an entry of the list.
    m_cbZona = new wxComboBox(this, IDC_COMBO_ZONA, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                              wxCB_DROPDOWN);
    // Pairs with IsDeleteHeld in OnCbnEditchangeComboZona, which must know whether a deleting key
    // is down before it completes the text.
    WatchHeldKeys(m_cbZona);
    AddField(grid, Label("&Zona:"), m_cbZona);
    auto* prezzo = new wxTextCtrl(this, IDC_EDIT_PREZZO);
    std::vector<TableTool> currencyTools = {{ID_GEST_CAMBIO, L"", TTI_TABLE, L"Visualizza valute (Ctrl+R)"},
                                            {ID_UPT_CAM, L"", TTI_REFRESH, L"Aggiorna valute (F5)"}};
    wxToolBar* currencies = CreateFieldToolBar(this, IDC_FIELD_TOOLBAR, currencyTools);
    ToolBarCustomDraw(currencies, 1);
    m_toolBars.push_back(currencies);
    AddField(grid, Label("&Prezzo:"), PlaceBesideField(prezzo, currencies));
    AddField(grid, Label("&Controvalore:"), new wxTextCtrl(this, IDC_EDIT_CONTROVALORE));
    main->Add(grid, 0, wxEXPAND | wxBOTTOM, 6);

    m_pRows = CreateTextToolBar(this, {{ID_ADD_ROW, L"&Inserisci", TTI_INSERT, L"Inserisci listino (Ins)"},
                                       {ID_DEL_ROW, L"&Elimina", TTI_DELETE, L"Elimina listino (Ctrl+Canc)"},
                                       {ID_SAVE_ROW, L"&Salva", TTI_SAVE, L"Salva listino (Ctrl+S)"}});
    m_toolBars.push_back(m_pRows);
    // The row commands start disabled: insertion waits for a readable table, deletion and saving
    // for a selected row.
    for (int id : {ID_ADD_ROW, ID_DEL_ROW, ID_SAVE_ROW})
        m_pRows->EnableTool(id, false);
    main->Add(m_pRows, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);

    // Single selection is what lets Selected() stand for the current row, and the selection stays
    // visible while the focus is in the fields.
    m_list = new CListCtrl(this, IDC_LIST_LISTINI, wxDefaultPosition, FromDIP(wxSize(560, 150)),
                           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    main->Add(m_list, 1, wxEXPAND | wxBOTTOM, 6);
    auto* hint = new wxStaticText(
        this, wxID_ANY,
        "Per modificare le zone straniere basta andare in gestione Cambi, mentre per quelle italiane basta inserire "
        "una zona a piacere.\nI dati saranno automaticamente inseriti nel sito web di e-commerce, se la vostra "
        "gestione ne prevede uno.");
    hint->Wrap(FromDIP(620));
    main->Add(hint, 0, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_CHECKBOX, &CThirdArt::OnBnClickedCheckItalia, this, IDC_CHECK_ITALIA);
    Bind(wxEVT_TEXT, &CThirdArt::OnEnChangeEditPrezzo, this, IDC_EDIT_PREZZO);
    Bind(wxEVT_TEXT, &CThirdArt::OnEnChangeEditControvalore, this, IDC_EDIT_CONTROVALORE);
    Bind(wxEVT_COMBOBOX, &CThirdArt::OnCbnSelendokComboZona, this, IDC_COMBO_ZONA);
    Bind(wxEVT_TEXT, &CThirdArt::OnCbnEditchangeComboZona, this, IDC_COMBO_ZONA);
    Bind(wxEVT_LVN_ITEMCHANGED, &CThirdArt::OnLvnItemchangedListListini, this, IDC_LIST_LISTINI);
    Bind(wxEVT_TOOL, &CThirdArt::OnDelRow, this, ID_DEL_ROW);
    Bind(wxEVT_TOOL, &CThirdArt::OnAddRow, this, ID_ADD_ROW);
    Bind(wxEVT_TOOL, &CThirdArt::OnSaveRow, this, ID_SAVE_ROW);
    Bind(wxEVT_TOOL, &CThirdArt::OnGestCambio, this, ID_GEST_CAMBIO);
    Bind(wxEVT_TOOL, &CThirdArt::OnUptCam, this, ID_UPT_CAM);
    Bind(wxEVT_MENU, &CThirdArt::OnHelp, this, ID_HELP);
    // Bound without an id, so clicks on other headers can arrive here too; the handler compares
    // the source and skips those.
    Bind(wxEVT_HDN_ITEMCLICK, &CThirdArt::OnHdnItemclick, this);
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F1, ID_HELP},        {wxACCEL_NORMAL, WXK_INSERT, ID_ADD_ROW},
        {wxACCEL_CTRL, 'S', ID_SAVE_ROW},         {wxACCEL_CTRL, WXK_DELETE, ID_DEL_ROW},
        {wxACCEL_CTRL, 'R', ID_GEST_CAMBIO},      {wxACCEL_NORMAL, WXK_F5, ID_UPT_CAM},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

wxString CThirdArt::ToolTipText(int id) const
{
    switch (id) {
    case ID_ADD_ROW: return "Inserisci listino (Ins)";
    case ID_DEL_ROW: return "Elimina listino (Ctrl+Canc)";
    case ID_SAVE_ROW: return "Salva listino (Ctrl+S)";
    case ID_GEST_CAMBIO: return "Visualizza valute (Ctrl+R)";
    case ID_UPT_CAM: return "Aggiorna valute (F5)";
    default: return wxString();
    }
}

void CThirdArt::OnInitDialog()
{
    shvw::CWaitCursor wait;
    UpdateToolTips();
    m_list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    CProfile& profile = GetAppProfile();
    // The list background takes the odd-row shade, so the area below the last row matches the
    // stripes.
    if (IsOlderDesktop())
        m_list->SetBackgroundColour(m_crRowOdd);
    // Stripes go by position, not by record: after a sort the colours stay where they are and the
    // rows change under them.
    m_list->SetCellColourHook([this](int item, int, wxColour& text, wxColour& back) {
        back = item % 2 ? m_crRowOdd : m_crRowEven;
        text = Adjusted(-50);
        return true;
    });
    m_header.SubclassWindow(m_list->GetHeaderCtrl());
    // The column order is shared: UpdateListRow writes columns 1 to 3 by number, and kColumnKeys
    // holds the widths in the same order, with 100 used when none is stored.
    const wchar_t* titles[4] = {L"Articolo/Variante", L"Stato/Zona", L"Prezzo", L"Prezzo Euro"};
    for (int i = 0; i < 4; ++i)
        m_list->InsertColumn(i, titles[i], LVCFMT_LEFT, profile.GetProfileInt("Settings", kColumnKeys[i], 100));
    // The variant combo has no entries yet here; OnSetActive fills it and then shows the selected
    // row again.
    FillList();
    m_pRows->EnableTool(ID_ADD_ROW, m_bOpened);
    SetComboDropWidth(m_cbZona);
}

// The article's rows, listed afresh; false when they cannot be read (the page then stays empty
// and its row commands do nothing).
void CThirdArt::FillList()
{
    m_list->DeleteAllItems();
    // Delete and save stay off until a row has been selected further down, which also covers the
    // early return when the table cannot be opened.
    EnableRowTools(false);
    m_pListini = std::make_unique<ANAGRAFICHE::CListiniSet>();
    // Without an article, or with one whose key is not set, the search runs with 0 as the article
    // id.
    const LONG idArticolo =
        m_pArticoli && m_pArticoli->m_IDArticoloStatus == DBSTATUS_S_OK ? m_pArticoli->m_IDArticolo : 0;
    m_pListini->m_IDDittaParam = m_nIDDitta;
    m_pListini->m_IDListinoParam = idArticolo; // the second marker of the statement by article
    m_bOpened = m_pListini->OpenRowset(m_session, L"SELECT IDArticolo, IDDitta, IDListino, IDStato, IDVariante, "
                                                  L"Italia, Prezzo, RegZona FROM Listini WHERE IDDitta = ? AND "
                                                  L"IDArticolo = ?") == S_OK;
    // With the record dropped, OpenRow, DoDataExchange and the add and save commands find a null
    // pointer and return at once.
    if (!m_bOpened) {
        m_pListini.reset();
        return;
    }
    HRESULT hr = m_pListini->MoveFirst();
    // No rows, so no record will choose the kind of zone: the combo is given the foreign states,
    // matching an unticked Italia box.
    if (hr != S_OK)
        FillZone(false);
    // Lowered only after FillZone, which always leaves the guard raised. From here on, inserting
    // and selecting rows must not make the selection handler reopen m_pListini while this loop is
    // reading it.
    m_bGuard = false;
    for (int item = 0; hr == S_OK; hr = m_pListini->MoveNext(), ++item) {
        const int at = m_list->InsertItem(item, RowName());
        // The row id is the only link from a list line to its record; saving, deleting, showing
        // and restoring the selection after a sort all rely on it.
        m_list->SetItemData(at, m_pListini->m_IDListino);
        UpdateListRow(at);
    }
    m_pListini->Close();
    // The header marks are reset together with the order: the first column ascending, the other
    // three unmarked.
    m_header.SetAscending(0);
    for (int i = 1; i < 4; ++i)
        m_header.SetNothing(i);
    SortList(0, true);
    if (m_list->GetItemCount() > 0) {
        SelectItem(0);
        EnableRowTools(true);
    }
    // The first row was selected with the guard down, so the handler did nothing; its record is
    // therefore opened and shown explicitly below.
    m_bGuard = true;
    if (m_list->GetItemCount() > 0) {
        // Show the first row's data.
        if (OpenRow(static_cast<LONG>(m_list->GetItemData(0)))) {
            UpdateData(false);
            m_pListini->Close();
        }
    }
}

// The first column of the row held: the variant's description, else the article's; empty
// when neither can be read.
wxString CThirdArt::RowName()
{
    const auto& r = *m_pListini;
    if (r.m_IDVarianteStatus == DBSTATUS_S_OK && r.m_IDVariante > 0) {
        ANAGRAFICHE::CVarArtSet variant;
        // This statement has a single marker, the variant id, and the set's article parameter is
        // used to carry it.
        variant.m_IDArticoloParam = r.m_IDVariante;
        if (variant.OpenRowset(m_session, L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, "
                                          L"Prezzo FROM VarArt WHERE IDVarArt = ?") == S_OK &&
            variant.MoveFirst() == S_OK && variant.m_DescrizioneStatus == DBSTATUS_S_OK)
            return shvw::Text(variant.m_Descrizione);
        return wxString();
    }
    // The description is looked up by the company and article stored in the row itself, not by the
    // article open on the card.
    ANAGRAFICHE::CArticoliSet article;
    article.m_IDDittaParam = r.m_IDDitta;
    article.m_IDArticoloParam = r.m_IDArticolo;
    if (article.OpenRowset(m_session) == S_OK && article.MoveFirst() == S_OK &&
        article.m_DescrizioneStatus == DBSTATUS_S_OK)
        return shvw::Text(article.m_Descrizione);
    return wxString();
}

// The first column of the row just stored: the variant chosen, else the article.
wxString CThirdArt::StoredRowName() const
{
    const auto& r = *m_pListini;
    // The variant's name comes from the combo, which was just used to fill the record, so no
    // further query is needed.
    const int variant = m_cbVariante->GetSelection();
    if (r.m_IDVarianteStatus == DBSTATUS_S_OK && r.m_IDVariante > 0 && variant != wxNOT_FOUND)
        return m_cbVariante->GetString(static_cast<unsigned>(variant));
    return m_pArticoli && m_pArticoli->m_DescrizioneStatus == DBSTATUS_S_OK ? shvw::Text(m_pArticoli->m_Descrizione)
                                                                            : wxString();
}

// Gives three separate answers: whether the currency exists, its symbol if set, and its rate if
// UsableRate accepts it. Callers test each one, since a currency may have a symbol and no usable
// rate.
CThirdArt::Rate CThirdArt::ReadRate(LONG idCambio)
{
    Rate rate;
    TABELLE::CCambiSet cambio;
    cambio.m_IDCambioParam = idCambio;
    if (cambio.OpenRowset(m_session) != S_OK || cambio.MoveFirst() != S_OK)
        return rate;
    rate.found = true;
    if (cambio.m_SimboloStatus == DBSTATUS_S_OK)
        rate.simbolo = shvw::Text(cambio.m_Simbolo);
    if (auto valore = articles::UsableRate(cambio.m_Valore, cambio.m_ValoreStatus != DBSTATUS_S_OK))
        rate.valore = *valore;
    return rate;
}

void CThirdArt::UpdateListRow(int item)
{
    const auto& r = *m_pListini;
    // Blanked first, so that the early returns below leave empty cells instead of texts from the
    // row's previous state.
    for (int column = 1; column < 4; ++column)
        m_list->SetItemText(item, column, wxString());
    if (r.m_RegZonaStatus == DBSTATUS_S_OK)
        m_list->SetItemText(item, 1, shvw::Text(r.m_RegZona));
    if (r.m_PrezzoStatus != DBSTATUS_S_OK)
        return;
    const COleCurrency price(r.m_Prezzo);
    // An Italian price is already in euro, so both price columns show the same amount: 10 in the
    // record appears as 10 in column 2 and in column 3.
    if (r.m_ItaliaStatus == DBSTATUS_S_OK && r.m_Italia != 0) {
        m_list->SetItemText(item, 2, FormatCurrency(price));
        m_list->SetItemText(item, 3, FormatCurrency(price));
        return;
    }
    if (r.m_IDStatoStatus != DBSTATUS_S_OK)
        return;
    const Rate rate = ReadRate(r.m_IDStato);
    // Without a symbol the amount would look like euro, so both price cells stay empty. With a
    // symbol but no usable rate, only column 2 is filled.
    if (!rate.found || !rate.simbolo)
        return;
    m_list->SetItemText(item, 2, FormatCurrency(price, *rate.simbolo));
    if (rate.valore)
        m_list->SetItemText(item, 3, FormatCurrency(articles::Countervalue(price, *rate.valore)));
}

// Refills the zone combo with either the Italian regions or the foreign states with their ids, and
// records the kind in m_bStati. It always ends with m_bGuard true, whatever it was before, so a
// caller that still needs silence must lower it again after the call.
void CThirdArt::FillZone(bool italia)
{
    m_bGuard = false;
    m_cbZona->Clear();
    if (italia) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session, L"SELECT Regione FROM Comuni GROUP BY Regione ORDER BY Regione", {}) ==
            S_OK)
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                std::wstring regione;
                // Cut to 50 characters, the same figure DoDataExchange passes for the zone text.
                if (query.GetValue(1, regione) == DBSTATUS_S_OK && !regione.empty())
                    m_cbZona->Append(wxString(regione).Left(50));
            }
    } else {
        // A blank entry with id 0 stands for no state. It can be picked, but CheckZone refuses an
        // empty zone when the row is added or saved.
        SetComboItemData(m_cbZona, m_cbZona->Append(wxString()), 0);
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session,
                            L"SELECT Aggiornabile, Descrizione, IDCambio, Simbolo, Stato, Valore FROM Cambi WHERE "
                            L"IDCambio > ? ORDER BY Stato",
                            {LONG(0)}) == S_OK)
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                std::wstring stato;
                LONG id = 0;
                // Columns are counted from 1 in the order of the SELECT: 3 is IDCambio and 5 is
                // Stato. A currency without a state name is left out of the list.
                query.GetValue(3, id);
                if (query.GetValue(5, stato) == DBSTATUS_S_OK)
                    SetComboItemData(m_cbZona, m_cbZona->Append(stato), id);
            }
    }
    // DoDataExchange compares this with the Italia tick and refills the combo only when the kind
    // differs, which avoids a query on each change of row.
    m_bStati = !italia;
    m_bGuard = true;
}

void CThirdArt::FillVarianti()
{
    m_cbVariante->Clear();
    // The blank entry with id 0 means the price list belongs to the article itself.
    SetComboItemData(m_cbVariante, m_cbVariante->Append(wxString()), 0);
    if (m_pArticoli) {
        ANAGRAFICHE::CVarArtSet set;
        set.m_IDArticoloParam = m_pArticoli->m_IDArticolo;
        if (set.OpenRowset(m_session) == S_OK)
            for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
                if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
                    SetComboItemData(m_cbVariante, m_cbVariante->Append(shvw::Text(set.m_Descrizione)), set.m_IDVarArt);
    }
    // The count includes the blank entry, so a count of 1 means there are no variants and nothing
    // to choose.
    m_cbVariante->Enable(m_cbVariante->GetCount() > 1);
}

BOOL CThirdArt::OnSetActive()
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_FINISH));
    // The second page can add or delete variants, so the combo is rebuilt on each return. The id
    // chosen before is kept and looked up again, because positions may have shifted; an id that is
    // gone leaves nothing selected.
    const int sel = m_cbVariante->GetSelection();
    const LONG variant = sel == wxNOT_FOUND ? 0 : GetComboItemData(m_cbVariante, static_cast<unsigned>(sel));
    FillVarianti();
    for (unsigned i = 0; i < m_cbVariante->GetCount(); ++i)
        if (GetComboItemData(m_cbVariante, i) == variant)
            m_cbVariante->SetSelection(static_cast<int>(i));
    // Rebuilding the combo may have lost the row's variant, so the selected record is read again
    // and shown. Edits not yet saved in the fields are replaced by the stored values.
    const int item = Selected();
    if (item >= 0 && OpenRow(static_cast<LONG>(m_list->GetItemData(item)))) {
        UpdateData(false);
        m_pListini->Close();
    }
    SetComboDropWidth(m_cbVariante);
    return CCardPage::OnSetActive();
}

// On true the record is held open and the caller must close it once the fields are filled; on
// false it is already closed. Both parameters are set each time, because FillList puts the article
// id where this statement expects the row id.
bool CThirdArt::OpenRow(LONG idListino)
{
    if (!m_pListini)
        return false;
    m_pListini->Close();
    m_pListini->m_IDDittaParam = m_nIDDitta;
    m_pListini->m_IDListinoParam = idListino;
    if (m_pListini->OpenRowset(m_session) == S_OK && m_pListini->MoveFirst() == S_OK)
        return true;
    m_pListini->Close();
    return false;
}

bool CThirdArt::IsItalia() const
{
    return m_btnItalia->GetValue();
}

void CThirdArt::SetGuarded(wxTextCtrl* edit, const wxString& text)
{
    // The earlier value is put back rather than true, so a call made while the guard is already
    // down does not raise it too soon.
    const bool guard = m_bGuard;
    m_bGuard = false;
    edit->ChangeValue(text);
    m_bGuard = guard;
}

void CThirdArt::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pListini)
        return;
    auto& r = *m_pListini;
    // Nothing is exchanged unless a stored row is held. OnAddRow sets m_bInsert because a new
    // record has no id yet and would otherwise be turned away here.
    if (!m_bInsert && !(r.m_IDListinoStatus == DBSTATUS_S_OK && r.m_IDListino > 0))
        return;
    const bool load = !pDX->m_bSaveAndValidate;
    const bool guard = m_bGuard;
    m_bGuard = false;
    // Restores the guard on every way out, including the early returns below and an exception
    // during the exchange.
    struct GuardBack {
        bool& flag;
        bool value;
        ~GuardBack() { flag = value; }
    } back{m_bGuard, guard};
    auto* prezzo = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PREZZO));
    auto* controvalore = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CONTROVALORE));
    DDX_OleDBComboData(pDX, IDC_COMBO_VARIANTE, r.m_IDVariante, r.m_IDVarianteStatus, TRUE);
    // Must come before IsItalia() is asked: on load this sets the tick from the record, and the
    // tick then decides how zone and price are handled.
    DDX_OleDBCheck(pDX, IDC_CHECK_ITALIA, r.m_Italia, r.m_ItaliaStatus);
    if (IsItalia()) {
        if (load && m_bStati)
            FillZone(true);
        // FillZone has raised the guard, so it is lowered again before the zone and price fields
        // are written.
        m_bGuard = false;
        DDX_OleDBText(pDX, IDC_COMBO_ZONA, r.m_RegZona, r.m_RegZonaLength, r.m_RegZonaStatus, 50, 0, 0);
        DDX_OleDBCurrency(pDX, IDC_EDIT_PREZZO, r.m_Prezzo, r.m_PrezzoStatus, 1);
        if (load)
            controvalore->ChangeValue(r.m_PrezzoStatus == DBSTATUS_S_OK ? FormatCurrency(COleCurrency(r.m_Prezzo))
                                                                        : wxString());
        return;
    }
    if (load && !m_bStati)
        FillZone(false);
    m_bGuard = false;
    // A foreign row keeps both the state's id and its text. The id leads to the currency, while
    // the text in RegZona is what the list column shows.
    DDX_OleDBComboData(pDX, IDC_COMBO_ZONA, r.m_IDStato, r.m_IDStatoStatus, FALSE);
    DDX_OleDBText(pDX, IDC_COMBO_ZONA, r.m_RegZona, r.m_RegZonaLength, r.m_RegZonaStatus, 50, 0, 0);
    // When loading, a known currency symbol replaces the plain format, so this path returns before
    // the general price exchange. Saving always goes on to that exchange, as does a load without
    // currency or symbol.
    if (load && r.m_IDStatoStatus == DBSTATUS_S_OK) {
        const Rate rate = ReadRate(r.m_IDStato);
        if (rate.found && rate.simbolo) {
            const COleCurrency price(r.m_Prezzo);
            const bool has = r.m_PrezzoStatus == DBSTATUS_S_OK;
            prezzo->ChangeValue(has ? FormatCurrency(price, *rate.simbolo) : wxString());
            controvalore->ChangeValue(has && rate.valore ? FormatCurrency(articles::Countervalue(price, *rate.valore))
                                                         : wxString());
            return;
        }
    }
    DDX_OleDBCurrency(pDX, IDC_EDIT_PREZZO, r.m_Prezzo, r.m_PrezzoStatus, 1);
}

bool CThirdArt::CheckZone()
{
    const wxString zone = m_cbZona->GetValue();
    if (zone.empty()) {
        AfxMessageBox("La zona non può avere valore nullo!", MB_ICONINFORMATION);
        m_cbZona->SetFocus();
        return false;
    }
    // In an editable combo the text can differ from the entry selected, or no entry may be
    // selected at all. Requiring the two to agree ensures that the id stored belongs to the name
    // shown, and OnAddRow counts on a valid selection after this check.
    if (!IsItalia()) {
        const int sel = m_cbZona->GetSelection();
        if (sel == wxNOT_FOUND || m_cbZona->GetString(static_cast<unsigned>(sel)) != zone) {
            AfxMessageBox("Occorre selezionare uno stato dalla lista!", MB_ICONINFORMATION);
            m_cbZona->SetFocus();
            return false;
        }
    }
    return true;
}

int CThirdArt::Selected() const
{
    return m_list->GetNextItem(-1, LVNI_SELECTED);
}

void CThirdArt::SelectItem(int item)
{
    m_list->SelectItem(item);
    if (item >= 0)
        m_list->EnsureVisible(item, false);
}

void CThirdArt::EnableRowTools(bool enable)
{
    m_pRows->EnableTool(ID_DEL_ROW, enable);
    m_pRows->EnableTool(ID_SAVE_ROW, enable);
}

void CThirdArt::OnAddRow(wxCommandEvent&)
{
    if (!m_bOpened || !m_pListini || !CheckZone())
        return;
    m_pListini->Close();
    m_pListini->m_IDDittaParam = m_nIDDitta;
    // The set is opened for row id 0 to get a rowset to insert through; ClearRecord then empties
    // the fields before the page fills them.
    m_pListini->m_IDListinoParam = 0;
    HRESULT hr = m_pListini->OpenRowset(m_session);
    if (hr != S_OK) {
        GetOleError(hr);
        return;
    }
    m_pListini->ClearRecord();
    // Raised just for this exchange, so that DoDataExchange accepts a record without an id, and
    // dropped before the result is looked at.
    m_bInsert = true;
    const bool stored = UpdateData(true);
    m_bInsert = false;
    if (!stored) {
        m_pListini->Close();
        return;
    }
    auto& r = *m_pListini;
    // The state is written explicitly in both cases: null for an Italian zone, the id of the
    // selected entry otherwise. CheckZone has already made sure that an entry is selected.
    if (IsItalia()) {
        r.m_IDStato = 0;
        r.m_IDStatoStatus = DBSTATUS_S_ISNULL;
    } else {
        r.m_IDStato = static_cast<LONG>(GetComboItemData(m_cbZona, static_cast<unsigned>(m_cbZona->GetSelection())));
        r.m_IDStatoStatus = DBSTATUS_S_OK;
    }
    r.m_IDDitta = m_nIDDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    const bool keyed = m_pArticoli && m_pArticoli->m_IDArticoloStatus == DBSTATUS_S_OK;
    r.m_IDArticolo = keyed ? m_pArticoli->m_IDArticolo : 0;
    r.m_IDArticoloStatus = m_pArticoli ? m_pArticoli->m_IDArticoloStatus : DBSTATUS_S_ISNULL;
    // Through the save loop: another workstation's hold offers Riprova with the row kept.
    const shvw::StepOutcome added = shvw::WriteStep(m_session, this, [&] {
        // After the insert the row is read back, because the list line needs the id given by the
        // database. A success code other than S_OK, such as S_FALSE, becomes E_FAIL, so a row that
        // was not read back is not listed.
        HRESULT step = r.Insert(1);
        if (step == S_OK)
            step = r.GetData(0);
        return step == S_OK || FAILED(step) ? step : E_FAIL;
    });
    if (added != shvw::StepOutcome::Written) {
        r.Close();
        return;
    }
    // The order matters: the line is added and the old selection cleared with the guard down and
    // the record is closed, then the guard goes up. The final SelectItem thus reaches the handler,
    // which opens the new row, shows it and enables delete and save.
    m_bGuard = false;
    const wxString name = StoredRowName();
    const int at = m_list->InsertItem(m_list->GetItemCount(), name);
    m_list->SetItemData(at, r.m_IDListino);
    UpdateListRow(at);
    r.Close();
    m_list->SelectItem(-1);
    m_bGuard = true;
    SelectItem(at);
}

void CThirdArt::OnSaveRow(wxCommandEvent&)
{
    const int item = Selected();
    if (item < 0 || !m_pListini || !CheckZone())
        return;
    // The record is fetched again by id, so the fields on the page are laid over the row as it is
    // stored now.
    m_pListini->Close();
    m_pListini->m_IDDittaParam = m_nIDDitta;
    m_pListini->m_IDListinoParam = static_cast<LONG>(m_list->GetItemData(item));
    HRESULT hr = m_pListini->OpenRowset(m_session);
    if (hr != S_OK) {
        GetOleError(hr);
        return;
    }
    hr = m_pListini->MoveFirst();
    if (hr != S_OK) {
        GetOleError(hr);
        m_pListini->Close();
        return;
    }
    if (!UpdateData(true)) {
        m_pListini->Close();
        return;
    }
    auto& r = *m_pListini;
    if (IsItalia()) {
        // An Italian zone has no state: left set, the state would stay "in use".
        r.m_IDStato = 0;
        r.m_IDStatoStatus = DBSTATUS_S_ISNULL;
    }
    const shvw::StepOutcome saved = shvw::WriteStep(m_session, this, [&] {
        const HRESULT step = r.SetData(1);
        // Any success code counts as saved here, since nothing has to be read back: the id is
        // already in the list.
        return FAILED(step) ? step : S_OK;
    });
    if (saved != shvw::StepOutcome::Written) {
        r.Close();
        return;
    }
    // The line is rewritten from the record still held, so UpdateListRow has to run before Close.
    m_bGuard = false;
    const wxString name = StoredRowName();
    m_list->SetItemText(item, 0, name);
    UpdateListRow(item);
    r.Close();
    m_bGuard = true;
}

void CThirdArt::OnDelRow(wxCommandEvent&)
{
    const int item = Selected();
    if (item < 0)
        return;
    bool busy = false;
    // The delete runs in a savepoint inside the retry loop, so a failed attempt can be undone
    // alone and tried again without losing the rest of the transaction.
    const HRESULT hr = saveretry::Run(
        m_session, this,
        [&] {
            return db::RunInSavepoint(m_session, [&] {
                return shvw::ExecuteBound(m_session, L"DELETE FROM Listini WHERE IDListino = ?",
                                          {static_cast<LONG>(m_list->GetItemData(item))});
            });
        },
        &busy);
    if (hr != S_OK) {
        // A wait past the bound was told already.
        if (!busy)
            AfxMessageBox("Impossibile eliminare il listino!");
        return;
    }
    // The removal itself is silent, but the selection that follows is not, so the neighbour's data
    // is loaded by the handler. Deleting row 3 selects row 2; deleting row 0 selects the row that
    // has moved up to 0.
    m_bGuard = false;
    m_list->DeleteItem(item);
    m_bGuard = true;
    if (item > 0)
        SelectItem(item - 1);
    else if (m_list->GetItemCount() > 0)
        SelectItem(0);
    else
        SelectItem(-1);
    // An empty list has no row to select and so may send no event; the handler is called directly
    // to reset the fields.
    if (m_list->GetItemCount() == 0) {
        CListItemChangeEvent none;
        OnLvnItemchangedListListini(none);
    }
}

void CThirdArt::OnLvnItemchangedListListini(CListItemChangeEvent& event)
{
    if (!m_bGuard)
        return;
    // Only a change from unselected to selected loads a record; focus changes and repeated notices
    // for the same row are ignored.
    if (event.GetIndex() >= 0 && (event.uNewState & LVIS_SELECTED) && !(event.uOldState & LVIS_SELECTED)) {
        if (OpenRow(static_cast<LONG>(m_list->GetItemData(event.GetIndex())))) {
            UpdateData(false);
            EnableRowTools(true);
            m_pListini->Close();
        }
    }
    // With no row selected the page returns to a neutral state: foreign zones, zero prices, no
    // variant, delete and save disabled. Insertion stays as it was, so a first row can still be
    // added.
    if (Selected() < 0) {
        m_bGuard = false;
        m_btnItalia->SetValue(false);
        FillZone(false);
        // Needed again because FillZone has just raised the guard.
        m_bGuard = false;
        static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PREZZO))->ChangeValue(FormatCurrency(COleCurrency(0, 0)));
        static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CONTROVALORE))->ChangeValue(FormatCurrency(COleCurrency(0, 0)));
        if (m_cbVariante->GetCount() > 0)
            m_cbVariante->SetSelection(0);
        EnableRowTools(false);
        m_bGuard = true;
    }
}

void CThirdArt::OnEnChangeEditPrezzo(wxCommandEvent&)
{
    if (!m_bGuard)
        return;
    auto* controvalore = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CONTROVALORE));
    const COleCurrency value = ParseCurrency(static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PREZZO))->GetValue(), 1);
    // In Italy price and countervalue are the same amount. For a state, the rate is read from the
    // table at each change of the text; without a selected state or a usable rate the countervalue
    // is left as it is.
    if (IsItalia()) {
        SetGuarded(controvalore, FormatCurrency(value));
        return;
    }
    const int sel = m_cbZona->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    const Rate rate = ReadRate(static_cast<LONG>(GetComboItemData(m_cbZona, static_cast<unsigned>(sel))));
    if (rate.found && rate.valore)
        SetGuarded(controvalore, FormatCurrency(articles::Countervalue(value, *rate.valore)));
}

// The reverse of OnEnChangeEditPrezzo, used when the countervalue is typed and also when the zone
// or the Italia tick changes. The euro amount is thus the one kept, and the price is worked out
// again in the new currency. An empty or unreadable countervalue leaves the price alone.
void CThirdArt::PriceFromCountervalue()
{
    const wxString text = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CONTROVALORE))->GetValue();
    if (text.empty())
        return;
    const COleCurrency value = ParseCurrency(text, 1);
    if (value.GetStatus() != COleCurrency::valid)
        return;
    auto* prezzo = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PREZZO));
    if (IsItalia()) {
        SetGuarded(prezzo, FormatCurrency(value));
        return;
    }
    const int sel = m_cbZona->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    const Rate rate = ReadRate(static_cast<LONG>(GetComboItemData(m_cbZona, static_cast<unsigned>(sel))));
    if (!rate.found)
        return;
    // Without a usable rate the amount is carried over one to one, so 10 stays 10. With a rate but
    // no symbol the price is not touched.
    if (!rate.valore)
        SetGuarded(prezzo, FormatCurrency(value));
    else if (rate.simbolo)
        SetGuarded(prezzo, FormatCurrency(articles::PriceFromCountervalue(value, *rate.valore), *rate.simbolo));
}

void CThirdArt::OnEnChangeEditControvalore(wxCommandEvent&)
{
    if (m_bGuard)
        PriceFromCountervalue();
}

void CThirdArt::OnCbnSelendokComboZona(wxCommandEvent&)
{
    if (!IsItalia())
        PriceFromCountervalue();
}

void CThirdArt::OnBnClickedCheckItalia(wxCommandEvent&)
{
    // The combo must change kind before the price is recomputed. After the box is unticked no
    // state is selected yet, so the price stays until one is chosen; after ticking it becomes
    // equal to the countervalue.
    FillZone(IsItalia());
    PriceFromCountervalue();
}

void CThirdArt::OnCbnEditchangeComboZona(wxCommandEvent&)
{
    // Completion is skipped while a deleting key is held, since it would put back at once the
    // letters just removed.
    if (!m_bGuard || IsDeleteHeld(m_cbZona))
        return;
    const wxString typed = m_cbZona->GetValue();
    if (typed.empty())
        return;
    for (unsigned i = 0; i < m_cbZona->GetCount(); ++i) {
        const wxString entry = m_cbZona->GetString(i);
        // Upper and lower case are treated alike, and the first entry in list order that begins
        // with the typed text wins.
        if (entry.Left(typed.length()).CmpNoCase(typed) != 0)
            continue;
        m_bGuard = false;
        m_cbZona->SetSelection(static_cast<int>(i));
        // The long arguments choose the overload that marks text rather than an entry. Typing "fr"
        // with Francia in the list completes the name and marks it from position 2 to the end, so
        // the next key replaces the added part.
        m_cbZona->SetSelection(static_cast<long>(typed.length()), -1);
        m_bGuard = true;
        // The entry was chosen by code with the guard down, so the price is updated by calling the
        // selection handler directly.
        wxCommandEvent none;
        OnCbnSelendokComboZona(none);
        return;
    }
}

void CThirdArt::OnGestCambio(wxCommandEvent&)
{
    const int sel = m_cbZona->GetSelection();
    CCambiDlg dialog;
    dialog.m_session = m_session;
    // The dialog opens on the currency of the selected state; 0 is passed when the zone is Italian
    // or no state is selected.
    dialog.m_nIDCambio = !IsItalia() && sel != wxNOT_FOUND
                             ? static_cast<LONG>(GetComboItemData(m_cbZona, static_cast<unsigned>(sel)))
                             : 0;
    if (dialog.ShowModal() != wxID_OK || IsItalia())
        return;
    // The dialog may have changed the currencies, so the states are read again and the one it
    // returns is looked up by id. A cancelled dialog, or an Italian zone, leaves the combo
    // untouched.
    FillZone(false);
    SetComboDropWidth(m_cbZona);
    for (unsigned i = 0; i < m_cbZona->GetCount(); ++i)
        if (GetComboItemData(m_cbZona, i) == dialog.m_nIDCambio) {
            m_bGuard = false;
            m_cbZona->SetSelection(static_cast<int>(i));
            m_bGuard = true;
            wxCommandEvent none;
            // Handled as if the name had been typed, which goes on to recompute the price with the
            // rate now stored.
            OnCbnEditchangeComboZona(none);
        }
}

void CThirdArt::OnUptCam(wxCommandEvent&)
{
    // The update is left to the host frame; with no frame the command does nothing.
    if (wxWindow* frame = HostFrame())
        SendMessage(frame, WM_UPDATECAMBI, 0, 0);
}

// Rows are sorted in a copy and written back over the same lines, with text and id moving
// together. The list items do not move, so a selected position would end up on another record:
// callers select again afterwards.
void CThirdArt::SortList(int column, bool ascending)
{
    const int count = m_list->GetItemCount();
    if (count < 2)
        return;
    shvw::CWaitCursor wait;
    std::vector<articles::PriceListRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            rows[static_cast<size_t>(i)].texts[static_cast<size_t>(c)] = m_list->GetItemText(i, c);
        rows[static_cast<size_t>(i)].key = static_cast<long>(m_list->GetItemData(i));
    }
    articles::SortPriceList(rows, column, ascending);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            m_list->SetItemText(i, c, rows[static_cast<size_t>(i)].texts[static_cast<size_t>(c)]);
        m_list->SetItemData(i, rows[static_cast<size_t>(i)].key);
    }
}

void CThirdArt::OnHdnItemclick(CHeaderEvent& event)
{
    if (event.GetEventObject() != m_header.GetSafeHwnd()) {
        event.Skip();
        return;
    }
    const int column = event.GetItem();
    if (column < 0 || column > 3)
        return;
    // The selection is remembered by row id, because positions change in the sort. It is cleared
    // and restored with the guard down, so the fields keep showing the same record without reading
    // it again.
    const int item = Selected();
    const LPARAM remembered = item >= 0 ? m_list->GetItemData(item) : -1;
    m_bGuard = false;
    m_list->SelectItem(-1);
    // A column not marked ascending becomes ascending, otherwise descending: the first click on
    // Prezzo sorts upwards, the second downwards. The other columns lose their mark, so only one
    // shows the order.
    const bool ascending = m_header.IsAscending(column) == FALSE;
    for (int i = 0; i < 4; ++i)
        if (i != column)
            m_header.SetNothing(i);
    if (ascending)
        m_header.SetAscending(column);
    else
        m_header.SetDescending(column);
    SortList(column, ascending);
    int found = -1;
    for (int i = 0; i < m_list->GetItemCount() && item >= 0; ++i)
        if (m_list->GetItemData(i) == remembered)
            found = i;
    SelectItem(found);
    m_bGuard = true;
}

void CThirdArt::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kArticlesHelpMovie);
}

LRESULT CThirdArt::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    // The request to store (wParam 1) needs no work here, because rows are written only by the
    // page's own commands. Without a positive lParam there is nothing to list either.
    if (lParam <= 0 || wParam == 1)
        return 0;
    // The first page has loaded another article: list its price lists.
    FillList();
    // Insertion depends only on whether the table could be opened, so it is available for an
    // article that has no rows yet.
    m_pRows->EnableTool(ID_ADD_ROW, m_bOpened);
    FillVarianti();
    // With no rows nothing gets selected, so the fields would still show the previous article's
    // price list; the handler is called by hand to reset them.
    if (m_list->GetItemCount() == 0) {
        CListItemChangeEvent none;
        OnLvnItemchangedListListini(none);
    }
    return 0;
}
