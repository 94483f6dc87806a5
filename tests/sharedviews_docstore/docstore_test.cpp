// The store of a delivery note or an invoice, as the sheet runs it at Finish inside its attempt, while another
// workstation works on the same database: a process of its own on the SQLite file (which writes
// before this workstation's transaction begins: the file has one writer at a time), a session of
// its own on a server (which commits while this one's transaction is open).

#include "SharedSchema.h"

#include "DocumentsFixture.h"
#include "OtherWorkstation.h"

#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/LockWait.h"
#include "db/Utf8.h"
#include "docpages/DocNumbering.h"
#include "docstore/DocumentStore.h"
#include "docviews/DocSheet.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using shvw::ReferencePlace;
using shvw::StoreOutcome;
using shvw::StoreRefusal;
using shvw::StoreResult;

// Drives shvw::StoreDocument on three database engines against a second writer and checks what it
// stores or refuses. A test case opens a transaction, inserts a header and perhaps rows, lets the
// other writer commit, then calls the store, whose write comes back through a callback that counts
// it. The open document lives in the fixture's note or invoice pointer, and the header, the key
// and the write are all taken from whichever is set. The order matters: the outcome and the locks
// are checked while the transaction is still open, then the document is closed, and the commit or
// abort comes last.
std::wstring N(long v)
{
    return std::to_wstring(v);
}

