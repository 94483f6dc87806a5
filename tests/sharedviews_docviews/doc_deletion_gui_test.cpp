// Deleting delivery notes and invoices from their lists under Xvfb on both engines, with a host
// frame that records what it is told and answers the fulfilment notice: the questions, the
// refusals that name the later document or the journal entry, and everything a deletion takes
// with it; and, for these and for orders, what another workstation did while the question was
// shown, or does while the deletion runs.
#include "DocSheetGui.h"

#include "ListViewTest.h"
#include "ModelliDoc.h"
#include "OtherWorkstation.h"
#include "SaveRetry.h"
#include "WhenShown.h"
#include "docviews/BolleView.h"
#include "docviews/DocDeletion.h"
#include "docviews/EvOrdRows.h"
#include "docviews/FattureView.h"
#include "docviews/OrdiniView.h"
#include "framework/BoundQuery.h"

#include "data/Giacenza.h"
#include "utl/ListObject.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using docpagestest::DocSheetGuiTest;

namespace {

using std::to_wstring;

using testenv::WhenShown;

// Fixture for deletions started from a shown list. Delete() selects documents in the view and
// sends it the delete message; the handler bound in SetUp plays the host, recording what it hears
// in `notices` and replying with `answer`. The tests then read the result, the message boxes
// caught by `hook`, the frame's messages and the tables.
class DocDeletionTest : public DocSheetGuiTest {
protected:
    void SetUp() override
    {
        // The base set-up may skip the test or fail fatally, and that stops only the base
        // function. The check after it keeps the rest from running on a fixture that is not ready.
        DocSheetGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The orders view's part: it sees the links zeroed, not yet gone, and answers.
        frame->Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) {
                // Counted through m_session. A view shown without a session of its own works on a
                // copy that shares this connection, so the count sees links zeroed in the
                // deletion's still open transaction. A view on another connection gives no such
                // guarantee, so tests that use one do not compare this number.
                const long zeroed = static_cast<long>(Scalar(L"SELECT COUNT(*) FROM AssMov WHERE Qt = 0"));
                notices.push_back({static_cast<long>(e.GetWParam()), static_cast<long>(e.GetLParam()), zeroed});
                // Runs after the notice is recorded and before the host's reply goes back, so the
                // step happens while the deletion is waiting in the middle of its transaction.
                if (duringNotice)
                    duringNotice();
                // Read when the event arrives, so a test can change `answer` between two deletions
                // without binding again.
                e.SetResult(answer);
            },
            static_cast<int>(WM_UPDATEEVASIONE));
        // 999 is a stock that the movements do not add up to. A deletion that counts the stock
        // again replaces it, and one that is refused must leave it as it is.
        Exec(L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Giacenza1) VALUES (" + to_wstring(fx.articolo) +
             L", " + to_wstring(fx.ditta) + L", 'A', 999)");
    }
    void TearDown() override
    {
        // Views hold pointers to the layout arrays, set in Show(), so the column descriptors are
        // released after the base fixture has been torn down.
        DocSheetGuiTest::TearDown();
        testenv::DeleteColumns(layoutBolle);
        testenv::DeleteColumns(layoutFatture);
        testenv::DeleteColumns(layoutOrdini);
    }

    // A fatal assertion here leaves Exec() but not its caller: the failure is recorded and the
    // test goes on to its next statement.
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }
    // The argument is whatever follows FROM, so it may carry its own condition: "Bolle WHERE
    // IDBolla = 5" counts that one note.
    long long Count(const std::wstring& sql) { return Scalar((L"SELECT COUNT(*) FROM " + sql).c_str()); }
    // Gives the key of the row just inserted, on the condition that keys grow and that nothing
    // else inserts into the table between the two statements. Call it straight after the INSERT.
    long Last(const wchar_t* table, const wchar_t* key)
    {
        return static_cast<long>(Scalar((std::wstring(L"SELECT MAX(") + key + L") FROM " + table).c_str()));
    }
    // A document of 2026 with its summary row, so that its list shows it; `data` a day of
    // March, 0 for none.
    long Document(bool invoice, const wchar_t* numero, int day)
    {
        // Day 5 gives '2026-03-05 00:00:00', with the quotes included; NULL must stay without
        // quotes, so the quoting is decided here and not where the value is used.
        const std::wstring data = day ? L"'2026-03-" + std::wstring(day < 10 ? L"0" : L"") + to_wstring(day) + L" 00:00:00'"
                                      : L"NULL";
        // `numero` goes into the SQL as it is, so callers pass a complete literal, "'12'" with its
        // quotes or "NULL". Order() differs: it adds the quotes itself and takes a bare 5.
        const std::wstring values = L"(" + to_wstring(fx.ditta) + L", " + numero + L", " + data + L", " +
                                    to_wstring(C(invoice ? "fatturaClienti" : "completa")) + L")";
        if (invoice) {
            Exec(L"INSERT INTO Fatture (IDDitta, Numero, Data, IDCausale) VALUES " + values);
            const long id = Last(L"Fatture", L"IDFattura");
            Exec(L"INSERT INTO AppFatture (IDFattura, Da, A, Causale) VALUES (" + to_wstring(id) + L", '', '', '')");
            return id;
        }
        Exec(L"INSERT INTO Bolle (IDDitta, Numero, Data, IDCausale) VALUES " + values);
        const long id = Last(L"Bolle", L"IDBolla");
        Exec(L"INSERT INTO AppBolle (IDBolla, Da, A, Causale) VALUES (" + to_wstring(id) + L", '', '', '')");
        return id;
    }
    // A row of the document (article 0: none); its key.
    long Row(bool invoice, long document, long article, const wchar_t* qt)
    {
        // A missing article is stored as NULL, not as 0, which would be a key naming no article.
        const std::wstring art = article ? to_wstring(article) : L"NULL";
        if (invoice) {
            Exec(L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, Qt, Prezzo) VALUES (" + to_wstring(document) +
                 L", " + art + L", " + to_wstring(fx.umPezzi) + L", " + qt + L", 10)");
            return Last(L"SottoFatture", L"IDSottoFattura");
        }
        Exec(L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES (" + to_wstring(document) + L", " +
             art + L", " + to_wstring(fx.umPezzi) + L", " + qt + L", 10)");
        return Last(L"SottoBolle", L"IDSottoBolla");
    }
    // The type numbers say which table a key belongs to. As a source, 1 is an order row, 2 a
    // delivery note row and 3 an invoice row; as a destination, 1 is a delivery note row and 2 an
    // invoice row. The quantity is fixed at 1, so a link set to zero by a deletion can be told
    // from an untouched one.
    void Link(int tipoDa, long idDa, int tipoA, long idA)
    {
        Exec(L"INSERT INTO AssMov (TipoDa, IDDa, TipoA, IDA, Qt) VALUES (" + to_wstring(tipoDa) + L", " +
             to_wstring(idDa) + L", " + to_wstring(tipoA) + L", " + to_wstring(idA) + L", 1)");
    }
    // An order of customer C1 of 10 February 2026 with its summary row, so that its list shows it.
    long Order(const wchar_t* numero)
    {
        Exec(L"INSERT INTO Ordini (IDDitta, CliFor, IDCliFor, Numero, Data, Descrizione) VALUES (" + to_wstring(fx.ditta) +
             L", 1, " + to_wstring(fx.clienti.at("C1")) + L", '" + numero + L"', '2026-02-10 00:00:00', 'Ordine')");
        const long id = Last(L"Ordini", L"IDOrdine");
        Exec(L"INSERT INTO AppOrd (IDOrdine, RagSoc, Evasione, TipoSped, CliFor) VALUES (" + to_wstring(id) +
             L", '', 'Nessuna', '', 'Cliente')");
        return id;
    }
    long OrderRow(long order)
    {
        Exec(L"INSERT INTO SottoOrdini (IDOrdine, IDArticolo, Qt) VALUES (" + to_wstring(order) + L", " +
             to_wstring(fx.articolo) + L", 10)");
        return Last(L"SottoOrdini", L"IDSottoOrdine");
    }
    // Everything a deletion could take or change, counted.
    std::vector<long long> Everything()
    {
        // Two calls give vectors of the same layout, so comparing them with == shows whether
        // anything was added, removed or changed in between. It reads through m_session, so what
        // another connection has not committed is not part of it.
        std::vector<long long> counts;
        for (const wchar_t* table : {L"Bolle", L"SottoBolle", L"AppBolle", L"Fatture", L"SottoFatture", L"AppFatture",
                                     L"AssMov", L"ReordMag", L"Scadenze", L"Ordini", L"SottoOrdini", L"AppOrd", L"PrimaNota"})
            counts.push_back(Count(table));
        // The row count of AssMov misses links that were zeroed but not removed; their sum does
        // not. With three links of 1, a zeroing left behind would turn 3 into 2 while the count
        // stayed 3.
        counts.push_back(Scalar(L"SELECT CAST(SUM(Qt) AS INTEGER) FROM AssMov"));
        // Shows a stock recount that should not have happened: after a refused deletion this must
        // be the same as before it.
        counts.push_back(Scalar((L"SELECT CAST(Giacenza1 AS INTEGER) FROM Giacenze WHERE IDArticolo = " +
                                 to_wstring(fx.articolo)).c_str()));
        return counts;
    }

    // Builds the list for a view class over the whole of 2026 and hands it to the frame. Without
    // an argument the view shares the fixture's connection and so its transactions; with one it
    // works on that connection, which lets it meet locks as a separate workstation.
    template <class View>
    View* Show(db::CSession* session = nullptr)
    {
        // Each list keeps its own descriptors, made once.
        CObArray& layout = std::is_same_v<View, CBolleView>      ? layoutBolle
                           : std::is_same_v<View, CFattureView> ? layoutFatture
                                                                 : layoutOrdini;
        if (layout.GetSize() == 0) {
            std::vector<wxString> titles;
            for (int i = 0; i < View::kColumns; ++i)
                titles.push_back(wxString::Format("Colonna %d", i));
            testenv::AddShownColumns(layout, titles, 80);
        }
        auto* shown = new View();
        shown->m_pColumns = &layout;
        shown->m_session = session ? *session : m_session;
        shown->m_nIDDitta = fx.ditta;
        // The third field is the day of the week and stays 0; the fourth is the day. The period
        // runs from 1 January to the last second of 31 December, so a document of 2026 falls
        // inside it and one without a date does not.
        shown->m_stFrom = {2026, 1, 0, 1, 0, 0, 0, 0};
        shown->m_stTo = {2026, 12, 0, 31, 23, 59, 59, 0};
        // The frame takes ownership of the view. The raw pointer returned is for use while the
        // frame still shows it; a later Show() in the same test calls for the new pointer.
        frame->ShowView(std::unique_ptr<CListView>(shown), new CModelliDoc());
        return shown;
    }
    // SendMessage returns once the whole deletion is over, questions included, and gives the
    // view's result: 1 when the documents were deleted, 0 when they were kept. The frame's
    // messages and the notices are cleared first, but the hook's messages are not, so tests that
    // count boxes compare with the size taken before the call.
    LRESULT Delete(CDocListView* view, const std::vector<long>& ids, int reply = wxID_YES)
    {
        view->ReselectIds(ids);
        hook.Answer(reply);
        frame->ClearMessages();
        notices.clear();
        return SendMessage(&view->GetListCtrl(), WM_RECORDDELETE, 0, 0);
    }
    // A row's data is the key of its document, so this gives the keys in the order in which the
    // list shows them.
    std::vector<long> Listed(CDocListView* view)
    {
        std::vector<long> ids;
        for (int i = 0; i < view->GetListCtrl().GetItemCount(); ++i)
            ids.push_back(view->GetRowData(i));
        return ids;
    }
    // What the frame was told of the lists' data, in order.
    std::vector<std::pair<long, long>> AllData() const
    {
        // Messages of other kinds are left out, so an exact comparison with the result fails on a
        // missing, extra or reordered refresh but not on unrelated traffic.
        std::vector<std::pair<long, long>> told;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATEALLDATA)
                told.push_back({static_cast<long>(m.wParam), static_cast<long>(m.lParam)});
        return told;
    }

    // One fulfilment notice: `kind` is 1 for a delivery note and 2 for an invoice, `id` is the
    // document's key, and `zeroed` is how many links had quantity 0 when the notice arrived.
    struct Notice {
        long kind, id, zeroed;
        bool operator==(const Notice& o) const { return kind == o.kind && id == o.id && zeroed == o.zeroed; }
    };
    std::vector<Notice> notices;
    // What happens while the host hears of a deletion: inside its transaction.
    std::function<void()> duringNotice;
    // The host's reply to the notice: 1 lets the deletion go on, 0 makes it stop and undo what it
    // has done so far.
    LRESULT answer = 1;
    CObArray layoutBolle, layoutFatture, layoutOrdini;
};

