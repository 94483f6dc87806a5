// Rowset property sets: what a record class asks of the rowset it opens. Built in the order
// the classes add them and kept for inspection; the consumer layer honours what applies
// (DBPROP_UPDATABILITY decides which writes the rowset accepts). Every rowset of this layer
// can fetch and scroll backwards and stays readable after commit and abort whatever was
// asked, so optional properties never make an open fail.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace db {

using DBPROPID = std::uint32_t;
constexpr DBPROPID DBPROP_ABORTPRESERVE = 0x02;
constexpr DBPROPID DBPROP_COMMITPRESERVE = 0x2B;
constexpr DBPROPID DBPROP_CANFETCHBACKWARDS = 0x15;
constexpr DBPROPID DBPROP_CANSCROLLBACKWARDS = 0x16;
constexpr DBPROPID DBPROP_IRowsetChange = 0x7C;
constexpr DBPROPID DBPROP_UPDATABILITY = 0x83;
constexpr DBPROPID DBPROP_SERVERDATAONINSERT = 0x113;

enum DBPROPOPTIONS : std::uint32_t { DBPROPOPTIONS_REQUIRED = 0, DBPROPOPTIONS_OPTIONAL = 1 };

// DBPROP_UPDATABILITY bits.
constexpr LONG DBPROPVAL_UP_CHANGE = 1;
constexpr LONG DBPROPVAL_UP_DELETE = 2;
constexpr LONG DBPROPVAL_UP_INSERT = 4;

enum class DBPROPSET { Rowset };
constexpr DBPROPSET DBPROPSET_ROWSET = DBPROPSET::Rowset;

struct CDBProp {
    DBPROPID id = 0;
    bool isBool = true;
    bool boolValue = false;
    LONG longValue = 0;
    DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED;
};

class CDBPropSet {
public:
    explicit CDBPropSet(DBPROPSET set = DBPROPSET_ROWSET) : m_set(set) {}

    bool AddProperty(DBPROPID id, bool value, DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED);
    bool AddProperty(DBPROPID id, LONG value, DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED);

    DBPROPSET GetSet() const { return m_set; }
    std::size_t GetPropertyCount() const { return m_props.size(); }
    const CDBProp& GetProperty(std::size_t index) const { return m_props[index]; }
    // The property with this id, or null.
    const CDBProp* Find(DBPROPID id) const;

private:
    DBPROPSET m_set;
    std::vector<CDBProp> m_props;
};

// The kind of database the program's main session is on (the profile's
// Settings\TypeConnection: 0 file, 1 server), read at each open. The program installs a
// function reading its profile; until then 0.
void SetServerConnectionQuery(std::function<int()> query);
int QueryServerConnection();

// Updatable record classes of the main database: fetch and scroll backwards, change through
// the rowset, updatability 7 (required); on a server also server data on insert and rows
// kept across abort and commit. Four properties, or seven with TypeConnection not 0.
void GetRowsetProperties(CDBPropSet* set);
// Read-only record classes: fetch and scroll backwards. Two properties.
void GetReadRowsetProperties(CDBPropSet* set);

// The six sets of the shared database's accessor classes.
enum class RowsetPropertyKind {
    Updatable,                  // 7 properties
    UpdatableNotPreserved,      // 5: no abort/commit preserve
    UpdatableWithoutServerData, // 6: no server data on insert
    ReadOnlyPreserved,          // 4
    ReadOnlyWithServerData,     // 5: server data on insert second
    ScrollingOnly,              // 2
};
// serverDataSecond: the Updatable set of the classes that add server data on insert right
// after the first property.
void AddRowsetProperties(CDBPropSet* set, RowsetPropertyKind kind, bool serverDataSecond = false);

} // namespace db
