// The employees list on both engines: what it shows, its filters with the day rules of the two
// date columns and the kinds by name, the type-ahead search, the card's transaction with the
// working time from the company's hours, the deletes refused while an employee is in use,
// dialling from the telephone icons and the map.
#include "DipendentiFixture.h"
#include "CardOnSharedFile.h"
#include "OpenedCardChanged.h"

#include "AvvisoDlg.h"
#include "PropSheetEx.h"
#include "TestEnv.h"
#include "data/DipendentiSet.h"
#include "map/CntItalyDlg.h"
#include "map/ItalyFigures.h"
#include "registers/FirstDip.h"

#include "db/DateText.h"
#include "db/Utf8.h"
#include "win/profile.h"

#include <wx/datectrl.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using dipendentitest::DipendentiTest;

TEST_P(DipendentiTest, ListsTheCompanysEmployeesWhateverTheirDates)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"D01", "D02", "D03", "X04"}));
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_DIPENDENTI, 0), 1);
    const std::vector<wxString> cells = {"D01",         "D'Angelo",   "Mario",   "Via Roma 1", "Lodi",
                                         "Elettricista", "DNGMRA80A01E648X", "0371 123456", "333 1234567",
                                         "Operaio",     " ",          "05/03/2020"};
    const int a = view->GetDataRow(d01);
    for (int c = 0; c < CDipendentiView::COL_COUNT; ++c)
        EXPECT_EQ(view->GetCellText(a, c), cells[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(view->GetCellText(view->GetDataRow(d02), CDipendentiView::COL_TIPO), "Impiegato");
    EXPECT_EQ(view->GetCellText(view->GetDataRow(d02), CDipendentiView::COL_DATALIC), "30/06/2024");
    EXPECT_EQ(view->GetCellText(view->GetDataRow(d03), CDipendentiView::COL_TIPO), "Agente");
    // Nulls and a row without kind show blank.
    const int x = view->GetDataRow(x04);
    for (int c = 1; c < CDipendentiView::COL_COUNT; ++c)
        EXPECT_EQ(view->GetCellText(x, c), " ") << c;
    // The telephone columns carry their icons, the first column the record's.
    EXPECT_EQ(view->GetSubItemImage(a, CDipendentiView::COL_TELEFONO), 0);
    EXPECT_EQ(view->GetSubItemImage(a, CDipendentiView::COL_CELLULARE), 1);
    EXPECT_EQ(view->GetSubItemImage(a, CDipendentiView::COL_COGNOME), -1);
    EXPECT_GE(view->GetItemImage(a), 0);
    // The statement's fixed parameters: the company and four times 1 January 1800.
    const listquery::Columns columns = view->QueryColumns(-1);
    ASSERT_EQ(columns.whereParams.size(), 5u);
    EXPECT_EQ(std::get<std::int64_t>(columns.whereParams[0]), 1);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(std::get<DBTIMESTAMP>(columns.whereParams[i]).year, 1800);
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_DIPENDENTI, 0), 2);
    SendMessage(&List(), WM_UPDATETITLE, 0, 0);
    EXPECT_TRUE(frame->GetTitle().StartsWith("Dipendenti - ")) << frame->GetTitle();
}