TEST_P(DocDeletionTest, TheQuestionNamesOneOrSeveralDocumentsAndNoKeepsThem)
{
    struct Case {
        bool invoice;
        int count;
        const wchar_t* question;
    };
    const Case cases[] = {
        {false, 1, L"Si desidera eliminare definitivamente il D.D.T. selezionato? Attenzione l'operazione non potrà essere annullata!"},
        {false, 3, L"Si desidera eliminare definitivamente i D.D.T. selezionati? Attenzione l'operazione non potrà essere annullata!"},
        {true, 1, L"Si desidera eliminare definitivamente la fattura selezionata? Attenzione l'operazione non potrà essere annullata!"},
        {true, 2, L"Si desidera eliminare definitivamente le fatture selezionate? Attenzione l'operazione non potrà essere annullata!"},
    };
    // Three notes and three invoices, one more than the largest invoice case needs. The numbers
    // repeat on purpose; the documents are told apart by key.
    for (int i = 0; i < 3; ++i) {
        Document(false, L"'10'", 1 + i);
        Document(true, L"'20'", 1 + i);
    }
    for (const Case& c : cases) {
        // The two view pointers have no common type of their own, so one branch is cast to the
        // base class and the other converts to it.
        CDocListView* view = c.invoice ? static_cast<CDocListView*>(Show<CFattureView>()) : Show<CBolleView>();
        const std::vector<long> ids = Listed(view);
        ASSERT_GE(ids.size(), 3u);
        const long long before = Count(c.invoice ? L"Fatture" : L"Bolle");
        // Takes the last `count` keys of the list: with three listed and a count of 2, the second
        // and the third. The size check above keeps the iterator from going before the beginning.
        EXPECT_EQ(Delete(view, std::vector<long>(ids.end() - c.count, ids.end()), wxID_NO), 0);
        EXPECT_EQ(hook.last(), c.question);
        EXPECT_EQ(Count(c.invoice ? L"Fatture" : L"Bolle"), before);
        // The host must hear nothing until the question has been answered with yes, because its
        // notice is part of the deletion itself.
        EXPECT_TRUE(notices.empty());
    }
    // The text is also asked for directly, without a view, to pin that the count alone chooses the
    // plural.
    EXPECT_EQ(docviews::DeletionQuestion(docviews::DeletedDoc::Bolla, 2),
              L"Si desidera eliminare definitivamente i D.D.T. selezionati? Attenzione l'operazione non potrà essere annullata!");
}