// From OpenAround to CloseDocument exactly one of note and invoice is set, and Header, Key and the
// write in Store pick their document by testing note first. Opening a second document without
// closing the first would leave them working on the wrong one.
class DocumentStoreTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // GTEST_SKIP and the ASSERT macros only return from the function they stand in, so a skip
        // raised in the base set-up has to be looked for here before the session is used.
        if (IsSkipped())
            return;
        std::string error;
        ASSERT_TRUE(fx.Build(m_session, error)) << error;
        causale = fx.causali.at("completa");
        // Only one of the two writers is made ready: file stays empty on a server and other stays
        // unopened on SQLite, so code that uses either must ask OnFile or the engine first.
        if (GetParam() == db::Engine::SQLite)
            file.emplace(SqliteFile().string());
        else
            ASSERT_EQ(other.Open(m_dataSource), S_OK);
        ASSERT_TRUE(docpages::ReadNumerazione(m_session, causale, numerazione));
    }
    // Google Test calls this even when SetUp or the test body stopped at a fatal assertion, so it
    // must cope with no document and with a transaction still open. The document is closed and the
    // transaction aborted before the base class tears down its part.
    void TearDown() override
    {
        CloseDocument();
        if (m_session.IsTransactionActive())
            m_session.Abort();
        SharedDbTest::TearDown();
    }

    bool OnFile() const { return GetParam() == db::Engine::SQLite; }

    // The other workstation's work, committed.
    void Elsewhere(const std::vector<std::wstring>& statements)
    {
        // On the file all the statements go as one script, each closed by a semicolon; on a server
        // they share one transaction. Either way a later statement can build on the rows an
        // earlier one inserted.
        if (OnFile()) {
            std::string script;
            for (const auto& s : statements)
                script += db::ToUtf8(s) + ";\n";
            ASSERT_TRUE(file->Run(script, std::chrono::milliseconds(5000))) << script;
            return;
        }
        ASSERT_EQ(other.StartTransaction(), S_OK);
        for (const auto& s : statements)
            ASSERT_EQ(other.Execute(s.c_str()), S_OK) << db::ToUtf8(s);
        ASSERT_EQ(other.Commit(), S_OK);
    }
    // This workstation's sheet up to its store, with the other's work meanwhile: the transaction
    // the attempt runs in, the new note's header (`fill` sets what the sheet chose) and what
    // `rows` writes of it.
    void OpenNoteAround(const std::vector<std::wstring>& elsewhere,
                        const std::function<void(MOVIMENTI::DocumentColumns&)>& fill,
                        const std::function<void(long)>& rows = nullptr)
    {
        OpenAround(false, causale, elsewhere, fill, rows);
    }
    // The same for a new invoice (`invoiceDoc`) or note of this causal.
    void OpenAround(bool invoiceDoc, long idCausale, const std::vector<std::wstring>& elsewhere,
                    const std::function<void(MOVIMENTI::DocumentColumns&)>& fill,
                    const std::function<void(long)>& rows)
    {
        if (OnFile() && !elsewhere.empty())
            Elsewhere(elsewhere);
        // Read committed lets each statement on a server see what was committed before that
        // statement began. The other workstation commits after this transaction has started, and
        // the store has to find that work.
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        HRESULT hr = S_OK;
        if (invoiceDoc) {
            invoice = std::make_unique<MOVIMENTI::CFattureSet>();
            // The rowset is opened with key 0 and never moved to a row: it serves only for the
            // Insert below and for the SetData that the store asks for.
            invoice->m_IDFatturaParam = 0;
            hr = invoice->OpenRowset(m_session);
        } else {
            note = std::make_unique<MOVIMENTI::CBolleSet>();
            note->m_IDBollaParam = 0;
            hr = note->OpenRowset(m_session);
        }
        ASSERT_EQ(hr, S_OK);
        MOVIMENTI::DocumentColumns& r = *Header();
        // SYSTEMTIME lists year, month, day of the week, day, then the time. The third value is
        // therefore the unused weekday, and the two dates read 1 January and 31 December 2026.
        const SYSTEMTIME from{2026, 1, 0, 1, 0, 0, 0, 0}, to{2026, 12, 0, 31, 0, 0, 0, 0};
        docviews::FillNewHeader(r, fx.ditta, from, to, 0);
        // A fixed date, set over what FillNewHeader chose, keeps the test independent of the day
        // it runs. It lies in 2026, the year Proposal asks for, and after 30 April, so that the
        // number test's clean-up catches the note.
        r.m_Data = COleDateTime(2026, 5, 1, 0, 0, 0).m_dt;
        r.m_IDCausale = idCausale;
        r.m_IDCausaleStatus = DBSTATUS_S_OK;
        // Runs after the defaults so that it can override them, and before Insert so that its
        // values are in the inserted header.
        if (fill)
            fill(r);
        // The key is read only after this insert, since the rows written next refer to it.
        ASSERT_EQ(invoiceDoc ? invoice->Insert(1) : note->Insert(1), S_OK);
        if (rows)
            rows(Key());
        // On a server the other's work lands here, with this header and its rows written but not
        // committed, just before the test calls the store.
        if (!OnFile() && !elsewhere.empty())
            Elsewhere(elsewhere);
    }
    MOVIMENTI::DocumentColumns* Header()
    {
        return note ? static_cast<MOVIMENTI::DocumentColumns*>(note.get())
                    : static_cast<MOVIMENTI::DocumentColumns*>(invoice.get());
    }
    // Needs an open document: with neither pointer set it would dereference a null invoice. Tests
    // that want the key after CloseDocument copy it first.
    long Key() const { return note ? note->m_IDBolla : invoice->m_IDFattura; }
    void CloseDocument()
    {
        note.reset();
        invoice.reset();
    }
    // The store as the sheet calls it: its write is the record's.
    StoreOutcome Store(const std::wstring& proposed, bool typed)
    {
        // The header is passed by pointer to the live record, so a number the store changes there
        // is the one SetData writes. The page's number travels in that header, while
        // proposedNumber is what the sheet had offered; the two may differ.
        shvw::DocumentToStore doc;
        doc.invoice = invoice != nullptr;
        doc.idDitta = fx.ditta;
        doc.header = Header();
        doc.id = Key();
        doc.proposedNumber = proposed;
        doc.numberTyped = typed;
        // Counts the calls, so that a test can tell a refusal made before the write from one made
        // after it. Any success code is reduced to S_OK, and a failure is passed on as it is.
        doc.write = [this](bool&) {
            ++writes;
            const HRESULT hr = note ? note->SetData(1) : invoice->SetData(1);
            return FAILED(hr) ? hr : S_OK;
        };
        return shvw::StoreDocument(m_session, doc);
    }
    std::wstring Proposal(bool invoiceDoc = false, long idCausale = 0)
    {
        // With no causal given, the series read in SetUp is used. The check below is an EXPECT
        // because ASSERT returns without a value and cannot stand in a function that returns a
        // string.
        short series = numerazione;
        if (idCausale) {
            EXPECT_TRUE(docpages::ReadNumerazione(m_session, idCausale, series));
        }
        return docpages::NextDocNumber(m_session, invoiceDoc, fx.ditta, 2026, series).ToStdWstring();
    }
    // Another note of the same series, saved by the other workstation with this number.
    std::wstring OtherNote(const std::wstring& numero)
    {
        // The same causal and company as this workstation's note, and a date in the same year, put
        // it in the same series. The date of 2 May also brings it within the number test's
        // clean-up.
        return L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) VALUES ('VISIBILE', "
               L"'2026-05-02 00:00:00', " + N(causale) + L", " + N(fx.ditta) + L", 1, '" + numero + L"', 1)";
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }
    // While this workstation's refused attempt is still open, another numbers a note of the same
    // series at once: a refusal before the number never holds the series' lock, which every note
    // of the series waits for. (The file's transaction holds the whole file anyway.)
    void ExpectSeriesFree(bool invoiceDoc = false, long idCausale = 0)
    {
        if (OnFile())
            return;
        ASSERT_EQ(other.StartTransaction(), S_OK);
        // With the short wait, a series lock still held by the refused attempt shows up as a
        // failed check after about half a second instead of a long stall. The usual wait is put
        // back at the end.
        ASSERT_EQ(db::SetServerLockWaitMs(other, 500), S_OK);
        docpages::DocNumberToConfirm theirs;
        theirs.invoice = invoiceDoc;
        theirs.idDitta = fx.ditta;
        theirs.idCausale = idCausale ? idCausale : causale;
        theirs.data = COleDateTime(2026, 6, 1, 0, 0, 0).m_dt;
        // Kept is expected only if 95 is still free in the series, so a new case must not save a
        // document under that number.
        theirs.numero = L"95";
        EXPECT_EQ(docpages::ConfirmDocNumber(other, theirs), docpages::NumberConfirm::Kept);
        // Taking the transaction back releases the series' lock.
        other.Abort();
        ASSERT_EQ(db::SetServerLockWaitMs(other, db::LockWaitMs()), S_OK);
    }

    testenv::DocumentsFixture fx;
    long causale = 0;
    short numerazione = 0;
    std::optional<testenv::OtherWorkstation> file;
    db::CSession other;
    std::unique_ptr<MOVIMENTI::CBolleSet> note;
    std::unique_ptr<MOVIMENTI::CFattureSet> invoice;
    // Calls of the store's write callback; each case sets it back to 0 before its own attempt.
    int writes = 0;
};

