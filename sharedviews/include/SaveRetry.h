// Saving while other workstations write: a save that had to wait too long for another
// workstation's lock keeps everything typed, says so and offers to try again. Every window of
// the program and of the libraries that saves goes through this one loop.
#pragma once

#include "db/Session.h"

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace saveretry {

// The message of a save that found the database busy.
wxString BusyMessage();
// The message of a save whose attempt found the server out of reach (restarted or stopped):
// nothing of it was stored, what was typed is kept, and Riprova connects again.
wxString LostMessage();
// The question asked when work the window wrote before met another workstation's change
// meanwhile (db::MetChangeMeanwhile): Sì writes the window's over it, No leaves the other's.
wxString ChangedElsewhereQuestion();
// Asks it: Sì (true) has the window's work written over the other's at the next command; No
// drops the window's earlier work, the transaction going on empty for what the window stores next.
bool AskWriteOver(const db::CSession& session, wxWindow* parent);
// Told by a sheet whose earlier work was so dropped: it cannot store it again.
wxString ChangedWorkDroppedMessage();
// The message of a window whose work on the server went with a lost connection (a sheet that
// wrote its rows in a transaction of its own, which the server gave up).
wxString LostWorkMessage();

// Runs `write` (which leaves no work of its own behind when it fails: its own short transaction
// or savepoint rolled back) until it succeeds, fails for another reason, or fails because another
// workstation held the database past the wait, or (in a transaction of its own) because the
// server was out of reach, and the user then chooses "Annulla" instead of "Riprova". Returns the
// last result of `write`; `busy` (when given) tells whether that last failure was such a wait or
// such a lost connection, already reported to the user. A commit whose answer was lost is left
// to the caller (db::IsCommitOutcomeUnknown), who knows what to look for. Where the window's
// earlier work met another workstation's change, the user is asked (AskWriteOver): Sì tries
// again, No returns the failure with `busy` set, the window kept as typed for its next OK.
HRESULT Run(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write,
            bool* busy = nullptr);

// Tells the failure `hr` of a write that Run handed back untold (`busy` false): a connection lost
// under a transaction the write did not begin (its window's, or the caller's around it) as that
// work lost with the server's transaction (LostWorkMessage); any other failure as the database's.
void TellFailure(const db::CSession& session, wxWindow* parent, HRESULT hr);

// Asks whether to try a save again after another workstation held the database: true for "Riprova".
// `message` in place of BusyMessage when given.
bool AskRetry(wxWindow* parent, const wxString& message = wxString());

// After a commit whose answer was lost (db::IsCommitOutcomeUnknown): `look` (run once connected
// again) says whether what the commit was to store is in the database, found by its key or its
// number in its series; the user is told whether it was stored (`what` names it), so that a
// stored one is never entered twice, or, when the server is still out of reach, that it cannot
// be told yet. True when it was stored.
bool TellLostCommit(wxWindow* parent, const std::function<HRESULT(bool& stored)>& look, const wxString& what);

// What a sheet's `store` returns when it needs an answer from the user before it can store (a
// choice a posting would otherwise ask with every lock of the save held): a success code of its
// own, neither S_OK nor S_FALSE.
constexpr HRESULT kAskFirst = 0x00040A51;

// OK or Finish of a window that stores its record, once its pages or fields are accepted, by one
// `write` of its own (its short transaction, nothing left behind when it fails), through Run:
// stored, the window closes; otherwise it stays with everything typed, whether the user chose
// "Annulla" after another workstation held the database, `write` refused (S_FALSE, the caller
// telling why) or it failed for any other reason, told by `failed` (unset: the database's error).
// Only the window's own Annulla throws typed work away. The answer for CPropSheetEx::m_onFinish.
int FinishWrite(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write,
                const std::function<void()>& failed = nullptr);

// What a record sheet that stores its record at OK or Finish, while it is still open, does there.
struct SheetFinish {
    // Before each attempt, outside its savepoint: what takes the database for it (a transaction
    // begun only now, say). A failure ends the attempt; another workstation's lock offers Riprova.
    std::function<HRESULT()> begin;
    // After an attempt that did not store, once its savepoint was rolled back: what gives back
    // what `begin` and `prepare` took (the transaction ended, the record as the pages left it).
    std::function<void()> undo;
    // Inside the savepoint, before the pages' steps: S_OK to go on; S_FALSE when refused,
    // `refusal` saying why; a failure otherwise.
    std::function<HRESULT(wxString& refusal)> prepare;
    // The pages' finish steps; false when a page refused (it has said why and is shown).
    std::function<bool()> pages;
    // After the pages refused: whether the refusal was another workstation's lock past the wait,
    // which the page left untold so that the sheet offers "Riprova".
    std::function<bool()> pagesBusy;
    // The checks and writes after the pages: S_OK when stored; S_FALSE when refused, `refusal`
    // saying why; a failure otherwise, `shown` when it was already told.
    std::function<HRESULT(bool& shown, wxString& refusal)> store;
    // After a refusal was told: where the sheet shows the user what to change.
    std::function<void()> refused;
    // After `store` stopped with kAskFirst, once the attempt was undone and nothing of it is
    // held: asks the user what the store needs; true to try the whole again with the answer.
    std::function<bool()> ask;
    // After an attempt that waited past the bound for another workstation: what it waited for,
    // told in place of BusyMessage (empty: BusyMessage). Optional.
    std::function<wxString()> busyMessage;
};

// OK or Finish of such a sheet: every step in one savepoint of the session, so that a refusal or
// a busy database undoes every lock and write of the attempt, tells why with nothing held, and
// keeps the sheet with what was typed ("Riprova" tries the whole again); any other failure is
// told and keeps the sheet too, nothing of the attempt held; a question the store needs
// answered is asked with nothing held, then the whole is tried again. The answer for
// CPropSheetEx::m_onFinish.
int FinishSheet(db::CSession& session, wxWindow* parent, const SheetFinish& steps);

} // namespace saveretry
