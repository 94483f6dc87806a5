/*
 * Runs the card page on which the variants of one article are composed, listed and edited. On the
 * left one value per group is picked: m_mapScelte maps each group to its chosen value, 0 for none,
 * and OnAddVariante turns the ticked choices into a VarArt row. On the right are the fields of the
 * held variant, m_IDVarArt; StoreHeld writes them back before LoadHeld shows another. m_pVarArt is
 * open just during such a step, as the record DoDataExchange works on. m_bGuard, true in normal
 * use, is lowered while code changes the controls, and handlers that test it then return at once.
 */
#include "articles/SecondArt.h"

#include "BarCodeWnd.h"
#include "DdxRecord.h"
#include "FotoWnd.h"
#include "HelpVideo.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveStep.h"
#include "articles/ArticleRules.h"
#include "articles/ArticleToolBar.h"
#include "framework/BoundQuery.h"
#include "tables/VariantiDlg.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

constexpr int kArticlesHelpMovie = 3;

LONG ItemData(const wxItemContainer* list, int item)
{
    return item == wxNOT_FOUND ? 0 : static_cast<LONG>(GetComboItemData(list, static_cast<unsigned>(item)));
}

const wchar_t* const kVarArtById =
    L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt WHERE IDVarArt = ?";

} // namespace

CSecondArt::CSecondArt() : CCardPage(IDD, "Varianti") {}

CSecondArt::~CSecondArt() = default;

