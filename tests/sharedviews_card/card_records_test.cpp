// The contact records on both engines: a contact inserted with its key read back, the list
// accessor's three parameters, the extra data ordered by value and replaced as typed, and the
// customer code proposal over the company's codes.
#include "SharedSchema.h"
#include "OtherWorkstation.h"
#include "TwoWorkstations.h"

#include "data/AnaDataSet.h"
#include "data/ContattiList.h"
#include "data/ContattiSet.h"
#include "framework/BoundQuery.h"
#include "data/ClientiSet.h"
#include "db/DraftTables.h"
#include "db/Parking.h"
#include "registers/CardDraft.h"
#include "registers/CodeProposal.h"
#include "registers/ContactLists.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <memory>

namespace {

using shvwtest::SharedDbTest;

class ContactRecordsTest : public SharedDbTest {};

template <std::size_t N>
void Put(wchar_t (&buffer)[N], DBLENGTH& length, DBSTATUS& status, const wchar_t* text)
{
    std::wcsncpy(buffer, text, N - 1);
    length = std::wcslen(buffer) * sizeof(wchar_t);
    status = DBSTATUS_S_OK;
}

TEST_P(ContactRecordsTest, AContactIsInsertedWithItsKeyReadBackAndListedByCompanyAndLastContact)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    auto contatto = std::make_unique<ANAGRAFICHE::CContattiSet>(); // notes and photo: a large record
    contatto->m_IDDittaParam = ditta;
    contatto->m_IDContattoParam = 0;
    ASSERT_EQ(contatto->OpenRowset(m_session), S_OK);
    contatto->NullTexts(1);
    Put(contatto->m_RagSoc, contatto->m_RagSocLength, contatto->m_RagSocStatus, L"Bianchi");
    Put(contatto->m_TelUff, contatto->m_TelUffLength, contatto->m_TelUffStatus, L"0342 1");
    contatto->m_IDDitta = ditta;
    contatto->m_IDDittaStatus = DBSTATUS_S_OK;
    contatto->m_DataLastCont = static_cast<DATE>(COleDateTime(2026, 3, 10, 9, 30, 0));
    contatto->m_DataLastContStatus = DBSTATUS_S_OK;
    ASSERT_EQ(contatto->Insert(1), S_OK);
    ASSERT_EQ(contatto->GetData(0), S_OK);
    const long key = contatto->m_IDContatto;
    EXPECT_EQ(key, Scalar(L"SELECT MAX(IDContatto) FROM Contatti"));
    contatto->Close();

    // Read back by company and key.
    auto again = std::make_unique<ANAGRAFICHE::CContattiSet>();
    again->m_IDDittaParam = ditta;
    again->m_IDContattoParam = key;
    ASSERT_EQ(again->OpenRowset(m_session), S_OK);
    ASSERT_EQ(again->MoveFirst(), S_OK);
    EXPECT_STREQ(again->m_RagSoc, L"Bianchi");
    EXPECT_EQ(again->m_NomeStatus, DBSTATUS_S_ISNULL);

    // The list: company, then the two ends of the last-contact range.
    const wchar_t* sql =
        L"SELECT Contatti.IDContatto, RagSoc, Nome, Indirizzo, Comuni.Comune, PartIva, CodFisc, TelUff, TelCel, "
        L"Comuni.Provincia, Comuni.Regione, EMail, Web, DataLastCont, DescLastCont, CodIstat.Codice, "
        L"CodIstat.Descrizione FROM (Contatti LEFT JOIN Comuni ON Contatti.IDComune = Comuni.IDComune) "
        L"LEFT JOIN CodIstat ON Contatti.IDISTAT = CodIstat.IDCodice "
        L"WHERE IDDitta = ? AND DataLastCont >= ? AND DataLastCont <= ?";
    auto count = [&](long company, COleDateTime from, COleDateTime to) {
        ANAGRAFICHE::CContattiList list;
        list.m_IDDittaParam = company;
        list.m_DataDaParam = static_cast<DATE>(from);
        list.m_DataAParam = static_cast<DATE>(to);
        EXPECT_EQ(list.Open(m_session, sql), S_OK);
        int rows = 0;
        for (HRESULT hr = list.MoveFirst(); hr == S_OK; hr = list.MoveNext()) {
            EXPECT_EQ(list.m_IDContatto, key);
            EXPECT_STREQ(list.m_TelUff, L"0342 1");
            ++rows;
        }
        return rows;
    };
    EXPECT_EQ(count(ditta, COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 31, 0, 0, 0)), 1);
    EXPECT_EQ(count(ditta, COleDateTime(2026, 3, 11, 0, 0, 0), COleDateTime(2026, 3, 31, 0, 0, 0)), 0);
    EXPECT_EQ(count(ditta + 1, COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 31, 0, 0, 0)), 0);
}

