// The record classes of the main database against the schema and against both engines.
#include "RecordKit.h"

#include "db/DBPropSet.h"
#include "db/Utf8.h"
#include "core/records/BruciatoriSet.h"
#include "core/records/CarichiArtSet.h"
#include "core/records/CarichiSet.h"
#include "core/records/EsportazioneSet.h"
#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiSet.h"
#include "core/records/ProvaFumiSet.h"
#include "core/records/SottoCarichiSet.h"
#include "core/records/TrovaManSet.h"
#include "win/oledate.h"

#include <cwchar>
#include <regex>

namespace {

using namespace rectest;

// Counts each question mark up to the terminating zero, including one inside a quoted literal, so
// the figure equals the number of parameters only while the command text uses the character for
// nothing else. "WHERE a = ? AND b = ?" gives 2.
std::size_t Markers(const wchar_t* sql)
{
    std::size_t n = 0;
    for (; *sql; ++sql)
        n += *sql == L'?';
    return n;
}

// The result counts days in its whole part and time of day in its fraction, so 9:30 adds 9.5 / 24,
// about 0.396. A date that cannot be converted marks the test as failed but still returns, because
// an ASSERT cannot be used in a function that returns a value.
DATE Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DATE d = 0;
    EXPECT_TRUE(OleDateFromParts(year, month, day, hour, minute, second, d));
    return d;
}

// The column the default command selects by ("... WHERE <column> = ?").
std::string ParamColumn(const AnyRecord& record)
{
    // The match depends on this exact spacing and on a bare column name; a qualified name such as
    // "t.Col" does not match, and the function then returns an empty string. Only the first
    // condition after WHERE is looked at.
    static const std::regex where(R"(WHERE (\w+) = \?)");
    std::smatch m;
    const std::string sql = db::ToUtf8(record.DefaultCommand());
    return std::regex_search(sql, m, where) ? std::string(m[1]) : std::string();
}

// Selects one row by primary key whatever column the default command filters on. The class must
// have a table, and the schema must know it, because both pointers are used without a test.
std::wstring KeyCommand(const ClassCase& c)
{
    const schema::TableDef* table = schema::FindTable(schema::MainSchema(), c.table);
    return db::FromUtf8(std::string("SELECT * FROM ") + c.table + " WHERE " + table->Key()->name + " = ?");
}

// ---- Layout, without a database -------------------------------------------------------------

// Each class binds its table's columns (or its select list) in order, by name or by position,
// each with the schema's type, a length and a status; updatable classes keep the key alone in
// accessor 0. Catches a member of the wrong type or size and a column out of place.
TEST(RecordClasses, BindTheSchemaColumnsInOrderWithTheirTypes)
{
    for (const auto& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        auto record = c.make();
        const auto expected = ExpectedColumns(c, *record);
        const auto& columns = record->Columns();
        // An ASSERT, because the loop below indexes both lists with the same i. It ends the whole
        // test, so the classes after this one are not looked at in that run.
        ASSERT_EQ(columns.size(), expected.size());
        // The first binding decides for the whole class: an empty name means binding by position,
        // and each later column is then held to the same way of binding.
        const bool byPosition = columns.front().name.empty();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const db::Binding& b = columns[i];
            ASSERT_NE(expected[i].column, nullptr) << "select-list item " << i + 1;
            const schema::ColumnDef& def = *expected[i].column;
            // Ordinals start at 1 while the index starts at 0, so the first column must carry
            // ordinal 1.
            if (byPosition)
                EXPECT_EQ(b.ordinal, static_cast<int>(i) + 1) << def.name;
            else
                EXPECT_EQ(b.name, def.name);
            EXPECT_TRUE(Compatible(b, def)) << def.name << " bound as " << static_cast<int>(b.type) << " capacity "
                                            << b.capacity;
            EXPECT_TRUE(b.HasLength() && b.status != nullptr) << def.name;
            // For an updatable class column 0 gives accessor 0 and columns 1 and up give accessor
            // 1; a read-only class has everything in accessor 0. The round-trip tests rely on this
            // split when they call Insert(1) for the former and Insert(0) for the twins of the
            // latter.
            EXPECT_EQ(b.accessor, c.updatable && i > 0 ? 1 : 0) << def.name;
        }
        if (c.updatable) {
            // The key has to be the first column as well as alone in its accessor: the tests below
            // start filling at index 1 and read the generated key from index 0.
            const auto* key = schema::FindTable(schema::MainSchema(), c.table)->Key();
            EXPECT_EQ(std::string(expected[0].column->name), key->name);
        }
        // A parameter bound without a marker, or a marker without a parameter, shows up here as a
        // difference in count.
        EXPECT_EQ(record->Map().params.size(), Markers(record->DefaultCommand()));
    }
    // By position exactly where the table's names or a select list's aliases cannot be relied on.
    for (const char* name : {"CBruciatoriSet", "CTrovaManSet", "CEsportazioneSet", "CPrintManSet"})
        EXPECT_TRUE(FindClass(name).make()->Columns().front().name.empty()) << name;
}

