// A delivery note's or an invoice's store at Finish or OK, without its window: the sources of its
// rows checked under their locks, the rows the write rewrites held, what it refers to held, the
// number confirmed under its series' lock, and only then the write. The order keeps every lock
// that other workstations' documents wait for (the series' above all) from being held while this
// one waits for a row. It runs inside the attempt that the sheet's retry loop begins and undoes;
// the sheet gathers the document, calls it and shows what it refused.
#pragma once

#include "data/DocumentColumns.h"
#include "db/Session.h"

#include <functional>
#include <string>

namespace shvw {

struct DocumentToStore {
    bool invoice = false;
    LONG idDitta = 0;
    // The record the write stores: its number is replaced here when the store renumbers it.
    MOVIMENTI::DocumentColumns* header = nullptr;
    LONG id = 0; // the document's key in the attempt (its stored key once a draft was written back)
    // The number is confirmed only when the header page, where it is chosen, was shown.
    bool confirmNumber = true;
    std::wstring proposedNumber; // the number proposed for a new document; empty when none
    bool numberTyped = false;    // the user typed the number: never replaced, refused when taken
    // The rows the write itself rewrites beyond the references (an invoice's posting), locked in
    // the order every writer takes them. Unset: none.
    std::function<HRESULT()> hold;
    // The write: the record and what goes with it. S_OK, saveretry::kAskFirst, or a failure
    // (`shown` when the user was already told).
    std::function<HRESULT(bool& shown)> write;
};

enum class StoreResult {
    Stored,   // written
    Refused,  // not written: `reason` and `message` say why
    AskFirst, // the write needs an answer of the user, asked with nothing of the attempt held
    Failed,   // a failure (`hr`); `shown` when told already
};

enum class StoreRefusal {
    None,
    Source,        // a source of the rows taken or deleted by another workstation meanwhile
    SourceInUse,   // a source's rows held past the wait by a document open elsewhere (Failed)
    Reference,     // something the document refers to deleted meanwhile
    NumberTaken,   // a typed number another document carries
    NumberMissing, // no number
    NumberBusy,    // the series held past the wait by another workstation (Failed)
    NumberFailed,  // the number's check could not run (Failed)
};

// Where the missing reference was chosen: the page that shows it again.
enum class ReferencePlace { Header, Rows, Transport, Amounts };

struct StoreOutcome {
    StoreResult result = StoreResult::Failed;
    HRESULT hr = E_FAIL;
    bool shown = false;
    StoreRefusal reason = StoreRefusal::None;
    std::wstring message; // a refusal's text; a source in use: what Riprova waits for
    ReferencePlace place = ReferencePlace::Header;
    // The number as the record now carries it, once confirmed (cleaned, or the next free one).
    bool numberConfirmed = false;
    bool numberReplaced = false;
    std::wstring number;
};

// Runs the store on the session's open transaction (the sheet's attempt, inside its savepoint):
// a refusal leaves the document unwritten, and one before the number the series' lock untaken;
// the attempt's undo gives back whatever it did hold.
StoreOutcome StoreDocument(db::CSession& session, const DocumentToStore& doc);

} // namespace shvw
