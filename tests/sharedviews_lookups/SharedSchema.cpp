#include "SharedSchema.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

#include <sqlite3.h>

namespace shvwtest {

namespace {

const wchar_t* const kTables[] = {
    L"CREATE TABLE Comuni (IDComune COUNTER PRIMARY KEY, Comune TEXT(60), CF TEXT(4), CAP TEXT(5), "
    L"Provincia TEXT(2), Regione TEXT(50))",
    L"CREATE TABLE Banche (IDBanca COUNTER PRIMARY KEY, Banca TEXT(150), Agenzia TEXT(100), ABI TEXT(5), "
    L"CAB TEXT(5), Indirizzo TEXT(100), Comune TEXT(100), Cin TEXT(10))",
    L"CREATE TABLE Ditte (IDDitta COUNTER PRIMARY KEY, CamCom TEXT(15), CapSoc CURRENCY, CodFisc TEXT(16), "
    L"ContoBanca TEXT(27), DataNasc DATETIME, EMail TEXT(40), Fax TEXT(15), FixDays LONGBINARY, GiorniLav TEXT(8), "
    L"IDBanca INTEGER, IDComFatt INTEGER, IDComNasc INTEGER, IDComune INTEGER, IDISTAT INTEGER, IndirFatt TEXT(150), "
    L"Indirizzo TEXT(150), Logo LONGBINARY, MesiIva SMALLINT, Nome TEXT(50), Notes MEMO, OraInizioLavoro DATETIME, "
    L"OraInizioPausa DATETIME, OraFineLavoro DATETIME, OraFinePausa DATETIME, PartIva TEXT(11), PerSoc BIT, "
    L"RagSoc TEXT(100), REA TEXT(15), Sesso BIT, TelCel TEXT(15), TelUff TEXT(15), Trib TEXT(15), Web TEXT(100))",
    L"CREATE TABLE Conti (IDConto COUNTER PRIMARY KEY, Codice TEXT(4), Descrizione TEXT(250), IDDitta INTEGER, "
    L"IDMastro INTEGER, Nome TEXT(100), Tipo INTEGER, Dare CURRENCY, Avere CURRENCY, Saldo CURRENCY, Type SMALLINT)",
    L"CREATE TABLE Pagamenti (IDPagamento COUNTER PRIMARY KEY, AggScad BIT, Codice TEXT(10), Descrizione TEXT(100), "
    L"Durata SMALLINT, EscMese1 SMALLINT, EscMese2 SMALLINT, EscMese3 SMALLINT, FirstPag SMALLINT, GiornoPag SMALLINT, "
    L"IDDitta INTEGER, Rate SMALLINT, Riba BIT, TipoDurata SMALLINT, TipoFirstPag SMALLINT, TipoRate SMALLINT)",
    L"CREATE TABLE Iva (IDIva COUNTER PRIMARY KEY, Codice TEXT(10), Descrizione TEXT(100), IDConto INTEGER, "
    L"IDContoInd INTEGER, IDDitta INTEGER, Indetraibile REAL, Valore REAL, Ventilazione BIT)",
    L"CREATE TABLE Cambi (IDCambio COUNTER PRIMARY KEY, Descrizione TEXT(50), Simbolo TEXT(5), Stato TEXT(50), "
    L"Valore REAL, Aggiornabile BIT)",
    L"CREATE TABLE Dipendenti (IDDipendente COUNTER PRIMARY KEY, Cellulare TEXT(15), CodFisc TEXT(16), "
    L"Codice TEXT(10), Cognome TEXT(50), Contratto TEXT(50), DataAss DATETIME, DataLic DATETIME, DataNasc DATETIME, "
    L"EMail TEXT(40), Foto LONGBINARY, IDComNasc INTEGER, IDComune INTEGER, IDConto INTEGER, IDDitta INTEGER, "
    L"INAIL TEXT(15), Indirizzo TEXT(150), INPS TEXT(15), Livello TEXT(5), Matricola TEXT(10), Nome TEXT(50), "
    L"Notes MEMO, OreLav FLOAT, Provvigione REAL, Qualifica TEXT(50), Sesso BIT, Stipendio CURRENCY, "
    L"Telefono TEXT(15), Tipo SMALLINT, Dare CURRENCY, Avere CURRENCY, Saldo CURRENCY)",
    L"CREATE TABLE UnMis (IDUM COUNTER PRIMARY KEY, Descrizione TEXT(50), IDDitta INTEGER, Sigla TEXT(5))",
    L"CREATE TABLE Automezzi (IDAutomezzo COUNTER PRIMARY KEY, AnniDopoRev SMALLINT, AnniPrimaRev SMALLINT, "
    L"Codice TEXT(10), DataAss DATETIME, DataBollo DATETIME, DataCambioOlio DATETIME, DataAcq DATETIME, "
    L"DataImm DATETIME, Foto LONGBINARY, IDAssicuratore INTEGER, IDConto INTEGER, IDDitta INTEGER, "
    L"KmCambioOlio REAL, MesiAss SMALLINT, MesiBollo SMALLINT, Nome TEXT(100), Notes MEMO, Targa TEXT(20), "
    L"Tipo SMALLINT, Dare CURRENCY, Avere CURRENCY, Saldo CURRENCY, Dismesso BIT)",
    L"CREATE TABLE Articoli (IDArticolo COUNTER PRIMARY KEY, CodArt TEXT(5), CodForn TEXT(20), Codice TEXT(10), "
    L"CodIndicod TEXT(5), CodNat TEXT(2), Descrizione TEXT(100), Foto LONGBINARY, Gestione SMALLINT, "
    L"IDDitta INTEGER, IDFamArt INTEGER, IDFornitore INTEGER, IDIva INTEGER, IDUMBase INTEGER, IDUMSecondo INTEGER, "
    L"Notes MEMO, PesoSpec REAL, Prezzo CURRENCY, QtMin REAL, PrezzoCam CURRENCY, CamDal DATETIME, CamAl DATETIME, "
    L"Stato SMALLINT, Tipo SMALLINT, TrexDue BIT)",
    L"CREATE TABLE VarArt (IDVarArt COUNTER PRIMARY KEY, Codice TEXT(10), CodArt TEXT(5), Descrizione TEXT(200), "
    L"Foto LONGBINARY, IDArticolo INTEGER, Notes MEMO, Prezzo CURRENCY)",
    L"CREATE TABLE Clienti (IDCliente COUNTER PRIMARY KEY, CamCom TEXT(15), CodFisc TEXT(16), Codice TEXT(10), "
    L"ContoBanca TEXT(27), DataNasc DATETIME, EMail TEXT(40), Fax TEXT(15), Fido CURRENCY, Foto LONGBINARY, "
    L"IDAgente INTEGER, IDBanca INTEGER, IDComDest INTEGER, IDComFatt INTEGER, IDComNasc INTEGER, IDComune INTEGER, "
    L"IDConto INTEGER, IDDitta INTEGER, IDIva INTEGER, IDISTAT INTEGER, IDPagamento INTEGER, IDValuta INTEGER, "
    L"IndirDest TEXT(150), IndirFatt TEXT(150), Indirizzo TEXT(150), Nazione TEXT(2), Nome TEXT(50), Notes MEMO, "
    L"PartIva TEXT(11), PerSoc BIT, RagSoc TEXT(100), REA TEXT(15), Sconto1 REAL, Sconto2 REAL, Sconto3 REAL, "
    L"Sesso BIT, TelCel TEXT(15), TelUff TEXT(15), Trib TEXT(15), Web TEXT(100), Dare CURRENCY, Avere CURRENCY, "
    L"Saldo CURRENCY)",
    L"CREATE TABLE Fornitori (IDFornitore COUNTER PRIMARY KEY, CamCom TEXT(15), CapSoc CURRENCY, CodFisc TEXT(16), "
    L"Codice TEXT(10), ContoBanca TEXT(27), DataNasc DATETIME, EMail TEXT(40), Fax TEXT(15), Foto LONGBINARY, "
    L"IDBanca INTEGER, IDComNasc INTEGER, IDComune INTEGER, IDConto INTEGER, IDDitta INTEGER, IDIva INTEGER, "
    L"IDISTAT INTEGER, IDPagamento INTEGER, IDValuta INTEGER, Indirizzo TEXT(150), Nazione TEXT(2), Nome TEXT(50), "
    L"Notes MEMO, PartIva TEXT(11), PerSoc BIT, RagSoc TEXT(100), REA TEXT(15), Sconto1 REAL, Sconto2 REAL, "
    L"Sconto3 REAL, Sesso BIT, TelCel TEXT(15), TelUff TEXT(15), Trib TEXT(15), Vettore BIT, Web TEXT(100), "
    L"Dare CURRENCY, Avere CURRENCY, Saldo CURRENCY)",
    L"CREATE TABLE MovCesp (IDMovCes COUNTER PRIMARY KEY, Anno SMALLINT, IDCespite INTEGER, PercAmm REAL, "
    L"TipoMov SMALLINT, ValoreAmm CURRENCY)",
    L"CREATE TABLE PrimaNota (IDPrimaNota COUNTER PRIMARY KEY, IDDitta INTEGER, Data DATETIME)",
    L"CREATE TABLE SottoPrimaNota (IDSottoPrimaNota COUNTER PRIMARY KEY, IDPrimaNota INTEGER, IDConto INTEGER, "
    L"Importo CURRENCY, Arrotondamento BIT, DarAve BIT)",
    L"CREATE TABLE Associazioni (IDAssociazione COUNTER PRIMARY KEY, IDCentro INTEGER, IDConto INTEGER, Valore REAL)",
    L"CREATE TABLE TypeInMov (IDTypeInMov COUNTER PRIMARY KEY, IDCausale INTEGER, Tipo SMALLINT)",
    L"CREATE TABLE CatInMov (IDCatInMov COUNTER PRIMARY KEY, IDCausale INTEGER, IDFamArt INTEGER)",
    // What the municipalities' usage checks read.
    L"CREATE TABLE Bolle (IDBolla COUNTER PRIMARY KEY, IDComDest INTEGER)",
    L"CREATE TABLE Cantieri (IDCantiere COUNTER PRIMARY KEY, IDComune INTEGER, Codice TEXT(10), Descrizione TEXT(255))",
    L"CREATE TABLE CodIstat (IDCodice COUNTER PRIMARY KEY, Codice TEXT(10), Descrizione TEXT(100))",
    L"CREATE TABLE Fatture (IDFattura COUNTER PRIMARY KEY, IDComDest INTEGER)",
    L"CREATE TABLE Magazzini (IDMagazzino COUNTER PRIMARY KEY, IDComune INTEGER)",
};

std::string LastError(db::CSession& session)
{
    return session.GetErrorRecords().empty() ? std::string() : session.GetErrorRecords().back().message;
}

} // namespace

::testing::AssertionResult CreateSharedSchema(db::CSession& session)
{
    for (const wchar_t* sql : kTables)
        if (session.Execute(sql) != S_OK)
            return ::testing::AssertionFailure() << db::ToUtf8(sql) << ": " << LastError(session);
    return ::testing::AssertionSuccess();
}

struct SharedDbTest::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
};