TEST_P(DocumentStoreTest, TheNumberIsConfirmedAgainstWhatAnotherWorkstationSavedSinceTheProposal)
{
    const std::wstring first = Proposal();
    ASSERT_FALSE(first.empty());
    // If the proposal is 8, next is 9. When the other workstation has saved 8, an untyped 8 must
    // be stored as 9 and reported as replaced; when it has saved 9, the untyped 8 is free and
    // stays.
    const std::wstring next = std::to_wstring(std::stol(first) + 1);
    const struct {
        const char* name;
        std::wstring elsewhere; // the number the other workstation saved meanwhile ("" none)
        std::wstring shown;     // the number on the page at Finish
        bool typed;             // typed by the user (the field's modified flag)
        StoreResult result;
        StoreRefusal reason;
        std::wstring stored; // the number stored
        bool replaced;
    } cases[] = {
        {"proposed, taken meanwhile: the next one", first, first, false, StoreResult::Stored, StoreRefusal::None,
         next, true},
        {"proposed, another taken meanwhile: kept", next, first, false, StoreResult::Stored, StoreRefusal::None,
         first, false},
        {"typed, taken meanwhile: refused", L"90", L"90", true, StoreResult::Refused, StoreRefusal::NumberTaken, L"",
         false},
        {"the proposal typed over, taken meanwhile: refused", first, first, true, StoreResult::Refused,
         StoreRefusal::NumberTaken, L"", false},
        {"typed with spaces and a dot: stored cleaned", L"", L" 77.", true, StoreResult::Stored, StoreRefusal::None,
         L"77", false},
        {"nothing but spaces: refused", L"", L"   ", true, StoreResult::Refused, StoreRefusal::NumberMissing, L"",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's notes alone.
        const std::wstring clear = L"DELETE FROM Bolle WHERE IDDitta = " + N(fx.ditta) + L" AND Data > '2026-04-30 00:00:00'";
        // Removes this workstation's note of 1 May and the other's of 2 May left by the case
        // before. The proposal must then come out as at the start, or the expected numbers in the
        // table would no longer hold.
        ASSERT_EQ(m_session.Execute(clear.c_str()), S_OK);
        ASSERT_EQ(Proposal(), first);
        writes = 0;
        OpenNoteAround(c.elsewhere.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{OtherNote(c.elsewhere)},
                       [&](MOVIMENTI::DocumentColumns& r) {
                           // The numbers tried here are shorter than 10 characters, so wcsncpy
                           // fills the rest with zeros and the text is terminated. The length
                           // beside it is in bytes: for "90" it is 2 * sizeof(wchar_t), which is 8
                           // where wchar_t takes 4 bytes.
                           std::wcsncpy(r.m_Numero, c.shown.c_str(), 10);
                           r.m_NumeroLength = c.shown.size() * sizeof(wchar_t);
                           r.m_NumeroStatus = DBSTATUS_S_OK;
                       });
        // Copied now because the counts below need the key after the document is closed.
        const long id = note->m_IDBolla;
        const StoreOutcome out = Store(first, c.typed);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.reason, c.reason);
        EXPECT_EQ(writes, c.result == StoreResult::Stored ? 1 : 0);
        if (c.result == StoreResult::Stored) {
            EXPECT_EQ(out.number, c.stored);
            EXPECT_EQ(out.numberReplaced, c.replaced);
            EXPECT_EQ(std::wstring(note->m_Numero), c.stored);
        } else {
            EXPECT_EQ(out.message, c.reason == StoreRefusal::NumberTaken ? L"Numero del D.D.T. duplicato!"
                                                                          : L"Numero del D.D.T. mancante!");
        }
        CloseDocument();
        // Ends the transaction of refused cases too. Whatever such a case leaves is dated 1 May
        // and goes with the next clean-up.
        ASSERT_EQ(m_session.Commit(), S_OK);
        // What another workstation then finds: the number once in the series.
        if (c.result == StoreResult::Stored) {
            // This count shows that the number is on this very note; the next one shows that no
            // other note of the company has it.
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Bolle WHERE Numero = '" + c.stored + L"' AND IDBolla = " + N(id)), 1);
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Bolle WHERE Numero = '" + c.stored + L"' AND IDDitta = " +
                            N(fx.ditta)),
                      1);
        }
    }
}

