// The fixed-assets list in the test frame over a fixture of two companies, on both engines: the
// assets by date of use within the period with blank summary cells where no summary row exists,
// the date filter in the period's place, amounts typed with a decimal comma, an apostrophe in a
// filter and in type-to-find; a new asset through the wizard, an opened one moved from record to
// record, and deletes.
#include "SharedSchema.h"

#include "Gui.h"
#include "ListFilters.h"
#include "CardOnSharedFile.h"
#include "MessageBoxHook.h"
#include "OpenedCardChanged.h"
#include "OtherWorkstation.h"
#include "TestFrame.h"
#include "WhenShown.h"

#include "ComboBoxExExt.h"
#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "registers/CespitiView.h"
#include "registers/FirstCesp.h"
#include "registers/SecondCesp.h"

#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "utl/ListObject.h"
#include "win/oledate.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

class CespitiViewTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        contoA = Conto(L"'60'", L"'Fondo'");
        contoB = Conto(L"'61'", L"'Fondo bis'");
        caldaia = Asset(1, L"'CES001', 'Caldaia', '2024-03-01 00:00:00', 1000", contoA);
        Summary(caldaia, L"200, 800, 0");
        furgone = Asset(1, L"'CES002', 'Furgone', '2024-06-15 00:00:00', 2500.5", contoA);
        trapano = Asset(1, L"'CES003', 'O''Neil trapano', '2024-06-15 00:00:00', 300", contoA);
        Summary(trapano, L"300, 0, 50");
        vecchio = Asset(1, L"'CES004', 'Vecchio', '2023-05-01 00:00:00', 100", contoB);
        Summary(vecchio, L"0, 100, 0");
        Asset(2, L"'CES001', 'Altrui', '2024-03-01 00:00:00', 5", contoB);
        const wchar_t* titles[] = {L"Codice", L"Descrizione", L"Data Utilizzo", L"Categoria",
                                   L"Valore", L"Accantonato", L"Residuo",       L"Minus/Plus-Val."};
        for (int i = 0; i < 8; ++i) {
            auto* c = new CListObject(titles[i]);
            c->m_bVisible = true;
            c->m_nSort = 2;
            c->m_nOrder = static_cast<UINT>(i);
            c->m_nWidth = 80;
            layout.Add(c);
        }
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
        SharedDbTest::TearDown();
    }

    long Conto(const wchar_t* codice, const wchar_t* nome)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                      std::wstring(L"1, 0, ") + codice + L", " + nome + L", 1, 0");
    }
    long Asset(long ditta, const std::wstring& values, long conto)
    {
        return Insert(L"Cespiti", L"IDCespite",
                      L"IDDitta, Codice, Descrizione, DataUtil, Valore, Categoria, QuotaAmm, IDConto, IDContoRes, DataAcq",
                      std::to_wstring(ditta) + L", " + values + L", 'Impianti', 0.2, " + std::to_wstring(conto) + L", " +
                          std::to_wstring(conto) + L", '2022-01-10 00:00:00'");
    }
    void Summary(long id, const std::wstring& values)
    {
        Insert(L"AppCespiti", L"IDCespite", L"IDCespite, Accantonato, Residuo, MinPlus",
               std::to_wstring(id) + L", " + values);
    }

    // The list over the years, on the fixture's session or on another connection of the database.
    void Show(int fromYear = 2024, int toYear = 2024, db::CSession* session = nullptr)
    {
        view = new CCespitiView();
        view->m_pColumns = &layout;
        view->m_session = session ? *session : m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = static_cast<WORD>(fromYear);
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wYear = static_cast<WORD>(toYear);
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        view->m_stTo.wHour = 23;
        view->m_stTo.wMinute = view->m_stTo.wSecond = 59;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }
    std::vector<wxString> Codes()
    {
        std::vector<wxString> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetCellText(r, 0));
        return out;
    }
    void HeaderEvent(wxEventType type, int item) { testenv::HeaderEvent(List(), type, item); }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }
    int Ends()
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == WM_ENDTRANSACTION;
        return n;
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }

    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CCespitiView* view = nullptr;
    testenv::MessageBoxHook hook;
    long contoA = 0, contoB = 0, caldaia = 0, furgone = 0, trapano = 0, vecchio = 0;
};