TEST_P(DocDeletionTest, ACarriedRowKeepsEverySelectedDocumentAndNamesTheLaterOne)
{
    struct Case {
        bool invoice;  // the document deleted
        int tipoA;     // where its row went
        const wchar_t* refusal;
    };
    const Case cases[] = {
        {false, 2, L"Il D.D.T. N. 12 del 05/03/2026 è stato scaricato con la fattura N. 40 del 09/03/2026; Eliminare "
                   L"prima questi movimenti e riprovare!"},
        {false, 1, L"Il D.D.T. N. 12 del 05/03/2026 è stato scaricato con il D.D.T. N. 41 del 09/03/2026; Eliminare "
                   L"prima questi movimenti e riprovare!"},
        {true, 2, L"La fattura N. 12 del 05/03/2026 è stata scaricata con la fattura N. 40 del 09/03/2026; Eliminare "
                  L"prima questi movimenti e riprovare!"},
    };
    // The later documents that receive the rows, one of each kind, are made once and shared by the
    // cases. Their numbers and their date, 9 March, are what the refusals must quote.
    const long laterInvoice = Document(true, L"'40'", 9), laterNote = Document(false, L"'41'", 9);
    const long intoInvoice = Row(true, laterInvoice, fx.articolo, L"1");
    const long intoNote = Row(false, laterNote, fx.articolo, L"1");
    for (const Case& c : cases) {
        const long free = Document(c.invoice, L"'11'", 4), carried = Document(c.invoice, L"'12'", 5);
        Row(c.invoice, free, fx.articolo, L"2");
        Row(c.invoice, carried, 0, L"1"); // no article: not looked at
        const long row = Row(c.invoice, carried, fx.articolo, L"3");
        // The link decides the refusal's wording. In the second case a note row goes with type 2
        // to a destination of type 1, so the message must name delivery note 41 and not invoice
        // 40.
        Link(c.invoice ? 3 : 2, row, c.tipoA, c.tipoA == 1 ? intoNote : intoInvoice);
        CDocListView* view = c.invoice ? static_cast<CDocListView*>(Show<CFattureView>()) : Show<CBolleView>();
        // The refused one last: the free one selected before it stays as well.
        const size_t told = hook.messages().size();
        EXPECT_EQ(Delete(view, {free, carried}), 0);
        EXPECT_EQ(hook.last(), c.refusal);
        EXPECT_EQ(hook.messages().size(), told + 1); // no question asked
        const wchar_t* table = c.invoice ? L"Fatture WHERE IDFattura IN (" : L"Bolle WHERE IDBolla IN (";
        EXPECT_EQ(Count(table + to_wstring(free) + L", " + to_wstring(carried) + L")"), 2);
        EXPECT_TRUE(notices.empty());
        // The next case makes its own 11 and 12. Removing the links and renaming these documents
        // leaves just one pair with those numbers and nothing carried over from this case.
        Exec(L"DELETE FROM AssMov");
        Exec(std::wstring(c.invoice ? L"UPDATE Fatture" : L"UPDATE Bolle") + L" SET Numero = 'x' WHERE Numero IN ('11', '12')");
    }
}

