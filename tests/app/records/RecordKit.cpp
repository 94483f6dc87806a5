/*
 * Gives the record tests a table of record classes, routines that fill and compare bound columns,
 * and a fixture that opens a fresh database on either engine. A class's entry holds a factory for
 * its record; ExpectedColumns pairs the record's columns with the schema by position, and
 * Compatible and ColumnOf build on those pairs. FillValue derives repeatable values from a
 * column's label and a seed, and ExpectSame compares them with what was read back, under rules
 * that suit each binding type. The fixture opens the data source before the session and takes them
 * down in reverse, letting go of the database itself last.
 */
#include "RecordKit.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/ErrorInfo.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"
#include "core/records/AppuntamentiList.h"
#include "core/records/AppuntamentiSet.h"
#include "core/records/ArticoliMagSet.h"
#include "core/records/BruciatoriSet.h"
#include "core/records/CampiSet.h"
#include "core/records/CarichiArtSet.h"
#include "core/records/CarichiSet.h"
#include "core/records/ComuniEditSet.h"
#include "core/records/EsportazioneSet.h"
#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiFSet.h"
#include "core/records/InterventiLombSet.h"
#include "core/records/InterventiSet.h"
#include "core/records/ManutentoriSet.h"
#include "core/records/PrintManSet.h"
#include "core/records/SottoCarichiSet.h"
#include "core/records/TemplateDatabase.h"
#include "core/records/TrovaManSet.h"
#include "core/records/UnMisMagSet.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <regex>