TEST_P(CespitiViewTest, ListsTheCompanysAssetsInUseInThePeriod)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"CES001", "CES002", "CES003"}));
    int told = 0;
    for (const auto& m : frame->GetMessages())
        told += m.message == WM_UPDATENUMBER && m.wParam == VIEW_KIND_CESPITI;
    EXPECT_GE(told, 1);
    const int row = view->GetDataRow(caldaia);
    const std::vector<wxString> cells = {"CES001", "Caldaia", "01/03/2024", "Impianti", "1.000,00", "200,00", "800,00",
                                         "0,00"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(view->GetCellText(row, c), cells[static_cast<size_t>(c)]) << c;
    // No summary row: blank cells, the value still shown.
    const int bare = view->GetDataRow(furgone);
    EXPECT_EQ(view->GetCellText(bare, 4), "2.500,50");
    for (int c = 5; c < 8; ++c)
        EXPECT_EQ(view->GetCellText(bare, c), " ") << c;
    EXPECT_EQ(SendMessage(&List(), WM_GETITEMDATA, static_cast<WPARAM>(row), 0), caldaia);
}

TEST_P(CespitiViewTest, ADateFilterTakesThePeriodsPlaceWithTheTimesOfDay)
{
    Show();
    struct Case {
        const char* text;
        std::vector<wxString> codes;
    };
    const Case cases[] = {
        {"MINORE di #15/06/24#", {"CES001", "CES004"}},
        {"MINORE o UGUALE a #15/06/24#", {"CES001", "CES002", "CES003", "CES004"}},
        {"UGUALE a #15/06/24#", {"CES002", "CES003"}},
        {"MAGGIORE di #01/03/24#", {"CES002", "CES003"}},
        {"MAGGIORE o UGUALE a #01/03/24#", {"CES001", "CES002", "CES003"}},
        {"COMPRESO tra #01/01/23# e #01/03/24#", {"CES001", "CES004"}},
    };
    for (const Case& c : cases) {
        ApplyFilter(2, c.text);
        EXPECT_EQ(Codes(), c.codes) << c.text;
        EXPECT_EQ(Column(2).m_strFilter, c.text);
    }
    // Without the date filter the period holds again.
    ApplyFilter(2, "");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"CES001", "CES002", "CES003"}));
}

TEST_P(CespitiViewTest, AmountsWithADecimalCommaAndAnApostropheMatchAsTyped)
{
    Show();
    ApplyFilter(4, "MAGGIORE di #2.500,25#");
    EXPECT_EQ(Codes(), std::vector<wxString>{"CES002"});
    EXPECT_EQ(Column(4).m_strFilter, "Cespiti.Valore > 2500.250000000000");
    ApplyFilter(4, "");
    ApplyFilter(6, "UGUALE a #800,00#");
    EXPECT_EQ(Codes(), std::vector<wxString>{"CES001"});
    ApplyFilter(6, "");
    ApplyFilter(1, "O'Neil");
    EXPECT_EQ(Codes(), std::vector<wxString>{"CES003"});
    EXPECT_EQ(List().GetHeaderCtrl()->GetFilterText(1), "O'Neil");
    EXPECT_EQ(Column(1).m_strFilter, "Cespiti.Descrizione LIKE 'O''Neil%'");
    ApplyFilter(1, "");
    // Type-to-find selects the first match and filters nothing.
    List().GetHeaderCtrl()->SetFilterText(1, "O'Neil");
    HeaderEvent(wxEVT_HDN_FILTERCHANGE, 1);
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{trapano});
    EXPECT_EQ(List().GetItemCount(), 3);
}