TEST_P(DocDeletionTest, APostedInvoiceIsRefusedNamingTheEntryWithWhatItHas)
{
    struct Case {
        const wchar_t* numero;
        int day;
        const wchar_t* entryNumero;
        const wchar_t* entryData;
        const wchar_t* refusal;
    };
    // What is missing drops out of the sentence together with its introducing word. An invoice
    // with neither number nor date is just "La fattura", and an entry without a date ends at
    // "N.15" with no "del".
    const Case cases[] = {
        {L"'7'", 2, L"'15'", L"'2026-03-04 00:00:00'",
         L"La fattura N.7 del 02/03/2026 è contabilizzata nel movimento N.15 del 04/03/2026, rimuovere tutte le "
         L"registrazioni riguardanti la fattura e riprovare!"},
        {L"NULL", 0, L"NULL", L"'2026-03-04 00:00:00'",
         L"La fattura è contabilizzata nel movimento del 04/03/2026, rimuovere tutte le registrazioni riguardanti la "
         L"fattura e riprovare!"},
        {L"'7'", 2, L"'15'", L"NULL",
         L"La fattura N.7 del 02/03/2026 è contabilizzata nel movimento N.15, rimuovere tutte le registrazioni "
         L"riguardanti la fattura e riprovare!"},
    };
    for (const Case& c : cases) {
        const long invoice = Document(true, c.numero, c.day);
        Exec(L"INSERT INTO PrimaNota (IDDitta, IDFattura, Numero, Data) VALUES (" + to_wstring(fx.ditta) + L", " +
             to_wstring(invoice) + L", " + c.entryNumero + L", " + c.entryData + L")");
        if (c.day == 0) { // an invoice without a date is not in the period's list: checked directly
            std::vector<LONG> articles;
            docviews::DeletionRefusal refusal;
            // A refusal is a normal outcome and not an error: the call returns S_OK and the reason
            // comes back in `refusal`, with the style for the message box.
            ASSERT_EQ(docviews::CheckDeletion(m_session, docviews::DeletedDoc::Fattura, invoice, articles, refusal), S_OK);
            EXPECT_EQ(refusal.message, c.refusal);
            EXPECT_EQ(refusal.style, MB_OK);
            continue;
        }
        EXPECT_EQ(Delete(Show<CFattureView>(), {invoice}), 0);
        EXPECT_EQ(hook.last(), c.refusal);
        EXPECT_EQ(Count(L"Fatture WHERE IDFattura = " + to_wstring(invoice)), 1);
    }
}