TEST_P(DipendentiTest, FiltersAreBoundAndCountTheirRows)
{
    Show();
    struct Case {
        int column;
        wxString text;
        std::vector<wxString> codes;
        wxString condition = {}; // kept in the layout; empty: not checked
    };
    const std::vector<wxString> all = {"D01", "D02", "D03", "X04"};
    const Case cases[] = {
        // Hiring dates: D02 was hired at 15:00; "greater than" a hiring date takes the day itself.
        {11, "UGUALE a #05/03/20#", {"D01"}, "UGUALE a #05/03/20#"},
        {11, "MAGGIORE di #05/03/24#", {"D02", "D03"}},
        {11, "MAGGIORE o UGUALE a #06/03/24#", {"D03"}},
        {11, "COMPRESO tra #05/03/20# e #05/03/24#", {"D01", "D02"}}, // both whole days
        // Leaving dates: D02 left at 15:00; "greater than" a leaving date starts after the day.
        {10, "MAGGIORE di #30/06/24#", {"D03"}},
        {10, "MINORE o UGUALE a #30/06/24#", {"D02"}},
        {10, "MINORE di #01/07/24#", {"D02"}},
        {10, "UGUALE a #01/07/24#", {"D03"}},
        {10, "COMPRESO tra #01/07/24# e #01/07/24#", {"D03"}},
        // Kinds by any part of their names.
        {9, "a", {"D01", "D02", "D03"}, "(Dipendenti.Tipo = 0 OR Dipendenti.Tipo = 1 OR Dipendenti.Tipo = 2)"},
        {9, "op", {"D01"}, "Dipendenti.Tipo = 1"},
        {9, "AGENTE", {"D03"}, "Dipendenti.Tipo = 2"},
        {9, "zzz", {}},
        // Texts as prefixes, "*" any text, apostrophes as typed.
        {1, "O'Neil", {"D03"}, "Dipendenti.Cognome LIKE 'O''Neil%'"},
        {1, "D'*o", {"D01"}},
        {0, "D*3", {"D03"}},
        {4, "lo", {"D01"}},
        {8, "(+39)", {"D03"}},
        {5, "x'; DELETE FROM Dipendenti; --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        ApplyFilter(c.column, c.text);
        EXPECT_EQ(Codes(), c.codes);
        const listquery::Query q = listquery::BuildQuery(view->QueryColumns(-1), layout, false, listquery::SortSlots{});
        EXPECT_EQ(view->Rows().Count(q), static_cast<long>(c.codes.size()));
        EXPECT_EQ(Column(c.column).m_strFilterText, c.text);
        EXPECT_TRUE(Column(c.column).m_bFilterActive);
        if (!c.condition.empty()) {
            EXPECT_EQ(Column(c.column).m_strFilter, c.condition);
        }
        EXPECT_EQ(Selected().size(), c.codes.empty() ? 0u : 1u);
        List().GetHeaderCtrl()->ClearAllFilters();
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, c.column);
    }
    {
        // A day that does not exist is told and applies nothing.
        testenv::MessageBoxHook hook;
        ApplyFilter(11, "UGUALE a #31/02/24#");
        EXPECT_EQ(hook.last(), "La data 31/02/24 del filtro non è valida: i filtri non sono stati applicati.");
        EXPECT_EQ(Codes(), all);
        EXPECT_FALSE(Column(11).m_bFilterActive);
        List().GetHeaderCtrl()->ClearAllFilters();
    }
    // Two filters together keep the five fixed parameters before their own.
    ApplyFilter(11, "MAGGIORE di #01/01/21#");
    ApplyFilter(1, "R");
    EXPECT_EQ(Codes(), std::vector<wxString>{"D02"});
    EXPECT_EQ(view->QueryColumns(-1).whereParams.size(), 5u);
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    EXPECT_EQ(Codes(), all);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Dipendenti"), 5);
}

TEST_P(DipendentiTest, TypeAheadSelectsWithoutFiltering)
{
    Show();
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 0); // by code, descending
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 0); // ascending
    struct Case {
        int column;
        wxString text;
        long expected; // 0: the selection stays
    };
    const Case cases[] = {
        {0, "D0", d01},
        {1, "ross", d02},
        {11, "MAGGIORE di #05/03/24#", d02}, // from the start of the day: 15:00 is later
        {10, "MAGGIORE o UGUALE a #01/07/24#", d03},
        {9, "agente", d03},
        {1, "O'N", 0},                        // the apostrophe dropped: "ON" begins no surname
        {0, "QQ", 0},
    };
    long last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        TypeFilter(c.column, c.text);
        const long expected = c.expected ? c.expected : last;
        EXPECT_EQ(Selected(), std::vector<long>{expected});
        EXPECT_EQ(List().GetItemCount(), 4);
        last = expected;
    }
}