TEST_P(CespitiViewTest, ANewAssetIsInsertedBeforeTheWizardAndGetsItsDefaultsAndSummary)
{
    frame->ServeViews();
    Show();
    long seen = 0;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_TRUE(s.IsWizard());
        // The asset is already a row of the table: its movements may be written meanwhile.
        seen = Count(L"SELECT COUNT(*) FROM Cespiti WHERE IDDitta = 1");
        auto* first = static_cast<CFirstCesp*>(s.GetPage(0));
        testenv::PumpEvents();
        static_cast<CComboBoxExExt*>(first->FindWindow(CFirstCesp::IDC_COMBOBOXEX_DESC))->SetValue("Compressore");
        static_cast<wxComboBox*>(first->FindWindow(CFirstCesp::IDC_COMBO_CATEGORIA))->SetValue("Macchine");
        static_cast<wxTextCtrl*>(first->FindWindow(CFirstCesp::IDC_EDIT_VALORE))->ChangeValue("1.200,00");
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_EQ(s.GetActivePage(), s.GetPage(1)) << hook.last();
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
    });
    const LRESULT id = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(seen, 5);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const std::wstring where = L" FROM Cespiti WHERE IDCespite = " + std::to_wstring(id);
    // Outside the period (today is not in 2024): the period's end, the 20 % rate, and for each
    // account the one the fewest assets use (contoB, once, in IDConto; contoB for IDContoRes).
    EXPECT_EQ(Count(L"SELECT COUNT(*)" + where +
                    L" AND DataUtil = '2024-12-31 00:00:00' AND DataAcq = '2024-12-31 00:00:00' AND QuotaAmm > 0.19 "
                    L"AND QuotaAmm < 0.21 AND IDConto = " +
                    std::to_wstring(contoB) + L" AND IDContoRes = " + std::to_wstring(contoB) +
                    L" AND IDContoMin IS NULL AND Descrizione = 'Compressore' AND Categoria = 'Macchine'"),
              1);
    // The summary by its formula: the initial cost written by the movements page, nothing
    // depreciated yet.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM AppCespiti WHERE IDCespite = " + std::to_wstring(id) +
                    L" AND Accantonato = 0 AND Residuo = 1200 AND MinPlus = 0"),
              1);
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{static_cast<long>(id)});
}

TEST_P(CespitiViewTest, ANewAssetOutsideThePeriodIsNoticedAndACancelLeavesNoRow)
{
    frame->ServeViews();
    const int year = wxDateTime::Today().GetYear();
    Show(year, year);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { s.EndModal(wxID_CANCEL); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(Ends(), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 5);

    // Today lies in the period: the new asset is dated today. Its date of use moved out of the
    // period: the notice after Finish, and the asset exists.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_EQ(s.GetTitle(), "Gestione Cespite");
        auto* first = static_cast<CFirstCesp*>(s.GetPage(0));
        const COleDateTime use(first->m_pSet->m_DataUtil);
        EXPECT_EQ(wxString::Format("%04d-%02d-%02d", use.GetYear(), use.GetMonth(), use.GetDay()),
                  wxDateTime::Today().FormatISODate());
        COleDateTime before;
        before.SetDate(year - 1, 6, 1);
        first->m_pSet->m_DataUtil = before;
        s.EndModal(ID_WIZFINISH);
    });
    const LRESULT hidden = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(hook.last(), "Attenzione il cespite appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
    EXPECT_EQ(view->GetDataRow(static_cast<long>(hidden)), -1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 6);
    // Stored by the day only.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti WHERE DataUtil = '" + std::to_wstring(year - 1) +
                    L"-06-01 00:00:00'"),
              1);

    // Inside the host's transaction a cancelled wizard leaves no row either.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { s.EndModal(wxID_CANCEL); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 6);
    EXPECT_EQ(Ends(), 1);
}