TEST(RecordClasses, ParametersHaveTheirTypes)
{
    using T = db::BindType;
    // Lists only the classes that differ from the usual single integer parameter. The second
    // number of each pair is the expected capacity, and 0 means that the capacity is not compared.
    const std::map<std::string, std::vector<std::pair<T, std::size_t>>> special = {
        {"CAppuntamentiList", {{T::Date, 0}, {T::Date, 0}}},
        {"CTrovaManSet", {{T::WStr, 51}, {T::Date, 0}, {T::Date, 0}}},
        {"CEsportazioneSet", {{T::Date, 0}, {T::Date, 0}, {T::Bool32, 0}}},
        {"CPrintManSet", {}},
        {"CPrintManPeriodSet", {{T::Date, 0}, {T::Date, 0}}},
    };
    for (const auto& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        const auto record = c.make();
        const auto& params = record->Map().params;
        const auto it = special.find(c.name);
        // A class without an entry must have exactly one I4 parameter, so a new class in
        // AllClasses() with other parameters needs a line in the table above.
        if (it == special.end()) {
            ASSERT_EQ(params.size(), 1u);
            EXPECT_EQ(params[0].type, T::I4);
            continue;
        }
        ASSERT_EQ(params.size(), it->second.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            EXPECT_EQ(params[i].type, it->second[i].first) << i;
            if (it->second[i].second) {
                EXPECT_EQ(params[i].capacity, it->second[i].second) << i;
            }
        }
    }
}

// Updatable classes ask for four properties on a file database and seven on a server, the
// updatability required; read-only ones for two, whatever the connection.
TEST(RecordClasses, RowsetPropertiesFollowTheKindAndTheConnection)
{
    for (const int typeConnection : {0, 1}) {
        // The lambda captures the value by copy, since it is called later, while the classes add
        // their properties. It has to be set before RowsetProperties runs, because the count for
        // updatable classes depends on its answer.
        db::SetServerConnectionQuery([typeConnection] { return typeConnection; });
        for (const auto& c : AllClasses()) {
            SCOPED_TRACE(std::string(c.name) + " TypeConnection " + std::to_string(typeConnection));
            db::CDBPropSet set(db::DBPROPSET_ROWSET);
            c.make()->RowsetProperties(&set);
            // Updatable classes give 4 for connection type 0 and 7 for type 1; read-only classes
            // give 2 for both.
            EXPECT_EQ(set.GetPropertyCount(), c.updatable ? (typeConnection ? 7u : 4u) : 2u);
            EXPECT_NE(set.Find(db::DBPROP_CANSCROLLBACKWARDS), nullptr);
            const db::CDBProp* updatability = set.Find(db::DBPROP_UPDATABILITY);
            if (c.updatable) {
                ASSERT_NE(updatability, nullptr);
                EXPECT_EQ(updatability->longValue, 7);
                EXPECT_EQ(updatability->options, db::DBPROPOPTIONS_REQUIRED);
            } else {
                EXPECT_EQ(updatability, nullptr);
            }
        }
    }
    db::SetServerConnectionQuery([] { return 0; });
}

// ---- Round trips on both engines ------------------------------------------------------------

