// What the record-class tests share: every class seen through its own column and parameter
// maps (bindings that point at the object's members), the columns each class should bind as
// the schema defines them, values that fill a bound member and the comparison of a member
// read back with the one written, and a fixture for both engines.
#pragma once

#include "db/Command.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "core/schema/Schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rectest {

// A record object of any class, with the maps of its members.
class AnyRecord {
public:
    virtual ~AnyRecord() = default;
    db::RecordMap& Map() { return m_map; }
    std::vector<db::Binding>& Columns() { return m_map.columns; }
    virtual const wchar_t* DefaultCommand() const = 0;
    virtual void RowsetProperties(db::CDBPropSet* set) const = 0;
    virtual HRESULT Open(const db::CSession& session, const wchar_t* command = nullptr) = 0;
    virtual HRESULT MoveFirst() = 0;
    virtual HRESULT MoveNext() = 0;
    virtual HRESULT Insert(int accessor) = 0;

protected:
    db::RecordMap m_map;
};

template <class Set>
class RecordOf final : public AnyRecord {
public:
    RecordOf() : m_set(std::make_unique<Set>()) // records can be large: on the heap
    {
        db::ColumnMap columns(m_map);
        m_set->BindColumns(columns);
        db::ParamMap params(m_map);
        m_set->BindParameters(params);
    }
    Set& set() { return *m_set; }
    const wchar_t* DefaultCommand() const override { return Set::DefaultCommandText(); }
    void RowsetProperties(db::CDBPropSet* set) const override { Set::AddRowsetProperties(set); }
    HRESULT Open(const db::CSession& session, const wchar_t* command) override
    {
        return m_set->OpenRowset(session, command);
    }
    HRESULT MoveFirst() override { return m_set->MoveFirst(); }
    HRESULT MoveNext() override { return m_set->MoveNext(); }
    HRESULT Insert(int accessor) override { return m_set->Insert(accessor); }

private:
    std::unique_ptr<Set> m_set;
};

// The same accessor opened updatable: writes the rows a read-only class is tested on.
template <class Accessor>
struct UpdatableTwin : Accessor {
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
};
template <class Accessor>
using TwinSet = db::CCommand<db::CAccessor<UpdatableTwin<Accessor>>>;

struct ClassCase {
    const char* name;
    const char* table; // the table all of whose columns the class binds; null for a query
    bool updatable;
    std::function<std::unique_ptr<AnyRecord>()> make;
    std::function<std::unique_ptr<AnyRecord>()> makeTwin; // read-only table classes
};
const std::vector<ClassCase>& AllClasses();
const ClassCase& FindClass(const std::string& name);

// A column the class should bind, in binding order.
struct Expected {
    std::string table;
    const schema::ColumnDef* column;
};
// The table's columns, or for a query the columns of its default command's select list.
std::vector<Expected> ExpectedColumns(const ClassCase& c, const AnyRecord& record);
bool Compatible(const db::Binding& b, const schema::ColumnDef& c);

// The column a binding reads: its name, or "#n" for a position.
std::string Label(const db::Binding& b);

// A value in the member, with status 0 and its length: deterministic from the seed and
// the binding, texts at full length with accents, dates with a time of day, photos full.
void FillValue(const db::Binding& b, unsigned seed);
void SetNull(const db::Binding& b);
// The member read back holds what was written (a null for a null; a yes/no column read
// as yes for any non-zero value).
void ExpectSame(const db::Binding& read, const db::Binding& written, const std::string& what);
LONG AsLong(const db::Binding& b);
void SetLong(const db::Binding& b, LONG value);
DATE AsDate(const db::Binding& b);
void SetDate(const db::Binding& b, DATE value);

// The binding of a column by name in a record whose expected columns are known.
const db::Binding& ColumnOf(AnyRecord& record, const std::vector<Expected>& expected, const char* name);

// The shipped template database, as the build wrote it.
std::filesystem::path TemplatePath(const char* file);

// A main database at the current version on each engine: a copy of the shipped template
// (SQLite) or the tables made from the schema on a scratch database (PostgreSQL).
class RecordsTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string LastError() const;

    db::CDataSource m_dataSource;
    db::CSession m_session;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace rectest