void CSecondArt::BuildControls()
{
    auto* main = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* varianti = new wxStaticBoxSizer(wxVERTICAL, this, " Varianti ");
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_lbVarianti = new wxCheckListBox(this, IDC_LIST_VARIANTI, wxDefaultPosition, FromDIP(wxSize(150, 160)), 0, nullptr,
                                      wxLB_SINGLE | wxLB_HSCROLL);
    // The control keeps this list sorted, as it does m_lbVarArt, so the place of a new entry is
    // known only from what Append returns; the item data must be set at that index.
    m_lbValori = new wxCheckListBox(this, IDC_LIST_VALORI, wxDefaultPosition, FromDIP(wxSize(150, 160)), 0, nullptr,
                                    wxLB_SINGLE | wxLB_SORT);
    lists->Add(m_lbVarianti, 1, wxEXPAND | wxRIGHT, 4);
    lists->Add(m_lbValori, 1, wxEXPAND);
    varianti->Add(lists, 1, wxEXPAND | wxALL, 4);
    m_pToolBar = CreateTextToolBar(this, {{ID_ADD_VARIANTE, L"&Inserisci", TTI_INSERT, L"Inserisci variante (Ins)"},
                                          {ID_DELETE_VARIANTE, L"&Elimina", TTI_DELETE, L"Elimina variante (Ctrl+Canc)"},
                                          {ID_GEST_VARIANTI, L"&Varianti", TTI_TABLE, L"Visualizza varianti (Ctrl+W)"}});
    m_pToolBar->EnableTool(ID_ADD_VARIANTE, false);
    m_pToolBar->EnableTool(ID_DELETE_VARIANTE, false);
    varianti->Add(m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    left->Add(varianti, 1, wxEXPAND);
    main->Add(left, 1, wxEXPAND | wxRIGHT, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_lbVarArt = new wxListBox(this, IDC_LIST_VARART, wxDefaultPosition, FromDIP(wxSize(240, 90)), 0, nullptr,
                               wxLB_SINGLE | wxLB_SORT | wxLB_HSCROLL);
    right->Add(m_lbVarArt, 1, wxEXPAND | wxBOTTOM, 6);
    auto* dati = new wxStaticBoxSizer(wxVERTICAL, this, " Dati Variante ");
    auto* grid = FieldGrid();
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODICE);
    SetEditStyle(codice, ES_UPPERCASE);
    codice->SetMaxLength(10);
    AddField(grid, Label("&Codice:"), codice);
    AddField(grid, Label("&Prezzo:"), new wxTextCtrl(this, IDC_EDIT_PREZZO));
    dati->Add(grid, 0, wxEXPAND | wxALL, 4);

    auto* barcode = new wxStaticBoxSizer(wxHORIZONTAL, this, " Codice a Barre ");
    auto* parts = new wxFlexGridSizer(2, wxSize(6, 4));
    const int digitWidth = GetTextExtent("0").x;
    // Builds one part of the bar code. The width is one digit more than the limit plus a margin: 5
    // digits give 6 digit widths and 24 DIP. The read-only parts belong to the article and are
    // skipped by the Tab key; the last one is stored with the variant.
    auto part = [&](int id, const wxString& label, int chars, bool readOnly) {
        auto* e = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, readOnly ? wxTE_READONLY : 0);
        SetEditStyle(e, ES_NUMBER);
        e->SetMaxLength(chars);
        e->SetMinSize(wxSize(digitWidth * (chars + 1) + FromDIP(24), -1));
        if (readOnly)
            e->DisableFocusFromKeyboard();
        parts->Add(Label(label), 0, wxALIGN_CENTER_VERTICAL);
        parts->Add(e, 0);
    };
    part(IDC_EDIT_CODNAZ, "Cod.Na&z.:", 2, true);
    part(IDC_EDIT_CODIND, "Cod.&Ind.:", 5, true);
    part(IDC_EDIT_CODART, "C&od.Art:", 5, false);
    barcode->Add(parts, 0, wxALL, 4);
    m_pBarCode = new CBarCodeWnd;
    m_pBarCode->Create(this, IDC_STATIC_BARCODE, wxRect(wxPoint(0, 0), FromDIP(wxSize(200, 80))));
    m_pBarCode->SetMinSize(FromDIP(wxSize(200, 80)));
    m_pBarCode->SetStep(2);
    barcode->Add(m_pBarCode, 1, wxEXPAND | wxALL, 4);
    dati->Add(barcode, 0, wxEXPAND | wxALL, 4);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* notes = new wxBoxSizer(wxVERTICAL);
    notes->Add(Label("&Note:"), 0, wxBOTTOM, 2);
    notes->Add(new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, FromDIP(wxSize(160, 70)),
                              wxTE_MULTILINE),
               1, wxEXPAND);
    lower->Add(notes, 1, wxEXPAND | wxRIGHT, 6);
    auto* foto = new wxBoxSizer(wxVERTICAL);
    foto->Add(Label("Foto:"), 0, wxBOTTOM, 2);
    m_pFoto = new CFotoWnd(this, IDC_STATIC_FOTO, wxDefaultPosition, FromDIP(wxSize(110, 80)));
    m_pFoto->SetMinSize(FromDIP(wxSize(110, 80)));
    foto->Add(m_pFoto, 0);
    lower->Add(foto, 0);
    dati->Add(lower, 1, wxEXPAND | wxALL, 4);
    right->Add(dati, 0, wxEXPAND);
    main->Add(right, 1, wxEXPAND);
    EndLayout(main);

    // Typing in the article part redraws the bar code at once. The other two parts are filled with
    // ChangeValue, which raises no event.
    for (int id : {IDC_EDIT_CODART})
        Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowBarCode(); }, id);
    Bind(wxEVT_CHECKLISTBOX, &CSecondArt::OnChkChangeListVarianti, this, IDC_LIST_VARIANTI);
    Bind(wxEVT_CHECKLISTBOX, &CSecondArt::OnChkChangeListValori, this, IDC_LIST_VALORI);
    Bind(wxEVT_LISTBOX, &CSecondArt::OnLbnSelchangeListVarianti, this, IDC_LIST_VARIANTI);
    Bind(wxEVT_LISTBOX, &CSecondArt::OnLbnSelchangeListVarart, this, IDC_LIST_VARART);
    Bind(wxEVT_TOOL, &CSecondArt::OnAddVariante, this, ID_ADD_VARIANTE);
    Bind(wxEVT_TOOL, &CSecondArt::OnDeleteVariante, this, ID_DELETE_VARIANTE);
    Bind(wxEVT_TOOL, &CSecondArt::OnGestVarianti, this, ID_GEST_VARIANTI);
    Bind(wxEVT_MENU, &CSecondArt::OnHelp, this, ID_HELP);
    // These keys reach the handlers whether or not the matching button is enabled, so
    // OnAddVariante and OnDeleteVariante test for an empty choice and a missing selection
    // themselves.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F1, ID_HELP},
        {wxACCEL_NORMAL, WXK_INSERT, ID_ADD_VARIANTE},
        {wxACCEL_CTRL, WXK_DELETE, ID_DELETE_VARIANTE},
        {wxACCEL_CTRL, 'W', ID_GEST_VARIANTI},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