// Opened with key 0 a class finds nothing; a row inserted through accessor 1 gets its key
// from the database and reads back, by the default command, with every column as written:
// texts at full length, dates with their times, amounts, photos. A row of nulls reads back
// as nulls into a record that still holds the earlier values.
TEST_P(RecordsTest, UpdatableClassesWriteAndReadBackEveryColumn)
{
    for (const auto& c : AllClasses()) {
        if (!c.updatable)
            continue;
        SCOPED_TRACE(c.name);
        auto writer = c.make();
        auto& w = writer->Columns();
        const auto expected = ExpectedColumns(c, *writer);
        // The insert needs an open rowset but no existing row. Zero serves because the keys the
        // database generates are expected to be above zero.
        SetLong(writer->Map().params[0], 0);
        ASSERT_EQ(writer->Open(m_session), S_OK) << LastError();
        EXPECT_EQ(writer->MoveFirst(), DB_S_ENDOFROWSET);
        // Starts at 1 because the key is not part of accessor 1. The database supplies it, and
        // after the insert it is read from the member bound at index 0.
        for (std::size_t i = 1; i < w.size(); ++i)
            FillValue(w[i], 1);
        ASSERT_EQ(writer->Insert(1), S_OK) << LastError();
        const LONG key = AsLong(w[0]);
        EXPECT_GT(key, 0);

        auto reader = c.make();
        const std::string by = ParamColumn(*reader);
        // The default command may filter on a column other than the key. If it names the key, the
        // new key is passed; otherwise the parameter takes the value that FillValue put in that
        // column of the written row.
        SetLong(reader->Map().params[0], by == expected[0].column->name ? key : AsLong(ColumnOf(*writer, expected, by.c_str())));
        ASSERT_EQ(reader->Open(m_session), S_OK) << LastError();
        ASSERT_EQ(reader->MoveFirst(), S_OK) << LastError();
        auto& r = reader->Columns();
        // Index 0 is included, so the generated key held by the writer is compared with the one
        // stored in the row.
        for (std::size_t i = 0; i < r.size(); ++i)
            ExpectSame(r[i], w[i], expected[i].column->name);
        EXPECT_EQ(reader->MoveNext(), DB_S_ENDOFROWSET);

        // The writer's rowset is still open and is used for a second insert. Its key member still
        // holds the first key, which is why the new key must be shown to differ.
        for (std::size_t i = 1; i < w.size(); ++i)
            SetNull(w[i]);
        ASSERT_EQ(writer->Insert(1), S_OK) << LastError();
        ASSERT_NE(AsLong(w[0]), key);
        SetLong(reader->Map().params[0], AsLong(w[0]));
        // The default command can filter on a column that is now null, and "column = ?" is not
        // true for a null, so the row has to be fetched by its key instead.
        const std::wstring byKey = KeyCommand(c);
        ASSERT_EQ(reader->Open(m_session, byKey.c_str()), S_OK) << LastError();
        ASSERT_EQ(reader->MoveFirst(), S_OK);
        EXPECT_EQ(AsLong(r[0]), AsLong(w[0]));
        // Only the status is compared, because the value beside a null status carries no meaning.
        // The key at index 0 cannot be null and is compared by value above.
        for (std::size_t i = 1; i < r.size(); ++i)
            EXPECT_EQ(r[i].Status(), DBSTATUS_S_ISNULL) << expected[i].column->name;
    }
}

// The read-only classes of a table read every column as written and refuse to write.
TEST_P(RecordsTest, ReadOnlyClassesReadEveryColumnAndRefuseWrites)
{
    for (const auto& c : AllClasses()) {
        // A class without a table is a query with no single table to write to, so it has no twin
        // and is tested elsewhere.
        if (c.updatable || !c.table)
            continue;
        SCOPED_TRACE(c.name);
        // The twin has the same bindings as the class under test and differs in its rowset
        // properties, so its columns line up one to one with the reader's. All of them are in
        // accessor 0, hence Insert(0).
        auto writer = c.makeTwin();
        auto& w = writer->Columns();
        const auto expected = ExpectedColumns(c, *writer);
        ASSERT_EQ(writer->Open(m_session), S_OK) << LastError();
        for (std::size_t i = 1; i < w.size(); ++i)
            FillValue(w[i], 2);
        ASSERT_EQ(writer->Insert(0), S_OK) << LastError();
        ASSERT_GT(AsLong(w[0]), 0);

        auto reader = c.make();
        auto& params = reader->Map().params;
        if (params.size() == 1) {
            SetLong(params[0], AsLong(w[0]));
        } else {
            // The agenda's period, bounds included; an item starting a day earlier stays out.
            const DATE start = AsDate(ColumnOf(*writer, expected, "DataInit"));
            const DATE end = AsDate(ColumnOf(*writer, expected, "DataEnd"));
            SetDate(params[0], start);
            SetDate(params[1], end);
            // One whole unit of a DATE is one day, so start - 1 falls just before the period. The
            // same filled record is inserted again with that date, then the start is put back so
            // that the members describe the first row again.
            SetDate(ColumnOf(*writer, expected, "DataInit"), start - 1);
            ASSERT_EQ(writer->Insert(0), S_OK) << LastError();
            SetDate(ColumnOf(*writer, expected, "DataInit"), start);
        }
        ASSERT_EQ(reader->Open(m_session), S_OK) << LastError();
        ASSERT_EQ(reader->MoveFirst(), S_OK) << LastError();
        // With a period, the second insert has replaced the key in w[0] by that of the row that
        // stays out, so the key is not compared. With a single key parameter there was one insert
        // and index 0 is valid.
        for (std::size_t i = 0; i < w.size(); ++i)
            if (i > 0 || params.size() == 1)
                ExpectSame(reader->Columns()[i], w[i], expected[i].column->name);
        // Exactly one row may come back; in the case of the period this is what shows that the
        // earlier item was left out.
        EXPECT_EQ(reader->MoveNext(), DB_S_ENDOFROWSET);
        EXPECT_TRUE(FAILED(reader->Insert(0)));
    }
}

