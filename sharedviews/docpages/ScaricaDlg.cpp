/*
 * Shows importable documents and their rows as a two-level tree with check boxes and hands back
 * the ticked rows. DoModal drives it: Load turns the current document into an import target, has
 * the rows read and fills the grid, OnCheck keeps documents and rows in step while the user ticks,
 * and OnOK copies the ticked rows into three parallel arrays. The caller's fields have to be set
 * before DoModal, since Load reads them there. Item keys and kinds stored on the tree nodes link
 * the grid back to the database rows.
 */
#include "docpages/ScaricaDlg.h"

#include "Lookups.h"
#include "framework/BoundQuery.h"
#include "ui/ColumnTitle.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kColumns = 9;
// Documents and rows share the columns, hence the double titles: a document fills the first two, a
// row up to all nine. Titles and default widths are matched by index.
const wchar_t* const kTitles[kColumns] = {L"Numero / Articolo", L"Data / Unità di Misura", L"Quantità", L"Prezzo",
                                          L"Importo", L"Sconti", L"Imponibile", L"Imposta", L"Totale"};
constexpr int kDefaultWidths[kColumns] = {100, 150, 100, 100, 100, 100, 100, 100, 100};

// The images: 0 a delivery-note row, 1 a delivery note, 2 an invoice row, 3 an invoice.
enum { IMG_RIGA_BOLLA = 0, IMG_BOLLA = 1, IMG_RIGA_FATTURA = 2, IMG_FATTURA = 3 };

std::unique_ptr<wxImageList> CreateScaricaImages()
{
    // The order has to follow the IMG_ values, which index into this list.
    static const wxArtID kArt[] = {wxART_NORMAL_FILE, wxART_FOLDER, wxART_REPORT_VIEW, wxART_FOLDER_OPEN};
    auto images = std::make_unique<wxImageList>(16, 16, true, 4);
    for (const wxArtID& art : kArt)
        images->Add(wxArtProvider::GetBitmap(art, wxART_MENU, wxSize(16, 16)));
    return images;
}

wxString Amount(const COleCurrency& amount)
{
    return FormatCurrency(amount, wxString());
}

} // namespace

CScaricaDlg::CScaricaDlg(wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, L"Scarica", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // Today is the reference date unless the caller overwrites it; Load uses it only when no
    // document is set.
    COleDateTime::GetCurrentTime().GetAsSystemTime(m_stData);
    BuildControls();
}

// Defined here, where wxImageList is a complete type; the header only forward declares it, and the
// unique_ptr needs the full type to delete it.
CScaricaDlg::~CScaricaDlg() = default;