wxString CSecondArt::ToolTipText(int id) const
{
    switch (id) {
    case ID_ADD_VARIANTE: return "Inserisci variante (Ins)";
    case ID_DELETE_VARIANTE: return "Elimina variante (Ctrl+Canc)";
    case ID_GEST_VARIANTI: return "Visualizza varianti (Ctrl+W)";
    default: return wxString();
    }
}

// The groups come first because ResetChoices builds m_mapScelte from their list. The guard is
// raised before the selection handlers are used, since they return at once while it is down; they
// are called by hand because SetSelection raises no event.
void CSecondArt::OnInitDialog()
{
    shvw::CWaitCursor wait;
    FillGroups();
    m_bGuard = false;
    FillVariants();
    m_bGuard = true;
    ResetChoices();
    if (!m_lbVarArt->IsEmpty()) {
        m_lbVarArt->SetSelection(0);
        wxCommandEvent none;
        OnLbnSelchangeListVarart(none);
    }
    SetCheckListBoxExtent(m_lbVarianti);
    SetListBoxExtent(m_lbVarArt);
}

// In a wizard the page offers Back and Next. The message is posted, so it is handled from the
// queue and not in the middle of the activation.
BOOL CSecondArt::OnSetActive()
{
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

// Groups and values share the table Varianti: a row with IDParent 0 is a group, a row whose
// IDParent is a group's key is one of its values. Columns count from 1, so GetValue 4 is
// IDVariante. Clearing the list also drops the ticks, which OnGestVarianti restores.
void CSecondArt::FillGroups()
{
    m_lbVarianti->Clear();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDDitta = ? AND "
                        L"IDParent = ? ORDER BY Descrizione",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::wstring descrizione;
        LONG id = 0;
        query.GetValue(1, descrizione);
        query.GetValue(4, id);
        SetComboItemData(m_lbVarianti, m_lbVarianti->Append(descrizione), id);
    }
}

// A variant without a description is left out, as the list would have no text for it. With no
// article set the list stays empty.
void CSecondArt::FillVariants()
{
    m_lbVarArt->Clear();
    if (!m_pArticoli)
        return;
    ANAGRAFICHE::CVarArtSet set;
    set.m_IDArticoloParam = m_pArticoli->m_IDArticolo;
    if (set.OpenRowset(m_session) != S_OK)
        return;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
            SetComboItemData(m_lbVarArt, m_lbVarArt->Append(shvw::Text(set.m_Descrizione)), set.m_IDVarArt);
}

// Every group back to no choice, the first group's values shown.
void CSecondArt::ResetChoices()
{
    // Enters a 0 for each group listed. The group boxes are not unticked here: both callers have
    // just run FillGroups, whose new entries start unticked.
    m_mapScelte.clear();
    for (unsigned i = 0; i < m_lbVarianti->GetCount(); ++i)
        m_mapScelte[ItemData(m_lbVarianti, static_cast<int>(i))] = 0;
    m_lbValori->Clear();
    if (!m_lbVarianti->IsEmpty()) {
        m_lbVarianti->SetSelection(0);
        wxCommandEvent none;
        OnLbnSelchangeListVarianti(none);
    }
    UpdateAddButton();
}

LONG CSecondArt::GroupChoice(LONG group) const
{
    const auto it = m_mapScelte.find(group);
    return it == m_mapScelte.end() ? 0 : it->second;
}