TEST_P(DocDeletionTest, DeletingNotesTakesEverythingTheyHoldAndTellsTheHostFirst)
{
    const long order = fx.ordineCliente;
    // One order row feeds both a note that goes and the note that stays, so a deletion that
    // removed links by their source would take one link too many.
    Exec(L"INSERT INTO SottoOrdini (IDOrdine, IDArticolo, Qt) VALUES (" + to_wstring(order) + L", " +
         to_wstring(fx.articolo) + L", 10)");
    const long orderRow = Last(L"SottoOrdini", L"IDSottoOrdine");
    // Dates rise from 1 to 3 March, which puts `second` at the end of the list. The check on the
    // selection at the end of the test depends on that.
    const long keep = Document(false, L"'30'", 1), first = Document(false, L"'31'", 2), second = Document(false, L"'32'", 3);
    const long keptRow = Row(false, keep, fx.articolo, L"1");
    const long a = Row(false, first, fx.articolo, L"4");
    const long b = Row(false, first, 0, L"1");
    const long c = Row(false, second, fx.articolo, L"2");
    Link(1, orderRow, 1, a);   // carried in from an order
    Link(2, c, 2, 0);          // a source link that names no row
    Link(1, orderRow, 1, keptRow);
    // The rows' placements; an invoice row's placement under the same number stays.
    for (long row : {a, b, c})
        Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, IDArticolo) VALUES (1, " + to_wstring(row) + L", " +
             to_wstring(fx.articolo) + L")");
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, IDArticolo) VALUES (0, " + to_wstring(a) + L", " +
         to_wstring(fx.articolo) + L")");
    CBolleView* view = Show<CBolleView>();
    const std::vector<long> listed = Listed(view);
    // Stops here if the list is ordered differently, since the later check of the selected row
    // would then prove nothing.
    ASSERT_EQ(listed.back(), second);

    answer = 0; // the host says no: nothing goes, and nothing more is said
    EXPECT_EQ(Delete(view, {first, second}), 0);
    // The one message is the question itself; a veto by the host adds no box of its own.
    EXPECT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(Count(L"Bolle WHERE IDBolla IN (" + to_wstring(first) + L", " + to_wstring(second) + L")"), 2);
    // All three links were made with quantity 1. Finding three again shows that the zeroing done
    // before the notice was rolled back.
    EXPECT_EQ(Count(L"AssMov WHERE Qt = 1"), 3);
    EXPECT_FALSE(m_session.IsTransactionActive());

    answer = 1;
    // The count of 1 in both notices also shows the order of work. The first note has one link,
    // from the order, and the second has one, with row 0. Had the first note's link still been
    // there, zeroed, at the second notice, that one would have counted 2.
    EXPECT_EQ(Delete(view, {first, second}), 1) << hook.last();
    // Each notice came with that note's links zeroed and still there.
    EXPECT_EQ(notices, (std::vector<Notice>{{1, first, 1}, {1, second, 1}}));
    const std::wstring ids = L"(" + to_wstring(first) + L", " + to_wstring(second) + L")";
    const std::wstring rows = L"(" + to_wstring(a) + L", " + to_wstring(b) + L", " + to_wstring(c) + L")";
    // Links are looked up from both ends, since a deleted row may be the destination of one link
    // and the source of another. The placements are limited to BollaFattura other than 0, because
    // invoice rows use the same numbers.
    for (const std::wstring& gone : {L"Bolle WHERE IDBolla IN " + ids, L"AppBolle WHERE IDBolla IN " + ids,
                                     L"SottoBolle WHERE IDBolla IN " + ids, L"AssMov WHERE IDA IN " + rows,
                                     L"AssMov WHERE IDDa IN " + rows, L"ReordMag WHERE BollaFattura <> 0 AND IDSottoMov IN " + rows})
        EXPECT_EQ(Count(gone), 0) << wxString(gone);
    EXPECT_EQ(Count(L"ReordMag WHERE BollaFattura = 0"), 1);
    // This link starts from the same order row as one that was deleted, and must keep its quantity
    // as well as its place.
    EXPECT_EQ(Count(L"AssMov WHERE IDA = " + to_wstring(keptRow) + L" AND Qt = 1"), 1);
    EXPECT_EQ(Count(L"Bolle WHERE IDBolla = " + to_wstring(keep)), 1);
    // The article's stock counted again without the deleted notes.
    SYSTEMTIME now{};
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);
    // The expected stock is worked out from what the movements still hold, loads less unloads up
    // to now, so the test does not repeat the quantities by hand and the initial 999 cannot pass
    // unless the movements happen to give it.
    const double stock = GetCarico(&m_session, fx.articolo, 0, now) - GetScarico(&m_session, fx.articolo, 0, now);
    EXPECT_FLOAT_EQ(static_cast<float>(Scalar((L"SELECT Giacenza1 FROM Giacenze WHERE IDArticolo = " +
                                                to_wstring(fx.articolo)).c_str())),
                    static_cast<float>(stock));
    // Two notes are deleted but one refresh is expected: it belongs to the whole deletion and not
    // to the single document.
    EXPECT_EQ(AllData(), (std::vector<std::pair<long, long>>{{VIEW_KIND_ARTICOLI, 0}}));
    // The list is shorter than the last deleted row: its new last row is selected.
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{Listed(view).back()});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(DocDeletionTest, DeletingInvoicesTakesTheirRemindersInsideTheCallersTransaction)
{
    const long invoice = Document(true, L"'50'", 6), other = Document(true, L"'51'", 7);
    const long row = Row(true, invoice, fx.articolo, L"1");
    const long note = Document(false, L"'52'", 1);
    Link(2, Row(false, note, fx.articolo, L"1"), 2, row); // the invoice bills a delivery note
    Exec(L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, IDArticolo) VALUES (0, " + to_wstring(row) + L", " +
         to_wstring(fx.articolo) + L")");
    // Three deadlines that differ in one key part each: the invoice's own, another invoice's, and
    // one with the same key but a different Tipo. A deletion that matched on IDHelper alone would
    // take the third as well.
    for (const auto& [tipo, helper] : {std::pair<int, long>{2, invoice}, {2, other}, {1, invoice}})
        Exec(L"INSERT INTO Scadenze (IDDitta, Tipo, IDHelper, Descrizione) VALUES (" + to_wstring(fx.ditta) + L", " +
             to_wstring(tipo) + L", " + to_wstring(helper) + L", 'Rata')");
    CFattureView* view = Show<CFattureView>();
    // The view holds a copy of m_session on the same connection, so its deletion finds this
    // transaction already open and has to work inside it without closing it.
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    EXPECT_EQ(Delete(view, {invoice}), 1) << hook.last();
    // The caller's transaction holds the deletion.
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(notices, (std::vector<Notice>{{2, invoice, 1}}));
    EXPECT_EQ(Count(L"Scadenze WHERE Tipo = 2 AND IDHelper = " + to_wstring(invoice)), 0);
    // Three deadlines less the invoice's own leaves two, which covers both of the near matches.
    EXPECT_EQ(Count(L"Scadenze"), 2);
    // AssMov and ReordMag are counted whole: the one link and the one placement in them belong to
    // the deleted invoice's row, so the tables must be empty.
    for (const std::wstring& gone : {L"Fatture WHERE IDFattura = " + to_wstring(invoice),
                                     L"AppFatture WHERE IDFattura = " + to_wstring(invoice),
                                     L"SottoFatture WHERE IDFattura = " + to_wstring(invoice), std::wstring(L"AssMov"),
                                     std::wstring(L"ReordMag")})
        EXPECT_EQ(Count(gone), 0) << wxString(gone);
    // Only the lists' refresh: no deadline notice.
    EXPECT_EQ(AllData(), (std::vector<std::pair<long, long>>{{VIEW_KIND_ARTICOLI, 0}}));
    // If the deletion had committed on its own, this Abort would fail or bring nothing back. The
    // invoice's return shows that its fate was left to the caller.
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Count(L"Fatture WHERE IDFattura = " + to_wstring(invoice)), 1);
}

