#include "SaveRetry.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "SharedUpdate.h"
#include "db/ErrorInfo.h"
#include "db/LockWait.h"
#include "db/LostWork.h"
#include "db/Parking.h"
#include "db/Savepoint.h"
#include "win/msgbox_retry.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace saveretry {

namespace {

// How long one attempt waits for another workstation's lock before the windows are repainted.
constexpr int kSliceMs = 200;

// Each statement's wait bounded by a slice, for as long as it lives: on SQLite the connection's
// own bound (the program's other connections keep the whole wait), on a server the session's
// (set outside any transaction, so that no rollback takes it back; MariaDB's in whole seconds,
// so there a slice is a second).
class SliceBound {
public:
    SliceBound(const db::CSession& session, int slice) : m_session(session), m_whole(db::LockWaitMs())
    {
        if (session.IsTransactionActive())
            return;
        m_sqlite = session.GetEngine() == db::Engine::SQLite;
        if (m_sqlite) {
            db::SetOwnLockWaitMs(session, slice);
            m_active = true;
        } else {
            m_active = SUCCEEDED(db::SetServerLockWaitMs(session, slice));
        }
    }
    ~SliceBound()
    {
        if (!m_active)
            return;
        if (m_sqlite)
            db::SetOwnLockWaitMs(m_session, 0);
        else
            db::SetServerLockWaitMs(m_session, m_whole);
    }
    SliceBound(const SliceBound&) = delete;
    SliceBound& operator=(const SliceBound&) = delete;

    bool IsActive() const { return m_active; }
    int Whole() const { return m_whole; }

private:
    db::CSession m_session;
    int m_whole;
    bool m_sqlite = false;
    bool m_active = false;
};

// Repaints what waits to be painted, and nothing else: a click or a key waits in the queue for
// the save to end, so that no button starts a second save meanwhile.
void KeepPainting()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI);
}

// Runs `attempt` (true: it found another workstation's lock, and left nothing behind) until it
// gets through or the whole wait for other workstations has run out; each attempt waits a short
// slice only, and between them the windows repaint under a busy cursor, so that a save that
// waits shows it. True when the last attempt still found the lock.
bool WaitInSlices(const db::CSession& session, const std::function<bool()>& attempt)
{
    SliceBound bound(session, db::LockWaitBoundMs(session.GetEngine(), std::min(kSliceMs, db::LockWaitMs())));
    if (!bound.IsActive())
        return attempt();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(bound.Whole());
    std::optional<wxBusyCursor> waiting;
    for (;;) {
        const Clock::time_point started = Clock::now();
        const bool busy = attempt();
        if (!busy || Clock::now() >= end)
            return busy;
        if (!waiting)
            waiting.emplace();
        KeepPainting();
        // A lock met at once (no wait inside the statement) is not tried again at once.
        if (Clock::now() - started < std::chrono::milliseconds(kSliceMs / 4))
            wxMilliSleep(kSliceMs / 4);
    }
}

} // namespace

wxString BusyMessage()
{
    return wxString::FromUTF8("Un'altra postazione sta scrivendo nel database: non è stato possibile salvare ora. "
                              "I dati inseriti non sono andati persi: scegliere Riprova per salvarli di nuovo.");
}

wxString LostMessage()
{
    return wxString::FromUTF8("Il server del database non era raggiungibile (il collegamento si è interrotto): "
                              "l'ultimo tentativo non è stato salvato. I dati inseriti non sono andati persi: "
                              "scegliere Riprova per salvarli di nuovo.");
}

wxString ChangedElsewhereQuestion()
{
    return wxString::FromUTF8("Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato dati che "
                              "questa finestra aveva già scritto o letto. Salvare comunque i dati della finestra al "
                              "posto di quelli? Scegliere No per lasciare i dati dell'altra postazione: quanto la "
                              "finestra aveva già scritto prima non sarà salvato, i dati inseriti restano nella "
                              "finestra.");
}

wxString ChangedWorkDroppedMessage()
{
    return wxString::FromUTF8("Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato dati che "
                              "questa finestra aveva già scritto o letto: quanto la finestra aveva già scritto nel "
                              "database non è stato salvato e la finestra non può salvarlo di nuovo. Annullare e "
                              "inserire di nuovo i dati.");
}

bool AskWriteOver(const db::CSession& session, wxWindow* parent)
{
    if (AfxMessageBox(ChangedElsewhereQuestion(), MB_YESNO | MB_ICONQUESTION, parent) == IDYES) {
        db::WriteOverChangeMeanwhile(session);
        return true;
    }
    db::DropChangedWork(session);
    return false;
}

