// An office's day on one server database: five workstations, each a process with a connection of
// its own, finish invoices, delivery notes and payments of the same customers and articles as
// their sheets and dialogs do: a document's header and row written when its sheet opens, in the
// view's transaction, a pause while the user types, then OK, an attempt in a savepoint of that
// transaction that holds the document's customer and codes, then takes its number. Some numbers
// are typed by hand and already used: the OK is refused, the attempt undone, and after a while
// (the user looks the number up, the sheet open) the user takes the proposed number; meanwhile
// the refused attempt holds nothing the others wait for. On MariaDB each sheet the program sets
// aside while its user types or reads (parks) must then be parked, holding nothing on the server;
// one that cannot be fails the day, saying why. A wait for another workstation's lock, a
// deadlock included, is offered "Riprova" (the user tries again) and ends within its bound;
// anything else would be told as the server said it, and fails the day. At the end no document is
// lost, doubled or written over (each stored under the number its workstation confirmed), no
// number is used twice, every customer's stored balance is the sum of its journal lines and every
// stock row is what its movements recompute to. On PostgreSQL and MariaDB.
#include "DocFixtureTest.h"

#include "PostingScript.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "data/Giacenza.h"
#include "data/PNSet.h"
#include "data/StockRefresh.h"
#include "docpages/DocNumbering.h"
#include "docpages/DocReferences.h"
#include "docviews/DocSummary.h"
#include "docviews/InvoiceSave.h"
#include "framework/BoundQuery.h"

#include "OtherWorkstation.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::to_wstring;

constexpr int kWorkstations = 5, kRounds = 12, kTries = 40;
// The program's wait for another workstation's lock, shortened; a failed attempt that waited ends
// within a few of them (each statement waits at most one).
constexpr int kWaitMs = 2000, kAttemptBoundMs = 4 * kWaitMs + 2000;