SHVW_ENGINES(DocDeletionTest);

// What another workstation does to one of the documents about to be deleted: the documents
// (`ids` in list order, the other's target among them), the list that deletes them, what the
// other's path locks first (its fulfilment dialog's rows, an invoice's header written before
// its posting), what it then writes, and the refusal that this makes.
struct Meddling {
    const char* what;
    std::vector<long> ids;
    // Completed by the user of the string, with " IN (...)" to count the documents or " = key" to
    // delete one, so it must end at the column name.
    const wchar_t* headers; // "Bolle WHERE IDBolla": the documents' own rows
    // A null session means the fixture's own connection.
    std::function<CDocListView*(db::CSession*)> show;
    // Call it inside a transaction open on the session it is given; the locks it takes last until
    // that transaction ends.
    std::function<void(db::CSession&)> hold;
    std::wstring write;
    const wchar_t* refusal;
};

// Adds a second connection to the same database, standing for the other workstation, and `when`,
// which runs a step at the moment a given message is shown. Each maker below inserts the documents
// of one conflict and returns it as a Meddling, so the tests can run the same steps over different
// kinds of document.
class DocMeddlingTest : public DocDeletionTest {
protected:
    void SetUp() override
    {
        DocDeletionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
    }
    void TearDown() override
    {
        // A test that stopped early may have left this transaction open. It is ended first, so
        // that the base tear-down does not run against its locks.
        if (other.IsTransactionActive())
            other.Abort();
        DocDeletionTest::TearDown();
    }

    void OtherExec(const std::wstring& sql) { ASSERT_EQ(other.Execute(sql.c_str()), S_OK) << wxString(sql); }
    // The other workstation's fulfilment dialog at OK: the rows it takes held for its transaction.
    static std::function<void(db::CSession&)> Carries(bool fromNote, long row)
    {
        // Captured by value, because the function runs long after the maker that supplied the
        // arguments has returned.
        return [fromNote, row](db::CSession& session) {
            // Starts from the answer that would fail, so a check that leaves the variable
            // untouched cannot pass for Free.
            docviews::TakenCheck check = docviews::TakenCheck::InUse;
            ASSERT_EQ(docviews::CheckTakenRows(session, fromNote, {{static_cast<LONG>(row), 1}}, check), S_OK);
            ASSERT_EQ(check, docviews::TakenCheck::Free);
        };
    }
    // The same link as Link(), but kept as text: it has to run later and on the other connection,
    // at the moment the test chooses.
    static std::wstring LinkSql(int tipoDa, long idDa, int tipoA, long idA)
    {
        return L"INSERT INTO AssMov (TipoDa, IDDa, TipoA, IDA, Qt) VALUES (" + to_wstring(tipoDa) + L", " +
               to_wstring(idDa) + L", " + to_wstring(tipoA) + L", " + to_wstring(idA) + L", 1)";
    }