std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void SharedDbTest::SetUp()
{
    m_state = std::make_shared<State>();
    std::wstring connection;
    if (GetParam() == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("shvw");
        const std::string path = (m_state->dir->path() / "shared.mdb").string();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        connection = db::JetConnectionString(db::FromUtf8(path));
    } else {
        REQUIRE_PG();
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        connection = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    ASSERT_EQ(m_dataSource.OpenFromInitializationString(connection.c_str()), S_OK);
    ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(db::InstallPgHelpers(*m_session.GetConnection()), S_OK);
    }
    ASSERT_TRUE(CreateSharedSchema(m_session));
}

void SharedDbTest::TearDown()
{
    m_session.Close();
    m_dataSource.Close();
    m_state.reset();
}

long long SharedDbTest::Scalar(const wchar_t* sql)
{
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(m_session, sql) != S_OK || q.MoveFirst() != S_OK)
        return -1;
    std::int64_t v = -1;
    q.GetValue(1, v);
    return v;
}

long SharedDbTest::Insert(const std::wstring& table, const std::wstring& key, const std::wstring& columns,
                          const std::wstring& values)
{
    const std::wstring sql = L"INSERT INTO " + table + L" (" + columns + L") VALUES (" + values + L")";
    const HRESULT hr = m_session.Execute(sql.c_str());
    EXPECT_EQ(hr, S_OK) << db::ToUtf8(sql) << ": " << LastError(m_session);
    return static_cast<long>(Scalar((L"SELECT MAX(" + key + L") FROM " + table).c_str()));
}

} // namespace shvwtest