class OfficeLoadTest : public docpagestest::DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(inv.Build(m_session, fx, error)) << error;
        const std::wstring d = to_wstring(fx.ditta);
        customers = {fx.clienti.at("C1"),
                     Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta, IDValuta", L"'C3', 'Bianchi Termica', " +
                                                                                                 d + L", 0")};
        articles = {fx.articolo, Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDUMBase, Prezzo",
                                        L"'VALV1', 'Valvola', " + d + L", " + to_wstring(fx.umPezzi) + L", 30")};
        for (long article : articles)
            Exec(L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Carico1, Scarico1, Giacenza1) VALUES (" +
                 to_wstring(article) + L", " + d + L", 'G', 0, 0, 0)");
        ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("fatturaClienti"), serieFatture));
        ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("vendita"), serieBolle));
    }

    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }

    // A new document's header and row as its sheet writes them when it opens, without a number
    // yet; `id` its key.
    HRESULT Open(db::CSession& session, bool invoice, const COleDateTime& data, long customer, long article, LONG& id)
    {
        const std::wstring sql = std::wstring(L"INSERT INTO ") + (invoice ? L"Fatture" : L"Bolle") +
                                 L" (Aspetto, Data, IDA, IDCausale, IDDitta, NumColli, Valuta) VALUES "
                                 L"('VISIBILE', ?, ?, ?, ?, 1, 1)";
        HRESULT hr = shvw::ExecuteBound(session, sql.c_str(),
                                        {data, LONG(customer), LONG(C(invoice ? "fatturaClienti" : "vendita")),
                                         LONG(fx.ditta)});
        std::int64_t key = 0;
        if (SUCCEEDED(hr))
            hr = session.GetConnection()->LastInsertedKey(invoice ? "Fatture" : "Bolle", invoice ? "IDFattura" : "IDBolla",
                                                         key);
        id = static_cast<LONG>(key);
        if (SUCCEEDED(hr))
            hr = invoice ? shvw::ExecuteBound(session,
                                              L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, IDIva, Qt, "
                                              L"Prezzo) VALUES (?, ?, ?, ?, 1, 100)",
                                              {id, LONG(article), LONG(fx.umPezzi), LONG(inv.iva20)})
                         : shvw::ExecuteBound(session,
                                              L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES "
                                              L"(?, ?, ?, 2, 40)",
                                              {id, LONG(article), LONG(fx.umPezzi)});
        return hr;
    }

    // The number at OK, confirmed under the series' lock and written on the header: the one the
    // page proposed (taken elsewhere meanwhile: the next free one), or one typed by hand, refused
    // (S_FALSE) when another document has it. `numero` gets the number stored.
    HRESULT Confirm(db::CSession& session, bool invoice, LONG id, wxString& numero, bool typed, DATE data)
    {
        docpages::DocNumberToConfirm doc;
        doc.invoice = invoice;
        doc.idDitta = fx.ditta;
        doc.idDoc = id;
        doc.idCausale = C(invoice ? "fatturaClienti" : "vendita");
        doc.data = data;
        doc.numero = numero;
        doc.proposed = !typed;
        switch (docpages::ConfirmDocNumber(session, doc)) {
        case docpages::NumberConfirm::Kept:
        case docpages::NumberConfirm::Replaced:
            numero = doc.numero;
            return shvw::ExecuteBound(session,
                                      invoice ? L"UPDATE Fatture SET Numero = ? WHERE IDFattura = ?"
                                              : L"UPDATE Bolle SET Numero = ? WHERE IDBolla = ?",
                                      {doc.numero.ToStdWstring(), id});
        case docpages::NumberConfirm::Taken:
        case docpages::NumberConfirm::Missing: return S_FALSE;
        default: return E_FAIL;
        }
    }

    // What a document's OK holds before its number, as the sheet's Finish does: the parties and
    // codes it refers to (its customer for update, the posting rewriting the balance).
    HRESULT HoldReferences(db::CSession& session, const MOVIMENTI::DocumentColumns& header, bool invoice, LONG id)
    {
        std::vector<docpages::DocReference> refs;
        HRESULT hr = docpages::DocumentReferences(session, header, invoice, id, refs);
        wxString refusal;
        if (SUCCEEDED(hr))
            hr = docpages::HoldReferences(session, refs, refusal);
        return hr == S_FALSE ? E_FAIL : hr; // nothing is deleted in this office
    }

    // An invoice's OK: its references, its number, then what follows the sheet (the header
    // written back, the journal entry, the stock, the summary row, the reminders).
    HRESULT Invoice(db::CSession& session, LONG id, wxString& numero, bool typed)
    {
        const COleDateTime data(2026, 5, 5, 0, 0, 0);
        auto record = std::make_unique<MOVIMENTI::CFattureSet>();
        record->m_IDFatturaParam = id;
        if (record->OpenRowset(session) != S_OK || record->MoveFirst() != S_OK)
            return session.Failed(E_FAIL);
        HRESULT hr = HoldReferences(session, *record, true, id);
        if (hr == S_OK)
            hr = Confirm(session, true, id, numero, typed, data);
        if (hr != S_OK)
            return hr;
        if (record->OpenRowset(session) != S_OK || record->MoveFirst() != S_OK)
            return session.Failed(E_FAIL);
        testenv::PostingScript host;
        docviews::InvoiceSave save;
        return docviews::SaveInvoice(session, fx.ditta, *record, host, save);
    }

    // A delivery note's OK selling two of the article: its references, number, stock and summary
    // row.
    HRESULT Note(db::CSession& session, LONG id, wxString& numero, bool typed, long article)
    {
        const COleDateTime data(2026, 5, 6, 0, 0, 0);
        auto record = std::make_unique<MOVIMENTI::CBolleSet>();
        record->m_IDBollaParam = id;
        if (record->OpenRowset(session) != S_OK || record->MoveFirst() != S_OK)
            return session.Failed(E_FAIL);
        HRESULT hr = HoldReferences(session, *record, false, id);
        if (hr == S_OK)
            hr = Confirm(session, false, id, numero, typed, data);
        if (hr != S_OK)
            return hr;
        hr = giacenza::RefreshStock(session, fx.ditta, {LONG(article)});
        if (SUCCEEDED(hr))
            hr = docviews::CalcBolla(session, fx.ditta, id);
        return hr;
    }

    // A payment of the customer in the first-note journal, as its dialog saves it: a new entry,
    // its lines, its summary and the customer's balance.
    HRESULT Payment(db::CSession& session, long customer)
    {
        auto values = std::make_unique<MOVIMENTI::CPNSet>();
        values->m_IDDitta = fx.ditta;
        values->m_Numerazione = 0;
        values->m_Data = COleDateTime(2026, 5, 7, 0, 0, 0);
        values->m_IDDittaStatus = values->m_NumerazioneStatus = values->m_DataStatus = DBSTATUS_S_OK;
        values->m_IDPrimaNotaStatus = values->m_DescrizioneStatus = values->m_IDFatturaStatus =
            values->m_IDRegIvaStatus = values->m_NotesStatus = values->m_NumeroStatus = values->m_NumProtStatus =
                DBSTATUS_S_ISNULL;
        const COleCurrency amount(50, 0);
        std::vector<pn::Line> lines(2);
        lines[0].conto = inv.ricavi;
        lines[0].importo = amount;
        lines[1].conto = inv.clienti;
        lines[1].dare = false;
        lines[1].ana = customer;
        lines[1].importo = amount;
        pn::EntryToSave save;
        save.values = values.get();
        save.numero = save.protocol = true;
        save.totals = pn::Totals{amount, amount};
        auto record = std::make_unique<MOVIMENTI::CPNSet>();
        std::vector<int> kinds;
        const HRESULT hr = pn::SaveEntry(session, fx.ditta, save, lines, *record, kinds);
        return FAILED(hr) ? hr : hr == S_OK ? S_OK : E_FAIL;
    }

    // What a workstation's day came to, as its process tells it, a line each.
    struct Day {
        int stored[3] = {0, 0, 0};
        int refused = 0, waits = 0;
        std::vector<std::string> waited; // what each wait was, as the server said it
        std::vector<std::string> failures;
        std::vector<std::pair<bool, std::pair<long, std::string>>> documents; // invoice?, key, number
    };

    // One workstation's day: invoices, notes and payments in turn, each opened, typed for a
    // while, then OK until it is stored; every third document's number typed as one already used.
    void Workstation(int which, Day& day)
    {
        db::CSession session;
        if (session.Open(m_dataSource) != S_OK) {
            day.failures.push_back("cannot connect");
            return;
        }
        std::mt19937 random(static_cast<unsigned>(which) * 7919u + 17u);
        for (int round = 0; round < kRounds; ++round) {
            const int kind = (which + round) % 3;
            const long customer = customers[(which + round) % 2];
            const long article = articles[round % 2];
            // Opened: the view's transaction, the sheet's header and row written.
            LONG id = 0;
            HRESULT hr = session.StartTransaction();
            if (SUCCEEDED(hr) && kind < 2)
                hr = Open(session, kind == 0, COleDateTime(2026, 5, 5 + kind, 0, 0, 0), customer, article, id);
            if (FAILED(hr)) {
                day.failures.push_back("opening: " + Said(session));
                if (session.IsTransactionActive())
                    session.Abort();
                continue;
            }
            // The user types; every other document the user pauses past the parking delay, and the
            // main window's timer parks the sheet's work on MariaDB (nothing on PostgreSQL).
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
            if (round % 2 == 0)
                Park(session, kind, "after typing", day);
            // A number typed by hand, one the series already used, until the OK refuses it.
            bool typed = kind < 2 && round % 3 == 1;
            bool stored = false;
            for (int attempt = 1; attempt <= kTries && !stored; ++attempt) {
                wxString numero = kind == 2 ? wxString()
                                  : typed   ? wxString(L"1")
                                            : docpages::NextDocNumber(session, kind == 0, fx.ditta, 2026,
                                                                      kind == 0 ? serieFatture : serieBolle);
                session.ClearErrors();
                const auto began = std::chrono::steady_clock::now();
                db::CSavepoint ok(session);
                hr = ok.Start();
                if (SUCCEEDED(hr))
                    hr = kind == 0 ? Invoice(session, id, numero, typed)
                         : kind == 1 ? Note(session, id, numero, typed, article)
                                     : Payment(session, customer);
                if (hr == S_OK) {
                    hr = ok.Release();
                    if (SUCCEEDED(hr))
                        hr = session.Commit();
                    if (SUCCEEDED(hr)) {
                        ++day.stored[kind];
                        if (kind < 2)
                            day.documents.push_back({kind == 0, {id, numero.ToStdString()}});
                        stored = true;
                    } else {
                        day.failures.push_back("kind " + std::to_string(kind) + " at the commit: " + Said(session));
                    }
                    break;
                }
                const bool waited = FAILED(hr) && db::LockWaitFailed(session);
                const std::string why = Said(session);
                (void)ok.Rollback();
                if (hr == S_FALSE) {
                    // "Numero ... duplicato!": the user takes the proposed number and OKs again.
                    if (!typed) {
                        day.failures.push_back("kind " + std::to_string(kind) + ": a proposed number refused");
                        break;
                    }
                    ++day.refused;
                    typed = false;
                    // Parked before the refusal is shown, as the save loop does.
                    Park(session, kind, "after a refusal", day);
                    // The user reads the message and looks the number up, the sheet open.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000 + random() % 2500));
                    continue;
                }
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - began)
                                      .count();
                if (!waited) {
                    // Told as the server said it: no "Riprova", the user's work at risk.
                    day.failures.push_back("kind " + std::to_string(kind) + ", not a wait: " + why);
                    break;
                }
                ++day.waits; // "Riprova"
                day.waited.push_back("kind " + std::to_string(kind) + " after " + std::to_string(took) + " ms: " + why);
                if (took > kAttemptBoundMs)
                    day.failures.push_back("kind " + std::to_string(kind) + ": a wait of " + std::to_string(took) +
                                           " ms");
            }
            if (!stored) {
                if (day.failures.empty() || day.failures.back().find("kind") != 0)
                    day.failures.push_back("kind " + std::to_string(kind) + ": not stored in " +
                                           std::to_string(kTries) + " tries");
                if (session.IsTransactionActive())
                    session.Abort();
            }
        }
    }

    // Parks the sheet's work as the program does; on MariaDB it must then hold nothing on the
    // server, or the other workstations would wait for a user reading or typing.
    static void Park(db::CSession& session, int kind, const char* when, Day& day)
    {
        if (!db::ParkServerTransaction(session) && session.GetEngine() == db::Engine::MariaDB)
            day.failures.push_back("kind " + std::to_string(kind) + ": not parked " + when + ": " +
                                   db::WhyNotParked(session));
    }

    static std::string Said(db::CSession& session)
    {
        return session.GetErrorRecords().empty() ? std::string() : session.GetErrorRecords().front().message;
    }

    // Each workstation a process of its own: what its day came to, read back from it.
    std::vector<Day> Office()
    {
        std::vector<Day> days(kWorkstations);
        std::vector<std::pair<pid_t, int>> running;
        for (int which = 0; which < kWorkstations; ++which) {
            int pipe[2];
            if (::pipe(pipe) != 0) {
                ADD_FAILURE() << "no pipe";
                break;
            }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(pipe[0]);
                Day day;
                Workstation(which, day);
                std::ostringstream out;
                out << "stored " << day.stored[0] << " " << day.stored[1] << " " << day.stored[2] << "\n"
                    << "refused " << day.refused << "\nwaits " << day.waits << "\n";
                for (const auto& d : day.documents)
                    out << "doc " << d.first << " " << d.second.first << " " << d.second.second << "\n";
                for (const std::string& w : day.waited)
                    out << "waited " << w << "\n";
                for (const std::string& f : day.failures)
                    out << "fail " << f << "\n";
                const std::string text = out.str();
                for (std::size_t sent = 0; sent < text.size();) {
                    const ssize_t n = write(pipe[1], text.data() + sent, text.size() - sent);
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
                _exit(0);
            }
            close(pipe[1]);
            running.push_back({pid, pipe[0]});
        }
        for (std::size_t which = 0; which < running.size(); ++which) {
            std::string text;
            char buffer[4096];
            for (ssize_t n; (n = read(running[which].second, buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(n));
            close(running[which].second);
            int status = 0;
            waitpid(running[which].first, &status, 0);
            Day& day = days[which];
            std::istringstream lines(text);
            bool ended = false;
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string what;
                words >> what;
                if (what == "stored")
                    words >> day.stored[0] >> day.stored[1] >> day.stored[2];
                else if (what == "refused")
                    words >> day.refused;
                else if (what == "waits")
                    words >> (day.waits), ended = true;
                else if (what == "doc") {
                    bool invoice = false;
                    long key = 0;
                    std::string numero;
                    words >> invoice >> key >> numero;
                    day.documents.push_back({invoice, {key, numero}});
                } else if (what == "waited")
                    day.waited.push_back(line.substr(7));
                else if (what == "fail")
                    day.failures.push_back(line.substr(5));
            }
            if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                day.failures.push_back("the workstation's process did not end its day");
        }
        return days;
    }

    // Numbers used more than once by the query's groups.
    long long Twice(const std::wstring& groups)
    {
        return Scalar((L"SELECT COUNT(*) FROM (" + groups + L" HAVING COUNT(*) > 1) Twice").c_str());
    }

    double Real(const std::wstring& sql, const std::vector<SqlParam>& params)
    {
        shvw::CBoundQuery q;
        double value = 0;
        EXPECT_EQ(shvw::OpenBound(q, m_session, sql.c_str(), params), S_OK) << db::ToUtf8(sql);
        EXPECT_EQ(q.MoveFirst(), S_OK) << db::ToUtf8(sql);
        q.GetValue(1, value);
        return value;
    }

    static long long Cents(double euros) { return std::llround(euros * 100); }

    testenv::InvoicingFixture inv;
    std::vector<long> customers, articles;
    short serieFatture = 0, serieBolle = 0;
};

