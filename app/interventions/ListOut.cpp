#include "interventions/ListOut.h"

#include "core/MainApp.h"
#include "core/records/InterventiSet.h"
#include "interventions/VisitDateText.h"
#include "interventions/VisitSheet.h"
#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include <cstdint>
#include <memory>
#include <set>

CListOut::~CListOut()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 4 && i < GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("Col%d", i + 1), GetColumnWidth(i));
}

bool CListOut::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style))
        return false;
    const COLORREF face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    SetBackgroundColour(ToWxColour(AdjustColor(face, 80, 0)));
    SetTextColour(ToWxColour(AdjustColor(shadow, -40, 0)));
    BindMessage(this, WM_SELECTRECORD, &CListOut::OnSelectRecord);
    BindCommands();
    return true;
}

wxUIntPtr CListOut::RowData(LONG nKey, bool bGroup)
{
    return static_cast<wxUIntPtr>(static_cast<std::uint32_t>(nKey)) | (static_cast<wxUIntPtr>(bGroup ? 1 : 0) << 32);
}

namespace {

// Our own 16 x 16 marks: 0 a paid intervention (a green disc), 1 an unpaid one (a red ring).
wxImageList* MakePaidImages()
{
    auto* images = new wxImageList(16, 16, true, 2);
    for (int i = 0; i < 2; ++i) {
        wxBitmap bitmap(16, 16);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
        dc.Clear();
        dc.SetPen(wxPen(i == 0 ? wxColour(32, 128, 48) : wxColour(192, 32, 32), 2));
        dc.SetBrush(i == 0 ? wxBrush(wxColour(64, 176, 80)) : *wxTRANSPARENT_BRUSH);
        dc.DrawCircle(8, 8, 5);
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap, wxColour(192, 192, 192));
    }
    return images;
}

} // namespace

void CListOut::FillList()
{
    DeleteAllItems();
    CMainApp* app = CMainApp::Current();
    if (!app || !app->m_session.IsOpen())
        return;
    auto set = std::make_unique<CInterventiSet>();
    set->m_IDInterventoParam = m_nIDImpianto;
    if (set->OpenRowset(app->m_session, L"SELECT * FROM Interventi WHERE IDImpianto = ? ORDER BY DataIntervento DESC") !=
        S_OK)
        return;
    if (!GetImageList(wxIMAGE_LIST_SMALL))
        AssignImageList(MakePaidImages(), wxIMAGE_LIST_SMALL);
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxColour odd = ToWxColour(AdjustColor(highlight, 95, 0));
    const wxColour even = ToWxColour(AdjustColor(highlight, 85, 0));
    const wxColour fore = ToWxColour(AdjustColor(text, 30, 0));
    std::set<LONG> groups;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        const CInterventiSet& r = *set;
        const bool group = r.m_IDGruppoStatus == DBSTATUS_S_OK && r.m_IDGruppo > 0;
        if (group && !groups.insert(r.m_IDGruppo).second)
            continue;
        wxString date;
        if (r.m_DataInterventoStatus == DBSTATUS_S_OK)
            date = VisitDateText(r.m_DataIntervento.year, r.m_DataIntervento.month, r.m_DataIntervento.day);
        if (date.empty())
            date = "-1-1";
        const bool paid = r.m_PagatoStatus == DBSTATUS_S_OK && r.m_Pagato != 0;
        const long n = InsertItem(GetItemCount(), date, paid ? 0 : 1);
        auto mark = [&r](short value, DBSTATUS status) { return status == DBSTATUS_S_OK && value != 0 ? "X" : ""; };
        SetItem(n, 1, mark(r.m_RendComb, r.m_RendCombStatus));
        SetItem(n, 2, mark(r.m_Pulizia, r.m_PuliziaStatus));
        SetItem(n, 3, mark(r.m_Controllo, r.m_ControlloStatus));
        SetItemPtrData(n, RowData(group ? r.m_IDGruppo : r.m_IDIntervento, group));
        SetItemBackgroundColour(n, n % 2 ? odd : even);
        SetItemTextColour(n, fore);
    }
    if (GetItemCount() > 0) {
        SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(0);
    }
}

LRESULT CListOut::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    DeleteAllItems();
    m_nIDImpianto = 0;
    if (wParam != 0) {
        m_nIDImpianto = static_cast<int>(lParam);
        FillList();
    }
    return 0;
}

// ---- The intervention sheet: the one routine through which an intervention is created or edited

void CListOut::OpenIntervento(LONG* pIDIntervento, bool bNew, LONG nIDImpianto, LONG nIDBruciatore, bool bListPlant,
                              LONG nIDGruppo, LONG nTipoImp, LONG* pIDGruppo)
{
    if (nTipoImp > 1) {
        AfxMessageBox("Modulo ancora in sviluppo, fra qualche giorno rilasceremo un aggiornamento!", MB_OK, this);
        return;
    }
    // The edit is kept in memory while the sheet and its dialogs wait for the user, and written
    // at the end in one short transaction: no lock is held meanwhile, so another workstation's
    // saves never wait on an open sheet; Cancel has nothing to undo. A transaction already
    // running on the session (never this routine's) would swallow that write.
    CMainApp* app = CMainApp::Current();
    if (!app || !app->m_session.IsOpen() || app->m_session.IsTransactionActive()) {
        AfxMessageBox("Impossibile inserire la manutenzione!", MB_ICONWARNING, this);
        return;
    }
    CVisitSheet::Visit visit;
    visit.id = bNew ? 0 : *pIDIntervento;
    visit.isNew = bNew;
    visit.plant = bListPlant ? static_cast<LONG>(m_nIDImpianto) : nIDImpianto;
    visit.burner = nIDBruciatore;
    visit.group = nIDGruppo;
    visit.kind = nTipoImp;
    // No at the question about another workstation's save opens the sheet again on the visit as
    // stored, with what was typed carried onto it.
    std::unique_ptr<CVisitSheet::Typed> typed;
    for (;;) {
        CVisitSheet sheet(this, app->m_session, visit, std::move(typed));
        if (!sheet.Read())
            return;
        if (!sheet.Show()) {
            if (sheet.FoundDeleted())
                FillList(); // what another workstation deleted leaves the list
            if (!sheet.Reload())
                return;
            typed = sheet.TakeTyped();
            continue;
        }
        *pIDIntervento = sheet.SavedKey();
        if (bNew && nIDGruppo > 0 && pIDGruppo)
            *pIDGruppo = sheet.SavedGroup();
        sheet.TellAfterSave(this);
        break;
    }
    if (wxWindow* frame = wxGetTopLevelParent(this))
        SendMessage(frame, WM_UPDATEGIACENZE, 1, 0);
    FillList();
}
