// The master lists' orders by texts on every engine: case ignored, accents as the column's own
// collation, the key breaking ties whichever way the text goes, read window after window as the
// banks' dialog reads them and whole as a register list reads its keys. On the servers the
// indexes that serve those orders come with the database and with an opening of one made without
// them, each once; on MariaDB the orders are read from them, never sorted.
#include "SharedSchema.h"

#include "TestEnv.h"
#include "data/schema/ExpressionIndexes.h"
#include "data/schema/SharedSchema.h"
#include "db/PgDialect.h"
#include "db/Utf8.h"
#include "ListQuery.h"
#include "registers/ArticoliView.h"
#include "registers/ClientiView.h"
#include "registers/FornitoriView.h"
#include "registers/RegisterList.h"
#include "tables/BancheList.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using shvwtest::SharedDbTest;

class TextOrder : public SharedDbTest {
protected:
    bool Maria() const { return GetParam() == db::Engine::MariaDB; }

    // The index's columns in order, each with " DESC" when it is held going down ("" when the
    // database has no index of that name), as the engine's catalogue gives them.
    std::string IndexColumns(const std::string& name)
    {
        std::string sql;
        switch (GetParam()) {
        case db::Engine::MariaDB:
            sql = "SELECT COLUMN_NAME, COLLATION = 'D' FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                  "DATABASE() AND INDEX_NAME = ? ORDER BY SEQ_IN_INDEX";
            break;
        case db::Engine::PostgreSQL: // its definition's keys, as one text
            sql = "SELECT substring(indexdef from 'USING btree \\((.*)\\)$'), 0 FROM pg_indexes WHERE indexname = ?";
            break;
        case db::Engine::SQLite: // it has none of them: any such name is a fault
            sql = "SELECT name, 0 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE";
            break;
        }
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(m_session.GetConnection()->Prepare(sql, st), S_OK);
        const std::string stored = GetParam() == db::Engine::PostgreSQL ? db::PgFoldIdentifier(name) : name;
        if (!st || FAILED(st->BindText(1, stored)) || FAILED(st->Execute()))
            return "statement failed";
        std::string columns;
        while (st->MoveNext() == S_OK)
            columns += (columns.empty() ? "" : ", ") + std::string(st->GetText(0)) + (st->GetInt(1) ? " DESC" : "");
        return columns;
    }

    // How many indexes the table has, by the engine's catalogue.
    long long IndexCount(const std::wstring& table)
    {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(m_session.GetIndexes(table.c_str(), indexes), S_OK);
        std::vector<std::string> names;
        for (const auto& index : indexes)
            names.push_back(index.name);
        std::sort(names.begin(), names.end());
        return std::unique(names.begin(), names.end()) - names.begin();
    }

