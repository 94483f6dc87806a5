// What the users of the record classes rely on, on both engines: the orders the default
// commands give, what the documents that hold an article show, the causals' detail rows, the
// lists' nulls and cut bank names, the selections of accounts, departments and placements,
// and the keyless classes' writes of the current row.
#include "SharedSchema.h"

#include "db/ErrorInfo.h"
#include "db/Utf8.h"

#include "data/ArticoliList.h"
#include "data/BolleArtSet.h"
#include "data/CauAutoSet.h"
#include "data/CauContiSet.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/CausaliSet.h"
#include "data/ClientiList.h"
#include "data/ContiSet.h"
#include "data/FattureArtSet.h"
#include "data/FornitoriList.h"
#include "data/ListiniSet.h"
#include "data/OrdiniArtSet.h"
#include "data/ReordMagSet.h"
#include "data/RepartiSet.h"
#include "data/VarArtSet.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace ANAGRAFICHE;
using namespace TABELLE;
using namespace MOVIMENTI;

using Value = std::variant<std::int64_t, std::string, DBTIMESTAMP>;

// Starting from an all-zero structure leaves the time of day at midnight, so a row dated this way
// falls inside a period that begins at 00:00 of the same day.
DBTIMESTAMP Day(int year, int month, int day)
{
    DBTIMESTAMP t{};
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    return t;
}

// The tests fill the tables with plain SQL through Exec and then read them back through the record
// classes, so the classes' own writes are not needed to set up a case. Scalar, from the base
// fixture, checks the stored rows after a write.
class RecordEdges : public shvwtest::SharedDbTest {
protected:
    // Runs a statement with its values bound; returns the key the database gave the row when
    // `key` names the table's numbered key.
    long Exec(const std::string& sql, const std::vector<Value>& values, const char* table = nullptr,
              const char* key = nullptr)
    {
        db::Connection& conn = *m_session.GetConnection();
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(conn.Prepare(sql, st), S_OK) << sql;
        // EXPECT_EQ records the failure but lets the code go on, so a statement that was not
        // prepared has to be caught here before it is used.
        if (!st)
            return 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Parameters are numbered from 1 while the vector counts from 0: values[0] goes to the
            // first question mark.
            const int n = static_cast<int>(i) + 1;
            if (const auto* v = std::get_if<std::int64_t>(&values[i]))
                st->BindInt(n, *v);
            else if (const auto* s = std::get_if<std::string>(&values[i]))
                st->BindText(n, *s);
            else
                st->BindDate(n, std::get<DBTIMESTAMP>(values[i]));
        }
        EXPECT_EQ(st->Execute(), S_OK) << sql;
        std::int64_t id = 0;
        // The key is asked for right after the insert on the same connection. Without a table name
        // the function returns 0, so callers that need the key must pass both table and key.
        if (table)
            conn.LastInsertedKey(table, key, id);
        return static_cast<long>(id);
    }
};

// ---- Articles -------------------------------------------------------------------------------

TEST_P(RecordEdges, VariantsComeByDescriptionThenCodeAndAnArticleWithoutThemHasNone)
{
    // The rows go in as Rosso 2, Blu 9, Rosso 1, which is neither the order by description nor the
    // order by code. The two equal descriptions show that the code decides between them.
    for (const auto& [codice, descrizione] : {std::pair{"2", "Rosso"}, {"9", "Blu"}, {"1", "Rosso"}})
        Exec("INSERT INTO VarArt (IDArticolo, Codice, Descrizione) VALUES (5, ?, ?)", {codice, descrizione});
    auto set = std::make_unique<CVarArtSet>();
    // Every variant belongs to article 5, so article 6 must open without an error and report the
    // end at the first move.
    set->m_IDArticoloParam = 6;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    EXPECT_EQ(set->MoveFirst(), DB_S_ENDOFROWSET);
    set->Close();

    // The same object is used again: the parameter is set after Close and before the next
    // OpenRowset, which runs the command with the new article.
    set->m_IDArticoloParam = 5;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    std::vector<std::wstring> got;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
        got.push_back(std::wstring(set->m_Descrizione) + L"/" + set->m_Codice);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"Blu/9", L"Rosso/1", L"Rosso/2"}));
}