// Shows the values of the selected group and ticks the remembered one, along with the group's own
// box. The value list holds one group at a time, so the map, not the ticks, is what keeps the
// choices of the other groups.
void CSecondArt::OnLbnSelchangeListVarianti(wxCommandEvent&)
{
    if (!m_bGuard)
        return;
    m_bGuard = false;
    m_lbValori->Clear();
    const int sel = m_lbVarianti->GetSelection();
    if (sel != wxNOT_FOUND) {
        const LONG group = ItemData(m_lbVarianti, sel);
        const LONG choice = GroupChoice(group);
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session,
                            L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDParent = ? AND "
                            L"IDVariante > ? ORDER BY Descrizione",
                            {group, LONG(0)}) == S_OK)
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
                std::wstring descrizione;
                LONG id = 0;
                query.GetValue(1, descrizione);
                query.GetValue(4, id);
                const int at = m_lbValori->Append(descrizione);
                SetComboItemData(m_lbValori, static_cast<unsigned>(at), id);
                if (choice != 0 && id == choice) {
                    m_lbValori->Check(static_cast<unsigned>(at));
                    m_lbVarianti->Check(static_cast<unsigned>(sel));
                }
            }
    }
    m_bGuard = true;
    SetCheckListBoxExtent(m_lbValori);
}

// Ticking a group chooses its first value by description: with values Blu (12) and Rosso (11) the
// choice becomes 12. Unticking, or a group without values, records 0. The map is set before
// OnLbnSelchangeListVarianti runs, because that handler reads it to place the tick.
void CSecondArt::OnChkChangeListVarianti(wxCommandEvent& event)
{
    if (!m_bGuard)
        return;
    // Ticking a group's box picks the group as well.
    if (event.GetInt() >= 0 && event.GetInt() < static_cast<int>(m_lbVarianti->GetCount()))
        m_lbVarianti->SetSelection(event.GetInt());
    const int sel = m_lbVarianti->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    const LONG group = ItemData(m_lbVarianti, sel);
    LONG choice = 0;
    if (m_lbVarianti->IsChecked(static_cast<unsigned>(sel))) {
        shvw::CBoundQuery query;
        if (shvw::OpenBound(query, m_session,
                            L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDParent = ? AND "
                            L"IDVariante > ? ORDER BY Descrizione",
                            {group, LONG(0)}) == S_OK &&
            query.MoveFirst() == S_OK)
            query.GetValue(4, choice);
    }
    m_mapScelte[group] = choice;
    wxCommandEvent none;
    OnLbnSelchangeListVarianti(none);
    UpdateAddButton();
}

// Keeps one value per group. If 11 was chosen and 12 is ticked, the box of 11 is cleared and the
// map gets 12; the earlier choice has to be read before the map is overwritten. Unticking the
// value records 0 and clears the group's box as well.
void CSecondArt::OnChkChangeListValori(wxCommandEvent& event)
{
    if (!m_bGuard)
        return;
    m_bGuard = false;
    if (event.GetInt() >= 0 && event.GetInt() < static_cast<int>(m_lbValori->GetCount()))
        m_lbValori->SetSelection(event.GetInt());
    const int group = m_lbVarianti->GetSelection();
    const int value = m_lbValori->GetSelection();
    if (group != wxNOT_FOUND && value != wxNOT_FOUND) {
        const LONG groupId = ItemData(m_lbVarianti, group);
        if (m_lbValori->IsChecked(static_cast<unsigned>(value))) {
            const LONG previous = GroupChoice(groupId);
            for (unsigned i = 0; i < m_lbValori->GetCount(); ++i)
                if (static_cast<int>(i) != value && previous != 0 && ItemData(m_lbValori, static_cast<int>(i)) == previous)
                    m_lbValori->Check(i, false);
            m_mapScelte[groupId] = ItemData(m_lbValori, value);
            m_lbVarianti->Check(static_cast<unsigned>(group));
        } else {
            m_mapScelte[groupId] = 0;
            m_lbVarianti->Check(static_cast<unsigned>(group), false);
        }
    }
    UpdateAddButton();
    m_bGuard = true;
}

