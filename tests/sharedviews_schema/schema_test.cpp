// The shared schema on both engines: the same tables as the model file through the schema
// rowsets, every accessor class binds on it, and the base tables' record classes keep their
// rowsets across the end of a transaction.
#include "SharedSchema.h"

#include "TestEnv.h"
#include "data/schema/ExpressionIndexes.h"
#include "data/schema/SharedSchema.h"
#include "db/ConnectionString.h"
#include "db/LockWait.h"
#include "db/PgDialect.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include "data/ArticoliSet.h"
#include "data/AutomezziSet.h"
#include "data/BancheSet.h"
#include "data/CambiSet.h"
#include "data/ClientiSet.h"
#include "data/CognomiSet.h"
#include "data/ComuniSet.h"
#include "data/ContiSet.h"
#include "data/DipendentiSet.h"
#include "data/DitteSet.h"
#include "data/FornitoriSet.h"
#include "data/IvaSet.h"
#include "data/MovCespSet.h"
#include "data/NomiSet.h"
#include "data/PagamentiSet.h"
#include "data/TotContoSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"

#include "data/ArtInKitSet.h"
#include "data/ArticoliList.h"
#include "data/BolleArtSet.h"
#include "data/CauAutoSet.h"
#include "data/CauContiSet.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/CausaliSet.h"
#include "data/ClientiList.h"
#include "data/FamArtSet.h"
#include "data/FattureArtSet.h"
#include "data/FornitoriList.h"
#include "data/ListiniSet.h"
#include "data/MagazziniSet.h"
#include "data/OrdiniArtSet.h"
#include "data/ReordMagSet.h"
#include "data/RepartiSet.h"
#include "data/VariantiSet.h"
#include "RecordsTexts.h"

#include <cwctype>
#include <functional>
#include <memory>
#include <regex>
#include <utility>