TEST_P(ContactRecordsTest, ExtraDataAreReadInTheOrderOfTheirValueAndReplacedAsTyped)
{
    ContactValues values;
    values[CK_TELUFF] = {"0342 2", "0342 1"};
    values[CK_EMAIL] = {"o'brien@example.it", "\"quoted\"@example.it"};
    values[CK_WEB] = {"www.a.it/x;y", "www.a.it/'; DROP TABLE AnaData; --"};
    StoreContactValues(m_session, ANA_CLIENTI, 7, values);
    StoreContactValues(m_session, ANA_FORNITORI, 7, values); // another register, same key

    ANAGRAFICHE::CAnaDataSet set;
    set.m_TipoAnaParam = ANA_CLIENTI;
    set.m_IDAnaParam = 7;
    ASSERT_EQ(set.Open(m_session), S_OK);
    std::vector<std::wstring> data;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        EXPECT_EQ(set.m_IDAna, 7);
        EXPECT_EQ(set.m_TipoAna, ANA_CLIENTI);
        data.emplace_back(set.m_Data);
    }
    ASSERT_EQ(data.size(), 6u);
    EXPECT_TRUE(std::is_sorted(data.begin(), data.end(), [](const std::wstring& a, const std::wstring& b) {
        return wxString(a).CmpNoCase(wxString(b)) < 0;
    }));
    set.Close();

    ContactValues read;
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
    EXPECT_EQ(read[CK_TELUFF], (std::vector<wxString>{"0342 1", "0342 2"}));
    EXPECT_EQ(read[CK_EMAIL], (std::vector<wxString>{"\"quoted\"@example.it", "o'brien@example.it"}));
    EXPECT_EQ(read[CK_WEB], (std::vector<wxString>{"www.a.it/'; DROP TABLE AnaData; --", "www.a.it/x;y"}));
    EXPECT_TRUE(read[CK_TELCEL].empty());

    // Replacing leaves the other register's rows alone; a Tipo outside 0 to 4 is skipped.
    ContactValues fewer;
    fewer[CK_FAX] = {"0342 9"};
    StoreContactValues(m_session, ANA_CLIENTI, 7, fewer);
    Insert(L"AnaData", L"IDAnaData", L"Data, IDAna, Tipo, TipoAna", L"'strano', 7, 5, 1");
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
    EXPECT_EQ(read[CK_FAX], (std::vector<wxString>{"0342 9"}));
    EXPECT_TRUE(read[CK_TELUFF].empty());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 2 AND IDAna = 7"), 6);
}

// Two cards of one customer store its lists at once: the second waits for the first and replaces
// its rows, never adds to them. A statement that fails stores none of the values and is told.
TEST_P(ContactRecordsTest, TwoCardsStoringOneEntrysListsLeaveOneListAndAFailureStoresNone)
{
    ContactValues before;
    before[CK_TELUFF] = {"0342 0"};
    ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, 7, before), S_OK);
    const auto results = testenv::RunTwoWorkstations(m_dataSource, [](int which, db::CSession& session) {
        ContactValues values;
        values[CK_TELUFF] = {which == 0 ? "0342 1" : "0342 2"};
        return StoreContactValues(session, ANA_CLIENTI, 7, values);
    });
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    ContactValues read;
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
    EXPECT_EQ(read[CK_TELUFF], (std::vector<wxString>{"0342 2"}));

    const bool server = GetParam() == db::Engine::PostgreSQL;
    for (const wchar_t* sql :
         server ? std::vector<const wchar_t*>{L"CREATE FUNCTION refuse_data() RETURNS trigger AS $$ BEGIN IF NEW.Data = "
                                              L"'rifiuta' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                                              L"LANGUAGE plpgsql",
                                              L"CREATE TRIGGER refuse BEFORE INSERT ON AnaData FOR EACH ROW EXECUTE "
                                              L"FUNCTION refuse_data()"}
                : std::vector<const wchar_t*>{L"CREATE TRIGGER refuse BEFORE INSERT ON AnaData WHEN NEW.Data = 'rifiuta' "
                                              L"BEGIN SELECT RAISE(ABORT, 'refused'); END"})
        ASSERT_EQ(m_session.Execute(sql), S_OK);
    ContactValues refused;
    refused[CK_TELUFF] = {"0342 5"};
    refused[CK_EMAIL] = {"rifiuta"};
    EXPECT_TRUE(FAILED(StoreContactValues(m_session, ANA_CLIENTI, 7, refused)));
    EXPECT_FALSE(m_session.IsTransactionActive());
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
    EXPECT_EQ(read[CK_TELUFF], (std::vector<wxString>{"0342 2"}));
    EXPECT_TRUE(read[CK_EMAIL].empty());
}

