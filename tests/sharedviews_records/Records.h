// What the record classes' tests share: a class's maps and property set written out as text
// (so that a table of cases states them), and a fixture that adds the rows they read.
#pragma once

#include "RecordsTexts.h"
#include "SharedSchema.h"

#include "win/oledate.h"

#include <cwchar>
#include <memory>
#include <string>

namespace recordstest {

// "Name:Type@accessor" per column in map order ("#3:Type@0" for one bound by position);
// types I2 I4 R4 R8 CY DATE BOOL W<n> B<n>.
std::string DescribeColumns(const db::RecordMap& map);
// The parameters' types in marker order.
std::string DescribeParams(const db::RecordMap& map);
// The properties in the order added: FETCHBACK SCROLLBACK SERVERDATA ABORT COMMIT CHANGE
// and UPDATABILITY=7!; "!" marks a required one, every other is optional.
std::string DescribeProperties(void (*getProperties)(db::CDBPropSet*));

// The accessor-0 key member of a two-accessor record.
template <class Set>
LONG* KeyOf(Set& set)
{
    db::RecordMap map;
    db::ColumnMap columns(map);
    set.BindColumns(columns);
    return static_cast<LONG*>(map.columns.front().value);
}

template <class Set>
db::RecordMap MapOf()
{
    auto set = std::make_unique<Set>(); // only the bindings' names and types are read
    db::RecordMap map;
    db::ColumnMap columns(map);
    set->BindColumns(columns);
    if constexpr (requires(Set& s, db::ParamMap& p) { s.BindParameters(p); }) {
        db::ParamMap params(map);
        set->BindParameters(params);
    }
    return map;
}

inline DATE Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return COleDateTime(year, month, day, hour, minute, second);
}

class RecordsDb : public shvwtest::SharedDbTest {
protected:
    // A causal of the company with its numbering series and kind; its code is its own.
    LONG Causale(LONG ditta, short numerazione, short tipo = 0);
    // A delivery note (CBolleSet) or an invoice (CFattureSet) written through its record class.
    template <class Set>
    LONG Document(LONG ditta, LONG causale, const wchar_t* numero, DATE data, LONG ida = 0, LONG idda = 0);
    // A delivery-note row written through CSottoBolleSet.
    LONG NoteRow(LONG bolla, LONG articolo, double qt, LONG autoCant = 0, float km = 0, LONG um = 0, LONG variante = 0);

private:
    int m_codes = 0;
};

// Every column of accessor 1 null: a record whose writer sets only what it means to.
template <class Set>
void NullAccessorOne(Set& set)
{
    db::RecordMap map;
    db::ColumnMap columns(map);
    set.BindColumns(columns);
    for (const auto& b : map.columns)
        if (b.accessor == 1)
            b.SetStatus(DBSTATUS_S_ISNULL);
}

template <class V>
void Put(V& value, DBSTATUS& status, V v)
{
    value = v;
    status = DBSTATUS_S_OK;
}

template <class Set>
LONG RecordsDb::Document(LONG ditta, LONG causale, const wchar_t* numero, DATE data, LONG ida, LONG idda)
{
    auto set = std::make_unique<Set>(); // heap: the notes make the record large
    EXPECT_EQ(set->OpenRowset(m_session), S_OK); // key parameter 0: an empty rowset
    NullAccessorOne(*set);
    Put(set->m_IDDitta, set->m_IDDittaStatus, ditta);
    Put(set->m_IDCausale, set->m_IDCausaleStatus, causale);
    Put(set->m_Data, set->m_DataStatus, data);
    Put(set->m_IDA, set->m_IDAStatus, ida);
    Put(set->m_IDDa, set->m_IDDaStatus, idda);
    std::wcsncpy(set->m_Numero, numero, 10);
    set->m_NumeroStatus = DBSTATUS_S_OK;
    set->m_NumeroLength = static_cast<DBLENGTH>(std::wcslen(set->m_Numero) * 2);
    EXPECT_EQ(set->Insert(1), S_OK);
    return *KeyOf(*set);
}

} // namespace recordstest