void CSecondArt::UpdateAddButton()
{
    bool any = false;
    for (const auto& [group, choice] : m_mapScelte)
        any = any || choice != 0;
    m_pToolBar->EnableTool(ID_ADD_VARIANTE, any);
}

// On success m_pVarArt stands on the variant's record and the caller has to reset it when done; on
// failure it is null. While it is set, UpdateData reaches the record through DoDataExchange.
bool CSecondArt::OpenVarArt(LONG id)
{
    m_pVarArt = std::make_unique<ANAGRAFICHE::CVarArtSet>();
    m_pVarArt->m_IDArticoloParam = id; // the one marker of the statement by key
    if (m_pVarArt->OpenRowset(m_session, kVarArtById) == S_OK && m_pVarArt->MoveFirst() == S_OK)
        return true;
    m_pVarArt.reset();
    return false;
}

// Opens the held variant's record afresh, lets UpdateData copy the fields over it and writes it.
// True also means there was nothing to store; false means the fields were refused or the write did
// not go through. The record is released in both cases.
bool CSecondArt::StoreHeld()
{
    if (m_IDVarArt <= 0 || !OpenVarArt(m_IDVarArt))
        return true; // none held, or deleted meanwhile
    bool stored = false;
    if (UpdateData(true)) {
        // Through the save loop: another workstation's hold offers Riprova with the page kept.
        stored = shvw::WriteStep(m_session, this, [&] {
                     const HRESULT hr = m_pVarArt->SetData(1);
                     return FAILED(hr) ? hr : S_OK;
                 }) == shvw::StepOutcome::Written;
    } else {
        AfxMessageBox("Impossibile salvare i dati!");
    }
    m_pVarArt.reset();
    return stored;
}

// FALSE, for a variant that could not be stored, keeps the sheet on this page so that the input is
// not lost.
BOOL CSecondArt::OnKillActive()
{
    return StoreHeld();
}

// The first two bar code parts come from the article, not from the variant's record, so
// DoDataExchange does not cover them. They must be in place before UpdateData(false), which ends
// in ShowBarCode and reads all three parts.
void CSecondArt::LoadHeld()
{
    if (!OpenVarArt(m_IDVarArt))
        return;
    m_bGuard = false;
    const bool nat = m_pArticoli && m_pArticoli->m_CodNatStatus == DBSTATUS_S_OK;
    const bool ind = m_pArticoli && m_pArticoli->m_CodIndicodStatus == DBSTATUS_S_OK;
    static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODNAZ))->ChangeValue(nat ? shvw::Text(m_pArticoli->m_CodNat) : wxString());
    static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_CODIND))
        ->ChangeValue(ind ? shvw::Text(m_pArticoli->m_CodIndicod) : wxString());
    m_bGuard = true;
    UpdateData(false);
    m_pVarArt.reset();
}

// Does nothing unless StoreHeld or LoadHeld has a record open, so an UpdateData from elsewhere
// leaves the fields alone.
void CSecondArt::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pVarArt)
        return;
    auto& v = *m_pVarArt;
    m_bGuard = false;
    // Raises the guard on each way out, an exception included; it ends as true whatever it was
    // before.
    struct GuardOn {
        bool& guard;
        ~GuardOn() { guard = true; }
    } guardOn{m_bGuard};
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, v.m_Codice, v.m_CodiceLength, v.m_CodiceStatus, 10, 1, 0);
    DDX_OleDBCurrency(pDX, IDC_EDIT_PREZZO, v.m_Prezzo, v.m_PrezzoStatus, 1);
    DDX_OleDBText(pDX, IDC_EDIT_CODART, v.m_CodArt, v.m_CodArtLength, v.m_CodArtStatus, 5, 1, 0);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTES, v.m_Notes, v.m_NotesLength, v.m_NotesStatus, 150000);
    DDX_OleDBFoto(pDX, IDC_STATIC_FOTO, v.m_Foto, v.m_FotoLength, v.m_FotoStatus);
    if (!pDX->m_bSaveAndValidate)
        ShowBarCode();
}