// Two cards of one customer, each keeping its work as the engine's cards do (a draft on a file, a
// transaction on a server, set aside while the card waits on MariaDB): the other card stores the
// lists again as they were (the same values under new keys), and the later card's OK stores its own
// lists without a word of a change elsewhere; lists the other changed are still a change.
class ListsStoredAgainTest : public SharedDbTest {};

TEST_P(ListsStoredAgainTest, ListsStoredAgainUnchangedElsewhereAreNoChangeAtTheCardsOk)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    const long rossi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                              std::to_wstring(ditta) + L", 'C0001', 'Rossi'");
    ContactValues shown;
    shown[CK_TELUFF] = {"0342 111", "0342 112"};
    shown[CK_EMAIL] = {"rossi@esempio.it"};
    ContactValues typed = shown;
    typed[CK_TELCEL] = {"333 1"};
    ContactValues changed = shown;
    changed[CK_FAX] = {"0342 9"};
    const bool draft = GetParam() == db::Engine::SQLite;
    const bool parks = GetParam() == db::Engine::MariaDB;
    for (const bool really : {false, true}) {
        SCOPED_TRACE(really ? "the other changed the lists" : "the other stored them unchanged");
        ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, rossi, shown), S_OK);
        db::CSession card, other;
        ASSERT_EQ(card.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        std::unique_ptr<db::CDraftTables> cardDraft;
        if (draft) {
            cardDraft = std::make_unique<db::CDraftTables>(card);
            ASSERT_EQ(cardDraft->Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", rossi, ANA_CLIENTI)),
                      S_OK);
        } else {
            ASSERT_EQ(card.StartTransaction(), S_OK);
        }
        ContactValues read;
        ASSERT_TRUE(LoadContactValues(card, ANA_CLIENTI, rossi, read));
        ASSERT_EQ(read, shown);
        // On PostgreSQL the card's lists are held once it stores them: the other stores first.
        if (GetParam() != db::Engine::PostgreSQL) {
            ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
        }
        if (parks) {
            ASSERT_TRUE(db::ParkServerTransaction(card)) << db::WhyNotParked(card);
        }
        ASSERT_EQ(StoreContactValues(other, ANA_CLIENTI, rossi, really ? changed : shown), S_OK);
        if (GetParam() == db::Engine::PostgreSQL) {
            ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
        }
        bool askedAbout = false;
        if (draft) {
            db::DraftOutcome outcome;
            ASSERT_EQ(card.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            const HRESULT written = cardDraft->WriteBack(outcome);
            askedAbout = outcome.changedElsewhere;
            EXPECT_EQ(written, askedAbout ? S_FALSE : S_OK);
            if (written == S_OK)
                EXPECT_EQ(card.Commit(), S_OK);
            else
                card.Abort();
        } else {
            const HRESULT committed = card.Commit();
            askedAbout = db::MetChangeMeanwhile(card) || db::IsChangedMeanwhile(card.GetErrorRecords());
            EXPECT_EQ(SUCCEEDED(committed), !askedAbout);
        }
        // PostgreSQL holds the card's lists from its store to its OK: nothing to ask there.
        EXPECT_EQ(askedAbout, really && GetParam() != db::Engine::PostgreSQL);
        if (!askedAbout) {
            ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, rossi, read));
            EXPECT_EQ(read, typed) << "the card's lists stored whole, once";
        }
    }
}

