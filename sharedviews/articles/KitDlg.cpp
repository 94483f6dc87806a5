/*
 * Maintains the components of one kit article. List rows carry ArtInKit keys; selecting one runs
 * ShowRow, which reads the record and passes article, variant and unit to SetArticolo, the method
 * that brings the fields in line with a component. The drop-down, the code look-up, the search and
 * the article card end in SetArticolo too, and OnAddArt inserts what it left there. m_bHandlers is
 * lowered while code changes the controls, so that such changes are not taken for the user's.
 * m_bArtFilled tells whether the combo box has one rewritten entry or the full list.
 */
#include "articles/KitDlg.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "ViewProtocol.h"
#include "articles/ArticleImages.h"
#include "articles/FindArtDlg.h"
#include "data/ArtInKitSet.h"
#include "data/ArticoliSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"
#include "framework/BoundQuery.h"
#include "tables/CausaleEditor.h"
#include "tables/RecordText.h"
#include "ui/EditStyle.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

const wchar_t kRowSql[] = L"SELECT IDArticolo, IDArtInKit, IDKit, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDArtInKit = ?";
const wchar_t kVariantSql[] =
    L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt WHERE IDVarArt = ?";
// The look-up of a typed code among the company's articles and their variants, the kit left out.
const wchar_t kLookupSql[] =
    L"SELECT Articoli.IDArticolo, VarArt.IDVarArt FROM Articoli LEFT JOIN VarArt "
    L"ON Articoli.IDArticolo = VarArt.IDArticolo "
    L"WHERE Articoli.IDDitta = ? AND Articoli.IDArticolo <> ? "
    L"AND (Articoli.Codice LIKE ? ESCAPE '\\' OR VarArt.Codice LIKE ? ESCAPE '\\') "
    L"ORDER BY Articoli.Codice, VarArt.Codice";
// The documents that make a kit read-only once they use it.
const wchar_t* const kUseSql[] = {L"SELECT IDArticolo FROM SottoBolle WHERE IDArticolo = ?",
                                  L"SELECT IDArticolo FROM SottoFatture WHERE IDArticolo = ?",
                                  L"SELECT IDArticolo FROM ArtOpe WHERE IDArticolo = ?"};
constexpr short kTipoKit = 5;

// False covers a failed query and an empty result alike: MoveFirst on an empty rowset returns a
// success code other than S_OK, which a SUCCEEDED test would let through.
bool ReadArticle(db::CSession& session, LONG idDitta, LONG idArticolo, ANAGRAFICHE::CArticoliSet& art)
{
    art.m_IDDittaParam = idDitta;
    art.m_IDArticoloParam = idArticolo;
    return art.Open(session) == S_OK && art.MoveFirst() == S_OK;
}

bool ReadKitRow(db::CSession& session, LONG idArtInKit, ANAGRAFICHE::CArtInKitSet& row)
{
    row.m_IDKitParam = idArtInKit; // the one marker of the row's query
    return row.Open(session, kRowSql) == S_OK && row.MoveFirst() == S_OK;
}

// A column's value counts only when its status is DBSTATUS_S_OK. For NULL this gives 0, which the
// dialog uses for no article, no variant and no unit.
LONG ValueOr0(LONG value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? value : 0;
}

} // namespace