void CSecondArt::ShowBarCode()
{
    auto text = [this](int id) { return static_cast<wxTextCtrl*>(FindWindow(id))->GetValue(); };
    if (const auto digits = articles::BarCodeDigits(text(IDC_EDIT_CODNAZ), text(IDC_EDIT_CODIND), text(IDC_EDIT_CODART)))
        m_pBarCode->SetCodix(*digits);
    m_pBarCode->Refresh();
}

void CSecondArt::OnLbnSelchangeListVarart(wxCommandEvent&)
{
    const int sel = m_lbVarArt->GetSelection();
    if (!m_bGuard || sel == wxNOT_FOUND)
        return;
    m_pToolBar->EnableTool(ID_DELETE_VARIANTE, true);
    // Must run before m_IDVarArt changes: it writes the fields under the key still held, and after
    // the change the old text would land in the newly selected variant.
    StoreHeld();
    m_IDVarArt = ItemData(m_lbVarArt, sel);
    LoadHeld();
}

// Collects the group name and value name of each ticked group with a choice, has
// VariantDescription make one text of them and inserts a VarArt record that starts with the
// article's codes and price. Ticks and choices are cleared before the duplicate test, so a refused
// variant has to be chosen anew.
void CSecondArt::OnAddVariante(wxCommandEvent&)
{
    if (!m_pArticoli)
        return;
    m_bGuard = false;
    std::vector<std::pair<wxString, wxString>> choices;
    for (unsigned i = 0; i < m_lbVarianti->GetCount(); ++i) {
        if (!m_lbVarianti->IsChecked(i))
            continue;
        const LONG group = ItemData(m_lbVarianti, static_cast<int>(i));
        const LONG choice = GroupChoice(group);
        if (choice != 0) {
            // The value's name is read by key because m_lbValori shows the values of the selected
            // group alone.
            shvw::CBoundQuery query;
            std::wstring value;
            if (shvw::OpenBound(query, m_session,
                                L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDDitta = ? "
                                L"AND IDVariante = ?",
                                {static_cast<LONG>(m_nIDDitta), choice}) == S_OK &&
                query.MoveFirst() == S_OK)
                query.GetValue(1, value);
            choices.emplace_back(m_lbVarianti->GetString(i), value);
        }
        m_lbVarianti->Check(i, false);
        m_mapScelte[group] = 0;
    }
    for (unsigned i = 0; i < m_lbValori->GetCount(); ++i)
        m_lbValori->Check(i, false);
    UpdateAddButton();
    m_bGuard = true;
    if (choices.empty())
        return; // nothing chosen: the key works while the button is disabled
    const wxString description = articles::VariantDescription(choices);
    // Two variants count as the same when their descriptions are equal. This relies on the choices
    // having been collected in list order, so that the same values give the same text.
    for (unsigned i = 0; i < m_lbVarArt->GetCount(); ++i)
        if (m_lbVarArt->GetString(i) == description) {
            AfxMessageBox("Variante già inserita!");
            return;
        }
    // Has to come before the copy into m_Descrizione below, which takes the whole text and its
    // ending zero without a length test of its own.
    if (description.length() > articles::kVariantDescriptionMax) {
        AfxMessageBox("Impossibile salvare i dati!");
        return;
    }

    // Through the save loop: another workstation's hold offers Riprova, the choices kept.
    LONG added = 0;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        ANAGRAFICHE::CVarArtSet set;
        // No article has key 0, so this opens a rowset without rows, used for the insert alone.
        set.m_IDArticoloParam = 0;
        HRESULT hr = set.OpenRowset(m_session);
        if (hr == S_OK) {
            const auto& a = *m_pArticoli;
            set.ClearRecord();
            set.m_IDArticolo = a.m_IDArticolo;
            set.m_IDArticoloStatus = DBSTATUS_S_OK;
            std::copy(std::begin(a.m_Codice), std::end(a.m_Codice), std::begin(set.m_Codice));
            set.m_CodiceLength = a.m_CodiceLength;
            set.m_CodiceStatus = a.m_CodiceStatus;
            std::copy(std::begin(a.m_CodArt), std::end(a.m_CodArt), std::begin(set.m_CodArt));
            set.m_CodArtLength = a.m_CodArtLength;
            // Reading the article can leave other statuses than these two; anything but a good
            // value goes in as NULL. The price is treated alike.
            set.m_CodArtStatus = a.m_CodArtStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            const std::wstring text = description.ToStdWstring();
            std::copy(text.begin(), text.end(), set.m_Descrizione);
            set.m_Descrizione[text.size()] = 0;
            // Length in bytes without the ending zero: 5 characters give 5 * sizeof(wchar_t),
            // which is 10 where wchar_t has 2 bytes.
            set.m_DescrizioneLength = text.size() * sizeof(wchar_t);
            set.m_DescrizioneStatus = DBSTATUS_S_OK;
            set.m_FotoStatus = DBSTATUS_S_ISNULL;
            set.m_NotesStatus = DBSTATUS_S_ISNULL;
            set.m_Prezzo = a.m_Prezzo;
            set.m_PrezzoStatus = a.m_PrezzoStatus == DBSTATUS_S_OK ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            hr = set.Insert(1);
            if (hr == S_OK)
                hr = set.GetData(0);
        }
        added = set.m_IDVarArt;
        // A success code other than S_OK would mean the new key was not read back, so it becomes
        // E_FAIL and the variant is not listed.
        return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
    });
    if (outcome != shvw::StepOutcome::Written)
        return;
    // The new entry is selected where the sorted list put it and loaded through the selection
    // handler, which first stores the variant held until now.
    const int at = m_lbVarArt->Append(description);
    SetComboItemData(m_lbVarArt, static_cast<unsigned>(at), added);
    SetListBoxExtent(m_lbVarArt);
    m_lbVarArt->SetSelection(at);
    wxCommandEvent none;
    OnLbnSelchangeListVarart(none);
}