    // A delivery note with a row of the article, and an earlier free one selected with it.
    Meddling NoteInvoiced()
    {
        const long invoice = Document(true, L"'40'", 9);
        const long into = Row(true, invoice, fx.articolo, L"1");
        // The free note is dated a day earlier, so the keys in `ids` follow the order of the list
        // and can be compared with the selection afterwards. It also shows that one refused
        // document keeps the others.
        const long free = Document(false, L"'11'", 4), note = Document(false, L"'12'", 5);
        Row(false, free, fx.articolo, L"2");
        Row(false, note, 0, L"1");
        const long row = Row(false, note, fx.articolo, L"3");
        return {"a delivery note invoiced", {free, note}, L"Bolle WHERE IDBolla",
                [this](db::CSession* s) { return Show<CBolleView>(s); }, Carries(true, row), LinkSql(2, row, 2, into),
                L"Il D.D.T. N. 12 del 05/03/2026 è stato scaricato con la fattura N. 40 del 09/03/2026; Eliminare "
                L"prima questi movimenti e riprovare!"};
    }
    Meddling InvoicePosted()
    {
        const long invoice = Document(true, L"'7'", 2);
        Row(true, invoice, fx.articolo, L"1");
        const std::wstring id = to_wstring(invoice);
        return {"an invoice posted", {invoice}, L"Fatture WHERE IDFattura",
                [this](db::CSession* s) { return Show<CFattureView>(s); },
                [id](db::CSession& session) {
                    // Sets the number to itself: no data changes, but the row is locked until the
                    // transaction ends.
                    const std::wstring sql = L"UPDATE Fatture SET Numero = Numero WHERE IDFattura = " + id;
                    ASSERT_EQ(session.Execute(sql.c_str()), S_OK);
                },
                L"INSERT INTO PrimaNota (IDDitta, IDFattura, Numero, Data) VALUES (" + to_wstring(fx.ditta) + L", " + id +
                    L", '15', '2026-03-04 00:00:00')",
                L"La fattura N.7 del 02/03/2026 è contabilizzata nel movimento N.15 del 04/03/2026, rimuovere tutte le "
                L"registrazioni riguardanti la fattura e riprovare!"};
    }
    Meddling InvoiceCarriedOn()
    {
        const long later = Document(true, L"'40'", 9);
        const long into = Row(true, later, fx.articolo, L"1");
        const long invoice = Document(true, L"'12'", 5);
        const long row = Row(true, invoice, fx.articolo, L"3");
        // Rows taken by importing them lock nothing on the other workstation.
        return {"an invoice carried into another", {invoice}, L"Fatture WHERE IDFattura",
                [this](db::CSession* s) { return Show<CFattureView>(s); }, [](db::CSession&) {}, LinkSql(3, row, 2, into),
                L"La fattura N. 12 del 05/03/2026 è stata scaricata con la fattura N. 40 del 09/03/2026; Eliminare "
                L"prima questi movimenti e riprovare!"};
    }
    // An order with a row, and a free one selected with it.
    Meddling OrderCarried()
    {
        const long note = Document(false, L"'41'", 9);
        const long into = Row(false, note, fx.articolo, L"1");
        // Both orders have the same date, fixed in Order(), so the refusal tells them apart by the
        // number 5.
        const long free = Order(L"4"), order = Order(L"5");
        OrderRow(free);
        const long row = OrderRow(order);
        return {"an order carried into a delivery note", {free, order}, L"Ordini WHERE IDOrdine",
                [this](db::CSession* s) { return Show<COrdiniView>(s); }, Carries(false, row), LinkSql(1, row, 1, into),
                L"L'ordine N. 5 del 10/02/2026 è stato evaso nel D.D.T. N. 41 del 09/03/2026! Eliminare tutti i "
                L"movimenti associati all'ordine e riprovare."};
    }

    // How many of the documents still exist in their table: for keys 7 and 8 it counts "Bolle
    // WHERE IDBolla IN (7, 8)". In this class it hides the base Listed(view), which reads the list
    // control instead.
    long long Listed(const Meddling& m)
    {
        std::wstring ids;
        for (long id : m.ids)
            ids += (ids.empty() ? L"" : L", ") + to_wstring(id);
        return Count(std::wstring(m.headers) + L" IN (" + ids + L")");
    }

    db::CSession other;
    WhenShown when;
};

TEST_P(DocMeddlingTest, WhatAnotherWorkstationSavedWhileTheQuestionWasShownKeepsEveryDocument)
{
    // Makers and not ready documents: each conflict is inserted when its turn comes, after the
    // links and entries of the one before have been removed.
    const std::function<Meddling()> cases[] = {[this] { return NoteInvoiced(); }, [this] { return InvoicePosted(); },
                                               [this] { return InvoiceCarriedOn(); }, [this] { return OrderCarried(); }};
    for (const auto& make : cases) {
        const Meddling m = make();
        SCOPED_TRACE(m.what);
        CDocListView* view = m.show(nullptr);
        // The other workstation does its whole work, and commits, while the question is up.
        std::vector<long long> saved;
        // The snapshot is taken after the commit, so it includes the other's link or entry.
        // Comparing with a state from before the question would report that legitimate change as
        // damage.
        const auto atQuestion = [&] {
            ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            m.hold(other);
            OtherExec(m.write);
            ASSERT_EQ(other.Commit(), S_OK);
            saved = Everything();
        };
        when.On(L"Si desidera eliminare definitivamente", atQuestion);
        when.On(L"Eliminare ", atQuestion);
        const size_t told = hook.messages().size();
        EXPECT_EQ(Delete(view, m.ids), 0);
        // Two boxes, the question and then the refusal. The question shows that the first check
        // found nothing, so the refusal must come from a check made again after the answer.
        EXPECT_EQ(hook.messages().size(), told + 2);
        EXPECT_EQ(hook.last(), m.refusal);
        // Nothing went: rows, links, stock and summaries as the other workstation left them.
        EXPECT_EQ(Everything(), saved);
        EXPECT_TRUE(notices.empty());
        EXPECT_FALSE(m_session.IsTransactionActive());
        // The selection stays as it was, so the user can see which documents were refused and try
        // again.
        EXPECT_EQ(view->SelectedIds(), m.ids);
        // The registered step refers to `m` and `saved`, which end with this round of the loop, so
        // it must not stay registered.
        when.Clear();
        Exec(L"DELETE FROM AssMov");
        Exec(L"DELETE FROM PrimaNota");
    }
}