void CScaricaDlg::BuildControls()
{
    // Positions and sizes are given in dialog units and converted to pixels, so the layout follows
    // the dialog's font.
    auto rect = [this](int x, int y, int w, int h) {
        return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    SetClientSize(ConvertDialogToPixels(wxSize(381, 254)));
    const wxRect place = rect(7, 7, 367, 219);
    new wxStaticText(this, IDC_STATIC_POSTO, L"Posto per la lista", place.GetPosition(), place.GetSize());
    FindWindow(IDC_STATIC_POSTO)->Hide();

    m_grid = new CSuperGridCtrl;
    m_grid->Create(this, IDC_GRID, place.GetPosition(), place.GetSize(), 0, wxBORDER_THEME);
    m_grid->SetOwnerWindow(this);
    m_grid->m_bKeepImages = true;
    m_ilScarica = CreateScaricaImages();
    m_grid->SetImageList(m_ilScarica.get(), LVSIL_SMALL);
    m_grid->m_nImageWidth = 16;
    m_grid->m_nImageHeight = 16;
    m_grid->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    CProfile& profile = GetAppProfile();
    // A saved width wins over the one fitted to the title, and neither can go below 20 pixels.
    // SaveColumns writes the same ColSca keys, so the two loops have to stay in step.
    for (int col = 0; col < kColumns; ++col)
        m_grid->InsertColumn(col, kTitles[col], LVCFMT_LEFT,
                             std::max(20, profile.GetProfileInt(L"Lists", wxString::Format(L"ColSca%d", col),
                                                                TitleFitWidth(m_grid, kTitles[col], kDefaultWidths[col]))));

    const wxRect ok = rect(227, 232, 47, 15), cancel = rect(277, 232, 47, 15), help = rect(327, 232, 47, 15);
    auto* okButton = new wxButton(this, wxID_OK, L"OK", ok.GetPosition(), ok.GetSize());
    okButton->SetDefault();
    new wxButton(this, wxID_CANCEL, L"Annulla", cancel.GetPosition(), cancel.GetSize());
    new wxButton(this, IDC_AIUTO, L"&Aiuto", help.GetPosition(), help.GetSize());

    // Only OK needs a handler, to collect the rows before closing; wxDialog itself ends the dialog
    // for wxID_CANCEL and Escape.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_grid->Bind(wxEVT_LIST_ITEM_CHECKED, &CScaricaDlg::OnCheck, this);
    m_grid->Bind(wxEVT_LIST_ITEM_UNCHECKED, &CScaricaDlg::OnCheck, this);
}

int CScaricaDlg::DoModal()
{
    // Results of an earlier run are dropped first, so a failed load also leaves the arrays empty.
    m_arrIDRiga.clear();
    m_arrQt.clear();
    m_arrTipoRiga.clear();
    bool loaded = false;
    {
        // The block ends the wait cursor before the dialog is shown.
        shvw::CWaitCursor wait;
        loaded = Load();
    }
    if (!loaded) {
        SaveColumns();
        return IDCANCEL;
    }
    CentreOnParent();
    // ShowModal returns wx identifiers, while callers compare with IDOK and IDCANCEL, so the
    // result is translated.
    const int result = ShowModal() == wxID_OK ? IDOK : IDCANCEL;
    // The window still exists after ShowModal returns, so the widths can be read whichever way it
    // was closed.
    SaveColumns();
    if (result != IDOK) {
        m_arrIDRiga.clear();
        m_arrQt.clear();
        m_arrTipoRiga.clear();
    }
    return result;
}

bool CScaricaDlg::Load()
{
    SetTitle(m_pBolla ? L"Scarica in D.D.T." : L"Scarica in Fattura");
    docpages::ImportTarget target;
    target.idDitta = m_lIDDitta;
    // A delivery note takes precedence; with neither document set, the target counts as an invoice
    // without a record and takes its date from m_stData.
    target.invoice = m_pBolla == nullptr;
    // The casts bring both pointers to the common base, which the conditional operator needs; a
    // null invoice pointer stays null and is caught by hasRecord.
    const MOVIMENTI::DocumentColumns* record = m_pBolla ? static_cast<MOVIMENTI::DocumentColumns*>(m_pBolla)
                                                        : static_cast<MOVIMENTI::DocumentColumns*>(m_pFattura);
    target.hasRecord = record != nullptr;
    if (record) {
        // A null causal or party becomes 0, because the value may be undefined when its status is
        // not OK.
        target.idCausale = record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
        target.idDa = record->m_IDDaStatus == DBSTATUS_S_OK ? record->m_IDDa : 0;
        target.data = COleDateTime(record->m_Data);
    } else {
        target.data = COleDateTime(m_stData);
    }
    int tipoDa = -1;
    bool fatturare = false;
    HRESULT hr = docpages::ReadImportCausal(m_session, target, tipoDa, fatturare);
    std::vector<docpages::ImportDocument> documents;
    // The set gives ReadImportable a quick lookup for each row read; with no articles in the list,
    // no row passes.
    const std::set<LONG> articles(m_listArticoli.begin(), m_listArticoli.end());
    if (hr == S_OK)
        hr = docpages::ReadImportable(m_session, target, tipoDa, fatturare, articles, documents);
    // Anything but S_OK counts as a failure. The grid is filled only after both steps succeed, so
    // it never shows half a result.
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    for (const docpages::ImportDocument& doc : documents)
        AddDocument(doc);
    return true;
}

void CScaricaDlg::AddDocument(const docpages::ImportDocument& doc)
{
    auto* info = new CItemInfo;
    info->m_nItemKind = KIND_DOCUMENTO;
    info->m_nItemKey = doc.id;
    info->SetImage(doc.invoice ? IMG_FATTURA : IMG_BOLLA);
    info->SetItemText(doc.text);
    info->AddSubItemText(FormatDate(doc.data));
    CSuperGridTree::CTreeItem* root = m_grid->InsertRootItem(info);
    for (const docpages::ImportRow& row : doc.rows) {
        auto* child = new CItemInfo;
        child->m_nItemKind = row.kind;
        child->m_nItemKey = row.id;
        child->SetImage(row.kind == KIND_RIGA_FATTURA ? IMG_RIGA_FATTURA : IMG_RIGA_BOLLA);
        child->SetItemText(row.text);
        // The order of these calls decides the columns. The unit becomes sub item 0 and the
        // quantity sub item 1, which OnOK reads back; inserting a text before them would make it
        // parse the wrong one.
        child->AddSubItemText(row.um);
        child->AddSubItemText(FormatNumber(row.left, 0));
        // A row without amounts leaves its six money columns without text instead of showing
        // zeros.
        if (row.amounts) {
            for (const COleCurrency* amount :
                 {&row.prezzo, &row.importo, &row.sconti, &row.imponibile, &row.imposta, &row.totale})
                child->AddSubItemText(Amount(*amount));
        }
        m_grid->InsertItem(root, child, FALSE);
    }
}

bool CScaricaDlg::IsChecked(CSuperGridTree::CTreeItem* item) const
{
    // A node that is not on display has no list row and gives a negative index; its tick is then
    // read from the node's own data.
    const int row = m_grid->NodeToIndex(item);
    if (row >= 0)
        return m_grid->GetCheck(row);
    return item->m_lpNodeInfo && item->m_lpNodeInfo->GetCheck() != 0;
}

void CScaricaDlg::SetItemCheck(CSuperGridTree::CTreeItem* item, bool check)
{
    // The node is updated even when it has no list row, so ticking a collapsed document still
    // reaches its rows. A displayed row is touched only when its box differs.
    if (item->m_lpNodeInfo)
        item->m_lpNodeInfo->SetCheck(check ? 1 : 0);
    const int row = m_grid->NodeToIndex(item);
    if (row >= 0 && m_grid->GetCheck(row) != check) {
        m_grid->SetCheck(row, check);
        m_grid->RedrawItems(row, row);
    }
}

// A ticked document ticks its rows and an unticked one unticks them; a ticked row ticks its
// document, and the last row unticked unticks it.
void CScaricaDlg::OnCheck(wxListEvent& event)
{
    // SetItemCheck changes boxes that raise the same event; the flag keeps those changes from
    // coming back in here and spreading again.
    if (!m_bNotify)
        return;
    const int row = static_cast<int>(event.GetIndex());
    CSuperGridTree::CTreeItem* item = m_grid->GetTreeItem(row);
    if (!item)
        return;
    const bool checked = m_grid->GetCheck(row);
    m_bNotify = false;
    if (m_grid->IsRoot(item)) {
        auto pos = m_grid->GetHeadPosition(item);
        while (pos)
            SetItemCheck(m_grid->GetNextChild(item, pos), checked);
    } else if (CSuperGridTree::CTreeItem* parent = m_grid->GetParentItem(item)) {
        // Siblings are looked at only when the row was just unticked. With two of three rows
        // ticked, unticking one finds the other and the document stays ticked; unticking that one
        // too leaves none, and the document is unticked.
        bool any = checked;
        auto pos = m_grid->GetHeadPosition(parent);
        while (!any && pos) {
            CSuperGridTree::CTreeItem* sibling = m_grid->GetNextChild(parent, pos);
            any = sibling != item && IsChecked(sibling);
        }
        if (any != IsChecked(parent))
            SetItemCheck(parent, any);
    }
    m_bNotify = true;
}

void CScaricaDlg::OnOK()
{
    m_arrIDRiga.clear();
    m_arrQt.clear();
    m_arrTipoRiga.clear();
    auto roots = m_grid->GetRootHeadPosition();
    while (roots) {
        CSuperGridTree::CTreeItem* root = m_grid->GetNextRoot(roots);
        auto pos = m_grid->GetHeadPosition(root);
        while (pos) {
            CSuperGridTree::CTreeItem* child = m_grid->GetNextChild(root, pos);
            // Only rows are collected. A document's own tick adds nothing, and rows under a
            // collapsed document are found through IsChecked.
            if (!IsChecked(child) || !child->m_lpNodeInfo)
                continue;
            const CItemInfo* info = child->m_lpNodeInfo;
            // The three arrays grow together, so one index describes one row: its key, its
            // quantity and its kind.
            m_arrIDRiga.push_back(info->m_nItemKey);
            m_arrQt.push_back(ParseNumber(info->GetSubItem(1), 0, 1));
            m_arrTipoRiga.push_back(static_cast<BYTE>(info->m_nItemKind));
        }
    }
    EndModal(wxID_OK);
}

void CScaricaDlg::SaveColumns()
{
    CProfile& profile = GetAppProfile();
    // Widths under 20 are stored as 20, so a column dragged shut can be seen again next time.
    for (int col = 0; col < kColumns && col < m_grid->GetColumnCount(); ++col)
        profile.WriteProfileInt(L"Lists", wxString::Format(L"ColSca%d", col), std::max(20, m_grid->GetColumnWidth(col)));
}
