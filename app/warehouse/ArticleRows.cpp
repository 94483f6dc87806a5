/*
 * Keeps the rows of a dialog in two places: the list control shows them, while m_edits and
 * m_removed hold what the save has to write. The two are not tied together here: AddRow, ChangeRow
 * and RemoveRow touch only the edits, AppendRow, SetRowTexts and RemoveFromList only the list, so
 * a dialog has to call one of each. The row's key, stored as the item's data, links the two sides.
 * The control pointers must be set before the methods that use them run, and AddTools must come
 * before UpdateTools.
 */
#include "warehouse/ArticleRows.h"

#include "core/SavedRows.h"
#include "core/records/ArticoliMagSet.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "warehouse/ArticlePicker.h"
#include "win/profile.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

constexpr int kColumnCount = 4;
const int kDefaultWidths[kColumnCount] = {100, 150, 100, 100};

wxString WidthEntry(const char* widthKey, int column)
{
    return wxString::Format("%s%d", widthKey, column);
}

// The width that shows a column's whole title in the header, with the header's margins.
int TitleWidth(CListCtrl& list, int column)
{
    // Without a header control the list itself supplies the font to measure with.
    wxWindow* header = list.GetHeaderCtrl() ? static_cast<wxWindow*>(list.GetHeaderCtrl()) : &list;
    wxClientDC dc(header);
    dc.SetFont(header->GetFont());
    return dc.GetTextExtent(list.GetColumnText(column)).x + 24;
}

} // namespace

void CArticleRows::InsertColumns(const char* unitTitle, const char* widthKey)
{
    // The titles are UTF-8 bytes, converted below with FromUTF8, so unitTitle must be UTF-8 too.
    const char* const titles[kColumnCount] = {"Codice", "Descrizione", unitTitle, "Quantità"};
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < kColumnCount; ++i) {
        m_pList->InsertColumn(i, wxString::FromUTF8(titles[i]), LVCFMT_LEFT,
                              profile.GetProfileInt("Lists", WidthEntry(widthKey, i), kDefaultWidths[i]));
        // Never narrower than its title ("Unità di Misura" is wider than its old default).
        m_pList->SetColumnWidth(i, std::max(m_pList->GetColumnWidth(i), TitleWidth(*m_pList, i)));
    }
}

void CArticleRows::StoreColumnWidths(const char* widthKey) const
{
    CProfile& profile = GetAppProfile();
    // The second bound stops at the columns the list really has, so no width is written for a
    // column that was never inserted.
    for (int i = 0; i < kColumnCount && i < m_pList->GetColumnCount(); ++i)
        profile.WriteProfileInt("Lists", WidthEntry(widthKey, i), m_pList->GetColumnWidth(i));
}

void CArticleRows::AddTools(int idInserisci, int idSalva, int idRimuovi)
{
    m_idInserisci = idInserisci;
    m_idSalva = idSalva;
    m_idRimuovi = idRimuovi;
    m_pToolBar->AddTool(idInserisci, "&Inserisci", articlepicker::ToolImage(0), "Inserisci Articolo");
    m_pToolBar->AddTool(idSalva, "&Salva", articlepicker::ToolImage(2), "Salva Articolo");
    m_pToolBar->AddTool(idRimuovi, "&Rimuovi", articlepicker::ToolImage(1), "Elimina Articolo");
    // Realize has to follow the last AddTool, or the toolbar does not show the new tools.
    m_pToolBar->Realize();
    for (int id : {idInserisci, idSalva, idRimuovi})
        m_pToolBar->EnableTool(id, false);
}

void CArticleRows::UpdateTools() const
{
    // With a row selected and the quantity at 0, for example, only remove is enabled.
    const bool values = HasValues();
    const bool selected = SelectedRow() != -1;
    m_pToolBar->EnableTool(m_idInserisci, values);
    m_pToolBar->EnableTool(m_idSalva, selected && values);
    m_pToolBar->EnableTool(m_idRimuovi, selected);
}

int CArticleRows::SelectedRow() const
{
    // The search starts before the first row and gives -1 when no row is selected.
    return m_pList->GetNextItem(-1, LVNI_SELECTED);
}

double CArticleRows::Quantity() const
{
    return ParseNumber(m_pQt->GetValue(), 0, 1);
}

bool CArticleRows::HasValues() const
{
    return m_pArticolo->GetSelection() != wxNOT_FOUND && m_pUnMis->GetSelection() != wxNOT_FOUND && Quantity() > 0;
}

LONG CArticleRows::SelectedArticle() const
{
    return articlepicker::SelectedData(m_pArticolo);
}

LONG CArticleRows::SelectedUnit() const
{
    return articlepicker::SelectedData(m_pUnMis);
}

// Changes the texts only; the item's data, and so the row's key, stays.
void CArticleRows::SetRowTexts(int nItem, const RowTexts& texts) const
{
    m_pList->SetItemText(nItem, 0, texts.code);
    m_pList->SetItemText(nItem, 1, texts.article);
    m_pList->SetItemText(nItem, 2, texts.unit);
    m_pList->SetItemText(nItem, 3, texts.qt);
}

int CArticleRows::AppendRow(const RowTexts& texts, LONG key) const
{
    const int n = m_pList->InsertItem(m_pList->GetItemCount(), texts.code);
    m_pList->SetItemText(n, 1, texts.article);
    m_pList->SetItemText(n, 2, texts.unit);
    m_pList->SetItemText(n, 3, texts.qt);
    m_pList->SetItemData(n, key);
    return n;
}