// The sources a new document's rows were made from: an order row of 5 pieces, of which a note
// carries 4, and a supplier's delivery-note row of 5 pieces, of which an invoice carries 4.
class DocumentStoreSourceTest : public DocumentStoreTest {
protected:
    void SetUp() override
    {
        DocumentStoreTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is tested here
        // as well as a skip: the inserts below need the fixture's keys.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Number 31 and 2 April come back in the refusal text the test looks for, as do 44 and 3
        // April of the note below; change them together.
        const long ordine = Insert(L"Ordini", L"IDOrdine", L"CliFor, Data, Descrizione, IDCliFor, IDDitta, Numero",
                                   L"1, '2026-04-02 00:00:00', 'Ordine', " + N(fx.clienti.at("C1")) + L", " +
                                       N(fx.ditta) + L", '31'");
        rigaOrdine = Insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, Qt, IDArticolo, IDUM",
                            N(ordine) + L", 5, " + N(fx.articolo) + L", " + N(fx.umPezzi));
        const long bolla = Insert(L"Bolle", L"IDBolla", L"Aspetto, Data, IDCausale, IDDa, IDDitta, Numero, Valuta",
                                  L"'VISIBILE', '2026-04-03 00:00:00', " + N(fx.causali.at("fatturazione")) + L", " +
                                      N(fx.fornitori.at("F1")) + L", " + N(fx.ditta) + L", '44', 1");
        rigaBolla = Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt, IDArticolo, IDUM, Descrizione",
                           N(bolla) + L", 5, " + N(fx.articolo) + L", " + N(fx.umPezzi) + L", 'Riga'");
    }
    // The document's row made from the source row, carrying 4 of its 5, with its link.
    void Carry(bool invoiceDoc, long id)
    {
        // The row comes first because the link needs its key. The link's IDA is the new row and
        // its IDDa the source row, with kinds 2, 2 for an invoice row made from a note row and 1,
        // 1 for a note row made from an order row.
        const long mine =
            invoiceDoc ? Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Qt, IDArticolo, Descrizione",
                                N(id) + L", 4, " + N(fx.articolo) + L", 'Riga'")
                       : Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt, IDArticolo, IDUM, Descrizione",
                                N(id) + L", 4, " + N(fx.articolo) + L", " + N(fx.umPezzi) + L", 'Riga'");
        Insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa",
               N(mine) + L", " + N(invoiceDoc ? rigaBolla : rigaOrdine) + L", 4, " + (invoiceDoc ? L"2, 2" : L"1, 1"));
    }
    long rigaOrdine = 0, rigaBolla = 0;
};