namespace {

using shvwtest::SharedDbTest;

class SharedSchemaOnEngine : public SharedDbTest {};

// The model file as the record-class layer sees it (a copy: the layer marks a file it opens).
struct Model {
    Model()
    {
        std::filesystem::copy_file(testenv::BinaryDir() / "share/brivolta/ModZor.mdb", dir / "ModZor.mdb");
        EXPECT_EQ(source.OpenFromInitializationString(
                      db::JetConnectionString(db::FromUtf8((dir / "ModZor.mdb").string())).c_str()),
                  S_OK);
        EXPECT_EQ(session.Open(source), S_OK);
    }
    testenv::TempDir dir{"model"};
    db::CDataSource source;
    db::CSession session;
};

TEST_P(SharedSchemaOnEngine, MatchesTheModelColumnForColumnThroughTheSchemaRowsets)
{
    Model model;
    for (const auto& table : shschema::SharedSchema()) {
        SCOPED_TRACE(table.name);
        const std::wstring name = db::FromUtf8(table.name);
        std::vector<db::SchemaColumn> want, got;
        ASSERT_EQ(model.session.GetColumns(name.c_str(), want), S_OK);
        ASSERT_EQ(m_session.GetColumns(name.c_str(), got), S_OK);
        ASSERT_EQ(got.size(), want.size());
        ASSERT_EQ(want.size(), table.columns.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].name);
            // The server folds unquoted names to lower case; the layer binds them regardless.
            EXPECT_TRUE(EqualsNoCase(got[i].name, want[i].name)) << got[i].name;
            EXPECT_EQ(got[i].type, want[i].type);
            EXPECT_EQ(got[i].size, want[i].size);
            EXPECT_EQ(got[i].nullable, want[i].nullable);
            EXPECT_EQ(got[i].autoKey, want[i].autoKey);
        }
        std::vector<db::SchemaIndex> wantIndexes, gotIndexes;
        ASSERT_EQ(model.session.GetIndexes(name.c_str(), wantIndexes), S_OK);
        ASSERT_EQ(m_session.GetIndexes(name.c_str(), gotIndexes), S_OK);
        const auto declared = [](const std::vector<db::SchemaIndex>& all) {
            std::vector<std::string> out; // name, unique, columns: the definition's indexes only
            for (const auto& index : all) {
                if (index.primaryKey)
                    continue;
                std::string text = index.name + (index.unique ? " unique" : "");
                for (const auto& column : index.columns)
                    text += " " + column;
                for (auto& c : text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                out.push_back(text);
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(declared(gotIndexes), declared(wantIndexes));
        EXPECT_EQ(declared(wantIndexes).size(), table.indexes.size());
    }
}

// One accessor class seen generically: opened with its default command or a caller's text.
struct AnyClass {
    std::string name;
    std::function<HRESULT(db::CSession&, const wchar_t*)> open;
    std::wstring defaultCommand;
    std::vector<std::string> columns; // the names its column map binds
};

// `own`: the text a class with an empty default command is opened with, as its users do.
template <class Set>
AnyClass Class(const char* name, const wchar_t* own = nullptr)
{
    AnyClass c{name, {}, {}, {}};
    c.open = [own](db::CSession& session, const wchar_t* text) {
        auto set = std::make_unique<Set>(); // heap: the records with photos are large
        return set->OpenRowset(session, text ? text : own);
    };
    const wchar_t* command = nullptr;
    Set::GetDefaultCommand(&command);
    c.defaultCommand = own ? own : command;
    auto set = std::make_unique<Set>();
    db::RecordMap map;
    db::ColumnMap columns(map);
    set->BindColumns(columns);
    for (const auto& b : map.columns)
        c.columns.push_back(b.name);
    return c;
}

std::vector<AnyClass> Classes()
{
    using namespace ANAGRAFICHE;
    using namespace TABELLE;
    using namespace MOVIMENTI;
    return {Class<CArticoliSet>("CArticoliSet"), Class<CAutomezziSet>("CAutomezziSet"),
            Class<CBancheSet>("CBancheSet"),     Class<CCambiSet>("CCambiSet"),
            Class<CClientiSet>("CClientiSet"),   Class<CCognomiSet>("CCognomiSet"),
            Class<CComuniSet>("CComuniSet"),     Class<CContiSet>("CContiSet"),
            Class<CDipendentiSet>("CDipendentiSet"), Class<CDitteSet>("CDitteSet"),
            Class<CFornitoriSet>("CFornitoriSet"), Class<CIvaSet>("CIvaSet"),
            Class<CMovCespSet>("CMovCespSet"),   Class<CNomiSet>("CNomiSet"),
            Class<CPagamentiSet>("CPagamentiSet"), Class<CTotContoSet>("CTotContoSet"),
            Class<CUnMisSet>("CUnMisSet"),       Class<CVarArtSet>("CVarArtSet"),
            // Articles, customers and suppliers, causals, warehouses.
            Class<CArticoliList>("CArticoliList"), Class<CArtInKitSet>("CArtInKitSet"),
            Class<CListiniSet>("CListiniSet"), Class<CFamArtSet>("CFamArtSet"),
            Class<CVariantiSet>("CVariantiSet"), Class<COrdiniArtSet>("COrdiniArtSet"),
            Class<CFattureArtSet>("CFattureArtSet"), Class<CBolleArtSet>("CBolleArtSet"),
            Class<CCausaliSet>("CCausaliSet"), Class<CCauMagSet>("CCauMagSet"),
            Class<CCauFattSet>("CCauFattSet"), Class<CCauContiSet>("CCauContiSet"),
            Class<CCauAutoSet>("CCauAutoSet"), Class<CClientiList>("CClientiList"),
            Class<CFornitoriList>("CFornitoriList"), Class<CMagazziniSet>("CMagazziniSet"),
            Class<CRepartiSet>("CRepartiSet"), Class<CReordMagSet>("CReordMagSet"),
            // Documents, numbering, vehicles, deadlines.
            Class<CBolleSet>("CBolleSet"), Class<CFattureSet>("CFattureSet"), Class<CSottoBolleSet>("CSottoBolleSet"),
            Class<CSottoFattureSet>("CSottoFattureSet"), Class<CAssMovSet>("CAssMovSet"),
            Class<CBolleList>("CBolleList", recordstest::kBolleListText),
            Class<CFattureList>("CFattureList", recordstest::kFattureListText),
            Class<CNumBolleSet>("CNumBolleSet"), Class<CNumFattSet>("CNumFattSet"),
            Class<CVerifyNumBolla>("CVerifyNumBolla"), Class<CVerifyNumFattura>("CVerifyNumFattura"),
            Class<CAutomezziList>("CAutomezziList", recordstest::kAutomezziListText),
            Class<CAutomezziSelPiani>("CAutomezziSelPiani"), Class<CAutoGiacSet>("CAutoGiacSet"),
            Class<CFillAutoScaSet>("CFillAutoScaSet"), Class<CFillAutoCarSet>("CFillAutoCarSet"),
            Class<CFillRifAutoSet>("CFillRifAutoSet"), Class<CScadenzeSet>("CScadenzeSet"),
            Class<CScadSet>("CScadSet"), Class<::CTotAutomezziSet>("CTotAutomezziSet", recordstest::kTotAutomezziText),
            Class<::CCommesseAutoSet>("CCommesseAutoSet"), Class<::CDipendentiAutoSet>("CDipendentiAutoSet"),
            // Orders and the first-note journal.
            Class<COrdiniSet>("COrdiniSet"), Class<CSottoOrdiniSet>("CSottoOrdiniSet"),
            Class<COrdiniList>("COrdiniList", recordstest::kOrdiniListText), Class<CNumOrdiniSet>("CNumOrdiniSet"),
            Class<CPNSet>("CPNSet"), Class<CSottoPNSet>("CSottoPNSet"),
            Class<CPNList>("CPNList", recordstest::kPNListText), Class<CNumProtPNSet>("CNumProtPNSet"),
            Class<CNumPNSet>("CNumPNSet")};
}

// The command with one bound column's name changed where the select list names it: an alias
// for a plain column, a new alias where the text already gives one. `lower` writes the same
// name in lower case instead.
std::wstring WithColumn(const std::wstring& command, const std::string& column, bool lower)
{
    const std::wstring name = db::FromUtf8(column);
    const std::wregex word(L"(\\bAS\\s+)?\\b" + name + L"\\b");
    std::wsmatch m;
    EXPECT_TRUE(std::regex_search(command, m, word)) << column;
    std::wstring replacement = name;
    if (lower)
        for (auto& c : replacement)
            c = static_cast<wchar_t>(std::towlower(c));
    else
        replacement = m[1].matched ? L"Altro" + name : name + L" AS Altro" + name;
    return m.prefix().str() + (m[1].matched ? m[1].str() : L"") + replacement + m.suffix().str();
}

TEST_P(SharedSchemaOnEngine, EveryAccessorClassBindsAndARenamedColumnFailsTheOpen)
{
    for (const auto& c : Classes()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.open(m_session, nullptr), S_OK);
        // Names are matched without regard to case: the server reports unquoted names folded.
        const std::string& first = c.columns.front();
        if (first.empty() || c.defaultCommand.find(db::FromUtf8(first)) == std::wstring::npos)
            continue; // bound by position, or "SELECT *": a name changes nothing
        EXPECT_EQ(c.open(m_session, WithColumn(c.defaultCommand, first, true).c_str()), S_OK);
        EXPECT_EQ(c.open(m_session, WithColumn(c.defaultCommand, first, false).c_str()), E_FAIL);
    }
}

TEST_P(SharedSchemaOnEngine, BaseTableRowsetsStayReadableAfterCommitAndRollback)
{
    // Only the towns' class does not ask to keep its rowset; the layer keeps every rowset.
    const auto preserves = [](auto getProperties) {
        db::CDBPropSet set;
        getProperties(&set);
        return set.Find(db::DBPROP_COMMITPRESERVE) != nullptr && set.Find(db::DBPROP_ABORTPRESERVE) != nullptr;
    };
    EXPECT_FALSE(preserves(ANAGRAFICHE::_CComuniSetAccessor::GetRowsetProperties));
    EXPECT_TRUE(preserves(ANAGRAFICHE::_CBancheSetAccessor::GetRowsetProperties));
    EXPECT_TRUE(preserves(TABELLE::_CIvaSetAccessor::GetRowsetProperties));
    EXPECT_TRUE(preserves(TABELLE::_CPagamentiSetAccessor::GetRowsetProperties));
    EXPECT_TRUE(preserves(TABELLE::_CCambiSetAccessor::GetRowsetProperties));

    const long comune = Insert(L"Comuni", L"IDComune", L"Comune, Provincia", L"'Asti', 'AT'");
    const std::wstring bankName(150, L'B');
    const long banca = Insert(L"Banche", L"IDBanca", L"Banca", L"'" + bankName + L"'");
    const long iva = Insert(L"Iva", L"IDIva", L"IDDitta, Codice", L"1, '22'");
    const long pagamento = Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice", L"1, 'RB30'");
    const long cambio = Insert(L"Cambi", L"IDCambio", L"Simbolo", L"'CHF'");

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        auto comuni = std::make_unique<ANAGRAFICHE::CComuniSet>();
        auto banche = std::make_unique<ANAGRAFICHE::CBancheSet>();
        auto ive = std::make_unique<TABELLE::CIvaSet>();
        auto pagamenti = std::make_unique<TABELLE::CPagamentiSet>();
        auto cambi = std::make_unique<TABELLE::CCambiSet>();
        comuni->m_IDComuneParam = comune;
        banche->m_IDBancaParam = banca;
        ive->m_IDDittaParam = 1;
        ive->m_IDIvaParam = iva;
        pagamenti->m_IDDittaParam = 1;
        pagamenti->m_IDPagamentoParam = pagamento;
        cambi->m_IDCambioParam = cambio;
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        ASSERT_EQ(comuni->OpenRowset(m_session), S_OK);
        ASSERT_EQ(banche->OpenRowset(m_session), S_OK);
        ASSERT_EQ(ive->OpenRowset(m_session), S_OK);
        ASSERT_EQ(pagamenti->OpenRowset(m_session), S_OK);
        ASSERT_EQ(cambi->OpenRowset(m_session), S_OK);
        ASSERT_EQ(commit ? m_session.Commit() : m_session.Abort(), S_OK);

        ASSERT_EQ(comuni->MoveFirst(), S_OK);
        EXPECT_STREQ(comuni->m_Comune, L"Asti");
        ASSERT_EQ(banche->MoveFirst(), S_OK);
        EXPECT_EQ(std::wstring(banche->m_Banca), bankName); // all 150 characters
        ASSERT_EQ(ive->MoveFirst(), S_OK);
        EXPECT_STREQ(ive->m_Codice, L"22");
        ASSERT_EQ(pagamenti->MoveFirst(), S_OK);
        EXPECT_STREQ(pagamenti->m_Codice, L"RB30");
        ASSERT_EQ(cambi->MoveFirst(), S_OK);
        EXPECT_STREQ(cambi->m_Simbolo, L"CHF");
    }
}