TEST_P(OfficeLoadTest, WorkstationsFinishingAtOnceKeepNumbersBalancesAndStockRight)
{
    const testenv::LockWaitForTest shortWait(kWaitMs);
    const std::vector<Day> days = Office();
    int stored[3] = {0, 0, 0}, refused = 0, waits = 0;
    std::string waited;
    std::map<std::pair<bool, long>, std::string> documents;
    for (std::size_t which = 0; which < days.size(); ++which) {
        const Day& day = days[which];
        for (const std::string& failure : day.failures)
            ADD_FAILURE() << "workstation " << which << ": " << failure;
        for (int kind = 0; kind < 3; ++kind)
            stored[kind] += day.stored[kind];
        refused += day.refused;
        waits += day.waits;
        for (const std::string& w : day.waited)
            waited += "\n  workstation " + std::to_string(which) + ", " + w;
        for (const auto& d : day.documents)
            EXPECT_TRUE(documents.insert({{d.first, d.second.first}, d.second.second}).second)
                << "document " << d.second.first << " stored twice";
    }
    std::cout << "office's day: " << stored[0] << " invoices, " << stored[1] << " notes, " << stored[2]
              << " payments; " << refused << " typed numbers refused, " << waits << " waits tried again" << std::endl;
    EXPECT_EQ(stored[0] + stored[1] + stored[2], kWorkstations * kRounds);
    EXPECT_GT(refused, 0);
    // An OK holds its rows for a few milliseconds, a refused one nothing while its user looks the
    // number up: no workstation waits the program's whole wait.
    EXPECT_EQ(waits, 0) << "a refused or finished attempt held its rows on:" << waited;
    // Each document stored under the number its workstation confirmed, and no other stored.
    for (const auto& [doc, numero] : documents) {
        const wchar_t* sql = doc.first ? L"SELECT Numero FROM Fatture WHERE IDFattura = ?"
                                       : L"SELECT Numero FROM Bolle WHERE IDBolla = ?";
        shvw::CBoundQuery q;
        std::wstring stored;
        ASSERT_EQ(shvw::OpenBound(q, m_session, sql, {LONG(doc.second)}), S_OK);
        ASSERT_EQ(q.MoveFirst(), S_OK) << "document " << doc.second << " lost";
        q.GetValue(1, stored);
        EXPECT_EQ(db::ToUtf8(stored), numero) << "document " << doc.second;
    }
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Fatture WHERE IDCausale = " + to_wstring(C("fatturaClienti"))).c_str()),
              stored[0]);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Bolle WHERE IDCausale = " + to_wstring(C("vendita"))).c_str()), stored[1]);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoFatture"), stored[0]);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoBolle"), stored[1]);

    const std::wstring d = to_wstring(fx.ditta);
    EXPECT_EQ(Twice(L"SELECT Numero FROM Fatture WHERE IDCausale = " + to_wstring(C("fatturaClienti")) +
                    L" GROUP BY Numero"),
              0)
        << "invoices";
    EXPECT_EQ(Twice(L"SELECT Numero FROM Bolle WHERE IDCausale = " + to_wstring(C("vendita")) + L" GROUP BY Numero"), 0)
        << "delivery notes";
    EXPECT_EQ(Twice(L"SELECT Numero FROM PrimaNota WHERE IDDitta = " + d + L" GROUP BY Numerazione, Numero"), 0)
        << "journal entries";
    EXPECT_EQ(Twice(L"SELECT NumProt FROM PrimaNota WHERE IDDitta = " + d +
                    L" AND NumProt IS NOT NULL GROUP BY IDRegIva, NumProt"),
              0)
        << "VAT protocols";
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE IDDitta = " + d).c_str()), stored[0] + stored[2]);

    for (long customer : customers) {
        SCOPED_TRACE(customer);
        const auto side = [&](bool dare) {
            return Cents(Real(std::wstring(L"SELECT COALESCE(SUM(Importo), 0) FROM SottoPrimaNota WHERE IDConto = ? AND "
                                           L"IDAna = ? AND DarAve ") +
                                  (dare ? L"<> 0" : L"= 0"),
                              {LONG(inv.clienti), LONG(customer)}));
        };
        const long long dare = side(true), avere = side(false);
        EXPECT_GT(dare + avere, 0);
        EXPECT_EQ(Cents(Real(L"SELECT Dare FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), dare);
        EXPECT_EQ(Cents(Real(L"SELECT Avere FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), avere);
        EXPECT_EQ(Cents(Real(L"SELECT Saldo FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), dare - avere);
    }

    SYSTEMTIME now{};
    COleDateTime(9999, 12, 31, 23, 59, 59).GetAsSystemTime(now);
    for (long article : articles) {
        SCOPED_TRACE(article);
        const double carico = GetCarico(&m_session, article, 0, now), scarico = GetScarico(&m_session, article, 0, now);
        EXPECT_GT(scarico, 0);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Carico1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), carico);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Scarico1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), scarico);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Giacenza1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), carico - scarico);
    }
}

SHVW_SERVERS(OfficeLoadTest);

} // namespace