TEST_P(RecordEdges, PriceListRowsComeByZone)
{
    // The zones are inserted out of alphabetical order, so the insertion order cannot pass for the
    // sorted one.
    for (const char* zona : {"Veneto", "Abruzzo", "Lazio"})
        Exec("INSERT INTO Listini (IDDitta, IDArticolo, RegZona, Italia) VALUES (1, 5, ?, 1)", {zona});
    // Basilicata would come between Abruzzo and Lazio if the row of company 2 were let through.
    Exec("INSERT INTO Listini (IDDitta, IDArticolo, RegZona, Italia) VALUES (2, 5, 'Basilicata', 1)", {});
    CListiniSet set;
    set.m_IDDittaParam = 1;
    // Keys given by the database are positive, so a lower bound of 0 admits every price list row
    // of the company.
    set.m_IDListinoParam = 0;
    ASSERT_EQ(set.OpenRowset(m_session, L"SELECT IDArticolo, IDDitta, IDListino, IDStato, IDVariante, Italia, Prezzo, "
                                         L"RegZona FROM Listini WHERE IDDitta = ? AND IDListino > ? ORDER BY RegZona"),
              S_OK);
    std::vector<std::wstring> got;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        got.push_back(set.m_RegZona);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"Abruzzo", L"Lazio", L"Veneto"}));
}

// The documents of one kind that hold an article, as a pane lists them.
struct DocKind {
    // The name labels a failure and is also the key into the map of expected documents, so the
    // calls to check must use the same three texts.
    const char* name;
    const char* table;
    // This column is the key of the document table and also the column by which the rows table
    // refers to it, so one name serves both inserts.
    const char* key;
    const char* rows;
};

// Opens the given class for article 7 of company 1 over the years 2024 and 2025 and returns each
// row's key and date in the order read. The key's member has another name in each class, so the
// caller passes a function that picks it.
template <class Set, class KeyOf>
std::vector<std::pair<LONG, DATE>> ReadDocs(db::CSession& session, KeyOf keyOf, const wchar_t* text = nullptr)
{
    auto set = std::make_unique<Set>();
    set->m_IDArticoloParam = 7;
    set->m_IDDittaParam = 1;
    set->m_DataDaParam = COleDateTime(2024, 1, 1, 0, 0, 0);
    // The upper limit is the last second of the day, so that a document of 31 December with a time
    // of day would still be inside the period.
    set->m_DataAParam = COleDateTime(2025, 12, 31, 23, 59, 59);
    std::vector<std::pair<LONG, DATE>> out;
    EXPECT_EQ(set->OpenRowset(session, text), S_OK);
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
        out.emplace_back(keyOf(*set), set->m_Data);
    return out;
}