// A database made before an index was added to the definition gets it when the library
// connects to it (the upgrade), its rows as they were; the next connection finds nothing to do.
TEST_P(SharedSchemaOnEngine, ADatabaseMadeBeforeAnIndexGainsItOnUpgradeKeepingItsRows)
{
    const long article = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                                L"1, 'Caldaia', '80', '12345', '67890'");
    Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, Importo, DarAve, Arrotondamento",
           L"7, 3, 12.5, 1, 0");
    const long entry = Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data", L"1, '2011-05-04 10:00:00'");
    const std::pair<const wchar_t*, const char*> added[] = {{L"Articoli", "Articoli_CodNat"},
                                                            {L"SottoPrimaNota", "SottoPrimaNota_IDConto_IDPrimaNota"},
                                                            {L"PrimaNota", "PrimaNota_Data"}};
    const auto find = [&](const wchar_t* table, const char* name) {
        std::vector<db::SchemaIndex> indexes;
        EXPECT_EQ(m_session.GetIndexes(table, indexes), S_OK);
        for (const auto& index : indexes)
            if (EqualsNoCase(index.name, name))
                return index;
        return db::SchemaIndex{};
    };
    for (const auto& [table, name] : added) {
        ASSERT_EQ(m_session.Execute((L"DROP INDEX " + db::FromUtf8(name)).c_str()), S_OK);
        EXPECT_TRUE(find(table, name).name.empty()) << name;
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(shschema::UpgradeSharedTables(m_session), S_OK);
        for (const auto& [table, name] : added) {
            const db::SchemaIndex index = find(table, name);
            std::vector<std::string> defined;
            for (const auto& i : shschema::FindTable(db::ToUtf8(table))->indexes)
                if (EqualsNoCase(i.name, name))
                    defined.assign(i.columns.begin(), i.columns.end());
            ASSERT_EQ(index.columns.size(), defined.size()) << name;
            for (size_t c = 0; c < defined.size(); ++c)
                EXPECT_TRUE(EqualsNoCase(index.columns[c], defined[c])) << name << " " << index.columns[c];
        }
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli"), 1);
    EXPECT_EQ(Scalar(L"SELECT IDArticolo FROM Articoli WHERE CodIndicod = '12345'"), article);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDConto = 3 AND IDPrimaNota = 7"), 1);
    EXPECT_EQ(Scalar(L"SELECT IDPrimaNota FROM PrimaNota WHERE Data BETWEEN '2011-05-04 00:00:00' AND '2011-05-04 23:59:59'"),
              entry);
}