TEST_P(CespitiViewTest, OpenMovesFromAssetToAssetAndRecomputesEverySummaryItTouched)
{
    frame->ServeViews();
    Show();
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_TRUE(s.m_bNavigation);
        auto* first = static_cast<CFirstCesp*>(s.GetPage(0));
        testenv::PumpEvents();
        EXPECT_EQ(static_cast<wxTextCtrl*>(first->FindWindow(CFirstCesp::IDC_EDIT_CODICE))->GetValue(), "CES001");
        ASSERT_TRUE(s.SetActivePage(1)) << hook.last(); // the movements: the initial cost written
        testenv::PumpEvents();
        // The sheet's navigation: store this asset, load the next into the same record.
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 1, furgone), 1);
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 0, furgone), 1);
        EXPECT_EQ(static_cast<wxTextCtrl*>(first->FindWindow(CFirstCesp::IDC_EDIT_CODICE))->GetValue(), "CES002");
        ASSERT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, caldaia), caldaia) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Ends(), 0);
    // Both touched: the first's summary rewritten from its movements, the second's made.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM AppCespiti WHERE IDCespite = " + std::to_wstring(caldaia) +
                    L" AND Accantonato = 0 AND Residuo = 1000"),
              1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM AppCespiti WHERE IDCespite = " + std::to_wstring(furgone) +
                    L" AND Accantonato = 0 AND Residuo = 2500.5"),
              1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM MovCesp WHERE IDCespite = " + std::to_wstring(furgone)), 1);
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{caldaia});
    // Cancel: the view's transaction is rolled back and the frame told.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { s.EndModal(wxID_CANCEL); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, trapano), 0);
    EXPECT_EQ(Ends(), 1);
    // Two rows selected and no id given, or an id not listed: nothing opens.
    view->ReselectIds({caldaia, trapano});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), 0);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, vecchio), 0);
}

TEST_P(CespitiViewTest, DeleteAsksAndRemovesTheAssetsRowsFromTheThreeTables)
{
    Insert(L"MovCesp", L"IDMovCes", L"IDCespite, Anno, TipoMov, PercAmm, ValoreAmm",
           std::to_wstring(caldaia) + L", 2024, 0, 1, 1000");
    Show();
    view->ReselectIds({caldaia});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Si desidera eliminare il cespite selezionato? Attenzione l'operazione non potrà essere annullata!");
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 5);
    view->ReselectIds({caldaia, trapano});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare i cespiti selezionati? Attenzione l'operazione non potrà essere annullata!");
    const std::wstring ids = L" IN (" + std::to_wstring(caldaia) + L", " + std::to_wstring(trapano) + L")";
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti WHERE IDCespite" + ids), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM AppCespiti WHERE IDCespite" + ids), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM MovCesp"), 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 3);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{furgone});
    view->ReselectIds({});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
}

// Another workstation is saving a card of the asset, with a movement added, when the asset's
// delete begins here: the delete waits for that save (says so, and on Riprova goes on once it is
// committed) and then removes the new movement with the asset, leaving none of its rows behind.
TEST_P(CespitiViewTest, ADeleteWaitsForACardBeingSavedAndTakesItsNewMovementsToo)
{
    const std::wstring key = std::to_wstring(caldaia);
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // What the card's OK writes: its movement, the asset and its summary.
    for (const std::wstring& sql :
         {L"INSERT INTO MovCesp (IDCespite, Anno, TipoMov, PercAmm, ValoreAmm) VALUES (" + key + L", 2024, 0, 1, 1000)",
          L"UPDATE Cespiti SET Descrizione = 'Caldaia nuova' WHERE IDCespite = " + key,
          L"UPDATE AppCespiti SET Accantonato = 0, Residuo = 1000 WHERE IDCespite = " + key})
        ASSERT_EQ(other.Execute(sql.c_str()), S_OK);
    testenv::LockWaitForTest shortWait(300);
    db::CSession mine; // opened under the shorter wait
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    Show(2024, 2024, &mine);
    int busy = 0;
    testenv::WhenShown when;
    when.On(saveretry::BusyMessage(), [&] {
        ++busy;
        ASSERT_EQ(other.Commit(), S_OK);
    });
    view->ReselectIds({caldaia});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1) << hook.last();
    EXPECT_EQ(busy, 1);
    for (const wchar_t* table : {L"Cespiti", L"AppCespiti", L"MovCesp"})
        EXPECT_EQ(Count(std::wstring(L"SELECT COUNT(*) FROM ") + table + L" WHERE IDCespite = " + key), 0) << table;
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti"), 4);
    EXPECT_FALSE(mine.IsTransactionActive());
    if (other.IsTransactionActive())
        other.Abort();
}