// The burners are read by position: a select list that renames every column reads the
// same values.
TEST_P(RecordsTest, BurnersReadByPositionWhateverTheColumnNames)
{
    const auto& c = FindClass("CBruciatoriSet");
    auto writer = c.make();
    auto& w = writer->Columns();
    SetLong(writer->Map().params[0], 0);
    ASSERT_EQ(writer->Open(m_session), S_OK) << LastError();
    for (std::size_t i = 1; i < w.size(); ++i)
        FillValue(w[i], 3);
    ASSERT_EQ(writer->Insert(1), S_OK) << LastError();

    std::string sql = "SELECT ";
    const auto& columns = schema::FindTable(schema::MainSchema(), "Bruciatori")->columns;
    // The aliases count down while the columns go up: three columns would be named c3, c2, c1. No
    // alias equals a real name, and their numbers run against the positions, so only reading by
    // position can give the right values.
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(columns[i].name) + " AS c" + std::to_string(columns.size() - i);
    sql += " FROM Bruciatori WHERE IDBruciatore = ?";
    auto reader = c.make();
    SetLong(reader->Map().params[0], AsLong(w[0]));
    ASSERT_EQ(reader->Open(m_session, db::FromUtf8(sql).c_str()), S_OK) << LastError();
    ASSERT_EQ(reader->MoveFirst(), S_OK);
    for (std::size_t i = 0; i < w.size(); ++i)
        ExpectSame(reader->Columns()[i], w[i], columns[i].name);
}

class InterventionRows : public RecordsTest {
protected:
    // Inserts an intervention with only these columns set; returns its key.
    LONG AddIntervention(LONG plant, DBDATE day, const wchar_t* document, short exported)
    {
        CInterventiSet set;
        set.m_IDInterventoParam = 0;
        EXPECT_EQ(set.OpenRowset(m_session), S_OK) << LastError();
        // The order matters: the record is cleared, then each column is marked null, and only then
        // are the wanted columns given a value and an OK status. A column not set below is
        // therefore written as null.
        set.ClearRecord();
        NullAll(set);
        set.m_IDImpianto = plant;
        set.m_IDImpiantoStatus = DBSTATUS_S_OK;
        set.m_DataIntervento = day;
        set.m_DataInterventoStatus = DBSTATUS_S_OK;
        if (document) {
            // The length is in bytes at two per character, so "12/2024" with 7 characters gives
            // 14. It is taken from the source text and not from the copy, and the text must be
            // shorter than 50 characters for the copy to end in a zero.
            std::wcsncpy(set.m_NumeroDocumento, document, 50);
            set.m_NumeroDocumentoLength = std::wcslen(document) * 2;
            set.m_NumeroDocumentoStatus = DBSTATUS_S_OK;
        }
        set.m_Esportato = exported;
        set.m_EsportatoStatus = DBSTATUS_S_OK;
        EXPECT_EQ(set.Insert(1), S_OK) << LastError();
        return set.m_IDIntervento;
    }

    // Binds the object's members a second time, into a temporary map. The bindings point at the
    // members themselves, so setting them null changes the record, and the map can be dropped
    // afterwards.
    template <class Set>
    static void NullAll(Set& set)
    {
        db::RecordMap m;
        db::ColumnMap columns(m);
        set.BindColumns(columns);
        for (const auto& b : m.columns)
            SetNull(b);
    }
};

