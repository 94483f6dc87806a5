// What the maintainers' time report reads: the visits of a period with their plants, and the
// maintainers' names by key.
#pragma once

#include "db/Session.h"
#include "interventions/PrintManRows.h"
#include "win/types.h"

#include <functional>
#include <map>

namespace printman {

// The rows of the visits dated from `from` (inclusive) to `to` (exclusive), in the report's order
// (by plant, newest first), each handed to `add` as it is read: the row is one object, reused,
// so that a period of visits is never held twice. False when the query cannot be run.
bool ReadVisits(const db::CSession& session, DATE from, DATE to, const std::function<void(const SourceRow&)>& add);

// The maintainers' names, each read once: every visit of a period names few of them.
class CMaintainerNames {
public:
    explicit CMaintainerNames(const db::CSession& session) : m_session(session) {}
    // Empty when the maintainer cannot be read.
    wxString Get(long id);

private:
    const db::CSession& m_session;
    std::map<long, wxString> m_names;
};

} // namespace printman