    void DropIndex(const std::string& name, const std::string& table)
    {
        const std::string sql = Maria() ? "DROP INDEX " + name + " ON " + table : "DROP INDEX " + name;
        ASSERT_EQ(m_session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    }

    // The engine's plan of a statement, as text that names a sort when it makes one.
    std::string SortIn(const std::string& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(m_session.GetConnection()->Prepare("EXPLAIN FORMAT=JSON " + sql, st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK)
            return "no plan";
        const std::string plan(st->GetText(0));
        return plan.find("filesort") != std::string::npos || plan.find("temporary_table") != std::string::npos
                   ? plan
                   : std::string();
    }
};

struct IndexCase {
    const char* name;
    const char* table;
    const char* maria;    // its columns on MariaDB
    const char* postgres; // on PostgreSQL, "" when it has none there
};

// Every server index of the master lists' text orders, by engine.
const IndexCase kIndexes[] = {
    {"Banche_Banca_Testo", "Banche", "Banca, IDBanca", "lower((banca)::text) NULLS FIRST, idbanca NULLS FIRST"},
    {"Banche_Banca_Testo_Giu", "Banche", "Banca, IDBanca DESC", ""},
    {"Banche_Agenzia_Testo", "Banche", "Agenzia, IDBanca", ""},
    {"Banche_Agenzia_Testo_Giu", "Banche", "Agenzia, IDBanca DESC", ""},
    {"Banche_CAB_Testo_Giu", "Banche", "CAB, IDBanca DESC", ""},
    {"Clienti_RagSoc_Testo", "Clienti", "IDDitta, RagSoc, Nome",
     "idditta NULLS FIRST, lower((ragsoc)::text) NULLS FIRST, lower((nome)::text) NULLS FIRST"},
    {"Clienti_RagSocSola_Testo", "Clienti", "IDDitta, RagSoc, IDCliente", ""},
    {"Clienti_TelCel_Testo_Giu", "Clienti", "IDDitta, TelCel, IDCliente DESC", ""},
    {"Fornitori_RagSoc_Testo", "Fornitori", "IDDitta, RagSoc, Nome",
     "idditta NULLS FIRST, lower((ragsoc)::text) NULLS FIRST, lower((nome)::text) NULLS FIRST"},
    {"Fornitori_Codice_Testo", "Fornitori", "IDDitta, Codice, IDFornitore", ""},
    {"Giacenze_Descrizione_Testo", "Giacenze", "IDDitta, Descrizione, IDArticolo", ""},
    {"Giacenze_Descrizione_Testo_Giu", "Giacenze", "IDDitta, Descrizione, IDArticolo DESC", ""},
};

// The indexes come with a new database; one made without them gets them at an opening, and a
// second opening makes none again. The file has none: its sort of a list is fast.
TEST_P(TextOrder, TheServersIndexesComeWithTheDatabaseAndAtAnOpeningOnce)
{
    const auto expected = [&](const IndexCase& c) {
        return std::string(Maria() ? c.maria : GetParam() == db::Engine::PostgreSQL ? c.postgres : "");
    };
    for (const IndexCase& c : kIndexes)
        EXPECT_EQ(IndexColumns(c.name), expected(c)) << c.name << " with the database";
    for (const IndexCase& c : kIndexes)
        if (!expected(c).empty())
            DropIndex(c.name, c.table);
    for (const IndexCase& c : kIndexes)
        EXPECT_EQ(IndexColumns(c.name), "") << c.name;
    std::vector<long long> counts;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(shschema::UpgradeSharedTables(m_session), S_OK);
        for (const IndexCase& c : kIndexes)
            EXPECT_EQ(IndexColumns(c.name), expected(c)) << c.name << " at an opening";
        std::vector<long long> now;
        for (const wchar_t* table : {L"Banche", L"Clienti", L"Fornitori", L"Giacenze"})
            now.push_back(IndexCount(table));
        if (pass == 1) {
            EXPECT_EQ(now, counts) << "an opening made an index again";
        }
        counts = now;
    }
}

// The texts each case's column gets, by row in key order: three that differ only in case and one
// accented, two more that differ in case; every column has them, and as many rows of filler
// after them as make the server read a large list from an index.
const wchar_t* const kTexts[] = {L"bravo", L"Alfa", L"alfa", L"ALFA", L"\u00c0lfa", L"Bravo"};
constexpr int kFiller = 3000;

// The order of the six rows (their place in kTexts) going up and going down: ties by the key
// going up both ways. On the file and on PostgreSQL an accented letter sorts after every plain
// one (case folded, then the characters' codes); on MariaDB the accented word comes after the
// plain one it differs from by the accent alone, before the next word.
struct Expected {
    std::vector<int> up, down;
};
Expected ExpectedOrder(db::Engine engine)
{
    if (engine == db::Engine::MariaDB)
        return {{1, 2, 3, 4, 0, 5}, {0, 5, 4, 1, 2, 3}};
    return {{1, 2, 3, 0, 5, 4}, {4, 0, 5, 1, 2, 3}};
}

// The six rows' places among `keys`, in the order they come.
std::vector<int> Placed(const std::vector<long>& keys, const std::vector<long>& rows)
{
    std::vector<int> out;
    for (long key : keys)
        if (const auto at = std::find(rows.begin(), rows.end(), key); at != rows.end())
            out.push_back(static_cast<int>(at - rows.begin()));
    return out;
}

// The banks' dialog, by each of its columns both ways, its rows read by windows as it shows
// them and its bank found by key; the filler sorts among the six rows on some columns, so a
// window's edge falls anywhere.
TEST_P(TextOrder, TheBanksDialogSortsEachColumnAsItsCollationAndTiesByTheKey)
{
    std::vector<long> rows;
    for (const wchar_t* text : kTexts) {
        const std::wstring v = std::wstring(L"'") + text + L"'";
        rows.push_back(Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, Comune, ABI, CAB",
                              v + L", " + v + L", " + v + L", " + v + L", " + v));
    }
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    for (int i = 0; i < kFiller; ++i) {
        const std::wstring n = std::to_wstring(i % 97);
        const std::wstring v = L"'" + std::wstring(i % 2 ? L"a" : L"Z") + n + L"'";
        Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, Comune, ABI, CAB",
               v + L", " + v + L", " + v + L", " + v + L", " + v);
    }
    ASSERT_EQ(m_session.Commit(), S_OK);
    if (Maria()) {
        ASSERT_EQ(m_session.Execute(L"ANALYZE TABLE Banche"), S_OK);
    }
    const Expected expected = ExpectedOrder(GetParam());
    const wxString none[kBancheColumns];
    for (int column = 0; column < kBancheColumns; ++column)
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << db::ToUtf8(kBancheColumnName[column]) << (ascending ? " up" : " down"));
            CBancheList list;
            ASSERT_EQ(list.Open(m_session, BancheWhere(none), column, ascending), S_OK);
            ASSERT_EQ(list.GetCount(), kFiller + 6);
            std::vector<long> keys;
            for (long row = 0; row < list.GetCount(); ++row) {
                ASSERT_TRUE(list.MoveTo(row)) << row;
                keys.push_back(list.Record().m_IDBanca);
            }
            EXPECT_EQ(Placed(keys, rows), ascending ? expected.up : expected.down);
            std::vector<long> once = keys;
            std::sort(once.begin(), once.end());
            EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << "a bank listed twice";
            for (long bank : rows) {
                const long at = list.Find(bank);
                ASSERT_GE(at, 0);
                EXPECT_EQ(keys[static_cast<size_t>(at)], bank);
            }
            if (!Maria())
                continue;
            // Read from the column's index: the keys of a window far down, and the keys alone.
            const std::string sql = db::ToUtf8(BancheListSql(BancheWhere(none), column, ascending,
                                                             db::Engine::MariaDB).ToStdWstring());
            const std::string from = sql.substr(sql.find(" FROM ")) + ", IDBanca";
            EXPECT_EQ(SortIn("SELECT IDBanca" + from + " LIMIT 100 OFFSET 2900"), "");
            EXPECT_EQ(SortIn("SELECT IDBanca" + from), "");
        }
}

