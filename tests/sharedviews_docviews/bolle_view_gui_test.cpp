// The delivery-notes view creating and editing movements under Xvfb on both engines: the checks
// before the sheet, the new header handed to the pages, what Finish stores (the date at
// midnight, the summary row, the stock of the rows' articles) and tells the frame, cancelling,
// a summary that cannot be written failing the whole save, and an edit that refreshes the
// articles of its rows before and after.
#include "DocViewGui.h"

#include "ListFilters.h"
#include "docpages/DocNumbering.h"
#include "docviews/BolleView.h"
#include "docviews/DocSummary.h"
#include "framework/BoundQuery.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;

class BolleViewTest : public DocViewGuiTest {
protected:
    // A row of a movement, written as the rows page writes it: on the view's session.
    void AddRow(long bolla, long article, const wchar_t* qt)
    {
        ASSERT_EQ(m_session.Execute((L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES (" +
                                     to_wstring(bolla) + L", " + to_wstring(article) + L", " + to_wstring(fx.umPezzi) +
                                     L", " + qt + L", 10)").c_str()),
                  S_OK);
    }
    std::vector<std::pair<UINT, std::pair<long, long>>> Told() const
    {
        std::vector<std::pair<UINT, std::pair<long, long>>> told;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATEEVASIONE || m.message == WM_UPDATEALLDATA || m.message == WM_ENDTRANSACTION)
                told.push_back({m.message, {static_cast<long>(m.wParam), static_cast<long>(m.lParam)}});
        return told;
    }
    long long Rows(const wchar_t* table) { return Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + table).c_str()); }
};

TEST_P(BolleViewTest, NoSheetWithoutCausalsOrForAMissingOrder)
{
    CBolleView* empty = Show<CBolleView>(fx.dittaVuota);
    EXPECT_EQ(Send(empty, WM_RECORDNEW, 0), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire "
                           L"una causale di movimento magazzino.");
    CBolleView* view = Show<CBolleView>();
    EXPECT_EQ(Send(view, WM_RECORDNEW, fx.ordineCliente + fx.ordineFornitore + fx.ordineSenzaParte + 100), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"Ordine non trovato!");
    EXPECT_EQ(Rows(L"Bolle"), 1);
}

TEST_P(BolleViewTest, ASupplierOrderHandsItsPartyAndCancelLeavesNothing)
{
    CBolleView* view = Show<CBolleView>();
    const long long before = Rows(L"Bolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, fx.ordineFornitore,
                   [&](CPropSheetEx& sheet) {
                       EXPECT_TRUE(sheet.IsWizard());
                       EXPECT_EQ(sheet.GetPageCount(), 5);
                       EXPECT_EQ(First(sheet)->m_nCliFor, 0);
                       const MOVIMENTI::DocumentColumns* r = First(sheet)->Record();
                       ASSERT_NE(r, nullptr);
                       EXPECT_EQ(r->m_IDDaStatus, DBSTATUS_S_OK);
                       EXPECT_EQ(r->m_IDDa, fx.fornitori.at("F1"));
                       EXPECT_EQ(std::wstring(r->m_Aspetto), L"VISIBILE");
                       EXPECT_EQ(r->m_NumColli, 1);
                       EXPECT_EQ(r->m_Valuta, 1);
                       EXPECT_EQ(r->m_IDDitta, fx.ditta);
                       // Today, or the period's end when today lies outside 2026.
                       const COleDateTime now = COleDateTime::GetCurrentTime();
                       const double day = now.GetYear() == 2026 ? std::floor(now.m_dt)
                                                                : COleDateTime(2026, 12, 31, 0, 0, 0).m_dt;
                       EXPECT_EQ(std::floor(r->m_Data), day);
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Rows(L"Bolle"), before);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_ENDTRANSACTION, {0, 0}}}));
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(BolleViewTest, FinishStoresTheMovementItsSummaryAndStockAndTellsTheFrame)
{
    CBolleView* view = Show<CBolleView>();
    long id = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        id = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(id, fx.articolo, L"4");
        AddRow(id, fx.kit, L"2");
        AddRow(id, fx.articolo, L"1.5");
        Finish(sheet, C("semplice"));
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());
    auto stored = std::make_unique<MOVIMENTI::CBolleSet>();
    stored->m_IDBollaParam = id;
    ASSERT_EQ(stored->Open(m_session), S_OK);
    ASSERT_EQ(stored->MoveFirst(), S_OK);
    EXPECT_EQ(stored->m_Data, std::floor(stored->m_Data));
    stored.reset();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 1);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_UPDATEEVASIONE, {1, id}}, {WM_UPDATEALLDATA, {VIEW_KIND_ARTICOLI, 0}}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
}

