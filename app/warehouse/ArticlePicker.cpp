/*
 * Shared helpers for controls that pick a warehouse article. FillCombos loads articles and units
 * from the database and attaches each row's id to its entry; SelectedData, SelectByData and
 * TextByData then translate between entries and those ids. FindByCodePrefix looks a typed code up
 * directly in the database, using LikePrefix to make the typed text literal. The rest draws small
 * tool images, tracks the deletion keys and colours list rows.
 */
#include "warehouse/ArticlePicker.h"

#include "core/records/ArticoliMagSet.h"
#include "core/records/UnMisMagSet.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/DdxOleDB.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/settings.h>

#include <memory>

namespace articlepicker {

wxBitmap ToolImage(int which)
{
    wxBitmap bitmap(16, 16);
    {
        // The inner scope destroys the DC, which releases the bitmap before the mask is made from
        // it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
        dc.Clear();
        if (which == 0) {
            dc.SetPen(wxPen(wxColour(32, 96, 176), 3));
            dc.DrawLine(8, 2, 8, 14);
            dc.DrawLine(2, 8, 14, 8);
        } else if (which == 1) {
            dc.SetPen(wxPen(wxColour(176, 32, 32), 3));
            dc.DrawLine(3, 3, 13, 13);
            dc.DrawLine(13, 3, 3, 13);
        } else {
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.SetPen(wxPen(wxColour(32, 96, 176), 2));
            dc.DrawRectangle(2, 2, 12, 12);
            dc.DrawLine(5, 3, 11, 3);
        }
    }
    // The background grey becomes transparent, so the strokes above must not use that colour.
    bitmap.SetMask(new wxMask(bitmap, wxColour(192, 192, 192)));
    return bitmap;
}

std::string LikePrefix(const wxString& typed)
{
    // The backslash must match the ESCAPE clause in FindByCodePrefix. Typing 50%_A gives 50\%\_A%,
    // and an empty text gives a lone % that matches any non-null code.
    wxString out;
    for (wxUniChar c : typed) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return (out + "%").ToStdString(wxConvUTF8);
}

void FillCombos(db::CSession& session, wxChoice* articolo, wxChoice* unMis)
{
    auto articles = std::make_unique<CArticoliMagSet>();
    // The bound for the query's "?": only ids above 0 are listed, which leaves 0 free to mean
    // "nothing selected" in SelectedData. Entries are appended without clearing the combos, and
    // rows without a text are skipped.
    articles->m_IDArticoloParam = 0;
    if (articles->OpenRowset(session, L"SELECT * FROM Articoli WHERE IDArticolo > ? ORDER BY Descrizione") == S_OK)
        for (HRESULT hr = articles->MoveFirst(); hr == S_OK; hr = articles->MoveNext())
            if (articles->m_DescrizioneStatus == DBSTATUS_S_OK)
                SetComboItemData(articolo, articolo->Append(articles->m_Descrizione), articles->m_IDArticolo);
    CUnMisMagSet units;
    units.m_IDUMParam = 0;
    if (units.OpenRowset(session, L"SELECT * FROM UnMis WHERE IDUM > ? ORDER BY Sigla") == S_OK)
        for (HRESULT hr = units.MoveFirst(); hr == S_OK; hr = units.MoveNext())
            if (units.m_SiglaStatus == DBSTATUS_S_OK)
                SetComboItemData(unMis, unMis->Append(units.m_Sigla), units.m_IDUM);
}

LONG SelectedData(const wxChoice* combo)
{
    const int sel = combo->GetSelection();
    return sel == wxNOT_FOUND ? 0 : GetComboItemData(combo, static_cast<unsigned>(sel));
}

void SelectByData(wxChoice* combo, LONG data)
{
    // The first match wins; when no entry carries the id, the current selection stays as it was.
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (GetComboItemData(combo, i) == data) {
            combo->SetSelection(static_cast<int>(i));
            return;
        }
}

wxString TextByData(const wxChoice* combo, LONG data)
{
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (GetComboItemData(combo, i) == data)
            return combo->GetString(i);
    return wxString();
}

void TrackDeleteKey(wxKeyEvent& event, bool& deleting)
{
    const int key = event.GetKeyCode();
    // A key press sets the flag and the release clears it, so the handler must be bound to both
    // events. Other keys leave the flag alone.
    if (key == WXK_BACK || key == WXK_DELETE)
        deleting = event.GetEventType() == wxEVT_KEY_DOWN;
    // Without Skip the control would not process the key itself.
    event.Skip();
}

CodeMatch FindByCodePrefix(db::CSession& session, const wxString& typed)
{
    // Takes only the first match in description order. Any failing step returns the default match,
    // so a caller cannot tell a database error from an unknown code.
    CodeMatch match;
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    std::unique_ptr<db::Statement> st;
    if (!connection ||
        connection->Prepare("SELECT IDArticolo, Codice FROM Articoli WHERE IDArticolo > ? AND Codice LIKE ? "
                            "ESCAPE '\\' ORDER BY Descrizione",
                            st) != S_OK ||
        st->BindInt(1, 0) != S_OK || st->BindText(2, LikePrefix(typed)) != S_OK || st->Execute() != S_OK ||
        st->MoveNext() != S_OK || st->IsNull(1))
        return match;
    match.found = true;
    match.hasId = !st->IsNull(0);
    match.id = match.hasId ? static_cast<LONG>(st->GetInt(0)) : 0;
    return match;
}

void StripeRows(CListCtrl* list)
{
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const wxColour odd = ToWxColour(AdjustColor(highlight, 95, 0));
    const wxColour even = ToWxColour(AdjustColor(highlight, 85, 0));
    const wxColour text = ToWxColour(AdjustColor(highlight, -50, 0));
    // The hook captures the colours by value because it outlives this call; new system colours
    // need another call. Row 0 takes the even shade.
    list->SetCellColourHook([odd, even, text](int nItem, int, wxColour& fore, wxColour& back) {
        back = nItem % 2 ? odd : even;
        fore = text;
        return true;
    });
}

} // namespace articlepicker