TEST_P(RecordEdges, AnArticleInMoreThanFiveHundredDocumentsShowsTheNewestOnceEach)
{
    const long causale = Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (1, 'V', 'Vendita', 1)",
                              {}, "Causali", "IDCausale");
    const DocKind kinds[] = {{"orders", "Ordini", "IDOrdine", "SottoOrdini"},
                             {"invoices", "Fatture", "IDFattura", "SottoFatture"},
                             {"delivery notes", "Bolle", "IDBolla", "SottoBolle"}};
    // 503 documents of the article in the period, one day apart from 2 January 2024, each
    // holding it on two rows; one of another company, one before the period, one without it.
    std::map<std::string, std::set<long>> newest; // the 500 newest of each kind
    for (const DocKind& kind : kinds) {
        const std::string t = kind.table;
        // An order is inserted without a causal. Invoices and delivery notes take IDCausale as a
        // fifth column, so the value list built below must have four or five entries to match.
        const std::string insert = "INSERT INTO " + t + " (IDDitta, Numero, Data, Descrizione" +
                                   (t == "Ordini" ? ") VALUES (?, ?, ?, ?)" : ", IDCausale) VALUES (?, ?, ?, ?, ?)");
        // Stores one document with the given number of article rows and returns its key. An order
        // also gets its AppOrd row, marked Evaso.
        const auto add = [&](long ditta, int n, const DBTIMESTAMP& day, int rows, long article) {
            std::vector<Value> values{ditta, std::to_string(n), day, "Doc " + std::to_string(n)};
            if (t != "Ordini")
                values.emplace_back(static_cast<std::int64_t>(causale));
            const long id = Exec(insert, values, kind.table, kind.key);
            if (t == "Ordini")
                Exec("INSERT INTO AppOrd (IDOrdine, Evasione) VALUES (?, 'Evaso')", {std::int64_t{id}});
            // Two rows for the same article in one document are what would make it appear twice if
            // the query joined the rows without reducing them to one per document.
            for (int r = 0; r < rows; ++r)
                Exec("INSERT INTO " + std::string(kind.rows) + " (" + kind.key + ", IDArticolo) VALUES (?, ?)",
                     {std::int64_t{id}, std::int64_t{article}});
            return id;
        };
        // One transaction holds all the inserts of a kind, more than 1500 statements, so that they
        // are committed together and not one by one.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        for (int n = 0; n < 503; ++n) {
            // Adding a span of n days leaves the month and year ends to the date class. The last
            // document, n = 502, falls on 18 May 2025, still inside the period.
            COleDateTime date = COleDateTime(2024, 1, 2, 0, 0, 0) + COleDateTimeSpan(n, 0, 0, 0);
            const long id = add(1, n + 1, Day(date.GetYear(), date.GetMonth(), date.GetDay()), 2, 7);
            // With 503 documents and a limit of 500, the three oldest (n = 0, 1 and 2, dated 2 to
            // 4 January 2024) must be missing.
            if (n >= 3)
                newest[kind.name].insert(id);
        }
        // This document and the one for article 8 are dated later than all 503, so if either were
        // let through it would take first place and push out an expected one.
        add(2, 900, Day(2025, 6, 1), 1, 7);
        add(1, 901, Day(2023, 6, 1), 1, 7);
        add(1, 902, Day(2025, 7, 1), 1, 8);
        ASSERT_EQ(m_session.Commit(), S_OK);
    }

    const auto check = [&](const char* name, const std::vector<std::pair<LONG, DATE>>& docs) {
        SCOPED_TRACE(name);
        // The lambda returns here when the count is wrong, which keeps the loop from adding noise,
        // and the other two kinds are still checked.
        ASSERT_EQ(docs.size(), 500u);
        std::set<long> keys;
        for (std::size_t i = 0; i < docs.size(); ++i) {
            keys.insert(docs[i].first);
            if (i > 0) {
                // The comparison is strict: the dates differ by a day each, so a document listed
                // twice in a row would show up as two equal dates.
                EXPECT_GT(docs[i - 1].second, docs[i].second); // newest first
            }
        }
        // Comparing the sets proves that the 500 rows are 500 different documents and that they
        // are the newest ones, not just any in descending order.
        EXPECT_EQ(keys, newest[name]);
    };
    check("orders", ReadDocs<COrdiniArtSet>(m_session, [](const COrdiniArtSet& s) { return s.m_IDOrdine; }));
    check("invoices", ReadDocs<CFattureArtSet>(m_session, [](const CFattureArtSet& s) { return s.m_IDFattura; }));
    check("delivery notes", ReadDocs<CBolleArtSet>(m_session, [](const CBolleArtSet& s) { return s.m_IDBolla; }));
}

