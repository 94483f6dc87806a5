// A main database of the current schema on either engine, holding the program's field
// catalogue plus one category with an apostrophe, for the catalogue and editor tests.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <memory>
#include <string>

namespace exporttest {

// The extra category, to show that its text reaches the query as a value.
inline const wchar_t* const kApostropheCategory = L"Dell'impianto";

class CatalogueDb {
public:
    // Opens (and fills) the database; ok() tells whether it worked, error() why not.
    explicit CatalogueDb(db::Engine engine);
    ~CatalogueDb();

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    db::CSession& session() { return m_session; }

    // Inserts a catalogue row and answers its key (0 on failure).
    long AddCampo(const wchar_t* tabOriginale, const wchar_t* originale, const wchar_t* tabUtente,
                  const wchar_t* utente);
    // The key of a catalogue row by its column (0 when absent).
    long IdOf(const wchar_t* tabOriginale, const wchar_t* originale);
    // Deletes a catalogue row.
    bool DeleteCampo(long id);

private:
    struct State;
    std::unique_ptr<State> m_state;
    db::CDataSource m_dataSource;
    db::CSession m_session;
    std::string m_error;
};

} // namespace exporttest