// The card's record toolbar writes the asset it leaves: changed by another workstation since the
// card read it, the move asks first, as OK does. No keeps the card on that asset as typed,
// showing the other workstation's values in the fields the user left as read, and writes
// nothing; changed there again, the move asks again, and Yes writes the card over it and moves on.
TEST_P(CespitiViewTest, AMoveToAnotherAssetAsksBeforeWritingOverAnotherWorkstationsChanges)
{
    frame->ServeViews();
    Show();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const std::wstring key = L" WHERE IDCespite = " + std::to_wstring(caldaia);
    const wxString question = L"Il cespite è stato modificato in un'altra postazione dopo l'apertura della scheda. "
                              L"Salvare comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla "
                              L"scheda.";
    long long keptOnNo = -1;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        auto* first = static_cast<CFirstCesp*>(s.GetPage(0));
        testenv::PumpEvents();
        auto* codice = static_cast<wxTextCtrl*>(first->FindWindow(CFirstCesp::IDC_EDIT_CODICE));
        ASSERT_EQ(other.Execute((L"UPDATE Cespiti SET Descrizione = 'Caldaia altrove'" + key).c_str()), S_OK);
        codice->ChangeValue("CES101");
        hook.Answer(wxID_NO);
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 1, furgone), 1);
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 0, furgone), 0);
        EXPECT_EQ(first->m_pSet->m_IDCespite, caldaia);
        EXPECT_EQ(codice->GetValue(), "CES101");
        keptOnNo = Count(L"SELECT COUNT(*) FROM Cespiti" + key + L" AND Descrizione = 'Caldaia altrove' AND Codice = 'CES001'");
        ASSERT_EQ(other.Execute((L"UPDATE Cespiti SET Descrizione = 'Caldaia di nuovo'" + key).c_str()), S_OK);
        hook.Answer(wxID_YES);
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 1, furgone), 1);
        EXPECT_EQ(SendMessage(first, WM_SELVAL, 0, furgone), 1);
        EXPECT_EQ(first->m_pSet->m_IDCespite, furgone);
        ASSERT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, caldaia), caldaia) << hook.last();
    EXPECT_EQ(keptOnNo, 1);
    ASSERT_EQ(hook.messages().size(), 2u);
    for (const wxString& m : hook.messages())
        EXPECT_EQ(m, question);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Cespiti" + key + L" AND Codice = 'CES101' AND Descrizione = 'Caldaia altrove'"),
              1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A move refused with No shows the other workstation's change in the field the user left as read,
// so that the next move writes both instead of asking again.
TEST_P(CespitiViewTest, ARefusedMoveShowsTheOtherWorkstationsChange)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectRefusedMoveShowsTheirValues(hook, m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Count(sql); },
                                                {L"Cespiti", L"IDCespite", caldaia, L"Notes", CFirstCesp::IDC_EDIT_NOTES,
                                                 CFirstCesp::IDC_EDIT_CODICE, L"Codice", L"CES101", L"Il cespite"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// Another workstation saves while a card is open here, new or stored: nothing waits for the card,
// which then lands with its own key; Annulla leaves nothing.
TEST_P(CespitiViewTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    // The shared steps drive the card and answer the messages with a hook of their own: the
    // fixture's, which would close the card unseen, stands aside meanwhile.
    struct StandAside {
        testenv::MessageBoxHook& hook;
        explicit StandAside(testenv::MessageBoxHook& h) : hook(h) { hook.Unregister(); }
        ~StandAside() { hook.Register(); }
    } aside(hook);
    shvwtest::CardOnSharedFile c{L"Cespiti", L"IDCespite", caldaia,
                                 L"(IDDitta, Codice, Descrizione, Valore) VALUES (1, 'CES900', 'Altra postazione', 10)",
                                 CFirstCesp::IDC_EDIT_CODICE, L"Codice", 0, 0};
    c.newTakesTyped = false; // a new asset's page asks for its value too
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(m_dataSource, List(), [this](const std::wstring& sql) { return Count(sql); },
                                                c);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

SHVW_ENGINES(CespitiViewTest);

} // namespace
