#include "warehouse/ListMov.h"

#include "core/MainApp.h"
#include "core/SavedRows.h"
#include "core/WriteRetry.h"
#include "core/records/CarichiArtSet.h"
#include "core/records/CarichiSet.h"
#include "interventions/ListMenu.h"
#include "framework/BoundQuery.h"
#include "interventions/VisitDateText.h"
#include "plants/MainMessages.h"
#include "utl/Color.h"
#include "warehouse/CarichiDlg.h"
#include "win/msgbox.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace {

const char* const kCannotSave = "Impossibile inserire il movimento!";

db::CSession* AppSession()
{
    CMainApp* app = CMainApp::Current();
    return app && app->m_session.IsOpen() ? &app->m_session : nullptr;
}

// "Gio 5 Gennaio 2023"; a date that cannot be broken down reads "-1-1", as in the
// interventions list.
wxString DateText(DATE date, DBSTATUS status)
{
    OleDateParts parts;
    wxString text;
    if (status == DBSTATUS_S_OK && OleDateToParts(date, parts))
        text = VisitDateText(parts.year, parts.month, parts.day);
    return text.empty() ? wxString("-1-1") : text;
}

// The frame that recomputes the stock and shows the help: the program's main window, also
// while the pane floats in a window of its own.
wxWindow* MainWindow(wxWindow* list)
{
    if (CMainApp* app = CMainApp::Current())
        if (wxWindow* frame = app->GetMainFrame())
            return frame;
    return wxGetTopLevelParent(list);
}

} // namespace

CListMov::~CListMov()
{
    CProfile& profile = GetAppProfile();
    for (int i = 0; i < 2 && i < GetColumnCount(); ++i)
        profile.WriteProfileInt("Settings", wxString::Format("ColMov%d", i + 1), GetColumnWidth(i));
}

bool CListMov::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxListCtrl::Create(parent, id, pos, size, style))
        return false;
    BindMessage(this, WM_SELECTRECORD, &CListMov::OnSelectRecord);
    BindMessage(this, WM_NEWCARICO, &CListMov::OnNewCarico);
    BindMessage(this, WM_OPENCARICO, &CListMov::OnOpenCarico);
    BindMessage(this, WM_DELCARICO, &CListMov::OnDelCarico);
    Bind(wxEVT_CONTEXT_MENU, &CListMov::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CListMov::OnActivated, this);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (OpenCarico(0, true))
                UpdateGiacenze();
        },
        IDCP_NEW);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            if (row >= 0 && OpenCarico(static_cast<long>(GetItemData(row)), false))
                UpdateGiacenze();
        },
        IDCP_OPEN);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (DeleteCarichi())
                UpdateGiacenze();
        },
        IDCP_DELETE);
    return true;
}

void CListMov::FillMovimenti()
{
    DeleteAllItems();
    db::CSession* session = AppSession();
    if (!session)
        return;
    auto set = std::make_unique<CCarichiArtSet>();
    set->m_IDArticoloParam = static_cast<LONG>(m_nIDArticolo);
    if (set->OpenRowset(*session) != S_OK)
        return;
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const COLORREF text = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxColour odd = ToWxColour(AdjustColor(highlight, 95, 0));
    const wxColour even = ToWxColour(AdjustColor(highlight, 85, 0));
    const wxColour fore = ToWxColour(AdjustColor(text, 30, 0));
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
        const long item = InsertItem(GetItemCount(), set->m_NumeroStatus == DBSTATUS_S_OK ? wxString(set->m_Numero) : wxString());
        SetItem(item, 1, DateText(set->m_Data, set->m_DataStatus));
        SetItemData(item, set->m_IDCarico);
        SetItemBackgroundColour(item, item % 2 ? odd : even);
        SetItemTextColour(item, fore);
    }
    if (GetItemCount() > 0) {
        SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(0);
    }
}

namespace {

// One load document while its dialog is open: what OK writes, and what it is compared with.
struct CaricoEdit {
    CaricoEdit(db::CSession& s, CCarichiSet& opened, long key, bool isNew, wxWindow* parent)
        : session(s), set(opened), bNew(isNew), dialog(parent), read(opened),
          edited("Carichi", "IDCarico", static_cast<LONG>(key)),
          storedRows("SottoCarichi", "IDSottoCarichi", "IDCarico")
    {
        dialog.m_pSet = &set;
        dialog.m_session = session;
        edited.AddChildren(storedRows);
    }