// Finds intervention rows by a document-number pattern within a period, by position.
TEST_P(InterventionRows, SearchByDocumentNumberWithinAPeriod)
{
    // Only the first and the last row should be found: "13/2024" fails the pattern "12%", and
    // "12/2023" fits the pattern but lies in the year before the period.
    const LONG a = AddIntervention(11, {2024, 3, 1}, L"12/2024", 0);
    AddIntervention(12, {2024, 3, 2}, L"13/2024", 0);
    AddIntervention(13, {2023, 3, 1}, L"12/2023", 0);
    const LONG d = AddIntervention(14, {2024, 12, 31}, L"12-bis", 0);

    // The null pointer runs the default command. The second command gives the two columns other
    // names, so it succeeds only if they are read by position.
    for (const wchar_t* command :
         {static_cast<const wchar_t*>(nullptr),
          L"SELECT IDIntervento AS x, IDImpianto AS y FROM Interventi WHERE NumeroDocumento LIKE ? AND DataIntervento "
          L"BETWEEN ? AND ? ORDER BY 1"}) {
        CTrovaManSet set;
        std::wcscpy(set.m_NumeroDocumentoParam, L"12%");
        set.m_DataDalParam = Date(2024, 1, 1);
        // The last second of the day keeps the whole of 31 December inside the period, and with it
        // the row that has exactly that date.
        set.m_DataAlParam = Date(2024, 12, 31, 23, 59, 59);
        ASSERT_EQ(set.OpenRowset(m_session, command), S_OK) << LastError();
        // A map keyed by intervention compares which rows were found and their plants, but not the
        // order in which they came.
        std::map<LONG, LONG> found;
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            found[set.m_IDIntervento] = set.m_IDImpianto;
        EXPECT_EQ(found, (std::map<LONG, LONG>{{a, 11}, {d, 14}}));
    }
}

// The export list: the plant's and the intervention's columns at their positions, for the
// rows of the period that are (or are not yet) exported, by plant and newest first.
TEST_P(InterventionRows, ExportListJoinsPlantsAndInterventionsOfAPeriod)
{
    // The written records are kept for the whole test because they are the expected values against
    // which the list is compared later.
    std::vector<std::unique_ptr<AnyRecord>> plants, visits;
    const auto& plantClass = FindClass("CImpiantiSet");
    const auto& visitClass = FindClass("CInterventiSet");
    auto addPlant = [&](unsigned seed) {
        auto p = plantClass.make();
        SetLong(p->Map().params[0], 0);
        EXPECT_EQ(p->Open(m_session), S_OK) << LastError();
        for (std::size_t i = 1; i < p->Columns().size(); ++i)
            FillValue(p->Columns()[i], seed);
        EXPECT_EQ(p->Insert(1), S_OK) << LastError();
        plants.push_back(std::move(p));
        return AsLong(plants.back()->Columns()[0]);
    };
    // Can outlive the temporary record it is made from, because an Expected holds its own table
    // name and a pointer to a column definition of the schema.
    const auto visitColumns = ExpectedColumns(visitClass, *visitClass.make());
    // Returns the position in visits and not the database key. The fill comes first and sets each
    // status, so the three columns that decide the selection need only a new value afterwards;
    // filling later would overwrite them.
    auto addVisit = [&](unsigned seed, LONG plant, DBDATE day, short exported) {
        auto v = visitClass.make();
        SetLong(v->Map().params[0], 0);
        EXPECT_EQ(v->Open(m_session), S_OK) << LastError();
        for (std::size_t i = 1; i < v->Columns().size(); ++i)
            FillValue(v->Columns()[i], seed);
        SetLong(ColumnOf(*v, visitColumns, "IDImpianto"), plant);
        *static_cast<DBDATE*>(ColumnOf(*v, visitColumns, "DataIntervento").value) = day;
        *static_cast<short*>(ColumnOf(*v, visitColumns, "Esportato").value) = exported;
        EXPECT_EQ(v->Insert(1), S_OK) << LastError();
        visits.push_back(std::move(v));
        return visits.size() - 1;
    };
    const LONG first = addPlant(20), second = addPlant(21);
    const auto older = addVisit(30, first, {2024, 3, 10}, 0);
    const auto newer = addVisit(31, first, {2024, 3, 31}, 0);
    const auto exported = addVisit(32, second, {2024, 3, 15}, -1);
    addVisit(33, second, {2024, 4, 1}, 0); // after the period

    const auto& c = FindClass("CEsportazioneSet");
    // With flag 0 the first plant's two visits are expected, 31 March before 10 March, and with
    // flag -1 the second plant's single visit. The visit of 1 April appears in neither list.
    for (const auto& [flag, rows] : std::vector<std::pair<LONG, std::vector<std::size_t>>>{
             {0, {newer, older}}, {-1, {exported}}}) {
        SCOPED_TRACE(flag);
        auto list = c.make();
        const auto expected = ExpectedColumns(c, *list);
        auto& params = list->Map().params;
        SetDate(params[0], Date(2024, 3, 1));
        SetDate(params[1], Date(2024, 3, 31, 23, 59, 59));
        *static_cast<LONG*>(params[2].value) = flag;
        ASSERT_EQ(list->Open(m_session), S_OK) << LastError();
        HRESULT hr = list->MoveFirst();
        for (const std::size_t row : rows) {
            ASSERT_EQ(hr, S_OK);
            AnyRecord& visit = *visits[row];
            const LONG plantKey = AsLong(ColumnOf(visit, visitColumns, "IDImpianto"));
            AnyRecord& plant = *plants[plantKey == first ? 0 : 1];
            const auto plantColumns = ExpectedColumns(plantClass, plant);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // The table name has to decide the source, because a column such as IDImpianto
                // exists in both tables and its name alone would be ambiguous.
                const bool fromPlant = expected[i].table == "Impianti";
                const db::Binding& written = fromPlant ? ColumnOf(plant, plantColumns, expected[i].column->name)
                                                       : ColumnOf(visit, visitColumns, expected[i].column->name);
                ExpectSame(list->Columns()[i], written, expected[i].table + "." + expected[i].column->name);
            }
            hr = list->MoveNext();
        }
        // The list must end right after the expected rows, so a visit outside the period or with
        // the other flag would fail here.
        EXPECT_EQ(hr, DB_S_ENDOFROWSET);
    }
    (void)second;
}