// Asks the four document queries first and names the first kind of document that uses the variant;
// a query that fails also ends the deletion. The user is asked after these checks, and the list
// changes once the record is gone.
void CSecondArt::OnDeleteVariante(wxCommandEvent&)
{
    const int sel = m_lbVarArt->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    shvw::CWaitCursor wait;
    const LONG id = ItemData(m_lbVarArt, sel);
    static const struct {
        const wchar_t* sql;
        const wchar_t* message;
    } uses[] = {
        {L"SELECT Bolle.IDBolla FROM Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = SottoBolle.IDBolla "
         L"WHERE SottoBolle.IDVariante = ?",
         L"Impossibile eliminare la variante in quanto usata nei d.d.t. Eliminare tutte le registrazioni e riprovare!"},
        {L"SELECT Fatture.IDFattura FROM Fatture LEFT JOIN SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura "
         L"WHERE SottoFatture.IDVariante = ?",
         L"Impossibile eliminare la variante in quanto usata nelle fatture. Eliminare tutte le registrazioni e "
         L"riprovare!"},
        {L"SELECT Ordini.IDOrdine FROM Ordini LEFT JOIN SottoOrdini ON Ordini.IDOrdine = SottoOrdini.IDOrdine "
         L"WHERE SottoOrdini.IDVariante = ?",
         L"Impossibile eliminare la variante in quanto usata negli ordini. Eliminare tutte le registrazioni e riprovare!"},
        {L"SELECT Operazioni.IDOperazione FROM Operazioni LEFT JOIN ArtOpe ON Operazioni.IDOperazione = "
         L"ArtOpe.IDOperazione WHERE ArtOpe.IDVariante = ?",
         L"Impossibile eliminare la variante in quanto usata nei lavori od operazioni. Eliminare tutte le "
         L"registrazioni e riprovare!"},
    };
    for (const auto& use : uses) {
        shvw::CBoundQuery query;
        const HRESULT hr = shvw::OpenBound(query, m_session, use.sql, {id});
        if (hr != S_OK) {
            GetOleError(hr);
            return;
        }
        if (query.MoveFirst() == S_OK) {
            AfxMessageBox(use.message);
            return;
        }
    }
    if (AfxMessageBox("Eliminare la variante selezionata?", MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        const HRESULT hr = shvw::ExecuteBound(m_session, L"DELETE FROM VarArt WHERE IDVarArt = ?", {id});
        return FAILED(hr) ? hr : S_OK;
    });
    if (outcome != shvw::StepOutcome::Written)
        return;
    m_lbVarArt->Delete(static_cast<unsigned>(sel));
    if (id == m_IDVarArt)
        m_IDVarArt = 0; // nothing left to store
    // After deleting row 3, row 2 is selected and loaded; after row 0 nothing is selected, and the
    // button is off until a variant is picked.
    if (sel > 0) {
        m_lbVarArt->SetSelection(sel - 1);
        wxCommandEvent none;
        OnLbnSelchangeListVarart(none);
    } else {
        m_lbVarArt->SetSelection(wxNOT_FOUND);
        m_pToolBar->EnableTool(ID_DELETE_VARIANTE, false);
    }
}