    HRESULT Write();
    int Finish();

    db::CSession& session;
    CCarichiSet& set;
    const bool bNew;
    CCarichiDlg dialog;
    // A stored document as read, header and rows, so that OK writes only what was typed and finds
    // what another workstation changed or deleted meanwhile instead of writing over it.
    const _CCarichiSetAccessor read;
    savedrows::CEditedRow edited;
    savedrows::CChildRows storedRows;
    bool remembered = false;
    bool found = false; // the check found the document or its rows changed or deleted
    wxString deleted;   // the article or unit another workstation deleted meanwhile
};

// The header and the rows in one short transaction, at OK while the dialog is still open.
HRESULT CaricoEdit::Write()
{
    deleted.clear();
    found = false;
    HRESULT hr = session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (FAILED(hr))
        return hr;
    // Nothing typed: nothing to write, and nothing another workstation did is in the way.
    const bool typed = bNew || savedrows::Typed<_CCarichiSetAccessor>(read, set) || dialog.RowsEdited();
    if (!typed)
        return session.Commit();
    if (remembered) {
        storedRows.WritesRows(dialog.ChangedRows(), dialog.RemovedRows());
        hr = edited.Check(session);
        found = hr == S_FALSE;
    }
    // Nothing written, and no stock moved, for a row whose article is gone.
    if (hr == S_OK)
        hr = dialog.CheckRows(session, deleted);
    if (hr == S_OK) {
        if (bNew) {
            hr = set.Insert(1);
            if (hr == S_OK && (set.m_IDCaricoStatus != DBSTATUS_S_OK || set.m_IDCarico <= 0))
                hr = E_FAIL;
        } else if (savedrows::Typed<_CCarichiSetAccessor>(read, set)) {
            hr = set.SetData(1);
        }
    }
    if (hr == S_OK)
        hr = dialog.WriteRows(session, set.m_IDCarico);
    if (hr == S_OK)
        hr = session.Commit();
    if (hr != S_OK && session.IsTransactionActive())
        session.Abort();
    if (hr == S_FALSE && (found || !deleted.empty()))
        return S_FALSE;
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

// OK of the dialog: the write, what another workstation did meanwhile told or asked about.
int CaricoEdit::Finish()
{
    for (;;) {
        const int answer = writeretry::FinishWrite(session, &dialog, [this] { return Write(); }, [this] {
            AfxMessageBox(kCannotSave, MB_ICONWARNING, &dialog);
        });
        if (found && edited.Gone()) {
            AfxMessageBox(wxString::FromUTF8("Il movimento è stato eliminato da un'altra postazione: le "
                                             "modifiche non sono state salvate."),
                          MB_ICONWARNING, &dialog);
            return static_cast<int>(CPropSheetEx::kFinishAbandon);
        }
        if (found && storedRows.Gone())
            deleted = wxString::FromUTF8("Una riga del documento è stata eliminata");
        if (!deleted.empty())
            AfxMessageBox(deleted + wxString::FromUTF8(" da un'altra postazione: il movimento non è stato salvato. "
                                                       "Togliere la riga dal documento e salvare di nuovo."),
                          MB_ICONWARNING, &dialog);
        if (!found || !deleted.empty())
            return answer;
        const wxString question =
            wxString::FromUTF8("Il movimento è stato modificato da un'altra postazione dopo l'apertura della "
                               "finestra.\n\nSì: salvare i dati inseriti, sostituendo quelli salvati dall'altra "
                               "postazione.\nNo: tornare alla finestra.");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING, &dialog) != IDYES)
            return static_cast<int>(CPropSheetEx::kFinishStay);
        edited.TakeFound();
    }
}

} // namespace

BOOL CListMov::OpenCarico(long key, bool bNew)
{
    db::CSession* app = AppSession();
    if (!app) {
        AfxMessageBox(kCannotSave, MB_ICONWARNING, this);
        return FALSE;
    }
    db::CSession session = *app;
    // First, without a transaction: nothing is written until OK, so that no other workstation
    // waits while the dialog waits for the user.
    auto set = std::make_unique<CCarichiSet>();
    if (!ReadCarico(session, key, bNew, *set))
        return FALSE;
    CaricoEdit edit(session, *set, key, bNew, MainWindow(this));
    // Before the dialog shows it: OK compares the stored document with what the user was shown.
    edit.remembered = !bNew && edit.edited.Remember(session) == S_OK;
    // Run at OK while the dialog is still open, so that a refusal leaves what was typed on screen.
    edit.dialog.m_onOK = [&edit] { return edit.Finish(); };
    if (edit.dialog.DoModal() != IDOK)
        return FALSE;
    FillMovimenti();
    return TRUE;
}