// CreateControls has to run before the Bind calls on the member pointers, since it creates those
// controls. The data waits for wxEVT_INIT_DIALOG, when the caller has set session, company and
// kit.
CKitDlg::CKitDlg(wxWindow* parent) : CTableDialog(parent, IDD, L"Gestione Kit", IDC_AIUTO, kHelpMovie)
{
    m_bShadeSorted = false;
    m_nMinStoredWidth = 0; // the widths are kept as they are
    m_bArmed = false;      // a selection shows its row at once, not after a pause
    CreateControls();
    CreateAccelerators({{wxACCEL_CTRL, WXK_INSERT, ID_ADDART},
                        {wxACCEL_CTRL, WXK_DELETE, ID_DELART},
                        {wxACCEL_CTRL, 'A', ID_VIEWART},
                        {wxACCEL_CTRL, 'L', ID_FINDART}},
                       false);
    m_lookupTimer.SetOwner(this, ID_TIMER_LOOKUP);
    Bind(wxEVT_TIMER, &CKitDlg::OnTimer, this, ID_TIMER_LOOKUP);
    Bind(wxEVT_INIT_DIALOG, &CKitDlg::OnInitDialog, this);
    Bind(wxEVT_LVN_ITEMCHANGED, [this](CListItemChangeEvent& e) { OnLvnItemchangedListKit(e); }, IDC_LIST_KIT);
    m_pArticoli->Bind(wxEVT_COMBOBOX_DROPDOWN, &CKitDlg::OnCbnDropdownComboboxexArticolo, this);
    m_pArticoli->Bind(wxEVT_COMBOBOX, &CKitDlg::OnCbnSelendokComboboxexArticolo, this);
    m_pCodice->Bind(wxEVT_TEXT, &CKitDlg::OnEnChangeEditArticolo, this);
    m_pQuantita->Bind(wxEVT_TEXT, &CKitDlg::OnEnChangeEditQuantita, this);
    m_pUnita->Bind(wxEVT_CHOICE, &CKitDlg::OnCbnSelendokComboUm, this);
    TrackErasingKeys(m_pCodice, m_bErasing);
}

// The image lists belong to unique_ptr members, destroyed right after this body, while the child
// windows live until the base class destructor. Detaching the lists keeps the controls from
// pointing to freed images.
CKitDlg::~CKitDlg()
{
    m_lookupTimer.Stop();
    // The controls go before the images they draw with.
    m_pArticoli->SetImageList(nullptr);
    m_pList->SetImageList(nullptr, LVSIL_SMALL);
}

void CKitDlg::EndModal(int retCode)
{
    SaveWidths();
    CTableDialog::EndModal(retCode);
}

void CKitDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    CreateList(IDC_LIST_KIT, wxSize(460, 190), false,
               {{L"Articolo/Variante", "ColKit0", 250}, {L"Un.Mis.", "ColKit1", 100}, {L"Quantità", "ColKit2", 100}});
    m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    m_listImages = CreateArticleImages();
    m_pList->SetImageList(m_listImages.get(), LVSIL_SMALL);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar({{ID_ADDART, L"&Inserisci", TTI_INSERT, L"Inserisci Articolo (Ctrl+Ins)"},
                            {ID_DELART, L"&Rimuovi", TTI_DELETE, L"Elimina Articolo (Ctrl+Canc)"}}),
             0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    m_pToolBar->EnableTool(ID_ADDART, false);
    m_pToolBar->EnableTool(ID_DELART, false);
    ToolBarCustomDraw(m_pToolBar, 1);

    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, L"A&rticolo:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* article = new wxBoxSizer(wxHORIZONTAL);
    m_pCodice = new wxTextCtrl(this, IDC_EDIT_ARTICOLO, wxString(), wxDefaultPosition, wxSize(110, -1));
    SetEditStyle(m_pCodice, ES_UPPERCASE);
    article->Add(m_pCodice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pArticoli = new CComboBoxExExt(this, IDC_COMBOBOXEX_ARTICOLO, wxDefaultPosition, wxSize(220, -1));
    m_comboImages = CreateArticleImages();
    m_pArticoli->SetImageList(m_comboImages.get());
    m_pToolArt = CreateFieldToolBar(this, IDC_TOOLBAR_ART,
                                    {{ID_VIEWART, L"", TTI_TABLE, L"Visualizza Articolo (Ctrl+A)"},
                                     {ID_FINDART, L"", TTI_FIND, L"Cerca Articolo (Ctrl+K)"}});
    m_pToolArt->EnableTool(ID_VIEWART, false);
    ToolBarCustomDraw(m_pToolArt, 1);
    for (int id : {ID_VIEWART, ID_FINDART})
        Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, id);
    article->Add(PlaceBesideField(m_pArticoli, m_pToolArt), 1, wxALIGN_CENTER_VERTICAL);
    grid->Add(article, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_ANY, L"Un.di &Misura:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* amount = new wxBoxSizer(wxHORIZONTAL);
    m_pUnita = new wxChoice(this, IDC_COMBO_UM, wxDefaultPosition, wxSize(110, -1));
    amount->Add(m_pUnita, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    amount->Add(new wxStaticText(this, wxID_ANY, L"&Quantità:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pQuantita = new wxTextCtrl(this, IDC_EDIT_QUANTITA, wxString(), wxDefaultPosition, wxSize(110, -1));
    amount->Add(m_pQuantita, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(amount, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

// The order matters: the combo box needs its entry 0 before SetArticolo, which rewrites that entry
// until the full list is loaded, and m_mapUM must be read before SetArticolo can offer units.
void CKitDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    m_bHandlers = false;
    shvw::CWaitCursor wait;
    FillComponents();

    COMBOBOXEXITEM none;
    none.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    none.iItem = 0;
    none.pszText = L"<Nessuno>";
    none.iImage = none.iSelectedImage = AIM_ARTICLE;
    m_pArticoli->InsertItem(none);
    m_pArticoli->SetItemDataEx(0, 0, 0);
    m_pArticoli->SetSelection(0);

    LONG first = 0, firstUnit = 0;
    wxString firstText;
    const bool preset = PresetFirstArticle(first, firstUnit, firstText);
    ReadUnits();
    m_bReadOnly = IsKitUsed();

    if (m_pList->GetItemCount() > 0) {
        m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Called directly because OnLvnItemchangedListKit ignores the selection change while
        // m_bHandlers is false.
        ShowRow(0);
    } else if (preset) {
        // An empty kit opens with the company's first article proposed in the fields; nothing is
        // written until OnAddArt.
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT;
        item.iItem = 0;
        item.pszText = firstText;
        m_pArticoli->SetItem(item);
        m_pArticoli->SetItemDataEx(0, first, 0);
        SetArticolo(first, 0, firstUnit);
    }
    if (m_bReadOnly)
        SetTitle(L"Gestione Kit (Sola Lettura)");
    m_bHandlers = true;
}

// The keys are collected and the rowset closed before AddRow runs, because AddRow opens several
// rowsets of its own on the same session.
void CKitDlg::FillComponents()
{
    ANAGRAFICHE::CArtInKitSet set;
    set.m_IDKitParam = m_nIDKit;
    if (set.Open(m_session) != S_OK)
        return;
    std::vector<LONG> rows;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        rows.push_back(set.m_IDArtInKit);
    set.Close();
    for (LONG id : rows)
        AddRow(id);
}

// Looks at one row, the first by description: if that description is NULL or empty there is no
// proposal, even when later rows have one. GetValue counts columns from 1 in SELECT order, so 3 is
// Descrizione.
bool CKitDlg::PresetFirstArticle(LONG& idArticolo, LONG& idUMBase, wxString& descrizione)
{
    // The kit itself is no component of its own, here as everywhere else in the dialog.
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDArticolo, IDUMBase, Descrizione FROM Articoli WHERE IDDitta = ? AND IDArticolo <> ? "
                        L"ORDER BY Descrizione",
                        {m_nIDDitta, m_nIDKit}) != S_OK ||
        query.MoveFirst() != S_OK)
        return false;
    std::wstring text;
    if (query.GetValue(3, text) != DBSTATUS_S_OK || text.empty())
        return false;
    if (query.GetValue(1, idArticolo) != DBSTATUS_S_OK)
        idArticolo = 0;
    if (query.GetValue(2, idUMBase) != DBSTATUS_S_OK)
        idUMBase = 0;
    descrizione = wxString(text).Left(100);
    return idArticolo > 0;
}

void CKitDlg::ReadUnits()
{
    TABELLE::CUnMisSet set;
    // The member is named for a unit key, but this statement's one marker compares IDDitta, so it
    // takes the company.
    set.m_IDUMParam = m_nIDDitta;
    if (set.Open(m_session, L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDDitta = ?") != S_OK)
        return;
    // Units without a Sigla stay out of the map; SetUnitEntry then offers no entry for them.
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        if (set.m_SiglaStatus == DBSTATUS_S_OK)
            m_mapUM[set.m_IDUM] = GetTextColumn(set.m_Sigla, set.m_SiglaStatus);
    set.Close();
}

// Stops at the first query that finds the kit. The kit can be changed only when each query opens
// and comes back empty.
bool CKitDlg::IsKitUsed()
{
    for (const wchar_t* sql : kUseSql) {
        shvw::CBoundQuery query;
        // A check that cannot run keeps the kit from being changed.
        if (shvw::OpenBound(query, m_session, sql, {m_nIDKit}) != S_OK || query.MoveFirst() == S_OK)
            return true;
    }
    return false;
}

// Reads the record by key, then article, variant and unit, each with its own query. A record
// without a valid article gives -1; an article that cannot be read still gives a row, with empty
// text, which can be selected and removed.
int CKitDlg::AddRow(LONG idArtInKit)
{
    ANAGRAFICHE::CArtInKitSet row;
    if (!ReadKitRow(m_session, idArtInKit, row) || row.m_IDArticoloStatus != DBSTATUS_S_OK || row.m_IDArticolo < 1)
        return -1;
    int image = AIM_ARTICLE;
    wxString text;
    ANAGRAFICHE::CArticoliSet art;
    if (ReadArticle(m_session, m_nIDDitta, row.m_IDArticolo, art)) {
        const bool kit = art.m_TipoStatus == DBSTATUS_S_OK && art.m_Tipo == kTipoKit;
        // The image changes again once a variant's record is found. The text grows the same way:
        // article "Tavolo" with variant "Rosso" reads "Tavolo --> Rosso".
        image = kit ? AIM_KIT : AIM_ARTICLE;
        text = GetTextColumn(art.m_Descrizione, art.m_DescrizioneStatus);
        if (ValueOr0(row.m_IDVariante, row.m_IDVarianteStatus) > 0) {
            ANAGRAFICHE::CVarArtSet var;
            var.m_IDArticoloParam = row.m_IDVariante; // the one marker: the variant's key
            if (var.Open(m_session, kVariantSql) == S_OK && var.MoveFirst() == S_OK) {
                image = kit ? AIM_KIT_VARIANT : AIM_VARIANT;
                if (var.m_DescrizioneStatus == DBSTATUS_S_OK)
                    text += wxString::Format(L" --> %s", GetTextColumn(var.m_Descrizione, var.m_DescrizioneStatus));
            }
        }
    }
    const int index = m_pList->InsertItem(m_pList->GetItemCount(), text, image);
    // ShowRow and OnDelArt find the database record through this key, so each row added must carry
    // it.
    m_pList->SetItemData(index, idArtInKit);
    if (row.m_IDUMStatus == DBSTATUS_S_OK) {
        TABELLE::CUnMisSet unit;
        unit.m_IDUMParam = row.m_IDUM;
        if (unit.Open(m_session) == S_OK && unit.MoveFirst() == S_OK)
            m_pList->SetItemText(index, 1, GetTextColumn(unit.m_Sigla, unit.m_SiglaStatus));
    }
    m_pList->SetItemText(index, 2, FormatNumber(row.m_QtStatus == DBSTATUS_S_OK ? row.m_Qt : 0.0, 0));
    return index;
}

// Reads the record again instead of using the list text. If that fails, the component already held
// is shown again with its first unit. The quantity is set before SetArticolo, because SetArticolo
// empties that field when the article is 0.
void CKitDlg::ShowRow(int nRow)
{
    LONG unit = 0;
    ANAGRAFICHE::CArtInKitSet row;
    if (ReadKitRow(m_session, GetRowData(nRow), row)) {
        m_nIDArticolo = ValueOr0(row.m_IDArticolo, row.m_IDArticoloStatus);
        m_nIDVariante = ValueOr0(row.m_IDVariante, row.m_IDVarianteStatus);
        unit = ValueOr0(row.m_IDUM, row.m_IDUMStatus);
        CHandlersOff off(m_bHandlers);
        m_pQuantita->ChangeValue(FormatNumber(row.m_QtStatus == DBSTATUS_S_OK ? row.m_Qt : 0.0, 0));
    }
    SetArticolo(m_nIDArticolo, m_nIDVariante, unit);
}

// An id missing from m_mapUM removes the entry if there is one. Otherwise n is nEntry limited to
// the count: with one entry present, nEntry 1 appends; with two, it overwrites the second.
void CKitDlg::SetUnitEntry(unsigned nEntry, LONG id, LONG unit)
{
    const auto found = m_mapUM.find(id);
    if (found == m_mapUM.end()) {
        if (m_pUnita->GetCount() > nEntry)
            m_pUnita->Delete(nEntry);
        return;
    }
    const unsigned n = m_pUnita->GetCount() > nEntry ? nEntry : m_pUnita->GetCount();
    if (n < m_pUnita->GetCount())
        m_pUnita->SetString(n, found->second);
    else
        m_pUnita->Append(found->second);
    // The client data holds the unit key itself, not an address, so there is nothing to free;
    // SelectedUnit casts it back the same way.
    m_pUnita->SetClientData(n, reinterpret_cast<void*>(static_cast<wxIntPtr>(id)));
    if (id == unit)
        m_pUnita->SetSelection(static_cast<int>(n));
}

// The members change after GetArtInfo has succeeded, so they name what the fields show. For a
// valid article the quantity is left alone; for 0 the fields are emptied, the quantity included.
void CKitDlg::SetArticolo(LONG idArticolo, LONG idVariante, LONG unit)
{
    m_pToolArt->EnableTool(ID_VIEWART, idArticolo > 0);
    CHandlersOff off(m_bHandlers);
    // Cleared first so that a match in SetUnitEntry can be told from none: if neither unit is the
    // wanted one, entry 0 is selected at the end.
    m_pUnita->SetSelection(wxNOT_FOUND);
    if (idArticolo > 0) {
        wxString codice, codForn, descrizione;
        long base = 0, second = 0;
        float peso = 1;
        if (!GetArtInfo(&m_session, idArticolo, idVariante, codice, codForn, descrizione, base, second, peso))
            return; // the shown component stays
        SetUnitEntry(0, base, unit);
        // With base 4 and second 7 the list gets two entries. With both 4 it gets one, and a
        // second entry left by the article shown before is deleted.
        if (second != base)
            SetUnitEntry(1, second, unit);
        else if (m_pUnita->GetCount() > 1)
            m_pUnita->Delete(1);
        m_pCodice->ChangeValue(codice);
        m_nIDArticolo = idArticolo;
        m_nIDVariante = idVariante;
        // Until the first drop-down, entry 0 is rewritten for each component. Afterwards the entry
        // is searched by article and variant together, since variants share their article's key; a
        // pair not in the list leaves the selection as it was.
        if (!m_bArtFilled) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
            item.iItem = 0;
            item.pszText = descrizione;
            item.iImage = item.iSelectedImage = idVariante > 0 ? AIM_VARIANT : AIM_ARTICLE;
            m_pArticoli->SetItem(item);
            m_pArticoli->SetItemDataEx(0, idArticolo, idVariante);
            m_pArticoli->SetSelection(0);
            m_pArticoli->Refresh();
        } else {
            for (unsigned i = 0; i < m_pArticoli->GetCount(); ++i) {
                long art = 0, var = 0;
                m_pArticoli->GetItemDataEx(static_cast<int>(i), art, var);
                if (art == idArticolo && var == idVariante) {
                    m_pArticoli->SetSelection(static_cast<int>(i));
                    break;
                }
            }
        }
        if (m_pUnita->GetCount() > 0 && m_pUnita->GetSelection() == wxNOT_FOUND)
            m_pUnita->SetSelection(0);
        return;
    }
    if (m_bArtFilled) {
        m_pArticoli->SetSelection(wxNOT_FOUND);
    } else if (m_pArticoli->GetCount() > 0) {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT;
        item.iItem = 0;
        m_pArticoli->SetItem(item);
        m_pArticoli->SetItemDataEx(0, 0, 0);
        m_pArticoli->Refresh();
    }
    m_pUnita->Clear();
    m_pCodice->ChangeValue(wxString());
    m_pQuantita->ChangeValue(wxString());
    m_nIDArticolo = m_nIDVariante = 0;
}

LONG CKitDlg::SelectedUnit() const
{
    const int entry = m_pUnita->GetSelection();
    return entry == wxNOT_FOUND ? 0 : static_cast<LONG>(reinterpret_cast<wxIntPtr>(m_pUnita->GetClientData(entry)));
}

double CKitDlg::Quantity() const
{
    return ParseNumber(m_pQuantita->GetValue(), 0, 1);
}

double CKitDlg::ConvertQuantity(double q, float pesoSpec, bool toBaseUnit)
{
    if (pesoSpec <= 0)
        return q;
    return toBaseUnit ? q / pesoSpec : q * pesoSpec;
}

void CKitDlg::OnTool(int id)
{
    switch (id) {
    case ID_ADDART: OnAddArt(); break;
    case ID_DELART: OnDelArt(); break;
    case ID_VIEWART: OnViewArt(); break;
    case ID_FINDART: OnFindArt(); break;
    }
}

// The conditions are checked here whatever state the button is in; !(q > 0) also refuses a NaN,
// which q <= 0 would let pass. AddRow then builds the list row from the stored record, not from
// the fields.
void CKitDlg::OnAddArt()
{
    const double q = Quantity();
    if (m_bReadOnly || m_nIDArticolo <= 0 || m_pUnita->GetSelection() == wxNOT_FOUND || !(q > 0))
        return;
    LONG id = 0;
    if (Write([&] {
            ANAGRAFICHE::CArtInKitSet set;
            set.m_IDKitParam = 0; // an empty rowset to insert into
            HRESULT hr = set.OpenRowset(m_session);
            if (hr == S_OK) {
                set.m_IDArticolo = m_nIDArticolo;
                set.m_IDKit = m_nIDKit;
                set.m_IDVariante = m_nIDVariante;
                set.m_Qt = q;
                set.m_IDUM = SelectedUnit();
                set.m_IDArticoloStatus = set.m_IDKitStatus = set.m_IDVarianteStatus = set.m_QtStatus =
                    set.m_IDUMStatus = DBSTATUS_S_OK;
                hr = set.Insert(1);
            }
            if (hr == S_OK)
                hr = set.GetData(0);
            id = set.m_IDArtInKit;
            set.Close();
            // A success code other than S_OK means the new key was not read back, so it becomes
            // E_FAIL; real errors pass unchanged.
            return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
        }) != S_OK)
        return;
    const int row = AddRow(id);
    if (row < 0)
        return;
    // Otherwise selecting the new row would reach OnLvnItemchangedListKit and reload the component
    // the fields already show.
    CHandlersOff off(m_bHandlers);
    m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pList->EnsureVisible(row, false);
}

// The record is deleted before the list row, so a failed write leaves both. The fields keep the
// removed component, which OnAddArt can insert again.
void CKitDlg::OnDelArt()
{
    const int row = GetSelected();
    if (m_bReadOnly || row < 0)
        return;
    if (Write([&] {
            return shvw::ExecuteBound(m_session, L"DELETE FROM ArtInKit WHERE IDArtInKit = ?", {GetRowData(row)});
        }) != S_OK)
        return;
    CHandlersOff off(m_bHandlers);
    m_pList->DeleteItem(row);
}

wxWindow* CKitDlg::Frame() const
{
    return GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
}

// A result above 0 is taken as the article key to show; anything else changes nothing. ReplaceArt
// runs first because SetArticolo, with a filled combo box, just selects an entry that is already
// there.
void CKitDlg::OnViewArt()
{
    if (m_nIDArticolo <= 0)
        return;
    wxWindow* frame = Frame();
    const LRESULT r = frame ? SendMessage(frame, WM_RECORDOPEN, VIEW_KIND_ARTICOLI, m_nIDArticolo) : 0;
    if (r <= 0)
        return;
    if (m_bArtFilled)
        ReplaceArt(m_pArticoli, &m_session, static_cast<long>(r), 0);
    SetArticolo(static_cast<LONG>(r), m_nIDVariante, 0);
}

void CKitDlg::OnFindArt()
{
    CFindArtDlg find;
    find.m_session = m_session;
    find.m_nIDDitta = m_nIDDitta;
    if (find.DoModal() != wxID_OK)
        return;
    bool found = false;
    // Takes the first hit that is neither the kit nor the component already shown. With kit 5,
    // article 7 shown and hits 5, 7 and 9 (no variants), 9 is taken; with 5 and 7 alone the
    // message appears.
    for (std::size_t i = 0; i < find.m_arIDArticolo.size() && i < find.m_arIDVarArt.size(); ++i) {
        const LONG art = find.m_arIDArticolo[i], var = find.m_arIDVarArt[i];
        if (art != m_nIDKit && (art != m_nIDArticolo || var != m_nIDVariante)) {
            SetArticolo(art, var, 0);
            found = true;
            break;
        }
    }
    if (!found)
        AfxMessageBox(L"Nessun articolo trovato in archivio con queste caratteristiche!", MB_OK | MB_ICONINFORMATION,
                      this);
    find.m_arIDArticolo.clear();
    find.m_arIDVarArt.clear();
    find.m_arIDFamArt.clear();
    find.m_arTipo.clear();
}

// Loads the articles at the first drop-down instead of at opening; later ones return at once.
// m_bArtFilled is set last, and from then on SetArticolo searches the list instead of rewriting
// entry 0.
void CKitDlg::OnCbnDropdownComboboxexArticolo(wxCommandEvent& event)
{
    event.Skip();
    if (m_bArtFilled)
        return;
    CHandlersOff off(m_bHandlers);
    if (m_pArticoli->GetCount() > 0)
        m_pArticoli->DeleteItemEx(0);
    int count = static_cast<int>(m_pArticoli->GetCount());
    FillAllArt(m_pArticoli, &count, m_nIDDitta, &m_session, 0, m_nIDArticolo, m_nIDVariante, m_nIDKit, false);
    SetComboExDropWidth(m_pArticoli);
    if (m_pArticoli->GetSelection() == wxNOT_FOUND && m_pArticoli->GetCount() > 0)
        m_pArticoli->SetSelection(0);
    m_bArtFilled = true;
}

void CKitDlg::OnCbnSelendokComboboxexArticolo(wxCommandEvent&)
{
    const int entry = m_pArticoli->GetSelection();
    if (!m_bArtFilled || entry == wxNOT_FOUND)
        return;
    long art = 0, var = 0;
    m_pArticoli->GetItemDataEx(entry, art, var);
    if (art != m_nIDArticolo || var != m_nIDVariante)
        SetArticolo(art, var, 0);
}

// Each change restarts the wait, so keys at 0, 60 and 120 ms give one look-up at about 220 ms.
// Erasing cancels a waiting look-up; otherwise the completed code would come back while the user
// deletes it.
void CKitDlg::OnEnChangeEditArticolo(wxCommandEvent&)
{
    m_lookupTimer.Stop();
    if (m_bHandlers && !m_bErasing)
        m_lookupTimer.StartOnce(kLookupMs);
}

void CKitDlg::OnTimer(wxTimerEvent& event)
{
    RunCodeLookup();
    event.Skip();
}

// Article codes and variant codes are both matched, and the first row in code order wins. The LEFT
// JOIN keeps articles without variants, whose NULL IDVarArt becomes 0. Without a match both keys
// stay 0 and SetArticolo empties the fields.
void CKitDlg::RunCodeLookup()
{
    m_lookupTimer.Stop();
    const std::wstring typed = m_pCodice->GetValue().ToStdWstring();
    const std::wstring pattern = shvw::LikePattern(typed);
    LONG art = 0, var = 0;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, kLookupSql, {m_nIDDitta, m_nIDKit, pattern, pattern}) == S_OK &&
        query.MoveFirst() == S_OK) {
        if (query.GetValue(1, art) != DBSTATUS_S_OK)
            art = 0;
        if (query.GetValue(2, var) != DBSTATUS_S_OK)
            var = 0;
    }
    query.Close();
    SetArticolo(art, var, 0);
    // Completion in place: after typing AB and finding AB120 the selection covers positions 2 to
    // 5, so the next key replaces the added 120.
    m_pCodice->SetSelection(static_cast<long>(typed.size()), m_pCodice->GetLastPosition());
}

void CKitDlg::OnEnChangeEditQuantita(wxCommandEvent&)
{
    if (!m_bHandlers)
        return;
    const double q = Quantity();
    if (q > 0 && !m_bReadOnly) {
        if (!m_pUnita->GetStringSelection().empty())
            m_pToolBar->EnableTool(ID_ADDART, true);
    } else {
        m_pToolBar->EnableTool(ID_ADDART, false);
    }
}

// The entry's position gives the direction: 0 is the base unit, so the quantity is divided by the
// weight; entry 1 multiplies. A missing weight leaves the quantity as typed.
void CKitDlg::OnCbnSelendokComboUm(wxCommandEvent&)
{
    if (!m_bHandlers)
        return;
    const double q = Quantity();
    const int entry = m_pUnita->GetSelection();
    if (!(q > 0) || m_nIDArticolo <= 0 || entry == wxNOT_FOUND)
        return;
    ANAGRAFICHE::CArticoliSet art;
    if (!ReadArticle(m_session, m_nIDDitta, m_nIDArticolo, art) || art.m_PesoSpecStatus != DBSTATUS_S_OK)
        return;
    // Every confirmed choice converts, also the unit already shown.
    const double converted = ConvertQuantity(q, art.m_PesoSpec, entry == 0);
    CHandlersOff off(m_bHandlers);
    m_pQuantita->ChangeValue(FormatNumber(converted, 0));
}

// The cast holds because the constructor binds this method through a handler taking
// CListItemChangeEvent. The event also comes for focus changes and for the row losing the
// selection, so the step from unselected to selected is what loads the fields.
void CKitDlg::OnLvnItemchangedListKit(wxListEvent& event)
{
    event.Skip();
    if (!m_bHandlers)
        return;
    if (!m_bReadOnly)
        m_pToolBar->EnableTool(ID_DELART, GetSelected() >= 0);
    const auto& change = static_cast<CListItemChangeEvent&>(event);
    if (change.GetIndex() >= 0 && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
        ShowRow(static_cast<int>(change.GetIndex()));
}