// The loads that hold an article, newest first, once per row of the article.
TEST_P(RecordsTest, LoadsOfAnArticleNewestFirst)
{
    // Supplier and order are marked null explicitly, while number and date get values. The length
    // is again two bytes per character: "B/7" gives 6.
    auto addLoad = [&](const wchar_t* number, DATE day) {
        CCarichiSet load;
        load.m_IDCaricoParam = 0;
        EXPECT_EQ(load.OpenRowset(m_session), S_OK) << LastError();
        std::wcscpy(load.m_Numero, number);
        load.m_NumeroLength = std::wcslen(number) * 2;
        load.m_Data = day;
        load.m_FornitoreStatus = load.m_OrdineStatus = DBSTATUS_S_ISNULL;
        EXPECT_EQ(load.Insert(1), S_OK) << LastError();
        return load.m_IDCarico;
    };
    auto addRow = [&](LONG load, LONG article) {
        CSottoCarichiSet row;
        row.m_IDCaricoParam = 0;
        EXPECT_EQ(row.OpenRowset(m_session), S_OK) << LastError();
        row.m_IDCarico = load;
        row.m_IDArticolo = article;
        row.m_IDUM = 1;
        row.m_Qt = 2.5f;
        EXPECT_EQ(row.Insert(1), S_OK) << LastError();
    };
    const LONG march = addLoad(L"B/7", Date(2024, 3, 5, 9, 30));
    const LONG april = addLoad(L"Bolla n° 12345678901", Date(2024, 4, 2, 18, 30));
    const LONG other = addLoad(L"X", Date(2024, 5, 1));
    // The April load holds article 7 in two rows, so it must appear twice in the result. The May
    // load is the newest, but it holds only article 8 and must not appear.
    addRow(march, 7);
    addRow(april, 7);
    addRow(april, 7);
    addRow(other, 8);

    CCarichiArtSet set;
    set.m_IDArticoloParam = 7;
    ASSERT_EQ(set.OpenRowset(m_session), S_OK) << LastError();
    std::vector<std::pair<LONG, std::wstring>> rows;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        rows.emplace_back(set.m_IDCarico, set.m_Numero);
        EXPECT_EQ(set.m_DataStatus, DBSTATUS_S_OK);
        // The tolerance of 1e-6 day is about 0.09 seconds: it allows for rounding in storage, yet
        // a time wrong by one second, about 1.2e-5 day, still fails.
        EXPECT_NEAR(set.m_Data, set.m_IDCarico == march ? Date(2024, 3, 5, 9, 30) : Date(2024, 4, 2, 18, 30), 1e-6);
    }
    const std::vector<std::pair<LONG, std::wstring>> expected = {
        {april, L"Bolla n° 12345678901"}, {april, L"Bolla n° 12345678901"}, {march, L"B/7"}};
    EXPECT_EQ(rows, expected);
}

