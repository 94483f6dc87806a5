/*
 * Builds the lists of rowset properties that record classes ask for, and holds the process-wide
 * function that tells which kind of database is in use. The builders append to a caller's set
 * through two small helpers, so the order of calls is the order of the stored properties. Only
 * GetRowsetProperties consults the installed function; AddRowsetProperties depends on its
 * arguments alone.
 */
#include "db/DBPropSet.h"

#include <mutex>

namespace db {

namespace {

std::mutex g_queryMutex;
std::function<int()> g_serverConnectionQuery;

void AddOptional(CDBPropSet* set, DBPROPID id)
{
    set->AddProperty(id, true, DBPROPOPTIONS_OPTIONAL);
}

void AddUpdatability(CDBPropSet* set)
{
    // The three bits combine to 1 + 2 + 4 = 7. LONG{} selects the numeric overload rather than the
    // bool one.
    set->AddProperty(DBPROP_UPDATABILITY, LONG{DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT},
                     DBPROPOPTIONS_REQUIRED);
}

} // namespace

bool CDBPropSet::AddProperty(DBPROPID id, bool value, DBPROPOPTIONS options)
{
    CDBProp p;
    p.id = id;
    p.isBool = true;
    p.boolValue = value;
    p.options = options;
    m_props.push_back(p);
    return true;
}

bool CDBPropSet::AddProperty(DBPROPID id, LONG value, DBPROPOPTIONS options)
{
    CDBProp p;
    p.id = id;
    p.isBool = false;
    p.longValue = value;
    p.options = options;
    m_props.push_back(p);
    return true;
}

const CDBProp* CDBPropSet::Find(DBPROPID id) const
{
    // The pointer refers into the set's vector, so adding another property can invalidate it.
    const CDBProp* found = nullptr;
    for (const auto& p : m_props)
        if (p.id == id)
            found = &p; // a later setting overrides an earlier one
    return found;
}

void SetServerConnectionQuery(std::function<int()> query)
{
    std::lock_guard lock(g_queryMutex);
    g_serverConnectionQuery = std::move(query);
}

int QueryServerConnection()
{
    std::function<int()> query;
    {
        // The function is copied under the lock and called after it is released, so a query that
        // itself installs another one does not deadlock on this non-recursive mutex.
        std::lock_guard lock(g_queryMutex);
        query = g_serverConnectionQuery;
    }
    return query ? query() : 0;
}

void GetRowsetProperties(CDBPropSet* set)
{
    AddOptional(set, DBPROP_CANFETCHBACKWARDS);
    AddOptional(set, DBPROP_CANSCROLLBACKWARDS);
    AddOptional(set, DBPROP_IRowsetChange);
    AddUpdatability(set);
    // Asked again on every call, so a changed setting affects the next set built.
    if (QueryServerConnection() != 0) {
        AddOptional(set, DBPROP_SERVERDATAONINSERT);
        AddOptional(set, DBPROP_ABORTPRESERVE);
        AddOptional(set, DBPROP_COMMITPRESERVE);
    }
}

void GetReadRowsetProperties(CDBPropSet* set)
{
    // No updatability is added, so Find(DBPROP_UPDATABILITY) gives null on a set built only here.
    AddOptional(set, DBPROP_CANFETCHBACKWARDS);
    AddOptional(set, DBPROP_CANSCROLLBACKWARDS);
}

void AddRowsetProperties(CDBPropSet* set, RowsetPropertyKind kind, bool serverDataSecond)
{
    using K = RowsetPropertyKind;
    AddOptional(set, DBPROP_CANFETCHBACKWARDS);
    // Decides the position of server data on insert: second here, or third through the later test,
    // never both. The flag has no effect on kinds other than Updatable.
    const bool serverSecond = (kind == K::Updatable && serverDataSecond) || kind == K::ReadOnlyWithServerData;
    if (serverSecond)
        AddOptional(set, DBPROP_SERVERDATAONINSERT);
    AddOptional(set, DBPROP_CANSCROLLBACKWARDS);
    if (!serverSecond && (kind == K::Updatable || kind == K::UpdatableNotPreserved))
        AddOptional(set, DBPROP_SERVERDATAONINSERT);
    if (kind == K::Updatable || kind == K::UpdatableWithoutServerData || kind == K::ReadOnlyPreserved ||
        kind == K::ReadOnlyWithServerData) {
        AddOptional(set, DBPROP_ABORTPRESERVE);
        AddOptional(set, DBPROP_COMMITPRESERVE);
    }
    if (kind == K::Updatable || kind == K::UpdatableNotPreserved || kind == K::UpdatableWithoutServerData) {
        AddOptional(set, DBPROP_IRowsetChange);
        AddUpdatability(set);
    }
}

} // namespace db