TEST_P(BolleViewTest, AFailedSummaryWriteLeavesNoMovementRowsOrStock)
{
    ASSERT_EQ(m_session.Execute(L"ALTER TABLE AppBolle RENAME TO AppBolleKept"), S_OK);
    ASSERT_EQ(m_session.Execute(L"CREATE VIEW AppBolle AS SELECT DISTINCT IDBolla, Da, A, Causale, Imponibile, "
                                L"Imposta, Totale, Numerazione, Fatturare FROM AppBolleKept"),
              S_OK);
    CBolleView* view = Show<CBolleView>();
    const long long bolle = Rows(L"Bolle"), righe = Rows(L"SottoBolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       AddRow(First(sheet)->m_pBolla->m_IDBolla, fx.articolo, L"3");
                       Finish(sheet, C("semplice"));
                   }),
              0);
    EXPECT_FALSE(hook.last().empty()); // the engine's message
    EXPECT_EQ(Rows(L"Bolle"), bolle);
    EXPECT_EQ(Rows(L"SottoBolle"), righe);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE Carico1 IS NOT NULL OR Scarico1 IS NOT NULL")), 0);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_ENDTRANSACTION, {0, 0}}}));
}

TEST_P(BolleViewTest, AnEditRefreshesTheArticlesOfItsRowsBeforeAndAfter)
{
    // A listed movement out of the warehouse with a row of the article.
    const long id = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA",
                                             to_wstring(fx.ditta) + L", '7', '2026-03-20 00:00:00', " +
                                                 to_wstring(C("vendita")) + L", 'VISIBILE', " + to_wstring(fx.magazzino) +
                                                 L", " + to_wstring(fx.clienti.at("C1"))));
    AddRow(id, fx.articolo, L"2");
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    CBolleView* view = Show<CBolleView>();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       EXPECT_FALSE(sheet.IsWizard());
                       EXPECT_EQ(First(sheet), nullptr);
                       EXPECT_NE(Second(sheet), nullptr);
                       EXPECT_NE(Forth(sheet), nullptr);
                       EXPECT_EQ(sheet.GetPageCount(), 4); // 2, 3, 4 and 5 (DatiBolla)
                       // The article's row goes, another article's comes.
                       m_session.Execute((L"DELETE FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str());
                       AddRow(id, fx.kit, L"1");
                       EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                   }),
              id)
        << hook.last();
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    EXPECT_EQ(Scalar((L"SELECT CAST(Scarico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.articolo)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT CAST(Scarico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.kit)).c_str()), 1);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_UPDATEEVASIONE, {1, id}}, {WM_UPDATEALLDATA, {VIEW_KIND_ARTICOLI, 0}}}));

    // A movement that moves no warehouse stock refreshes none.
    ASSERT_EQ(m_session.Execute(L"UPDATE Giacenze SET Carico1 = 99"), S_OK);
    const long other = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA",
                                                to_wstring(fx.ditta) + L", '8', '2026-03-21 00:00:00', " +
                                                    to_wstring(C("completa")) + L", 'VISIBILE', " +
                                                    to_wstring(fx.clienti.at("C1")) + L", " + to_wstring(fx.automezzo)));
    AddRow(other, fx.articolo, L"2");
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, other), S_OK);
    view->FillData();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, other, [&](CPropSheetEx& sheet) { testenv::ClickButton(&sheet, wxID_OK); }),
              other)
        << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE Carico1 = 99"), 2);
}

TEST_P(BolleViewTest, AMovementTheFiltersLeaveOutIsStoredWithTheNotice)
{
    CBolleView* view = Show<CBolleView>();
    // The list shows only the movements described so; the new one has no description.
    testenv::ApplyFilter(view->GetListCtrl(), CBolleView::kDescrizione, "Trasferimento");
    long id = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        id = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(id, fx.articolo, L"1"); // the rows page lets the wizard go on with a row
        Finish(sheet, C("semplice"));
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(result, id);
    EXPECT_EQ(hook.last(), L"Attenzione il movimento appena inserito ha validità fuori dal filtro e quindi non sarà "
                           L"visibile!");
    EXPECT_EQ(view->GetDataRow(id), -1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 1);
}