// The indexes on expressions (the documents' numbers by company, causal and year) are made with
// a new database and, on one made before them, at the upgrade; once only.
TEST_P(SharedSchemaOnEngine, TheNumbersIndexesAreMadeWithTheDatabaseAndOnUpgrade)
{
    const bool file = GetParam() == db::Engine::SQLite;
    const auto count = [&](const char* name) {
        const std::string lower = file ? name : db::PgFoldIdentifier(name);
        return Scalar(db::FromUtf8((file ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '"
                                         : "SELECT COUNT(*) FROM pg_indexes WHERE indexname = '") +
                                   lower + "'")
                          .c_str());
    };
    // On the server, the lists' own orders by texts lowered once as well.
    std::vector<const char*> names{"Bolle_Numeri", "Fatture_Numeri"};
    if (!file)
        names.insert(names.end(), {"Banche_Banca_Testo", "Clienti_RagSoc_Testo", "Fornitori_RagSoc_Testo"});
    for (const char* name : names) {
        EXPECT_EQ(count(name), 1) << name << " with the database";
        ASSERT_EQ(m_session.Execute((L"DROP INDEX " + db::FromUtf8(name)).c_str()), S_OK);
        EXPECT_EQ(count(name), 0) << name;
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(shschema::UpgradeSharedTables(m_session), S_OK);
        for (const char* name : names)
            EXPECT_EQ(count(name), 1) << name;
    }
}

// A database that has its indexes on expressions is never made to wait for them: at each
// workstation's first save the upgrade looks them up by name, where the statement that makes one
// "if not exists" waited for every workstation writing the table (a delivery note's sheet open on
// the server) even with the index there.
TEST_P(SharedSchemaOnEngine, AnUpgradeFindingTheIndexesThereWaitsForNoWorkstationWritingTheirTables)
{
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    for (const wchar_t* table : {L"Bolle", L"Fatture"})
        ASSERT_EQ(other.Execute((std::wstring(L"INSERT INTO ") + table +
                                 L" (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                 L"VALUES ('VISIBILE', '2026-06-15 00:00:00', 1, 1, 1, '7', 1)")
                                    .c_str()),
                  S_OK);
    db::SetOwnLockWaitMs(m_session, 100);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 100), S_OK);
    EXPECT_TRUE(shschema::CreateExpressionIndexes(m_session)) << "a wait for the other workstation ran out";
    db::SetOwnLockWaitMs(m_session, 0);
    EXPECT_EQ(db::SetServerLockWaitMs(m_session, db::LockWaitMs()), S_OK);
    ASSERT_EQ(other.Abort(), S_OK);
}

SHVW_ENGINES(SharedSchemaOnEngine);

} // namespace