TEST_P(RecordEdges, TheInvoicesQueryBindsByPositionTheDeliveryNotesQueryByTheCausalsAlias)
{
    const long causale = Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (1, 'V', 'Vendita', 2)",
                              {}, "Causali", "IDCausale");
    for (const char* table : {"Fatture", "Bolle"}) {
        // The rows tables are called Sotto plus the document table's name, so the key column is
        // the only name to choose here.
        const std::string key = std::string(table) == "Fatture" ? "IDFattura" : "IDBolla";
        const long id = Exec("INSERT INTO " + std::string(table) + " (IDDitta, Numero, Data, Descrizione, IDCausale) "
                             "VALUES (1, '12', ?, 'Fornitura', ?)",
                             {Day(2024, 3, 4), std::int64_t{causale}}, table, key.c_str());
        Exec("INSERT INTO Sotto" + std::string(table) + " (" + key + ", IDArticolo) VALUES (?, 7)", {std::int64_t{id}});
    }
    const wchar_t* text = nullptr;
    CFattureArtSet::GetDefaultCommand(&text);
    std::wstring renamed = text;
    // The search text ends in FROM to hit the last column of the select list. The 19 characters
    // replaced are just Causali.Descrizione, so FROM stays in place behind the new alias.
    renamed.replace(renamed.find(L"Causali.Descrizione FROM"), 19, L"Causali.Descrizione AS Causale");
    auto fatture = std::make_unique<CFattureArtSet>();
    fatture->m_IDArticoloParam = 7;
    fatture->m_IDDittaParam = 1;
    // The period is a single day, and the document, dated at midnight, sits exactly on its lower
    // limit, which must count as inside.
    fatture->m_DataDaParam = COleDateTime(2024, 3, 4, 0, 0, 0);
    fatture->m_DataAParam = COleDateTime(2024, 3, 4, 23, 59, 59);
    ASSERT_EQ(fatture->OpenRowset(m_session, renamed.c_str()), S_OK);
    ASSERT_EQ(fatture->MoveFirst(), S_OK);
    EXPECT_STREQ(fatture->m_Numero, L"12");
    EXPECT_STREQ(fatture->m_Descrizione, L"Fornitura");
    // The column is now called Causale, a name unlike the member's, and m_CauDesc is still filled,
    // so the position in the select list is what counts.
    EXPECT_STREQ(fatture->m_CauDesc, L"Vendita");

    // The text is taken now but changed only after the default command has been shown to work, so
    // that the failure below can come only from the missing alias.
    CBolleArtSet::GetDefaultCommand(&text);
    auto bolle = std::make_unique<CBolleArtSet>();
    bolle->m_IDArticoloParam = 7;
    bolle->m_IDDittaParam = 1;
    bolle->m_DataDaParam = COleDateTime(2024, 3, 4, 0, 0, 0);
    bolle->m_DataAParam = COleDateTime(2024, 3, 4, 23, 59, 59);
    ASSERT_EQ(bolle->OpenRowset(m_session), S_OK);
    ASSERT_EQ(bolle->MoveFirst(), S_OK);
    EXPECT_STREQ(bolle->m_Descrizione, L"Fornitura");
    EXPECT_STREQ(bolle->m_CauDesc, L"Vendita");
    bolle->Close();
    std::wstring withoutAlias = text;
    // The 11 characters are the alias with its leading space. Without it no column is called
    // CauDesc, and the open itself fails rather than leaving the member empty.
    withoutAlias.replace(withoutAlias.find(L" AS CauDesc"), 11, L"");
    EXPECT_EQ(bolle->OpenRowset(m_session, withoutAlias.c_str()), E_FAIL);
}

// ---- Causals --------------------------------------------------------------------------------

TEST_P(RecordEdges, CausalsOfOneKindByCodeAndTheirDetailRows)
{
    // Carico has code B and is inserted before Scarico with code A. By insertion or by description
    // Carico would come first, so only the order by code gives Scarico, Carico.
    const long magazzino = Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (1, 'B', 'Carico', 1)",
                                {}, "Causali", "IDCausale");
    Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (1, 'A', 'Scarico', 1)", {});
    const long contabile = Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (1, 'C', 'Vendita', 2)",
                                {}, "Causali", "IDCausale");
    // This row shares code A and type 1 with Scarico and differs in its company, so it would
    // appear in the list if the company were ignored.
    Exec("INSERT INTO Causali (IDDitta, Codice, Descrizione, Tipo) VALUES (2, 'A', 'Altra ditta', 1)", {});

    CCausaliSet causali;
    causali.m_IDDittaParam = 1;
    causali.m_TipoParam = 1;
    ASSERT_EQ(causali.OpenRowset(m_session), S_OK);
    std::vector<std::wstring> got;
    for (HRESULT hr = causali.MoveFirst(); hr == S_OK; hr = causali.MoveNext())
        got.push_back(causali.m_Descrizione);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"Scarico", L"Carico"}));

    // No detail rows yet: every detail rowset is empty.
    CCauMagSet mag;
    CCauFattSet fatt;
    CCauAutoSet autom;
    mag.m_IDCausaleParam = fatt.m_IDCausaleParam = autom.m_IDCausaleParam = magazzino;
    ASSERT_EQ(mag.OpenRowset(m_session), S_OK);
    ASSERT_EQ(fatt.OpenRowset(m_session), S_OK);
    ASSERT_EQ(autom.OpenRowset(m_session), S_OK);
    EXPECT_EQ(mag.MoveFirst(), DB_S_ENDOFROWSET);
    EXPECT_EQ(fatt.MoveFirst(), DB_S_ENDOFROWSET);
    EXPECT_EQ(autom.MoveFirst(), DB_S_ENDOFROWSET);

    // The accounting lines, written out of key order, come back by key.
    const long cauFatt = Exec("INSERT INTO CauFatt (IDCausale, TipoFatt) VALUES (?, 1)", {std::int64_t{contabile}},
                              "CauFatt", "IDCauFatt");
    // The keys are written explicitly, as 30, 10 and 20, because keys numbered by the database
    // would already rise with the insertion order and prove nothing.
    for (const int key : {30, 10, 20})
        Exec("INSERT INTO CauConti (IDCauConti, IDCauFatt, IDConto, DarAve) VALUES (?, ?, ?, 1)",
             {std::int64_t{key}, std::int64_t{cauFatt}, std::int64_t{key + 1}});
    // This line hangs from another header, and its key 5 would put it at the front if the
    // parameter did not filter.
    Exec("INSERT INTO CauConti (IDCauConti, IDCauFatt, IDConto, DarAve) VALUES (5, ?, 99, 0)",
         {std::int64_t{cauFatt + 1}});
    CCauContiSet conti;
    conti.m_IDCauFattParam = cauFatt;
    ASSERT_EQ(conti.OpenRowset(m_session), S_OK);
    std::vector<LONG> lines;
    for (HRESULT hr = conti.MoveFirst(); hr == S_OK; hr = conti.MoveNext())
        lines.push_back(conti.m_IDCauConti);
    EXPECT_EQ(lines, (std::vector<LONG>{10, 20, 30}));
}