class DipendentiCardTest : public DipendentiTest {
protected:
    // Drives the next card: the pages' record changed by `edit`, then ended with `code`.
    void Drive(testenv::MessageBoxHook& hook, int code, std::function<void(ANAGRAFICHE::CDipendentiSet&)> edit = {})
    {
        testenv::DriveNextModal<CPropSheetEx>(hook, [code, edit](CPropSheetEx& sheet) {
            auto* first = dynamic_cast<CFirstDip*>(sheet.GetPage(0));
            if (edit && first && first->m_pSet)
                edit(*first->m_pSet);
            sheet.EndModal(code);
        });
    }
    int Ends() { return Count(WM_ENDTRANSACTION, 0, 0); }
    std::string DateOf(const std::wstring& sql)
    {
        std::unique_ptr<db::Statement> st;
        DBTIMESTAMP stamp{};
        if (FAILED(m_session.GetConnection()->Prepare(db::ToUtf8(sql), st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK || st->IsNull(0) || !st->GetDate(0, stamp))
            return "null";
        char text[20];
        db::FormatDateText(stamp, text);
        return std::string(text, 19);
    }
    double RealOf(const std::wstring& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(m_session.GetConnection()->Prepare(db::ToUtf8(sql), st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK || st->IsNull(0))
            return -1;
        return st->GetDouble(0);
    }
    static auto Fill(const wchar_t* code)
    {
        return [code](ANAGRAFICHE::CDipendentiSet& r) {
            wcscpy(r.m_Codice, code);
            r.m_CodiceStatus = DBSTATUS_S_OK;
            wcscpy(r.m_Cognome, L"Verdi");
            r.m_CognomeStatus = DBSTATUS_S_OK;
            r.m_DataAss = COleDateTime(2024, 3, 5, 14, 30, 0).m_dt;
            r.m_DataAssStatus = DBSTATUS_S_OK;
            r.m_DataLic = COleDateTime(2024, 9, 1, 9, 0, 0).m_dt;
            r.m_DataLicStatus = DBSTATUS_S_OK;
        };
    }
};

TEST_P(DipendentiCardTest, ANewEmployeeIsInsertedAtFinishWithTheCompanysWorkingDay)
{
    // The company works 07:30 to 17:00 with an hour's pause.
    Insert(L"Ditte", L"IDDitta", L"RagSoc, OraInizioLavoro, OraFineLavoro, OraInizioPausa, OraFinePausa",
           L"'Ditta', '1899-12-30 07:30:00', '1899-12-30 17:00:00', '1899-12-30 12:00:00', '1899-12-30 13:00:00'");
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    // What the wizard starts from: the company, a clerk, the company's day less the pause.
    std::optional<double> proposed;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&proposed](CPropSheetEx& sheet) {
        auto* first = dynamic_cast<CFirstDip*>(sheet.GetPage(0));
        if (first && first->m_pSet) {
            proposed = first->m_pSet->m_OreLav;
            EXPECT_EQ(first->m_pSet->m_TipoStatus, DBSTATUS_S_OK);
            EXPECT_EQ(first->m_pSet->m_Tipo, 0);
            EXPECT_EQ(first->m_pSet->m_CodiceStatus, DBSTATUS_S_ISNULL);
            EXPECT_EQ(first->m_pSet->m_IDDitta, 1);
        }
        sheet.EndModal(wxID_CANCEL);
    });
    // Cancel: nothing stored, the frame hears the end of the view's transaction.
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    ASSERT_TRUE(proposed.has_value());
    EXPECT_NEAR(*proposed, 8.5 / 24, 1e-9);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Dipendenti"), 5);

    Drive(hook, ID_WIZFINISH, Fill(L"N01"));
    const LRESULT id = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const std::wstring key = std::to_wstring(id);
    EXPECT_EQ(DateOf(L"SELECT DataAss FROM Dipendenti WHERE IDDipendente = " + key), "2024-03-05 00:00:00");
    EXPECT_EQ(DateOf(L"SELECT DataLic FROM Dipendenti WHERE IDDipendente = " + key), "2024-09-01 00:00:00");
    EXPECT_NEAR(RealOf(L"SELECT OreLav FROM Dipendenti WHERE IDDipendente = " + key), 8.5 / 24, 1e-9);
    EXPECT_EQ(Scalar((L"SELECT Tipo FROM Dipendenti WHERE IDDitta = 1 AND IDDipendente = " + key).c_str()), 0);
    EXPECT_EQ(Selected(), std::vector<long>{static_cast<long>(id)});
    EXPECT_EQ(Ends(), 1);

    // Outside the filters: stored all the same, the notice, nothing selected.
    ApplyFilter(0, "D");
    Drive(hook, ID_WIZFINISH, Fill(L"N02"));
    EXPECT_GT(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Attenzione il dipendente appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
    EXPECT_TRUE(Selected().empty());

    // A company without hours gives 8 hours.
    ASSERT_EQ(m_session.Execute(L"UPDATE Ditte SET OraInizioLavoro = NULL"), S_OK);
    Drive(hook, ID_WIZFINISH, Fill(L"N03"));
    const LRESULT third = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    ASSERT_GT(third, 0);
    EXPECT_NEAR(RealOf(L"SELECT OreLav FROM Dipendenti WHERE IDDipendente = " + std::to_wstring(third)), 1.0 / 3, 1e-9);

    // Inside the host's transaction the view neither commits nor aborts it.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Drive(hook, ID_WIZFINISH, Fill(L"N04"));
    EXPECT_GT(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Dipendenti WHERE Codice = 'N04'"), 0);
}

TEST_P(DipendentiCardTest, EditingStoresTheCardAndCancelEndsTheTransaction)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    // Typed as the user does: the hiring date keeps its 15:00 until the view cuts it.
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& sheet) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(CFirstDip::IDC_EDIT_COGNOME, &sheet)))
            edit->ChangeValue("Bianchi");
        if (auto* date = dynamic_cast<wxDatePickerCtrl*>(
                wxWindow::FindWindowById(CFirstDip::IDC_DATETIMEPICKER_DATAASS, &sheet)))
            date->SetValue(wxDateTime(4, wxDateTime::Jan, 2021));
        sheet.EndModal(wxID_OK);
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, d02), d02);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const std::wstring key = std::to_wstring(d02);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Dipendenti WHERE Cognome = 'Bianchi' AND IDDipendente = " + key).c_str()), 1);
    EXPECT_EQ(DateOf(L"SELECT DataAss FROM Dipendenti WHERE IDDipendente = " + key), "2021-01-04 00:00:00");
    EXPECT_EQ(Selected(), std::vector<long>{d02});
    EXPECT_EQ(Ends(), 0);
    // Cancel ends the transaction and keeps the record.
    Drive(hook, wxID_CANCEL, [](ANAGRAFICHE::CDipendentiSet& r) { wcscpy(r.m_Cognome, L"Neri"); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, d02), 0);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Dipendenti WHERE Cognome = 'Neri'"), 0);
    // Two rows selected open nothing; a double click opens the row's employee.
    view->ReselectIds({d01, d02});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), 0);
}