wxString LostWorkMessage()
{
    return wxString::FromUTF8("Il server del database non era raggiungibile (il collegamento si è interrotto): "
                              "l'ultimo tentativo non è stato salvato e quanto era già stato scritto nel database "
                              "da questa finestra è andato perso. Annullare e inserire di nuovo i dati.");
}

bool TellLostCommit(wxWindow* parent, const std::function<HRESULT(bool& stored)>& look, const wxString& what)
{
    bool stored = false;
    HRESULT hr = E_FAIL;
    {
        wxBusyCursor wait;
        hr = look(stored);
    }
    const char* text =
        FAILED(hr) ? "Il collegamento con il server del database si è interrotto durante il salvataggio e il server non "
                     "è ancora raggiungibile: non è possibile sapere se il salvataggio è avvenuto. Prima di inserire "
                     "di nuovo i dati, controllare nell'elenco se sono già presenti."
        : stored ? "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il "
                   "server lo aveva registrato: il salvataggio è avvenuto e non va ripetuto."
                 : "Il collegamento con il server del database si è interrotto durante il salvataggio, prima che il "
                   "server lo registrasse: il salvataggio non è avvenuto.";
    wxString message = wxString::FromUTF8(text);
    if (!what.empty())
        message += "\n\n" + what;
    AfxMessageBox(message, MB_OK | (SUCCEEDED(hr) && stored ? MB_ICONINFORMATION : MB_ICONWARNING), parent);
    return SUCCEEDED(hr) && stored;
}

namespace {

// The window's work that went with a lost connection is kept by the connection, to run again on
// the connection opened again (parked).
bool Kept(const db::CSession& session)
{
    return db::IsParked(session) || db::KeepsLostWork(session);
}

// The last failure on the session was its connection lost before anything was committed.
bool LostBeforeCommit(const db::CSession& session)
{
    const db::ErrorRecords& records = session.GetErrorRecords();
    return db::IsConnectionLost(records) && !db::IsCommitOutcomeUnknown(records);
}

} // namespace

HRESULT Run(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write, bool* busy)
{
    // A database of an earlier version is brought up to date before the first save on it.
    shvw::BringUpToDate(session, parent);
    bool triedAgain = false;
    for (;;) {
        // Only work of the attempt's own goes with a lost connection: it can be tried again.
        const bool own = !session.IsTransactionActive();
        HRESULT hr = S_OK;
        const bool waited = WaitInSlices(session, [&] {
            // A lock wait of an earlier attempt, or of earlier work, is no reason to offer Riprova.
            session.ClearErrors();
            hr = write();
            return FAILED(hr) && db::LockWaitFailed(session);
        });
        // Nor does the window's work the connection kept to run again on the connection opened
        // again (a parked transaction).
        const bool lost = !waited && FAILED(hr) && (own || Kept(session)) && LostBeforeCommit(session);
        // Work of the window's set aside while it waited for its user met another workstation's
        // change: Sì writes over it and tries again; No leaves the other's, the window as typed.
        const bool changed = !waited && !lost && FAILED(hr) && db::MetChangeMeanwhile(session);
        // The window's work kept, a server already back costs nothing: tried once more at once, on
        // the connection opened again; the user is asked only while it stays away.
        if (lost && !own && !std::exchange(triedAgain, true))
            continue;
        if (busy)
            *busy = waited || lost || changed;
        if (changed && AskWriteOver(session, parent))
            continue;
        if (!waited && !lost)
            return hr;
        // Nothing of the window's work held on the server while the user reads.
        db::ParkServerTransaction(session);
        if (!AskRetry(parent, lost ? LostMessage() : wxString()))
            return hr;
    }
}

void TellFailure(const db::CSession& session, wxWindow* parent, HRESULT hr)
{
    if (session.IsTransactionActive() && !Kept(session) && db::IsConnectionLost(session.GetErrorRecords()))
        AfxMessageBox(LostWorkMessage(), MB_OK | MB_ICONERROR, parent);
    else
        GetOleError(hr);
}

bool AskRetry(wxWindow* parent, const wxString& message)
{
    return AfxMessageBox(message.empty() ? BusyMessage() : message, MB_RETRYCANCEL | MB_ICONWARNING, parent) ==
           IDRETRY;
}