// A register list reads its keys whole in its order: the customers', the suppliers' and the
// articles' lists by each of their own text columns, both ways.
struct RegisterCase {
    const registers::ListDef& (*def)();
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* columns; // the text columns of the list's own table, as the list's columns 0..
    std::vector<int> sorted; // the list's columns over them
};

class RegisterLayout {
public:
    explicit RegisterLayout(int columns)
    {
        for (int i = 0; i < columns; ++i) {
            auto* c = new CListObject("c");
            c->m_bVisible = true;
            c->m_nSort = 2; // not sorted
            m_layout.Add(c);
        }
    }
    ~RegisterLayout()
    {
        for (INT_PTR i = 0; i < m_layout.GetSize(); ++i)
            delete m_layout[i];
    }
    RegisterLayout(const RegisterLayout&) = delete;
    RegisterLayout& operator=(const RegisterLayout&) = delete;
    // Sorted by column `index`, up (0) or down (1), as a title click leaves it.
    CObArray& SortedBy(int index, bool ascending)
    {
        for (INT_PTR i = 0; i < m_layout.GetSize(); ++i)
            static_cast<CListObject*>(m_layout[i])->m_nSort = i == index ? (ascending ? 0 : 1) : 2;
        return m_layout;
    }
    // Filtered on column `index` by `text` (none: no filter), as the filter bar leaves it.
    CObArray& FilteredBy(int index, const char* text)
    {
        for (INT_PTR i = 0; i < m_layout.GetSize(); ++i) {
            auto* column = static_cast<CListObject*>(m_layout[i]);
            column->m_bFilterActive = i == index;
            column->SetFilterText(i == index ? text : "");
        }
        return m_layout;
    }

private:
    CObArray m_layout;
};

