// Completion of a first name or a surname while it is typed, from the names tables (Nomi,
// Cognomi) of the database the session is on.
#pragma once

namespace db {
class CSession;
}
class wxTextEntry;

// Looks up the first name (bNome) or surname that begins with the edit's text and, when there
// is one, puts it in the edit with the completed tail selected, so that typing goes on over
// it. An empty edit, no match, or a query that fails leave the edit as it is.
//
// Callers call it from the edit's change notification, skip it while Backspace or Delete is
// held (deleting must not complete again), and guard against re-entry: setting the text may
// raise a further change notification.
void UpdateCogNomi(wxTextEntry* pEdit, const db::CSession& session, bool bNome);