TEST_P(BolleViewTest, OpenNeedsOneListedMovement)
{
    for (const wchar_t* numero : {L"'5'", L"'6'"}) {
        const long id = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale",
                                                 to_wstring(fx.ditta) + L", " + numero + L", '2026-04-01 00:00:00', " +
                                                     to_wstring(C("semplice"))));
        ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    }
    CBolleView* view = Show<CBolleView>();
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 2);
    view->GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    view->GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, 0), 0);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, fx.bolla), 0); // stored without its summary: not listed
    EXPECT_EQ(sheets, 0);
}

TEST_P(BolleViewTest, CancelInsideTheHostsTransactionTakesBackTheNewHeaderOnly)
{
    CBolleView* view = Show<CBolleView>();
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(m_session.Execute(L"UPDATE Bolle SET Descrizione = 'del chiamante'"), S_OK);
    const long long before = Rows(L"Bolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       AddRow(First(sheet)->m_pBolla->m_IDBolla, fx.articolo, L"1");
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Rows(L"Bolle"), before);
    EXPECT_EQ(Rows(L"SottoBolle"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Bolle WHERE Descrizione = 'del chiamante'"), before);
    EXPECT_TRUE(Told().empty()); // the host's transaction is the host's to end
    m_session.Abort();
}

// Two workstations save a movement of one series with the same proposed number: this one through
// the view, the other through the same steps on a connection of its own (on a thread: in one
// process a second modal sheet cannot wait for the first). The other confirms the number first
// and keeps its transaction a while; the view's Finish waits for that commit and takes the next.
TEST_P(BolleViewTest, TwoMovementsOfOneProposedNumberEndConsecutive)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    CBolleView* view = Show<CBolleView>();
    const long causal = C("semplice");
    wxString proposal;
    long id = 0, otherId = 0;
    HRESULT otherResult = E_FAIL;
    std::atomic<bool> confirmed{false};
    // The other workstation: header, the number confirmed under its series' lock, the summary
    // row, then the commit a while later.
    const auto saveElsewhere = [&](DATE data) {
        db::CSession session;
        if (session.Open(m_dataSource) != S_OK || session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
            return;
        docpages::DocNumberToConfirm doc;
        doc.idDitta = fx.ditta;
        doc.idCausale = causal;
        doc.data = data;
        doc.numero = proposal;
        doc.proposed = true;
        if (shvw::ExecuteBound(session,
                               L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) VALUES "
                               L"('VISIBILE', ?, ?, ?, 1, ?, 1)",
                               {COleDateTime(data), LONG(causal), LONG(fx.ditta), proposal.ToStdWstring()}) != S_OK)
            return;
        shvw::CBoundQuery last;
        if (shvw::OpenBound(last, session, L"SELECT MAX(IDBolla) FROM Bolle", {}) != S_OK || last.MoveFirst() != S_OK ||
            last.GetValue(1, otherId) != DBSTATUS_S_OK)
            return;
        doc.idDoc = otherId;
        const docpages::NumberConfirm result = docpages::ConfirmDocNumber(session, doc);
        confirmed = true;
        if (result != docpages::NumberConfirm::Kept || docviews::CalcBolla(session, fx.ditta, otherId) != S_OK) {
            session.Abort();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherResult = session.Commit();
    };
    std::thread other;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        MOVIMENTI::CBolleSet& record = *First(sheet)->m_pBolla;
        id = record.m_IDBolla;
        AddRow(id, fx.articolo, L"2");
        ToLastPage(sheet, causal);
        // Both workstations hold the number the header page proposed.
        proposal = static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_NUMERO))->GetValue();
        other = std::thread(saveElsewhere, record.m_Data);
        while (!confirmed.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH)) << hook.last();
        testenv::PumpEvents();
    });
    other.join();
    ASSERT_EQ(otherResult, S_OK);
    ASSERT_GT(id, 0);
    EXPECT_EQ(result, id) << hook.last();
    ASSERT_FALSE(proposal.empty());
    const long number = std::stol(proposal.ToStdString());
    EXPECT_EQ(Scalar((L"SELECT CAST(Numero AS INTEGER) FROM Bolle WHERE IDBolla = " + to_wstring(otherId)).c_str()), number);
    EXPECT_EQ(Scalar((L"SELECT CAST(Numero AS INTEGER) FROM Bolle WHERE IDBolla = " + to_wstring(id)).c_str()), number + 1);
}

SHVW_ENGINES(BolleViewTest);

} // namespace