TEST_P(DocumentStoreSourceTest, ASourceTakenOrDeletedMeanwhileRefusesTheDocumentBeforeItsNumber)
{
    const long fatturaCausale = fx.causali.at("ddtFornitori"), f1 = fx.fornitori.at("F1");
    // Another document's row taking 3 of the source row's 5 pieces.
    const auto takenBy = [&](bool invoiceDoc) {
        // The statements must keep this order: each MAX picks up the row inserted just before it,
        // document, then row, then link. With 3 of the 5 pieces taken, 2 are left, short of the 4
        // this workstation's row carries.
        return invoiceDoc
                   ? std::vector<std::wstring>{
                         L"INSERT INTO Fatture (Data, IDCausale, IDDa, IDDitta, Numero, Valuta) VALUES "
                         L"('2026-05-02 00:00:00', " + N(fatturaCausale) + L", " + N(f1) + L", " + N(fx.ditta) +
                             L", '81', 1)",
                         L"INSERT INTO SottoFatture (IDFattura, Qt, IDArticolo, Descrizione) VALUES ((SELECT "
                         L"MAX(IDFattura) FROM Fatture), 3, " + N(fx.articolo) + L", 'Altra')",
                         L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES ((SELECT MAX(IDSottoFattura) FROM "
                         L"SottoFatture), " + N(rigaBolla) + L", 3, 2, 2)"}
                   : std::vector<std::wstring>{
                         OtherNote(L"80"),
                         L"INSERT INTO SottoBolle (IDBolla, Qt, IDArticolo, Descrizione) VALUES ((SELECT MAX(IDBolla) "
                         L"FROM Bolle), 3, " + N(fx.articolo) + L", 'Altra')",
                         L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES ((SELECT MAX(IDSottoBolla) FROM "
                         L"SottoBolle), " + N(rigaOrdine) + L", 3, 1, 1)"};
    };
    // The other workstation's work stays committed from one case to the next, so the order counts:
    // the deletions come last, because they remove the source rows that the first two cases need.
    const struct {
        const char* name;
        bool invoice; // an invoice made from the note; otherwise a note made from the order
        std::vector<std::wstring> elsewhere;
        const wchar_t* told; // what the refusal says another workstation did
    } cases[] = {
        {"an order taken by another note", false, takenBy(false), L"ha già evaso l'ordine N.31 del 02/04/2026"},
        {"a note taken by another invoice", true, takenBy(true), L"ha già evaso il D.D.T. N.44 del 03/04/2026"},
        {"an order's row deleted", false, {L"DELETE FROM SottoOrdini WHERE IDSottoOrdine = " + N(rigaOrdine)},
         L"ha cancellato l'ordine"},
        {"a note's row deleted", true, {L"DELETE FROM SottoBolle WHERE IDSottoBolla = " + N(rigaBolla)},
         L"ha cancellato il D.D.T."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long idCausale = c.invoice ? fatturaCausale : causale;
        // Asked again for each case, since the document the other workstation saved in an earlier
        // case may still stand in the series.
        const std::wstring proposal = Proposal(c.invoice, idCausale);
        writes = 0;
        OpenAround(c.invoice, idCausale, c.elsewhere, [&](MOVIMENTI::DocumentColumns& r) {
            std::wcsncpy(r.m_Numero, proposal.c_str(), 10);
            r.m_NumeroLength = proposal.size() * sizeof(wchar_t);
            r.m_NumeroStatus = DBSTATUS_S_OK;
            // Only the invoice gets a party, the same supplier as on the note its row comes from.
            if (c.invoice) {
                r.m_IDDa = f1;
                r.m_IDDaStatus = DBSTATUS_S_OK;
            }
        }, [&](long id) { Carry(c.invoice, id); });
        const StoreOutcome out = Store(proposal, false);
        EXPECT_EQ(out.result, StoreResult::Refused);
        EXPECT_EQ(out.reason, StoreRefusal::Source);
        // Only part of the message is compared; the whole text is printed if that part is missing.
        EXPECT_NE(out.message.find(c.told), std::wstring::npos) << db::ToUtf8(out.message);
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(out.numberConfirmed);
        // Has to come before the abort below, which would release every lock of the attempt and
        // let this check pass whatever the store had locked.
        ExpectSeriesFree(c.invoice, idCausale);
        CloseDocument();
        m_session.Abort();
    }
}

TEST_P(DocumentStoreTest, SomethingReferredToDeletedMeanwhileRefusesTheNoteOnThePageThatChoseIt)
{
    // One proposal serves all the cases: each attempt is aborted, and the other workstation only
    // deletes here, so no number is used up.
    const std::wstring proposal = Proposal();
    // The article, the town and the bank are inserted before any attempt opens its transaction, so
    // the other workstation can see and delete them. Each case deletes a different thing and so
    // does not depend on the others.
    const long articolo = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta",
                                 L"'DEL01', 'Da cancellare', " + N(fx.ditta));
    const long comune = Insert(L"Comuni", L"IDComune", L"Comune, Provincia", L"'Borgo Vecchio', 'BV'");
    const long banca = Insert(L"Banche", L"IDBanca", L"Banca", L"'Banca da cancellare'");
    const struct {
        const char* name;
        std::wstring elsewhere;
        std::function<void(MOVIMENTI::DocumentColumns&)> fill;
        bool row; // a row of the note refers to it
        ReferencePlace place;
    } cases[] = {
        {"the payment terms", L"DELETE FROM Pagamenti WHERE IDPagamento = " + N(fx.pagamento),
         [&](MOVIMENTI::DocumentColumns& r) {
             r.m_IDPagamento = fx.pagamento;
             r.m_IDPagamentoStatus = DBSTATUS_S_OK;
         },
         false, ReferencePlace::Header},
        {"a row's article", L"DELETE FROM Articoli WHERE IDArticolo = " + N(articolo), nullptr, true,
         ReferencePlace::Rows},
        {"the destination's town", L"DELETE FROM Comuni WHERE IDComune = " + N(comune),
         [&](MOVIMENTI::DocumentColumns& r) {
             r.m_IDComDest = comune;
             r.m_IDComDestStatus = DBSTATUS_S_OK;
         },
         false, ReferencePlace::Transport},
        {"the bank", L"DELETE FROM Banche WHERE IDBanca = " + N(banca),
         [&](MOVIMENTI::DocumentColumns& r) {
             r.m_IDBancaApp = banca;
             r.m_IDBancaAppStatus = DBSTATUS_S_OK;
         },
         false, ReferencePlace::Amounts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writes = 0;
        OpenNoteAround({c.elsewhere}, [&](MOVIMENTI::DocumentColumns& r) {
            std::wcsncpy(r.m_Numero, proposal.c_str(), 10);
            r.m_NumeroLength = proposal.size() * sizeof(wchar_t);
            r.m_NumeroStatus = DBSTATUS_S_OK;
            // The article's case has no fill, and calling an empty std::function would throw.
            if (c.fill)
                c.fill(r);
        }, [&](long id) {
            // On the file the article is already gone when this row is written; on a server it is
            // deleted just afterwards. The store must refuse in both orders.
            if (c.row)
                Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, Qt, IDArticolo, Descrizione",
                       N(id) + L", 1, " + N(articolo) + L", 'Riga'");
        });
        const StoreOutcome out = Store(proposal, false);
        EXPECT_EQ(out.result, StoreResult::Refused);
        EXPECT_EQ(out.reason, StoreRefusal::Reference);
        // The place is what lets the sheet turn to the right page: a deleted bank, for instance,
        // must be reported under Amounts and not under Header.
        EXPECT_EQ(out.place, c.place);
        EXPECT_FALSE(out.message.empty());
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(out.numberConfirmed);
        ExpectSeriesFree();
        CloseDocument();
        m_session.Abort();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentStoreTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);
// A derived fixture is a parameterized suite of its own and needs its own instantiation. It runs
// only the tests declared with its name, so those of the base fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentStoreSourceTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