namespace {

// One attempt of a save at OK or Finish: what became of it.
enum class Attempt { Stored, Refused, Busy, Lost, Ask, Failed };

// What OK or Finish answers once its save is over (a wait offered "Riprova" already): only a
// stored record closes the window. Whatever else happened, what was typed is still there: a
// failure is told (`tell`) and the user decides, since only the window's own Annulla throws it
// away.
int Answer(Attempt outcome, const std::function<void()>& tell)
{
    if (outcome == Attempt::Stored)
        return CPropSheetEx::kFinishClose;
    if (outcome == Attempt::Failed && tell)
        tell();
    return CPropSheetEx::kFinishStay;
}

Attempt TryFinish(db::CSession& session, const SheetFinish& steps, wxString& refusal, bool& shown, HRESULT& hr)
{
    db::CSavepoint attempt(session);
    if (FAILED(hr = attempt.Start()))
        return Attempt::Failed;
    if (steps.prepare && (hr = steps.prepare(refusal)) != S_OK)
        return hr == S_FALSE ? Attempt::Refused : Attempt::Failed;
    if (!steps.pages()) {
        attempt.Rollback();
        // A page refused and said why, unless it left a busy database for the sheet to tell.
        return steps.pagesBusy && steps.pagesBusy() ? Attempt::Busy : Attempt::Refused;
    }
    hr = steps.store(shown, refusal);
    if (hr == S_OK && SUCCEEDED(hr = attempt.Release()))
        return Attempt::Stored;
    if (hr == kAskFirst)
        return Attempt::Ask;
    return hr == S_FALSE ? Attempt::Refused : Attempt::Failed;
}

} // namespace

int FinishSheet(db::CSession& session, wxWindow* parent, const SheetFinish& steps)
{
    shvw::BringUpToDate(session, parent);
    const auto dropped = [&] {
        // A sheet stores at Finish only the last of its work: what it wrote before is gone.
        AfxMessageBox(ChangedWorkDroppedMessage(), MB_OK | MB_ICONERROR, parent);
        return CPropSheetEx::kFinishStay;
    };
    if (db::DroppedChangedWork(session))
        return dropped();
    bool triedAgain = false;
    for (;;) {
        // Only work of the attempt's own goes with a lost connection: it can be tried again.
        const bool own = !session.IsTransactionActive();
        wxString refusal;
        bool shown = false;
        HRESULT hr = S_OK;
        Attempt outcome = Attempt::Failed;
        WaitInSlices(session, [&] {
            session.ClearErrors(); // what an earlier attempt left is not this one's failure
            refusal.clear();
            shown = false;
            hr = steps.begin ? steps.begin() : S_OK;
            outcome = FAILED(hr) ? Attempt::Failed : TryFinish(session, steps, refusal, shown, hr);
            // Read before anything is given back, which runs statements of its own.
            if (outcome == Attempt::Failed && db::LockWaitFailed(session))
                outcome = Attempt::Busy;
            else if (outcome == Attempt::Failed && LostBeforeCommit(session))
                outcome = Attempt::Lost;
            // The attempt's savepoint went with its guard; what `begin` took goes now, so that
            // nothing is held while the user reads why.
            if (outcome != Attempt::Stored && steps.undo)
                steps.undo();
            return outcome == Attempt::Busy;
        });
        // Whatever is asked or told now, the window's work holds nothing on the server meanwhile.
        if (outcome != Attempt::Stored)
            db::ParkServerTransaction(session);
        if (outcome == Attempt::Busy && AskRetry(parent, steps.busyMessage ? steps.busyMessage() : wxString()))
            continue;
        if (outcome == Attempt::Failed && db::MetChangeMeanwhile(session)) {
            if (AskWriteOver(session, parent))
                continue;
            return dropped();
        }
        if (outcome == Attempt::Lost) {
            // The window's earlier work kept by the connection (parked) runs again at Riprova.
            const bool kept = own || Kept(session);
            // As in Run: a server already back costs the window's kept work nothing.
            if (kept && !own && !std::exchange(triedAgain, true))
                continue;
            if (kept && AskRetry(parent, LostMessage()))
                continue;
            // The work the window wrote before went with the server's transaction: told so.
            if (!kept)
                AfxMessageBox(LostWorkMessage(), MB_OK | MB_ICONERROR, parent);
        }
        if (outcome == Attempt::Ask && steps.ask && steps.ask())
            continue;
        if (outcome == Attempt::Refused && !refusal.empty()) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, parent);
            if (steps.refused)
                steps.refused();
        }
        return Answer(outcome, [&] {
            if (!shown)
                GetOleError(hr);
        });
    }
}

int FinishWrite(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write,
                const std::function<void()>& failed)
{
    bool busy = false;
    const HRESULT hr = Run(session, parent, write, &busy);
    Attempt outcome = Attempt::Failed;
    if (hr == S_OK)
        outcome = Attempt::Stored;
    else if (busy)
        outcome = Attempt::Busy;
    else if (hr == S_FALSE)
        outcome = Attempt::Refused;
    return Answer(outcome, failed ? failed : [hr] { GetOleError(hr); });
}

} // namespace saveretry