// The earlier tests a test page proposes from: the plant's own (the burner's, when the test has
// one), newest first by date and then by key, undated ones last, the edited test left out.
TEST_P(RecordsTest, EarlierTestsOfThePlantAndBurnerNewestFirst)
{
    // An ASSERT inside a lambda leaves only the lambda, so after a failed statement the test is
    // marked as failed but continues with the next one.
    auto exec = [&](const std::string& sql) {
        ASSERT_TRUE(SUCCEEDED(m_session.GetConnection()->Execute(sql))) << sql << " " << LastError();
    };
    for (const char* plant : {"(501, 0)", "(502, 0)", "(503, 1)", "(504, 0)"})
        exec(std::string("INSERT INTO Impianti (IDImpianto, TipoImp) VALUES ") + plant);
    // Each row covers one rule. 9002 and 9003 share a date, so the key decides; 9005 has no date;
    // 9006 belongs to another burner; 9004 has RendComb 0, and its value 999 is expected in no
    // case. The undated row matters most on PostgreSQL, which by default puts nulls first in
    // descending order.
    for (const char* test : {"(9001, 501, 1, '2025-05-05 00:00:00', -1, '150')",
                             "(9002, 501, 1, '2025-06-01 00:00:00', 1, '160')",
                             "(9003, 501, 1, '2025-06-01 00:00:00', 1, '161')",
                             "(9004, 501, 1, '2025-07-01 00:00:00', 0, '999')",
                             "(9005, 501, 1, NULL, 1, '100')",
                             "(9006, 501, 2, '2025-08-01 00:00:00', 1, '250')",
                             "(9007, 502, 0, '2026-01-01 00:00:00', 1, '200')",
                             "(9008, 503, 0, '2025-01-01 00:00:00', 1, '5')"})
        exec(std::string("INSERT INTO Interventi (IDIntervento, IDImpianto, IDBruciatore, DataIntervento, RendComb, "
                         "TempFumi) VALUES ") +
             test);

    struct Case {
        LONG kind, plant, burner, edited;
        std::vector<std::wstring> values;
    };
    // In the first case the date puts 161 and 160 ahead of 150, the higher key 9003 puts 161
    // before 160, and the undated 100 comes last. With 9003 as the edited test, the same list
    // loses only 161. An edited value of 0 matches none of the inserted keys and so leaves nothing
    // out.
    const Case cases[] = {
        {0, 501, 1, 0, {L"161", L"160", L"150", L"100"}},
        {0, 501, 2, 0, {L"250"}},
        {0, 501, 0, 0, {L"250", L"161", L"160", L"150", L"100"}}, // no burner: the plant's every test
        {0, 501, 1, 9003, {L"160", L"150", L"100"}},
        {0, 502, 0, 0, {L"200"}},
        {0, 504, 0, 0, {}},                                        // a plant without tests: nothing
        {1, 503, 0, 0, {L"5"}},
        {0, 503, 0, 0, {}},                                        // another kind of plant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plant " << c.plant << " burner " << c.burner << " edited " << c.edited);
        CProvaFumiSet set;
        set.m_TipoImpParam = c.kind;
        set.m_IDImpiantoParam = c.plant;
        set.m_IDBruciatoreParam = c.burner;
        set.m_IDInterventoParam = c.edited;
        ASSERT_EQ(set.OpenRowset(m_session), S_OK) << LastError();
        std::vector<std::wstring> values;
        // A null reading becomes a visible marker, so such a row would differ from the expected
        // list instead of passing as an empty text.
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            values.emplace_back(set.m_TempFumiStatus == DBSTATUS_S_OK ? set.m_TempFumi : L"<null>");
        EXPECT_EQ(values, c.values);
    }
}

// Each TEST_P of the fixture runs once per engine. The derived fixture is a suite of its own and
// is not covered by this line, which is why it has a separate instantiation.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, InterventionRows, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         EngineName);

} // namespace