namespace rectest {

namespace {

// Returns a factory and not a record, so the table of classes can be built without constructing
// any set, and each call gives a record of its own.
template <class Set>
std::function<std::unique_ptr<AnyRecord>()> Make()
{
    return [] { return std::make_unique<RecordOf<Set>>(); };
}

// An FNV-1a hash with the seed mixed into its starting value. Unsigned arithmetic wraps, so a
// label and seed give the same number on every run. The last shift folds high bits into the low
// ones, which matter most to the remainders taken from the result.
std::uint32_t Hash(std::string_view text, unsigned seed)
{
    std::uint32_t h = 2166136261u ^ (seed * 16777619u);
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h ^ (h >> 13);
}

// Accents, apostrophes, LIKE wildcards and a character beyond Latin-1.
const wchar_t kAlphabet[] = L"AbcèÈàòùÇñ'%_-.0123456789xyZ€ ";

// Strips blanks alone, not tabs or line ends; a text of nothing but blanks becomes empty. For " a
// " both positions are 1 and one character is kept.
std::string Trim(std::string s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

} // namespace

// Built on the first call and kept for the whole run, so references to its entries stay valid. An
// entry with a null table name is a query, whose columns ExpectedColumns works out from its SQL.
const std::vector<ClassCase>& AllClasses()
{
    static const std::vector<ClassCase> cases = {
        {"CImpiantiSet", "Impianti", true, Make<CImpiantiSet>(), nullptr},
        {"CBruciatoriSet", "Bruciatori", true, Make<CBruciatoriSet>(), nullptr},
        {"CInterventiSet", "Interventi", true, Make<CInterventiSet>(), nullptr},
        {"CInterventiFSet", "InterventiF", true, Make<CInterventiFSet>(), nullptr},
        {"CInterventiLombSet", "InterventiLomb", true, Make<CInterventiLombSet>(), nullptr},
        {"CManutentoriSet", "Manutentori", true, Make<CManutentoriSet>(), nullptr},
        {"CAppuntamentiSet", "Appuntamenti", true, Make<CAppuntamentiSet>(), nullptr},
        {"CArticoliMagSet", "Articoli", true, Make<CArticoliMagSet>(), nullptr},
        {"CCarichiSet", "Carichi", true, Make<CCarichiSet>(), nullptr},
        {"CSottoCarichiSet", "SottoCarichi", true, Make<CSottoCarichiSet>(), nullptr},
        {"CUnMisMagSet", "UnMis", true, Make<CUnMisMagSet>(), nullptr},
        {"CCampiSet", "Campi", true, Make<CCampiSet>(), nullptr},
        {"CAppuntamentiList", "Appuntamenti", false, Make<CAppuntamentiList>(),
         Make<TwinSet<_CAppuntamentiListAccessor>>()},
        {"CComuniEditSet", "Comuni", false, Make<CComuniEditSet>(), Make<TwinSet<_CComuniEditSetAccessor>>()},
        {"CCarichiArtSet", nullptr, false, Make<CCarichiArtSet>(), nullptr},
        {"CTrovaManSet", nullptr, false, Make<CTrovaManSet>(), nullptr},
        {"CEsportazioneSet", nullptr, false, Make<CEsportazioneSet>(), nullptr},
        {"CPrintManSet", nullptr, false, Make<CPrintManSet>(), nullptr},
        {"CPrintManPeriodSet", nullptr, false, Make<CPrintManPeriodSet>(), nullptr},
    };
    return cases;
}

// An unknown name throws, so a mistyped class stops the test instead of checking nothing.
const ClassCase& FindClass(const std::string& name)
{
    for (const auto& c : AllClasses())
        if (name == c.name)
            return c;
    throw std::logic_error("no class " + name);
}

std::vector<Expected> ExpectedColumns(const ClassCase& c, const AnyRecord& record)
{
    const auto& tables = schema::MainSchema();
    std::vector<Expected> out;
    if (c.table) {
        // The table's columns are taken in schema order, which must therefore be the record's own
        // order. The name has to exist in the schema, as the lookup's result is used directly.
        for (const auto& column : schema::FindTable(tables, c.table)->columns)
            out.push_back({c.table, &column});
        return out;
    }
    // A query: "SELECT [T.]a, [T.]b ... FROM T [LEFT JOIN U ON ...] ...". An unqualified
    // column belongs to the one table of the FROM clause that has it.
    const std::string sql = db::ToUtf8(record.DefaultCommand());
    // The column list lies between "SELECT ", which is seven characters, and this position: in
    // "SELECT a, T.b FROM T" it is 13, so six characters are taken, "a, T.b".
    const auto from = sql.find(" FROM ");
    std::vector<std::string> named;
    static const std::regex tableAfter(R"((?:FROM|JOIN) (\w+))");
    for (std::sregex_iterator it(sql.begin(), sql.end(), tableAfter), end; it != end; ++it)
        named.push_back((*it)[1]);
    std::string list = sql.substr(7, from - 7);
    // Splits at every comma, so the list must hold plain columns and no function calls with
    // several arguments. The last item has no comma: the end of the list takes its place, and
    // start then moves one past it, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = Trim(list.substr(start, comma - start));
        start = comma + 1;
        const auto dot = item.find('.');
        const std::string name = dot == std::string::npos ? item : item.substr(dot + 1);
        std::string table = dot == std::string::npos ? "" : item.substr(0, dot);
        if (table.empty())
            for (const auto& t : named)
                if (schema::FindTable(tables, t)->Column(name))
                    table = t;
        // A table or column the schema does not know gives a null definition but still takes its
        // place, so later entries keep matching the record's columns by index.
        const schema::TableDef* def = schema::FindTable(tables, table);
        out.push_back({table, def ? def->Column(name) : nullptr});
    }
    return out;
}

// The match is exact, with no widening: a 32-bit column does not accept a 16-bit member. The two
// Date kinds share one binding type, while DbDate has its own.
bool Compatible(const db::Binding& b, const schema::ColumnDef& c)
{
    using B = schema::BindKind;
    switch (c.bind) {
    case B::Int32: return b.type == db::BindType::I4;
    case B::Int16: return b.type == db::BindType::I2;
    case B::Single: return b.type == db::BindType::R4;
    case B::Double: return b.type == db::BindType::R8;
    case B::Currency: return b.type == db::BindType::CY;
    case B::Date:
    case B::DateAsDouble: return b.type == db::BindType::Date;
    case B::DbDate: return b.type == db::BindType::DbDate;
    // Text needs one character more than the column's size for the terminator, so size 50 asks for
    // capacity 51. Bytes have no terminator and must match exactly.
    case B::Text: return b.type == db::BindType::WStr && b.capacity == static_cast<std::size_t>(c.size) + 1;
    case B::Bytes: return b.type == db::BindType::Bytes && b.capacity == static_cast<std::size_t>(c.size);
    }
    return false;
}

// A binding without a name is labelled by its ordinal, such as "#3". The label also feeds
// FillValue's hash, so differently labelled columns generally get different values from one seed.
std::string Label(const db::Binding& b)
{
    return b.name.empty() ? "#" + std::to_string(b.ordinal) : b.name;
}

// The value depends on nothing but the label, the seed and the binding's type and capacity, so
// filling again with the same seed gives the same data. Status and length are set at the end,
// which also clears an earlier null.
void FillValue(const db::Binding& b, unsigned seed)
{
    const std::uint32_t h = Hash(Label(b), seed);
    // Right for the types of fixed size; the text and byte cases replace it with their own count.
    std::uint64_t length = b.ValueBytes();
    switch (b.type) {
    case db::BindType::I4:
        // Within SMALLINT, which some 32-bit members are declared as.
        *static_cast<std::int32_t*>(b.value) = static_cast<std::int32_t>(1 + h % 32000);
        break;
    case db::BindType::I8: *static_cast<std::int64_t*>(b.value) = 1 + h % 2000000; break;
    case db::BindType::I2:
    case db::BindType::Bool16:
        // Yes/no columns: no, or yes written as 1 or -1.
        *static_cast<std::int16_t*>(b.value) = static_cast<std::int16_t>(h % 3 == 0 ? 0 : (h & 8) ? -1 : 1);
        break;
    case db::BindType::Bool32: *static_cast<std::int32_t*>(b.value) = h % 2 ? -1 : 0; break;
    // Eighths are exact in binary and the largest, 12499.875, fits a float's precision, so
    // ExpectSame can compare floats for plain equality.
    case db::BindType::R4: *static_cast<float*>(b.value) = static_cast<float>(h % 100000) / 8.0f; break;
    // Hundredths are mostly not exact in binary, hence the looser comparison used for doubles.
    case db::BindType::R8: *static_cast<double*>(b.value) = static_cast<double>(h % 10000000) / 100.0; break;
    // CURRENCY counts ten-thousandths, so the values run from 0.0001 to 10000 and are never zero.
    case db::BindType::CY: static_cast<CURRENCY*>(b.value)->int64 = h % 100000000 + 1; break;
    case db::BindType::Date:
        // A day between 2009 and 2036 at a time to the second.
        *static_cast<DATE*>(b.value) = 40000 + h % 10000 + static_cast<double>(h % 86400) / 86400.0;
        break;
    case db::BindType::DbDate: {
        auto* d = static_cast<DBDATE*>(b.value);
        d->year = static_cast<std::int16_t>(1990 + h % 40);
        d->month = static_cast<std::uint16_t>(1 + h % 12);
        // Stopping at 28 keeps the date valid in every month, February included. The shift takes
        // other bits of the hash than the month does.
        d->day = static_cast<std::uint16_t>(1 + (h >> 8) % 28);
        break;
    }
    case db::BindType::DbTimestamp: {
        // Cleared first so that minutes, seconds and fraction are zero: ExpectSame compares the
        // whole structure byte by byte.
        auto* t = static_cast<DBTIMESTAMP*>(b.value);
        *t = DBTIMESTAMP{};
        t->year = static_cast<std::int16_t>(1990 + h % 40);
        t->month = static_cast<std::uint16_t>(1 + h % 12);
        t->day = static_cast<std::uint16_t>(1 + (h >> 8) % 28);
        t->hour = static_cast<std::uint16_t>(h % 24);
        break;
    }
    case db::BindType::WStr: {
        // Full length; never starting or ending with a blank.
        auto* text = static_cast<wchar_t*>(b.value);
        // One place is kept for the terminator, so the capacity must be at least 2 for the first
        // and last letters set below. The step of 7 shares no factor with the alphabet's 30
        // characters, so any 30 positions in a row contain all of them.
        const std::size_t n = b.capacity - 1, letters = std::wcslen(kAlphabet);
        for (std::size_t k = 0; k < n; ++k)
            text[k] = kAlphabet[(h + k * 7) % letters];
        text[0] = L'Q';
        text[n - 1] = L'Z';
        text[n] = 0;
        // Lengths count two bytes a character, whatever the size of wchar_t: ten characters give
        // 20.
        length = n * 2;
        break;
    }
    case db::BindType::Bytes: {
        auto* bytes = static_cast<BYTE*>(b.value);
        // The multiplied part repeats every 256 bytes; adding k >> 9 shifts the pattern at each
        // 512, so neighbouring blocks differ and a lost or swapped one shows up.
        for (std::size_t k = 0; k < b.capacity; ++k)
            bytes[k] = static_cast<BYTE>(h + k * 131 + (k >> 9));
        length = b.capacity;
        break;
    }
    }
    b.SetLength(length);
    b.SetStatus(DBSTATUS_S_OK);
}

// The value's old bytes stay in place, so a reader has to look at the status before the value.
void SetNull(const db::Binding& b)
{
    b.SetStatus(DBSTATUS_S_ISNULL);
    b.SetLength(0);
}

// The failed assertions inside end this function but not the caller, which goes on to its next
// column.
void ExpectSame(const db::Binding& read, const db::Binding& written, const std::string& what)
{
    // Any status other than OK on the written side counts as null, and the values are then not
    // looked at.
    if (written.Status() != DBSTATUS_S_OK) {
        EXPECT_EQ(read.Status(), DBSTATUS_S_ISNULL) << what << ": a null reads back as null";
        return;
    }
    ASSERT_EQ(read.Status(), DBSTATUS_S_OK) << what;
    // Both values are cast by the one type below, so a difference here has to stop the comparison.
    ASSERT_EQ(read.type, written.type) << what;
    const void* r = read.value;
    const void* w = written.value;
    switch (read.type) {
    case db::BindType::I4:
    case db::BindType::Bool32:
        EXPECT_EQ(*static_cast<const std::int32_t*>(r), *static_cast<const std::int32_t*>(w)) << what;
        break;
    case db::BindType::I8:
        EXPECT_EQ(*static_cast<const std::int64_t*>(r), *static_cast<const std::int64_t*>(w)) << what;
        break;
    case db::BindType::I2:
    case db::BindType::Bool16:
        // Compared as yes or no, because a yes written as -1 may come back as 1.
        EXPECT_EQ(*static_cast<const std::int16_t*>(r) != 0, *static_cast<const std::int16_t*>(w) != 0) << what;
        break;
    case db::BindType::R4: EXPECT_EQ(*static_cast<const float*>(r), *static_cast<const float*>(w)) << what; break;
    case db::BindType::R8:
        EXPECT_DOUBLE_EQ(*static_cast<const double*>(r), *static_cast<const double*>(w)) << what;
        break;
    case db::BindType::CY:
        EXPECT_EQ(static_cast<const CURRENCY*>(r)->int64, static_cast<const CURRENCY*>(w)->int64) << what;
        break;
    case db::BindType::Date:
        // Allows half a second, since a time of day is a fraction of a day that a store in whole
        // seconds does not return bit for bit.
        EXPECT_NEAR(*static_cast<const DATE*>(r), *static_cast<const DATE*>(w), 0.5 / 86400) << what;
        break;
    case db::BindType::DbDate: {
        const auto* a = static_cast<const DBDATE*>(r);
        const auto* b = static_cast<const DBDATE*>(w);
        EXPECT_TRUE(a->year == b->year && a->month == b->month && a->day == b->day)
            << what << ": " << a->year << "-" << a->month << "-" << a->day << " read, " << b->year << "-" << b->month
            << "-" << b->day << " written";
        break;
    }
    case db::BindType::DbTimestamp:
        EXPECT_EQ(std::memcmp(r, w, sizeof(DBTIMESTAMP)), 0) << what;
        break;
    case db::BindType::WStr:
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(r)), std::wstring(static_cast<const wchar_t*>(w)))
            << what;
        EXPECT_EQ(read.Length(), written.Length()) << what;
        break;
    case db::BindType::Bytes:
        // Lengths come first, as memcmp reads that many bytes from both sides.
        ASSERT_EQ(read.Length(), written.Length()) << what;
        EXPECT_EQ(std::memcmp(r, w, written.Length()), 0) << what;
        break;
    }
}