// Two cards of one customer, the lists changed in both: the other workstation (a process of its
// own on the file, a session of its own on a server) stores its lists under new keys after the
// card kept its own. The card's lists replace the customer's as a whole: written over (Sì), they
// end exactly as the card shows them, the other's gone and nothing twice; on No the other's stay
// stored and the card's next OK, storing its boxes again, asks again. On the servers the lists are held
// (PostgreSQL: nothing to ask) or the card's parked work meets the change; the end is the same.
TEST_P(ListsStoredAgainTest, ListsChangedElsewhereAndWrittenOverEndAsTheCardShowsThem)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    const long rossi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                              std::to_wstring(ditta) + L", 'C0001', 'Rossi'");
    ContactValues shown;
    shown[CK_TELUFF] = {"0342 111", "0342 112"};
    shown[CK_EMAIL] = {"rossi@esempio.it"};
    ContactValues typed = shown;
    typed[CK_TELCEL] = {"333 1"};
    ContactValues theirs;
    theirs[CK_TELUFF] = {"0342 111", "0342 113"};
    theirs[CK_FAX] = {"0342 9"};
    const std::string id = std::to_string(rossi);
    const std::string theirsSql = "DELETE FROM AnaData WHERE TipoAna = 1 AND IDAna = " + id +
                                  "; INSERT INTO AnaData (Data, IDAna, Tipo, TipoAna) VALUES ('0342 111', " + id +
                                  ", 0, 1), ('0342 113', " + id + ", 0, 1), ('0342 9', " + id + ", 2, 1);";
    const std::wstring count = L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND IDAna = " + std::to_wstring(rossi);
    const bool draft = GetParam() == db::Engine::SQLite;
    const bool parks = GetParam() == db::Engine::MariaDB;
    const bool held = GetParam() == db::Engine::PostgreSQL;
    for (const bool over : held ? std::vector<bool>{true} : std::vector<bool>{true, false}) {
        SCOPED_TRACE(over ? "Sì" : "No");
        ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, rossi, shown), S_OK);
        db::CSession card, other;
        ASSERT_EQ(card.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        std::unique_ptr<db::CDraftTables> cardDraft;
        if (draft) {
            cardDraft = std::make_unique<db::CDraftTables>(card);
            ASSERT_EQ(cardDraft->Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", rossi, ANA_CLIENTI)),
                      S_OK);
        } else {
            ASSERT_EQ(card.StartTransaction(), S_OK);
        }
        ContactValues read;
        ASSERT_TRUE(LoadContactValues(card, ANA_CLIENTI, rossi, read));
        ASSERT_EQ(read, shown);
        if (!held) {
            ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
        }
        if (parks) {
            ASSERT_TRUE(db::ParkServerTransaction(card)) << db::WhyNotParked(card);
        }
        if (draft) {
            testenv::OtherWorkstation elsewhere(SqliteFile().string());
            ASSERT_TRUE(elsewhere.Run(theirsSql, std::chrono::seconds(5)));
        } else {
            ASSERT_EQ(StoreContactValues(other, ANA_CLIENTI, rossi, theirs), S_OK);
        }
        if (held) {
            ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
        }
        // The card's OK: the question, then the answer.
        if (draft) {
            db::DraftOutcome outcome;
            ASSERT_EQ(card.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            EXPECT_EQ(cardDraft->WriteBack(outcome), S_FALSE);
            EXPECT_TRUE(outcome.changedElsewhere);
            card.Abort();
            if (over) {
                db::DraftOutcome overOutcome;
                ASSERT_EQ(card.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
                ASSERT_EQ(cardDraft->WriteBack(overOutcome, true), S_OK);
                ASSERT_EQ(card.Commit(), S_OK);
            }
        } else if (parks) {
            EXPECT_TRUE(FAILED(db::ResumeServerTransaction(card)));
            ASSERT_TRUE(db::MetChangeMeanwhile(card));
            if (over)
                db::WriteOverChangeMeanwhile(card);
            else
                db::DropChangedWork(card);
            if (over) {
                ASSERT_EQ(card.Commit(), S_OK);
            }
        } else {
            ASSERT_EQ(card.Commit(), S_OK);
        }
        if (over) {
            ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, rossi, read));
            EXPECT_EQ(read, typed) << "the card's lists, as it shows them";
            EXPECT_EQ(Scalar(count.c_str()), 4) << "nothing twice";
            continue;
        }
        ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, rossi, read));
        EXPECT_EQ(read, theirs) << "the other's lists kept on No";
        EXPECT_EQ(Scalar(count.c_str()), 3);
        if (draft) {
            // The next OK stores the lists again from the boxes, which kept the typing.
            ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
            db::DraftOutcome again;
            ASSERT_EQ(card.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            EXPECT_EQ(cardDraft->WriteBack(again), S_FALSE) << "asked again at the next OK";
            card.Abort();
            ASSERT_EQ(cardDraft->Discard(), S_OK);
        } else {
            card.Abort();
        }
    }
}