// The other workstation's transaction holds what this deletion has to lock: the deletion waits
// up to the bound, says so, and on "Riprova" runs again once the other has let go.
TEST_P(DocMeddlingTest, ADeleteMeetingAnotherWorkstationsLockIsOfferedAgain)
{
    // Must exist before the connection below is opened, since that is when the wait is taken up.
    // It keeps the several lock waits of this test short.
    testenv::LockWaitForTest shortWait(300);
    // The view's own connection, opened under the shorter wait.
    db::CSession mine;
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    // What happens at the busy message: the other workstation rolls back, commits its change or
    // deletes the documents, or the user gives up.
    enum class Then { LetsGo, Saves, Deletes, Cancel };
    const struct {
        const char* what;
        Then then;
    } outcomes[] = {
        {"the other lets go, then Riprova", Then::LetsGo},
        {"the other saves, then Riprova", Then::Saves},
        // Riprova then fails for a reason of its own: no second Riprova for the first wait.
        {"the other deletes them, then Riprova", Then::Deletes},
        {"Annulla", Then::Cancel},
    };
    // The invoice carried into another is not here: its `hold` locks nothing, so there would be no
    // wait to meet.
    const std::function<Meddling()> kinds[] = {[this] { return NoteInvoiced(); }, [this] { return InvoicePosted(); },
                                               [this] { return OrderCarried(); }};
    for (const auto& make : kinds)
        for (const auto& outcome : outcomes) {
            const Meddling m = make();
            SCOPED_TRACE(std::string(m.what) + ": " + outcome.what);
            // The view gets a connection of its own, opened with the short wait, so it can be
            // blocked by `other` and then give up in time.
            CDocListView* view = m.show(&mine);
            // The other workstation's path has taken its locks and keeps its transaction open.
            ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            m.hold(other);
            // Taken while the other holds its locks but has written no change, so this is also the
            // state expected after Annulla.
            const std::vector<long long> before = Everything();
            std::vector<long long> saved = before;
            int busy = 0;
            when.On(saveretry::BusyMessage(), [&] {
                // The reply set by Delete() stays wxID_YES unless changed here, and that serves as
                // Riprova. A second busy message is answered with Annulla, so a lock that never
                // goes away fails the count below instead of looping without end.
                if (++busy > 1 || outcome.then == Then::Cancel) {
                    hook.Answer(wxID_CANCEL);
                    return;
                }
                if (outcome.then == Then::Saves) {
                    OtherExec(m.write);
                    ASSERT_EQ(other.Commit(), S_OK);
                    saved = Everything();
                } else if (outcome.then == Then::Deletes) {
                    // Removes just the documents' own rows, as in "DELETE FROM Bolle WHERE IDBolla
                    // = 7", so the retry runs against keys that no longer exist.
                    for (long id : m.ids)
                        OtherExec(L"DELETE FROM " + std::wstring(m.headers) + L" = " + std::to_wstring(id));
                    ASSERT_EQ(other.Commit(), S_OK);
                } else {
                    ASSERT_EQ(other.Abort(), S_OK);
                }
            });
            const size_t told = hook.messages().size();
            const LRESULT deleted = Delete(view, m.ids);
            EXPECT_EQ(busy, 1);
            EXPECT_FALSE(mine.IsTransactionActive());
            switch (outcome.then) {
            case Then::LetsGo:
                EXPECT_EQ(deleted, 1) << hook.last();
                // The question and the busy message, nothing else: Riprova repeats the work
                // without asking the question a second time.
                EXPECT_EQ(hook.messages().size(), told + 2) << hook.last();
                EXPECT_EQ(Listed(m), 0);
                break;
            case Then::Saves:
                EXPECT_EQ(deleted, 0);
                // The retry must check again from the start. The link or entry committed during
                // the wait was not there at the first check, and its refusal has to be the last
                // thing said.
                EXPECT_EQ(hook.last(), m.refusal);
                EXPECT_EQ(Everything(), saved);
                break;
            case Then::Deletes: // gone, and asked once (above)
                EXPECT_EQ(Listed(m), 0);
                break;
            case Then::Cancel: // nothing deleted, even once the other has let go
                EXPECT_EQ(deleted, 0);
                EXPECT_EQ(hook.messages().size(), told + 2);
                EXPECT_EQ(hook.last(), saveretry::BusyMessage());
                // On Annulla the step left the other's transaction open, so it is ended here; the
                // comparison then shows that no part of the deletion was waiting to go through.
                ASSERT_EQ(other.Abort(), S_OK);
                EXPECT_EQ(Everything(), before);
                break;
            }
            // The step refers to variables of this round, so it is removed before they go out of
            // scope. A transaction still open on the other side would also block the clean-up that
            // follows.
            when.Clear();
            if (other.IsTransactionActive())
                other.Abort();
            Exec(L"DELETE FROM AssMov");
            Exec(L"DELETE FROM PrimaNota");
        }
}

TEST_P(DocMeddlingTest, WhileANoteIsBeingDeletedAnotherWorkstationCannotCarryItsRows)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file's write lock";
    const long note = Document(false, L"'12'", 5);
    const long row = Row(false, note, fx.articolo, L"3");
    CBolleView* view = Show<CBolleView>();
    // Inside the deletion's transaction, once the note is held: the other's fulfilment dialog
    // at OK is told the rows are in use.
    bool tried = false;
    // Runs from the host's notice, at a point where the deletion has locked the note and not yet
    // committed. Both connections are used from the same thread, so the other's check must come
    // back with an answer and not wait for the deletion to end.
    duringNotice = [&] {
        tried = true;
        ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        // Starts from Free, the answer that would be wrong here, so InUse can come only from the
        // check itself.
        docviews::TakenCheck check = docviews::TakenCheck::Free;
        // Rows in use are reported through `check` and not as an error, hence S_OK.
        EXPECT_EQ(docviews::CheckTakenRows(other, true, {{static_cast<LONG>(row), 1}}, check), S_OK);
        EXPECT_EQ(check, docviews::TakenCheck::InUse);
        other.Abort();
    };
    EXPECT_EQ(Delete(view, {note}), 1) << hook.last();
    // Without this, a notice that never came would skip the expectations inside the step and the
    // test would still pass.
    EXPECT_TRUE(tried);
    EXPECT_EQ(Count(L"Bolle WHERE IDBolla = " + to_wstring(note)), 0);
}

SHVW_ENGINES(DocMeddlingTest);

} // namespace