TEST_P(TextOrder, RegisterListsSortTheirTextsAsTheirCollationAndTiesByTheKey)
{
    const RegisterCase cases[] = {
        {&CClientiView::ListDefinition, L"Clienti", L"IDCliente",
         L"Codice, RagSoc, Nome, Indirizzo, PartIva, CodFisc, TelUff, TelCel", {0, 1, 2, 3, 6, 7, 8, 9}},
        {&CFornitoriView::ListDefinition, L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome", {0, 1, 2}},
        {&CArticoliView::ListDefinition, L"Giacenze", L"IDArticolo", L"Codice, Descrizione, FamArt, Stato, Tipo",
         {0, 1, 2, 3, 4}},
    };
    const Expected expected = ExpectedOrder(GetParam());
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(db::ToUtf8(c.table));
        const std::wstring list = c.columns;
        const long columns = static_cast<long>(std::count(list.begin(), list.end(), L',')) + 1;
        const bool giacenze = std::wstring(c.table) == L"Giacenze";
        const std::wstring keyColumn = giacenze ? std::wstring(L"IDArticolo, ") : std::wstring();
        std::vector<long> rows;
        const auto insert = [&](const std::wstring& text, long n) {
            std::wstring values = L"1";
            if (giacenze)
                values += L", " + std::to_wstring(n);
            for (long i = 0; i < columns; ++i)
                values += L", '" + text + L"'";
            return Insert(c.table, c.key, L"IDDitta, " + keyColumn + c.columns, values);
        };
        long n = 0;
        for (const wchar_t* text : kTexts)
            rows.push_back(insert(text, ++n));
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        for (int i = 0; i < kFiller; ++i)
            insert((i % 2 ? L"a" : L"Z") + std::to_wstring(i % 97), ++n);
        ASSERT_EQ(m_session.Commit(), S_OK);
        if (Maria()) {
            ASSERT_EQ(m_session.Execute((L"ANALYZE TABLE " + std::wstring(c.table)).c_str()), S_OK);
        }
        registers::CRegisterRows rowsOfList(c.def());
        rowsOfList.SetSession(m_session);
        RegisterLayout layout(rowsOfList.ColumnCount());
        for (const int column : c.sorted)
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(testing::Message() << "column " << column << (ascending ? " up" : " down"));
                const listquery::Query query = listquery::BuildQuery(
                    rowsOfList.QueryColumns(1), layout.SortedBy(column, ascending), false, listquery::SortSlots{});
                ASSERT_EQ(rowsOfList.Open(query), S_OK);
                ASSERT_EQ(rowsOfList.GetRowCount(), kFiller + 6);
                std::vector<long> keys;
                for (int row = 0; row < rowsOfList.GetRowCount(); ++row)
                    keys.push_back(rowsOfList.KeyOf(row));
                EXPECT_EQ(Placed(keys, rows), ascending ? expected.up : expected.down);
                if (Maria()) { // the keys as the list reads them
                    const std::string from = query.orderedFrom.empty() ? c.def().from : query.orderedFrom;
                    EXPECT_EQ(SortIn(std::string("SELECT ") + c.def().key + " FROM " + from + " WHERE " +
                                     c.def().company + " = 1" + query.orderBy),
                              "");
                }
            }
    }
}