bool CListMov::ReadCarico(db::CSession& session, long key, bool bNew, CCarichiSet& set)
{
    set.m_IDCaricoParam = bNew ? 0 : static_cast<LONG>(key);
    if (set.OpenRowset(session) != S_OK) {
        AfxMessageBox(kCannotSave, MB_ICONWARNING, this);
        return false;
    }
    if (bNew) {
        set.m_Data = COleDateTime::GetCurrentTime();
        set.m_DataStatus = DBSTATUS_S_OK;
        set.m_IDCaricoStatus = set.m_NumeroStatus = set.m_FornitoreStatus = set.m_OrdineStatus = DBSTATUS_S_ISNULL;
        return true;
    }
    const HRESULT hr = set.MoveFirst();
    if (hr == S_OK)
        return true;
    // Another workstation deleted it meanwhile: nothing to edit; the list shows what is left.
    AfxMessageBox(hr == DB_S_ENDOFROWSET ? "Il movimento selezionato non esiste più!" : kCannotSave, MB_ICONWARNING,
                  this);
    FillMovimenti();
    return false;
}

BOOL CListMov::DeleteCarichi()
{
    const int selected = GetSelectedItemCount();
    if (selected == 0)
        return FALSE;
    const wxString question = wxString(selected == 1 ? "Si desidera eliminare il movimento selezionato?"
                                                     : "Si desidera eliminare i movimenti selezionati?") +
                              wxString::FromUTF8(" Attenzione l'operazione non può essere annullata!");
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO, this) != IDYES)
        return FALSE;
    std::vector<LONG> keys;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        keys.push_back(static_cast<LONG>(GetItemData(row)));

    // Every selected document in one transaction: a failure midway leaves all of them, never
    // rows without their document.
    auto steps = [&keys](db::CSession& session) {
        HRESULT hr = S_OK;
        for (size_t i = 0; i < keys.size() && SUCCEEDED(hr); ++i) {
            hr = shvw::ExecuteBound(session, "DELETE FROM SottoCarichi WHERE IDCarico = ?", {keys[i]});
            if (SUCCEEDED(hr))
                hr = shvw::ExecuteBound(session, "DELETE FROM Carichi WHERE IDCarico = ?", {keys[i]});
        }
        return hr;
    };
    auto failed = [this] { AfxMessageBox("Impossibile eliminare il movimento selezionato!", MB_ICONWARNING, this); };
    db::CSession* app = AppSession();
    const bool deleted = SUCCEEDED(writeretry::Command(app ? *app : db::CSession(), this, steps, failed));
    FillMovimenti();
    return deleted ? TRUE : FALSE;
}

void CListMov::UpdateGiacenze()
{
    if (wxWindow* frame = MainWindow(this))
        SendMessage(frame, WM_UPDATEGIACENZE, 1, 0);
}

LRESULT CListMov::OnSelectRecord(WPARAM wParam, LPARAM lParam)
{
    DeleteAllItems();
    m_nIDArticolo = 0;
    // Any kind-2 report with an article refills: the view's find reports one with HIWORD 0.
    if (wParam != 0) {
        m_nIDArticolo = static_cast<long>(lParam);
        FillMovimenti();
    }
    return 0;
}

LRESULT CListMov::OnNewCarico(WPARAM wParam, LPARAM)
{
    if (!OpenCarico(static_cast<long>(wParam), true))
        return 0;
    UpdateGiacenze();
    return 1;
}

LRESULT CListMov::OnOpenCarico(WPARAM wParam, LPARAM)
{
    if (!OpenCarico(static_cast<long>(wParam), false))
        return 0;
    UpdateGiacenze();
    return 1;
}

LRESULT CListMov::OnDelCarico(WPARAM, LPARAM)
{
    if (!DeleteCarichi())
        return 0;
    UpdateGiacenze();
    return 1;
}

void CListMov::OnContextMenu(wxContextMenuEvent& event)
{
    ShowListMenu(*this, event.GetPosition());
}

void CListMov::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row >= 0 && OpenCarico(static_cast<long>(GetItemData(row)), false))
        UpdateGiacenze();
}