// Reads four bytes without checking type or status, so the caller must know that the column is a
// 32-bit one and not null.
LONG AsLong(const db::Binding& b)
{
    return *static_cast<const std::int32_t*>(b.value);
}

// Status and length are set along with the value; otherwise a column that had been null would
// still count as null.
void SetLong(const db::Binding& b, LONG value)
{
    *static_cast<std::int32_t*>(b.value) = value;
    b.SetStatus(DBSTATUS_S_OK);
    b.SetLength(4);
}

DATE AsDate(const db::Binding& b)
{
    return *static_cast<const DATE*>(b.value);
}

// As with SetLong, the status has to follow the value; the length is the eight bytes of a DATE.
void SetDate(const db::Binding& b, DATE value)
{
    *static_cast<DATE*>(b.value) = value;
    b.SetStatus(DBSTATUS_S_OK);
    b.SetLength(8);
}

// The name is looked up in the schema's definitions and its index is then used in the record, so
// columns bound by ordinal can be found too. Entries without a definition are passed over, and a
// name that is not found throws.
const db::Binding& ColumnOf(AnyRecord& record, const std::vector<Expected>& expected, const char* name)
{
    for (std::size_t i = 0; i < expected.size() && i < record.Columns().size(); ++i)
        if (expected[i].column && std::string(expected[i].column->name) == name)
            return record.Columns()[i];
    throw std::logic_error(std::string("no column ") + name);
}