// D01's stored fiscal code has a wrong check character: OK asks about it in the fiscal-code notice
// (a dialog of its own, not a message box), as it does for a typed one. No keeps the card open as
// typed with nothing written; Yes stores it. A valid code is not asked about.
TEST_P(DipendentiCardTest, AStoredFiscalCodeWithAWrongCheckCharacterIsAskedAboutAtOK)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    const wxString notice = L"\nCodice Fiscale non valido!\nRitenete comunque che il valore da voi immesso sia giusto?";
    const std::wstring key = std::to_wstring(d01);
    std::vector<wxString> asked;
    std::vector<int> answers;
    bool keptAfterNo = false;
    long long writtenAfterNo = -1;
    const auto others = [&](wxDialog* dialog) -> int {
        auto* question = dynamic_cast<CAvvisoDlg*>(dialog);
        if (!question)
            return wxID_CANCEL;
        asked.push_back(question->m_strMessage);
        const int answer = answers.empty() ? wxID_NO : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    };
    answers = {wxID_NO, wxID_YES};
    testenv::DriveNextModal<CPropSheetEx>(
        hook,
        [&](CPropSheetEx& sheet) {
            static_cast<wxTextCtrl*>(wxWindow::FindWindowById(CFirstDip::IDC_EDIT_NOME, &sheet))->ChangeValue("Marco");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
            testenv::PumpEvents();
            keptAfterNo = sheet.IsModal();
            writtenAfterNo = Scalar(L"SELECT COUNT(*) FROM Dipendenti WHERE Nome = 'Marco'");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        },
        others);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, d01), d01);
    EXPECT_TRUE(keptAfterNo);
    EXPECT_EQ(writtenAfterNo, 0);
    EXPECT_EQ(asked, (std::vector<wxString>{notice, notice}));
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Dipendenti WHERE Nome = 'Marco' AND CodFisc = 'DNGMRA80A01E648X' AND "
                      L"IDDipendente = " + key)
                         .c_str()),
              1);

    // Its right check character: nothing asked.
    ASSERT_EQ(m_session.Execute((L"UPDATE Dipendenti SET CodFisc = 'DNGMRA80A01E648N' WHERE IDDipendente = " + key).c_str()),
              S_OK);
    asked.clear();
    testenv::DriveNextModal<CPropSheetEx>(
        hook, [](CPropSheetEx& sheet) { EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK)); }, others);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, d01), d01);
    EXPECT_TRUE(asked.empty());
}