TEST_P(ContactRecordsTest, TheNextCustomerCodeCountsOnlyTheCompanysCodes)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    const long altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
    for (int i = 1; i <= 9; ++i)
        Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
               std::to_wstring(ditta) + L", 'C000" + std::to_wstring(i) + L"', 'Cliente'");
    Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", std::to_wstring(altra) + L", 'C0500', 'Altro'");
    Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", std::to_wstring(ditta) + L", 'F0007', 'Forn'");
    EXPECT_EQ(ProposeClientCode(m_session, ditta, "C"), "C0010");
    EXPECT_EQ(ProposeClientCode(m_session, ditta, "c"), "C0010"); // codes compare without case
    EXPECT_EQ(ProposeClientCode(m_session, ditta, "*9"), "C0002"); // "*" a wildcard: one code ends in 9
    EXPECT_EQ(ProposeClientCode(m_session, ditta, "X"), "");
    EXPECT_EQ(ProposeClientCode(m_session, ditta, "C'"), ""); // an apostrophe is plain text
    EXPECT_EQ(ProposeClientCode(m_session, altra, "C"), "C0502");
}

// The typed text is matched as it is: "_" and "%" are characters of a code, "*" the one wild card.
TEST_P(ContactRecordsTest, TheNextCustomerCodeTakesUnderscoreAndPercentAsTyped)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    for (const wchar_t* code : {L"ABC1", L"ABC2", L"ABC3", L"X_1", L"X_2", L"XY9", L"P%1", L"PQ7", L"B\\1"})
        Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
               std::to_wstring(ditta) + L", '" + code + L"', 'Cliente'");
    const struct {
        const char* typed;
        const char* proposed;
    } cases[] = {
        {"AB_", ""},      // no code begins with "AB_"
        {"AB", "ABC4"},   {"ab", "ABC4"}, {"AB*", "ABC4"}, {"A*3", "ABC2"},
        {"X_", "X_3"},    // "XY9" does not begin with "X_"
        {"P%", "P%2"},    {"%", ""}, {"_", ""},
        {"B\\", "B\\2"}, // a backslash is a plain character too
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposeClientCode(m_session, ditta, c.typed), wxString(c.proposed)) << c.typed;
}

TEST_P(ContactRecordsTest, TheNextVehicleCodeKeepsTheDigitsAndBindsTheTypedText)
{
    const long ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
    const long altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
    auto vehicle = [&](long company, const std::wstring& code) {
        Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome", std::to_wstring(company) + L", '" + code + L"', 'M'");
    };
    for (int i = 1; i <= 9; ++i)
        vehicle(ditta, L"AUT00" + std::to_wstring(i));
    vehicle(altra, L"AUT500");
    vehicle(ditta, L"X%1");
    vehicle(ditta, L"XY7");
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "AUT"), "AUT010");
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "AUT009"), "AUT002"); // as long as the code: one match, proposed
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "A*9"), "AUT002");    // "*" the wild card: one code
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "X%"), "X%2");        // a typed "%" is itself
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "X_"), "");
    EXPECT_EQ(ProposeVehicleCode(m_session, ditta, "A'"), "");           // an apostrophe is plain text
    EXPECT_EQ(ProposeVehicleCode(m_session, altra, "AUT"), "AUT2");
}

SHVW_ENGINES(ContactRecordsTest);
INSTANTIATE_TEST_SUITE_P(Engines, ListsStoredAgainTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