std::filesystem::path TemplatePath(const char* file)
{
    return testenv::BinaryDir() / "share" / "brivolta" / "Database" / file;
}

// ---- Fixture --------------------------------------------------------------------------------

struct RecordsTest::State {
    // Set for SQLite alone, where it holds the copied database file; the other engine sets pg
    // instead.
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
};

// Test name suffixes may hold only letters, digits and underscores, so the engine's name is given
// without blanks or points.
std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void RecordsTest::SetUp()
{
    m_state = std::make_shared<State>();
    std::wstring connection;
    if (GetParam() == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("records");
        const auto file = m_state->dir->path() / "Brivolta.mdb";
        // Works on a copy, so tests can change data without touching the template. The copy brings
        // its tables with it, which is why creating them below is left to PostgreSQL.
        std::filesystem::copy_file(TemplatePath("Brivolta.mdb"), file);
        connection = db::JetConnectionString(db::FromUtf8(file.string()));
    } else {
        REQUIRE_PG();
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        // Host and port go in as one server text joined by a comma, as in "localhost,5432".
        connection = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    ASSERT_EQ(m_dataSource.OpenFromInitializationString(connection.c_str()), S_OK)
        << (m_dataSource.GetErrorRecords().empty() ? "" : m_dataSource.GetErrorRecords()[0].message);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
    if (GetParam() == db::Engine::PostgreSQL) {
        // The scratch database starts without the application's tables: the helpers go in first,
        // then the schema is created at its current version.
        ASSERT_EQ(db::InstallPgHelpers(*m_session.GetConnection()), S_OK);
        ASSERT_EQ(records::CreateTables(m_session, schema::MainSchema(), schema::kCurrentVersion), S_OK)
            << LastError();
    }
}

void RecordsTest::TearDown()
{
    // The session goes before the data source it was opened on, and the state last, because it
    // owns the folder or scratch database both were using. This also runs when SetUp failed
    // halfway.
    m_session.Close();
    m_dataSource.Close();
    m_state.reset();
}

// The records of the last error overall take precedence over the session's own. The first message
// of the chosen list is returned, or an empty text when both lists are empty.
std::string RecordsTest::LastError() const
{
    const auto& records = m_session.GetErrorRecords();
    const auto& last = db::GetLastErrorRecords();
    if (!last.empty())
        return last.front().message;
    return records.empty() ? std::string() : records.front().message;
}

} // namespace rectest