// Another workstation changes the employee while the card is open: asked at OK, nothing lost.
TEST_P(DipendentiCardTest, ACardSavedOverAnotherWorkstationsChangesAsksAndKeepsTheTypedCard)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectOpenedCardAskedWhenChanged(m_dataSource, List(),
                                               [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                               {L"Dipendenti", L"IDDipendente", d02, L"Cognome", L"'Rossi'", CFirstDip::IDC_EDIT_NOME, L"Nome", L"Giuseppe",
                                                 L"Il dipendente"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// Another workstation saves while a card is open here, new or stored: nothing waits for the card,
// which then lands with its own key; Annulla leaves nothing.
TEST_P(DipendentiCardTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                                {L"Dipendenti", L"IDDipendente", d02, L"(IDDitta, Cognome) VALUES (1, 'Altra postazione')", CFirstDip::IDC_EDIT_NOME, L"Nome", 0, -1});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(DipendentiTest, AnEmployeeInUseIsNotDeleted)
{
    const std::wstring b = std::to_wstring(d02);
    const auto conto = [this](const wchar_t* codice, int associa) {
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                      std::wstring(L"1, 0, '") + codice + L"', 'Conto', " + std::to_wstring((associa << 16) | 1) + L", 0");
    };
    const long dipendenti = conto(L"70", 4);
    const long clienti = conto(L"10", 1);
    // A customer's journal line with the same key is another record.
    Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", b + L", " + std::to_wstring(clienti));
    Show();
    testenv::MessageBoxHook hook;
    struct Use {
        const char* what;
        std::wstring table, key, columns, values;
        wxString message;
    };
    const Use uses[] = {
        {"prima nota", L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", b + L", " + std::to_wstring(dipendenti),
         "Trovato il dipendente [D02] Rossi Anna nella prima nota, eliminare tutte le registrazioni del dipendente e "
         "riprovare!"},
        {"piani", L"SottoPiani", L"IDSottoPiano", L"IDDipendente, Ore", b + L", 0.5",
         "Trovato il dipendente [D02] Rossi Anna nei rapporti di lavoro, eliminare tutte le attività del dipendente e "
         "riprovare!"},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        const long row = Insert(use.table, use.key, use.columns, use.values);
        view->ReselectIds({d01, d02});
        EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
        EXPECT_EQ(hook.last(), use.message);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Dipendenti WHERE IDDitta = 1"), 4);
        ASSERT_EQ(m_session.Execute((L"DELETE FROM " + use.table + L" WHERE " + use.key + L" = " + std::to_wstring(row)).c_str()),
                  S_OK);
    }
    // No: nothing happens. Yes: only the employees' rows go.
    view->ReselectIds({d02});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Si desidera eliminare il dipendente selezionato? Attenzione l'operazione non potrà essere annullata!");
    view->ReselectIds({d01, d02});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare i dipendenti selezionati? Attenzione l'operazione non potrà essere annullata!");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"D03", "X04"}));
    EXPECT_EQ(Selected(), std::vector<long>{x04}); // the row where the last deleted one was
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(DipendentiTest, AClickOnATelephoneIconAsksToDialAndTheMapCountsEmployees)
{
    for (int i = 0; i < CDipendentiView::COL_COUNT; ++i)
        Column(i).m_nWidth = 70;
    Show();
    testenv::MessageBoxHook hook;
    const auto click = [&](long id, int col, int dx) {
        wxRect bounds;
        ASSERT_TRUE(List().GetItemRect(view->GetDataRow(id), bounds, LVIR_BOUNDS));
        wxMouseEvent e(wxEVT_LEFT_UP);
        e.SetPosition(wxPoint(List().GetColumnRect(col).x + dx, bounds.y + bounds.height / 2));
        e.SetEventObject(&List());
        List().GetEventHandler()->ProcessEvent(e);
        testenv::PumpEvents();
    };
    hook.Answer(wxID_NO);
    click(d01, CDipendentiView::COL_TELEFONO, 8); // the icon
    hook.Answer(wxID_NO);
    click(d03, CDipendentiView::COL_CELLULARE, 8);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{"Chiamare il numero 0371 123456?", "Chiamare il numero (+39) 347-000?"}));
    click(d01, CDipendentiView::COL_TELEFONO, 50); // the text beside the icon
    click(d01, CDipendentiView::COL_COGNOME, 8);   // another column
    click(x04, CDipendentiView::COL_TELEFONO, 8);  // an empty cell
    EXPECT_EQ(hook.messages().size(), 2u);

    // The dialled name: surname and name, the surname alone, none without a surname.
    auto set = std::make_unique<ANAGRAFICHE::CDipendentiSet>();
    wcscpy(set->m_Cognome, L"Rossi");
    set->m_CognomeStatus = DBSTATUS_S_OK;
    wcscpy(set->m_Nome, L"Anna");
    set->m_NomeStatus = DBSTATUS_S_OK;
    EXPECT_EQ(CDipendentiView::CallName(*set), "Rossi Anna");
    set->m_NomeStatus = DBSTATUS_S_ISNULL;
    EXPECT_EQ(CDipendentiView::CallName(*set), "Rossi");
    set->m_CognomeStatus = DBSTATUS_S_ISNULL;
    set->m_NomeStatus = DBSTATUS_S_OK;
    EXPECT_EQ(CDipendentiView::CallName(*set), "");

    // Command 1129 and the frame's message open the map of the employees.
    testenv::TempDir program("program");
    SetAppProfile(std::make_unique<CProfile>());
    GetAppProfile().WriteProfileString("Settings", "Directory", program.path().string() + "/");
    ASSERT_TRUE(wxImage(40, 20).SaveFile((program.path() / "Italia.jpg").string(), wxBITMAP_TYPE_JPEG));
    std::vector<int> kinds;
    hook.onDialog = [&kinds](wxDialog* dialog) {
        if (auto* map = dynamic_cast<CCntItalyDlg*>(dialog))
            kinds.push_back(map->m_nKind);
        return static_cast<int>(wxID_CANCEL);
    };
    wxCommandEvent command(wxEVT_MENU, CDipendentiView::ID_ITALY);
    view->ProcessEvent(command);
    EXPECT_EQ(SendMessage(&List(), WM_MAINITALY, 0, 0), 1);
    EXPECT_EQ(kinds, (std::vector<int>{italymap::KIND_DIPENDENTI, italymap::KIND_DIPENDENTI}));
}

SHVW_ENGINES(DipendentiTest);
SHVW_ENGINES(DipendentiCardTest);

} // namespace