// Only added and changed rows are checked, since a removed row no longer needs its article or
// unit. The first missing one ends the loop.
HRESULT CArticleRows::CheckEdits(const db::CSession& session, wxString& deleted) const
{
    for (const Edit& edit : m_edits) {
        HRESULT hr = savedrows::Exists(session, "Articoli", "IDArticolo", edit.idArticolo);
        if (hr == S_FALSE) {
            const wxString name = ArticleText(edit.key);
            deleted = name.empty() ? wxString::FromUTF8("Un articolo è stato eliminato")
                                   : wxString::Format(wxString::FromUTF8("L'articolo \"%s\" è stato eliminato"), name);
            return S_FALSE;
        }
        // The unit is looked up only when the article was found; hr then holds the unit's result,
        // so the test below catches a failure of either lookup.
        if (hr == S_OK && (hr = savedrows::Exists(session, "UnMis", "IDUM", edit.idUM)) == S_FALSE) {
            const wxString unit = UnitText(edit.idUM);
            deleted = unit.empty() ? wxString::FromUTF8("Un'unità di misura è stata eliminata")
                                   : wxString::Format(wxString::FromUTF8("L'unità di misura \"%s\" è stata eliminata"),
                                                      unit);
            return S_FALSE;
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Searches by key because a row's index shifts when a row above it is deleted.
wxString CArticleRows::ArticleText(LONG key) const
{
    for (int n = 0; m_pList && n < m_pList->GetItemCount(); ++n)
        if (m_pList->GetItemData(n) == static_cast<LPARAM>(key))
            return m_pList->GetItemText(n, 1);
    return {};
}

std::vector<LONG> CArticleRows::ChangedKeys() const
{
    std::vector<LONG> keys;
    // Edits with the keys -1, 12 and -2 give just 12: new rows have nothing stored to change yet.
    for (const Edit& e : m_edits)
        if (e.key > 0)
            keys.push_back(e.key);
    return keys;
}

wxString CArticleRows::UnitText(LONG idum) const
{
    return articlepicker::TextByData(m_pUnMis, idum);
}

LONG CArticleRows::AddRow()
{
    // The first new row gets -1, the next -2. A number is not given out again after its row is
    // removed, so a key left in the list cannot come to mean another row.
    const LONG key = m_nextNew--;
    m_edits.push_back({key, SelectedArticle(), SelectedUnit(), static_cast<float>(Quantity())});
    return key;
}

// Keeps at most one edit per key. Changing stored row 12 twice leaves one entry with the last
// values; changing new row -1 overwrites the entry made by AddRow, which is still written as one
// insert.
void CArticleRows::ChangeRow(LONG key)
{
    const Edit edit{key, SelectedArticle(), SelectedUnit(), static_cast<float>(Quantity())};
    for (Edit& e : m_edits)
        if (e.key == key) {
            e = edit;
            return;
        }
    m_edits.push_back(edit);
}

void CArticleRows::RemoveRow(LONG key)
{
    // The edit goes first, so that WriteEdits does not try to update a row it has just deleted. A
    // key above 0 is then noted once for deletion; for a new row, dropping the edit is all there
    // is to do.
    std::erase_if(m_edits, [key](const Edit& e) { return e.key == key; });
    if (key > 0 && std::find(m_removed.begin(), m_removed.end(), key) == m_removed.end())
        m_removed.push_back(key);
}

// The pointer leads into m_edits, so it must not be kept across AddRow, ChangeRow, RemoveRow or
// KeepEdits. ReadRow copies the values at once.
const CArticleRows::Edit* CArticleRows::FindEdit(LONG key) const
{
    for (const Edit& e : m_edits)
        if (e.key == key)
            return &e;
    return nullptr;
}

HRESULT CArticleRows::DeleteKey(const db::CSession& session, const char* sql, LONG key)
{
    return shvw::ExecuteBound(session, sql, {key});
}

// The key goes with the item, so a caller that needs it for RemoveRow must read it before this
// call.
bool CArticleRows::RemoveFromList(int nItem) const
{
    m_pList->DeleteItem(nItem);
    if (m_pList->GetItemCount() == 0)
        return false;
    m_pList->SelectItem(0);
    return true;
}

void CArticleRows::SetZeroQuantity() const
{
    // ChangeValue, unlike SetValue, sends no text event, so the dialog's handlers do not take the
    // 0 for typing.
    if (m_pQt->GetValue().empty())
        m_pQt->ChangeValue(FormatNumber(0, 0));
}

// The row is selected before the combos are looked at: if that makes the dialog choose an article
// and a unit, those stay, and the first items serve only as a fallback.
void CArticleRows::SelectFirst(const std::function<void()>& articleChosen) const
{
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(0);
    if (m_pArticolo->GetCount() > 0 && m_pArticolo->GetSelection() == wxNOT_FOUND) {
        m_pArticolo->SetSelection(0);
        // SetSelection sends no choice event, so the dialog is told here. The unit is tested
        // afterwards, which keeps a unit that articleChosen may have picked.
        articleChosen();
    }
    if (m_pUnMis->GetCount() > 0 && m_pUnMis->GetSelection() == wxNOT_FOUND)
        m_pUnMis->SetSelection(0);
}

bool CArticleRows::ReadArticle(db::CSession& session, CArticoliMagSet& article, LONG id)
{
    // Closing first lets one record serve row after row; the parameter must be set before
    // OpenRowset, which runs the query with it. A key without an article gives false.
    article.Close();
    article.m_IDArticoloParam = id;
    return article.OpenRowset(session) == S_OK && article.MoveFirst() == S_OK;
}