// ---- Customers and suppliers -----------------------------------------------------------------

template <class List>
void CheckList(db::CSession& session, LONG withoutBoth, LONG withLongBank, const std::wstring& bank)
{
    auto list = std::make_unique<List>();
    ASSERT_EQ(list->OpenRowset(session), S_OK);
    // Counts the two expected customers or suppliers as they are met. Without the check at the
    // end, a list that left one out would pass, since the comparisons inside the loop would never
    // run.
    int seen = 0;
    for (HRESULT hr = list->MoveFirst(); hr == S_OK; hr = list->MoveNext()) {
        LONG id;
        // The key member has a different name in the two classes. The branch must be chosen at
        // compile time, because the other one would not compile for this class.
        if constexpr (std::is_same_v<List, CClientiList>)
            id = list->m_IDCliente;
        else
            id = list->m_IDFornitore;
        if (id == withoutBoth) {
            ++seen;
            EXPECT_STREQ(list->m_RagSoc, L"Senza comune");
            EXPECT_EQ(list->m_ComuneStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(list->m_ProvinciaStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(list->m_RegioneStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(list->m_BancaStatus, DBSTATUS_S_ISNULL);
        } else if (id == withLongBank) {
            ++seen;
            EXPECT_STREQ(list->m_Comune, L"Asti");
            EXPECT_STREQ(list->m_Provincia, L"AT");
            EXPECT_EQ(list->m_BancaStatus, DBSTATUS_S_OK); // cut, not lost
            // The bank name has 150 characters and the member keeps the first 80 of them.
            EXPECT_EQ(std::wstring(list->m_Banca), bank.substr(0, 80));
            // The length is counted in bytes, two for each character kept: 80 characters make 160.
            // It describes the text after the cut, not the 300 bytes of the full name.
            EXPECT_EQ(list->m_BancaLength, 160u);
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_P(RecordEdges, ListsShowNullsForAMissingTownOrBankAndTheFirstEightyCharactersOfALongBank)
{
    const long comune = Exec("INSERT INTO Comuni (Comune, Provincia, Regione) VALUES ('Asti', 'AT', 'Piemonte')", {},
                             "Comuni", "IDComune");
    std::string bank;
    // The letters run through the alphabet, so neighbours differ and a text cut at another place
    // or shifted by one would not compare equal.
    for (int i = 0; i < 150; ++i)
        bank += static_cast<char>('a' + i % 26);
    bank[0] = 'B';
    const long banca = Exec("INSERT INTO Banche (Banca) VALUES (?)", {bank}, "Banche", "IDBanca");
    for (const char* table : {"Clienti", "Fornitori"}) {
        SCOPED_TRACE(table);
        const std::string key = std::string(table) == "Clienti" ? "IDCliente" : "IDFornitore";
        // Neither a town nor a bank is given, so both keys are null. The row must still be listed,
        // with a null status in each column that comes from those tables.
        const long without = Exec("INSERT INTO " + std::string(table) + " (IDDitta, RagSoc) VALUES (1, 'Senza comune')",
                                  {}, table, key.c_str());
        const long with = Exec("INSERT INTO " + std::string(table) +
                                   " (IDDitta, RagSoc, IDComune, IDBanca) VALUES (1, 'Con banca', ?, ?)",
                               {std::int64_t{comune}, std::int64_t{banca}}, table, key.c_str());
        if (key == "IDCliente")
            CheckList<CClientiList>(m_session, without, with, db::FromUtf8(bank));
        else
            CheckList<CFornitoriList>(m_session, without, with, db::FromUtf8(bank));
    }
}

// ---- Accounts, departments, placements ---------------------------------------------------------

TEST_P(RecordEdges, AccountsByCompanyKeyAndTreeDepartmentsAtEveryDepthPlacementsOfEveryCompany)
{
    const long conto = Exec("INSERT INTO Conti (IDDitta, Codice, Nome, IDMastro, Type) VALUES (1, '1000', 'Cassa', 0, 0)",
                            {}, "Conti", "IDConto");
    // Same company and same code as Cassa, but in tree 1, so the code alone cannot tell the two
    // accounts apart.
    Exec("INSERT INTO Conti (IDDitta, Codice, Nome, IDMastro, Type) VALUES (1, '1000', 'Centro', 0, 1)", {});
    struct Probe {
        LONG ditta;
        short type;
        bool found;
    };
    // All three probes use the key of Cassa. The first matches company and tree, the second has
    // the wrong tree and the third the wrong company, and each mismatch alone must hide the
    // account.
    for (const Probe& p : {Probe{1, 0, true}, Probe{1, 1, false}, Probe{2, 0, false}}) {
        CContiSet set;
        set.m_IDDittaParam = p.ditta;
        set.m_IDContoParam = conto;
        set.m_TypeParam = p.type;
        ASSERT_EQ(set.OpenRowset(m_session), S_OK);
        ASSERT_EQ(set.MoveFirst(), p.found ? S_OK : DB_S_ENDOFROWSET) << p.ditta << " " << p.type;
        if (p.found) {
            EXPECT_STREQ(set.m_Nome, L"Cassa");
            EXPECT_EQ(set.MoveNext(), DB_S_ENDOFROWSET);
        }
    }

    // The departments of warehouse 3 form a chain: Piano terra has parent 0, Scaffale A lies under
    // it and Ripiano 1 under Scaffale A. A selection of the top level alone would return just one
    // of them.
    const long top = Exec("INSERT INTO Reparti (IDMagazzino, IDParent, Descrizione) VALUES (3, 0, 'Piano terra')", {},
                          "Reparti", "IDReparto");
    const long mid = Exec("INSERT INTO Reparti (IDMagazzino, IDParent, Descrizione) VALUES (3, ?, 'Scaffale A')",
                          {std::int64_t{top}}, "Reparti", "IDReparto");
    Exec("INSERT INTO Reparti (IDMagazzino, IDParent, Descrizione) VALUES (3, ?, 'Ripiano 1')", {std::int64_t{mid}});
    Exec("INSERT INTO Reparti (IDMagazzino, IDParent, Descrizione) VALUES (4, 0, 'Altro magazzino')", {});
    CRepartiSet reparti;
    reparti.m_IDMagazzinoParam = 3;
    ASSERT_EQ(reparti.OpenRowset(m_session), S_OK);
    // A set is compared because this test says nothing about the order of the departments.
    std::set<std::wstring> names;
    for (HRESULT hr = reparti.MoveFirst(); hr == S_OK; hr = reparti.MoveNext())
        names.insert(reparti.m_Descrizione);
    EXPECT_EQ(names, (std::set<std::wstring>{L"Piano terra", L"Scaffale A", L"Ripiano 1"}));

    // Placements carry no company: warehouses of two companies, all rows come back.
    Exec("INSERT INTO Magazzini (IDDitta, Codice) VALUES (1, 'M1')", {});
    Exec("INSERT INTO Magazzini (IDDitta, Codice) VALUES (2, 'M2')", {});
    for (const int magazzino : {1, 2, 2})
        Exec("INSERT INTO ReordMag (BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, "
             "IDUM, IDVariante, Qt) VALUES (1, ?, 1, 7, ?, 0, 1, 1, 0, 2)",
             {Day(2024, 5, 6), std::int64_t{magazzino}});
    CReordMagSet reord;
    // No parameter is set before opening: the class selects by nothing, so the rows of warehouses
    // 1, 2 and 2 add up to three.
    ASSERT_EQ(reord.OpenRowset(m_session), S_OK);
    std::int64_t count = 0;
    for (HRESULT hr = reord.MoveFirst(); hr == S_OK; hr = reord.MoveNext())
        ++count;
    EXPECT_EQ(count, 3);
}

// ---- Keyless writes ----------------------------------------------------------------------------

TEST_P(RecordEdges, AChangeOfAKeylessRowTouchesTheCurrentRowOnly)
{
    // Two stock rows alike but for their article: the change of the second leaves the first.
    for (const int articolo : {7, 8})
        Exec("INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Giacenza1) VALUES (?, 1, 'A1', 5)",
             {std::int64_t{articolo}});
    auto giacenze = std::make_unique<CArticoliList>();
    giacenze->m_IDArticoloParam = 8;
    // The list class is opened over the stock table itself, with the article as the one parameter,
    // so that its row can be written back.
    ASSERT_EQ(giacenze->OpenRowset(m_session, L"SELECT * FROM Giacenze WHERE IDArticolo = ?"), S_OK);
    ASSERT_EQ(giacenze->MoveFirst(), S_OK);
    giacenze->m_Giacenza1 = 9;
    ASSERT_EQ(giacenze->SetData(0), S_OK);
    // Both rows share company 1, code A1 and stock 5. A change that looked for its row by those
    // columns alone would have set this one to 9 as well.
    EXPECT_EQ(Scalar(L"SELECT Giacenza1 FROM Giacenze WHERE IDArticolo = 7"), 5);
    EXPECT_EQ(Scalar(L"SELECT Giacenza1 FROM Giacenze WHERE IDArticolo = 8"), 9);

    // Placements alike but for their quantity: only the current one changes.
    const std::string insert = "INSERT INTO ReordMag (BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, "
                               "IDSottoMov, IDUM, IDVariante, Qt) VALUES (1, ?, 1, 7, 1, 2, 3, 1, 0, ?)";
    Exec(insert, {Day(2024, 5, 6), std::int64_t{4}});
    Exec(insert, {Day(2024, 5, 6), std::int64_t{6}});
    // The order by quantity fixes which row is current: after MoveLast it is the one with 6.
    const wchar_t* byQt = L"SELECT BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM, "
                          L"IDVariante, Qt FROM ReordMag ORDER BY Qt";
    {
        CReordMagSet reord;
        ASSERT_EQ(reord.OpenRowset(m_session, byQt), S_OK);
        ASSERT_EQ(reord.MoveLast(), S_OK);
        // The changed column is the very one that tells the two rows apart. The row therefore has
        // to be found by the 6 that was read, not by the new 10.
        reord.m_Qt = 10;
        ASSERT_EQ(reord.SetData(0), S_OK);
    }
    // The quantity 4 must still be there once, which shows the first placement was left alone, and
    // 10 must appear once.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE Qt = 4"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE Qt = 10"), 1);

    // Two placements alike in every column: the current one cannot be told from the other, so
    // the change is refused and both stay as they were.
    m_session.Execute(L"UPDATE ReordMag SET Qt = 4");
    {
        CReordMagSet reord;
        ASSERT_EQ(reord.OpenRowset(m_session), S_OK);
        ASSERT_EQ(reord.MoveFirst(), S_OK);
        // Both rows now hold 4 in the last differing column. A write by column values would match
        // two rows, so it must be refused before anything changes.
        reord.m_Qt = 11;
        EXPECT_EQ(reord.SetData(0), DB_E_NOTSUPPORTED);
        // The refusal also has to report no rows affected, and the count after the block confirms
        // that no 11 was stored.
        EXPECT_EQ(reord.GetRowsAffected(), 0);
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE Qt = 4"), 2);
}

// A TEST_P case runs only when its suite is instantiated with parameters. This line, after the
// last test, does so for the engines.
SHVW_ENGINES(RecordEdges);

} // namespace