// A filtered customers' list counts and lists the rows it did before, whether the filter names a
// column of the customers' own (the keys may then be read from that table alone) or of a table
// the list joins (the town's).
TEST_P(TextOrder, AFilteredRegisterListKeepsItsRowsWhicheverTableTheFilterNames)
{
    std::vector<long> rows;
    for (const wchar_t* text : kTexts)
        rows.push_back(Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc", std::wstring(L"1, '") + text + L"'"));
    const long town = Insert(L"Comuni", L"IDComune", L"Comune", L"'Como'");
    ASSERT_EQ(m_session.Execute((L"UPDATE Clienti SET IDComune = " + std::to_wstring(town) + L" WHERE IDCliente = " +
                                 std::to_wstring(rows[5]))
                                    .c_str()),
              S_OK);
    registers::CRegisterRows list(CClientiView::ListDefinition());
    list.SetSession(m_session);
    RegisterLayout layout(list.ColumnCount());
    struct Case {
        int column;
        const char* text;
        std::vector<int> listed; // places in kTexts, in key order
    };
    const Case cases[] = {
        {1, "alf*", {1, 2, 3}}, // the company name, the customers' own
        {4, "Co*", {5}},        // the town, a joined table's
        {-1, "", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const listquery::Query query = listquery::BuildQuery(list.QueryColumns(1), layout.FilteredBy(c.column, c.text),
                                                             false, listquery::SortSlots{});
        EXPECT_EQ(list.Count(query), static_cast<long>(c.listed.size()));
        ASSERT_EQ(list.Open(query), S_OK);
        std::vector<long> keys;
        for (int row = 0; row < list.GetRowCount(); ++row)
            keys.push_back(list.KeyOf(row));
        EXPECT_EQ(Placed(keys, rows), c.listed);
    }
}

// The place of each of kTexts's six texts among them, by engine: texts equal in the order share
// a place (see ExpectedOrder).
std::vector<int> TextPlaces(db::Engine engine)
{
    if (engine == db::Engine::MariaDB)
        return {2, 0, 0, 0, 1, 2};
    return {1, 0, 0, 0, 2, 1};
}

// A party's town and bank, as the joined sorts see them.
enum class Link { Text, NoKey, Missing, NullText };

struct Party {
    long key;
    Link link;
    int text; // kTexts's index, for Link::Text
    bool filtered; // its company name matches the own-column filter
};

// The keys `parties` come in sorted by their town's (or bank's) text: no text first going up and
// last going down, texts by their place, ties by the key going up either way.
std::vector<long> ExpectedJoinedOrder(const std::vector<Party>& parties, db::Engine engine, bool ascending,
                                      bool filteredOnly)
{
    const std::vector<int> places = TextPlaces(engine);
    std::vector<std::pair<int, long>> sorted; // place (-1: no text), key
    for (const Party& p : parties)
        if (!filteredOnly || p.filtered)
            sorted.emplace_back(p.link == Link::Text ? places[static_cast<size_t>(p.text)] : -1, p.key);
    std::sort(sorted.begin(), sorted.end(), [ascending](const auto& a, const auto& b) {
        if (a.first != b.first)
            return ascending ? a.first < b.first : a.first > b.first;
        return a.second < b.second;
    });
    std::vector<long> keys;
    for (const auto& s : sorted)
        keys.push_back(s.second);
    return keys;
}

// The customers' and suppliers' lists sorted by a joined table's text (the town, its province and
// region, the bank), both ways, unfiltered and filtered on the party's own column or on the
// joined one: the same rows in the same order, as the list's own statement gives them. Parties of
// three towns whose names differ only in case come by their keys across the towns; a party with
// no town, with a town deleted since or with a town of no name sorts with no text.
TEST_P(TextOrder, RegisterListsSortedByAJoinedTextKeepTheirOrder)
{
    struct ListCase {
        const registers::ListDef& (*def)();
        const wchar_t* table;
        const wchar_t* key;
    };
    const ListCase lists[] = {
        {&CClientiView::ListDefinition, L"Clienti", L"IDCliente"},
        {&CFornitoriView::ListDefinition, L"Fornitori", L"IDFornitore"},
    };
    // The list's column, and the text its joined row gets: the province holds two letters.
    struct SortCase {
        int column;
        const char* name;
        bool twoLetters;
    };
    const SortCase sorts[] = {
        {4, "town", false}, {5, "bank", false}, {10, "province", true}, {11, "region", false}};
    const auto text = [](int i, bool twoLetters) {
        const std::wstring t = kTexts[i];
        return twoLetters ? t.substr(0, 2) : t;
    };
    // Six towns and banks, one of each with its texts, and one with none.
    std::vector<long> towns, banks;
    for (int i = 0; i < 6; ++i) {
        towns.push_back(Insert(L"Comuni", L"IDComune", L"Comune, Provincia, Regione",
                               L"'" + text(i, false) + L"', '" + text(i, true) + L"', '" + text(i, false) + L"'"));
        banks.push_back(Insert(L"Banche", L"IDBanca", L"Banca", L"'" + text(i, false) + L"'"));
    }
    const long namelessTown = Insert(L"Comuni", L"IDComune", L"Comune", L"NULL");
    const long namelessBank = Insert(L"Banche", L"IDBanca", L"Banca", L"NULL");
    const long goneTown = Insert(L"Comuni", L"IDComune", L"Comune", L"'Via'");
    const long goneBank = Insert(L"Banche", L"IDBanca", L"Banca", L"'Via'");
    ASSERT_EQ(m_session.Execute((L"DELETE FROM Comuni WHERE IDComune = " + std::to_wstring(goneTown)).c_str()), S_OK);
    ASSERT_EQ(m_session.Execute((L"DELETE FROM Banche WHERE IDBanca = " + std::to_wstring(goneBank)).c_str()), S_OK);
    for (const ListCase& list : lists) {
        SCOPED_TRACE(db::ToUtf8(list.table));
        // Two rounds over the six texts, the parties without a text among them, so that ties
        // across towns and the rows without a text interleave by key.
        std::vector<Party> parties;
        const auto add = [&](Link link, int i) {
            long town = 0, bank = 0;
            switch (link) {
            case Link::Text: town = towns[static_cast<size_t>(i)]; bank = banks[static_cast<size_t>(i)]; break;
            case Link::Missing: town = goneTown; bank = goneBank; break;
            case Link::NullText: town = namelessTown; bank = namelessBank; break;
            case Link::NoKey: break;
            }
            const bool filtered = parties.size() % 2 == 0;
            const std::wstring values = std::wstring(L"1, '") + (filtered ? L"Kappa" : L"Zeta") + L"', " +
                                        (town ? std::to_wstring(town) : L"NULL") + L", " +
                                        (bank ? std::to_wstring(bank) : L"NULL");
            parties.push_back({Insert(list.table, list.key, L"IDDitta, RagSoc, IDComune, IDBanca", values), link, i,
                               filtered});
        };
        for (int round = 0; round < 2; ++round) {
            add(Link::NoKey, 0);
            for (int i = 0; i < 6; ++i) {
                add(Link::Text, i);
                if (i == 2)
                    add(round ? Link::Missing : Link::NullText, 0);
            }
        }
        // Another company's party, which no list of company 1 shows.
        Insert(list.table, list.key, L"IDDitta, RagSoc, IDComune, IDBanca",
               L"2, 'Kappa', " + std::to_wstring(towns[1]) + L", " + std::to_wstring(banks[1]));
        registers::CRegisterRows rows(list.def());
        rows.SetSession(m_session);
        RegisterLayout layout(rows.ColumnCount());
        struct FilterCase {
            int column; // -1: none
            const char* text;
        };
        for (const SortCase& sort : sorts) {
            const FilterCase filters[] = {{-1, ""}, {1, "Kap*"}, {sort.column, sort.twoLetters ? "al*" : "alf*"}};
            for (const FilterCase& filter : filters)
                for (const bool ascending : {true, false}) {
                    SCOPED_TRACE(testing::Message() << sort.name << (ascending ? " up" : " down") << ", filter "
                                                    << filter.column << " " << filter.text);
                    layout.FilteredBy(filter.column, filter.text);
                    const listquery::Query query = listquery::BuildQuery(
                        rows.QueryColumns(1), layout.SortedBy(sort.column, ascending), false, listquery::SortSlots{});
                    // The list's own statement, as it reads without a shape of the engine's own.
                    std::vector<long> plain;
                    {
                        std::unique_ptr<db::Statement> st;
                        ASSERT_EQ(m_session.GetConnection()->Prepare(std::string("SELECT ") + list.def().key + " FROM " +
                                                                         list.def().from + query.where + query.orderBy,
                                                                     st),
                                  S_OK);
                        ASSERT_EQ(shvw::BindParams(*st, query.params), S_OK);
                        ASSERT_EQ(st->Execute(), S_OK);
                        while (st->MoveNext() == S_OK)
                            plain.push_back(static_cast<long>(st->GetInt(0)));
                    }
                    // Filtered on the joined text itself, the list reads as its own statement does.
                    std::vector<long> expected = plain;
                    if (filter.column != sort.column)
                        expected = ExpectedJoinedOrder(parties, GetParam(), ascending, filter.column == 1);
                    EXPECT_EQ(plain, expected) << "the list's own statement";
                    ASSERT_FALSE(expected.empty());
                    // On MariaDB the keys are read with the joined table's texts as their places in
                    // its order, not by sorting the whole join's texts.
                    if (Maria() && filter.column != sort.column) {
                        const std::string column = list.def().columns[static_cast<size_t>(sort.column)].name;
                        EXPECT_NE(query.orderedFrom.find(") AS " + column.substr(0, column.find('.')) + " ON "),
                                  std::string::npos)
                            << query.orderedFrom;
                    }
                    EXPECT_EQ(rows.Count(query), static_cast<long>(expected.size()));
                    ASSERT_EQ(rows.Open(query), S_OK);
                    std::vector<long> keys;
                    for (int row = 0; row < rows.GetRowCount(); ++row)
                        keys.push_back(rows.KeyOf(row));
                    EXPECT_EQ(keys, expected);
                    EXPECT_EQ(rows.RowOf(expected.back()), static_cast<int>(expected.size()) - 1);
                }
        }
        layout.FilteredBy(-1, "");
    }
}

// A list sorted by a joined text and opened again (a title clicked again, a refresh) reads its
// table as the first time did. On MariaDB its statements name indexes, and the server ran a
// statement prepared and run before without its index once another naming another index of the
// same table (the list's count) ran in between: a scan of the whole table at every opening after
// the first.
TEST_P(TextOrder, AListOpenedAgainReadsItsTableAsTheFirstTime)
{
    if (!Maria())
        GTEST_SKIP() << "the rows read are counted by the server's own status";
    for (int i = 0; i < 6; ++i)
        Insert(L"Comuni", L"IDComune", L"Comune", L"'" + std::wstring(kTexts[i]) + L"'");
    constexpr int kCustomers = 3000;
    ASSERT_EQ(m_session.Execute((L"INSERT INTO Clienti (IDDitta, RagSoc, IDComune) SELECT 1, CONCAT('Cliente ', seq), "
                                 L"(SELECT MIN(IDComune) FROM Comuni) + seq % 6 FROM seq_1_to_" +
                                 std::to_wstring(kCustomers))
                                    .c_str()),
              S_OK);
    ASSERT_EQ(m_session.Execute(L"ANALYZE TABLE Clienti, Comuni"), S_OK);
    // The rows the session read so far as a table's scan reads them, one after the other.
    const auto scanned = [this] {
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(m_session.GetConnection()->Prepare("SHOW SESSION STATUS LIKE 'Handler_read_rnd_next'", st), S_OK);
        if (!st || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return -1LL;
        return std::stoll(std::string(st->GetText(1)));
    };
    registers::CRegisterRows rows(CClientiView::ListDefinition());
    rows.SetSession(m_session);
    RegisterLayout layout(rows.ColumnCount());
    const listquery::Query query =
        listquery::BuildQuery(rows.QueryColumns(1), layout.SortedBy(4, true), false, listquery::SortSlots{});
    std::vector<long long> reads;
    for (int opening = 0; opening < 3; ++opening) {
        const long long before = scanned();
        EXPECT_EQ(rows.Count(query), kCustomers);
        ASSERT_EQ(rows.Open(query), S_OK);
        ASSERT_EQ(rows.GetRowCount(), kCustomers);
        reads.push_back(scanned() - before);
    }
    // The first opening also looks up the indexes the list names, once.
    EXPECT_LE(reads[1], reads[0]) << "a second opening scanned the customers again";
    EXPECT_EQ(reads[2], reads[1]);

    // A statement held and run again, as a list holds the one that reads its screens, with the
    // count in between.
    std::unique_ptr<db::Statement> keys, count;
    ASSERT_EQ(m_session.GetConnection()->Prepare("SELECT " + std::string(CClientiView::ListDefinition().key) +
                                                     " FROM " + query.orderedFrom + query.where + query.orderBy,
                                                 keys),
              S_OK);
    ASSERT_EQ(m_session.GetConnection()->Prepare("SELECT COUNT(*) FROM " + query.countedFrom + query.where, count),
              S_OK);
    ASSERT_NE(query.orderedFrom.find(" FORCE INDEX "), std::string::npos) << query.orderedFrom;
    ASSERT_NE(query.countedFrom.find(" FORCE INDEX "), std::string::npos) << query.countedFrom;
    std::vector<long long> runs;
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(shvw::BindParams(*count, query.params), S_OK);
        ASSERT_EQ(count->Execute(), S_OK);
        const long long before = scanned();
        ASSERT_EQ(shvw::BindParams(*keys, query.params), S_OK);
        ASSERT_EQ(keys->Execute(), S_OK);
        runs.push_back(scanned() - before);
    }
    EXPECT_EQ(runs[1], runs[0]) << "a held statement run again scanned the customers";
    EXPECT_EQ(runs[2], runs[0]);
}

INSTANTIATE_TEST_SUITE_P(Engines, TextOrder,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