void CSecondArt::OnGestVarianti(wxCommandEvent&)
{
    // The selected group is kept by key, since its position can change when the dialog has added,
    // renamed or removed groups.
    const LONG remembered = ItemData(m_lbVarianti, m_lbVarianti->GetSelection());
    CVariantiDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = m_nIDDitta;
    dialog.m_nIDVariante = remembered;
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_lbValori->Clear();
    FillGroups();
    m_bGuard = false;
    for (unsigned i = 0; i < m_lbVarianti->GetCount(); ++i) {
        const LONG group = ItemData(m_lbVarianti, static_cast<int>(i));
        // FillGroups has dropped the ticks, so they are put back from the map. try_emplace leaves
        // a choice already there and enters 0 for a group new to the map.
        const LONG choice = m_mapScelte.try_emplace(group, 0).first->second;
        if (choice != 0)
            m_lbVarianti->Check(i);
        if (group == remembered)
            m_lbVarianti->SetSelection(static_cast<int>(i));
    }
    m_bGuard = true;
    wxCommandEvent none;
    OnLbnSelchangeListVarianti(none);
    SetCheckListBoxExtent(m_lbVarianti);
    UpdateAddButton();
}

void CSecondArt::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(kArticlesHelpMovie);
}

// With wParam 1 the held variant is stored; with another value the lists and fields are rebuilt
// for the article now in m_pArticoli. An lParam of 0 or less is ignored in both cases.
LRESULT CSecondArt::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    if (wParam == 1) {
        StoreHeld();
        return 0;
    }
    FillGroups();
    m_bGuard = false;
    FillVariants();
    m_bGuard = true;
    ResetChoices();
    // Set directly instead of through OnLbnSelchangeListVarart, which would first store the fields
    // into the variant held before.
    m_IDVarArt = m_lbVarArt->IsEmpty() ? 0 : ItemData(m_lbVarArt, 0);
    if (!m_lbVarArt->IsEmpty())
        m_lbVarArt->SetSelection(0);
    SetCheckListBoxExtent(m_lbVarianti);
    SetListBoxExtent(m_lbVarArt);
    // OpenVarArt serves here as a test that the record exists; LoadHeld opens it again itself,
    // hence the reset.
    if (m_IDVarArt > 0 && OpenVarArt(m_IDVarArt)) {
        m_pVarArt.reset();
        LoadHeld();
        m_pToolBar->EnableTool(ID_DELETE_VARIANTE, true);
    } else {
        // With no variant to show the fields are emptied through ChangeValue, which raises no
        // event, so ShowBarCode is called by hand.
        for (int id : {IDC_EDIT_CODNAZ, IDC_EDIT_CODIND, IDC_EDIT_CODICE, IDC_EDIT_CODART, IDC_EDIT_NOTES})
            static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString());
        static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PREZZO))->ChangeValue("€. 0,00");
        m_pFoto->ClearPhoto();
        ShowBarCode();
        m_pToolBar->EnableTool(ID_DELETE_VARIANTE, false);
    }
    return 0;
}
