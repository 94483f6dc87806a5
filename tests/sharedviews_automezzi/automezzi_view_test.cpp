// The vehicles list on both engines: what it shows, its filters with the day rules of the date
// columns, the type-ahead search, the card's transaction with the deadlines recomputed, the
// deletes refused while a vehicle is in use, and the deadlines already past at start-up.
#include "AutomezziFixture.h"
#include "CardOnSharedFile.h"
#include "HeldElsewhere.h"
#include "OpenedCardChanged.h"
#include "OtherWorkstation.h"
#include "WhenShown.h"

#include "PropSheetEx.h"
#include "SaveRetry.h"

#include <wx/textctrl.h>
#include "registers/FirstAuto.h"

#include "db/DateText.h"
#include "db/LockWait.h"
#include "db/Utf8.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using automezzitest::AutomezziTest;

TEST_P(AutomezziTest, ListsTheCompanysVehiclesWithTheirSummaryRow)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"AB1", "AB2", "CX3", "DZ4"}));
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_AUTOMEZZI, 0), 1);
    const int a = view->GetDataRow(ab1);
    const std::vector<wxString> cells = {"AB1",        "D'Angelo furgone", "AA111AA",    "05/03/2024",
                                         "05/03/2024", "05/03/2030",       "31/03/2030", "KM. 12.000",
                                         "01/01/2030", "KM. 118.000",      "Automobile"};
    for (int c = 0; c < CAutomezziView::COL_COUNT; ++c)
        EXPECT_EQ(view->GetCellText(a, c), cells[static_cast<size_t>(c)]) << c;
    // Nulls show blank; the kinds by name.
    const int d = view->GetDataRow(dz4);
    for (int c : {2, 5, 6, 7, 8, 9})
        EXPECT_EQ(view->GetCellText(d, c), " ") << c;
    EXPECT_EQ(view->GetCellText(d, 10), "Altro senza motore");
    EXPECT_EQ(view->GetCellText(view->GetDataRow(ab2), 10), "Autocarro");
    // The statement's fixed parameters: the company and ten times 1 January 1800.
    const listquery::Columns columns = view->QueryColumns(-1);
    ASSERT_EQ(columns.whereParams.size(), 11u);
    EXPECT_EQ(std::get<std::int64_t>(columns.whereParams[0]), 1);
    for (size_t i = 1; i < 11; ++i)
        EXPECT_EQ(std::get<DBTIMESTAMP>(columns.whereParams[i]).year, 1800);
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_AUTOMEZZI, 0), 2);
    SendMessage(&List(), WM_UPDATETITLE, 0, 0);
    EXPECT_TRUE(frame->GetTitle().StartsWith("Macchine - ")) << frame->GetTitle();
}

TEST_P(AutomezziTest, FiltersAreBoundAndCountTheirRows)
{
    Show();
    struct Case {
        int column;
        wxString text;
        std::vector<wxString> codes;
        wxString condition = {}; // kept in the layout; empty: not checked
    };
    const std::vector<wxString> all = {"AB1", "AB2", "CX3", "DZ4"};
    const Case cases[] = {
        // Dates: stored at midnight; DZ4 was registered at 15:00 on 5 March.
        {3, "UGUALE a #05/03/24#", {"AB1"}, "UGUALE a #05/03/24#"},
        {3, "MINORE di #06/03/24#", {"AB1"}},
        {4, "MINORE o UGUALE a #05/03/24#", {"AB1", "DZ4"}},   // the whole day
        {4, "MAGGIORE di #04/03/24#", {"AB1", "DZ4"}},
        {4, "MAGGIORE di #05/03/24#", {}},                    // from the next day
        {3, "MAGGIORE o UGUALE a #31/03/24#", {"CX3", "DZ4"}},
        {3, "COMPRESO tra #06/03/24# e #31/03/24#", {"AB2", "CX3"}}, // both whole days
        {5, "MINORE di #01/01/31#", {"AB1"}},                 // nulls are never matched
        {5, "MAGGIORE di #01/01/31#", {"AB2"}},
        // Kinds by any part of their names.
        {10, "auto", {"AB1", "AB2"}, "(Automezzi.Tipo = 0 OR Automezzi.Tipo = 3)"},
        {10, "rimorchio", {"CX3"}, "Automezzi.Tipo = 7"},
        {10, "MOTORE", {"DZ4"}, "(Automezzi.Tipo = 8 OR Automezzi.Tipo = 9)"},
        {10, "o", all},
        {10, "zzz", {}},                                       // names no kind
        // Kilometres and texts.
        {9, "MAGGIORE di #100.000#", {"AB1"}, "AutoGiac.TotKm > 100000.000000000000"},
        {7, "COMPRESO tra #10.000# e #20.000#", {"AB1"}},
        {9, "MAGGIORE di #abc#", all},
        {0, "AB*1", {"AB1"}, "Automezzi.Codice LIKE 'AB%1%'"},
        {0, "*X", {"CX3"}},
        {1, "D'A", {"AB1"}, "Automezzi.Nome LIKE 'D''A%'"},
        {1, "x'; DELETE FROM Automezzi; --", {}},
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
        // The first row is selected; none when the list is empty.
        EXPECT_EQ(Selected().size(), c.codes.empty() ? 0u : 1u);
        List().GetHeaderCtrl()->ClearAllFilters();
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, c.column);
    }
    {
        // A day that does not exist is told and applies nothing.
        testenv::MessageBoxHook hook;
        ApplyFilter(3, "UGUALE a #31/02/24#");
        EXPECT_EQ(hook.last(), "La data 31/02/24 del filtro non è valida: i filtri non sono stati applicati.");
        EXPECT_EQ(Codes(), all);
        EXPECT_FALSE(Column(3).m_bFilterActive);
        List().GetHeaderCtrl()->ClearAllFilters();
    }
    // Two filters together keep eleven date parameters before their own.
    ApplyFilter(3, "MAGGIORE di #01/03/24#");
    ApplyFilter(0, "AB");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"AB1", "AB2"}));
    EXPECT_EQ(view->QueryColumns(-1).whereParams.size(), 11u);
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    EXPECT_EQ(Codes(), all);
    EXPECT_EQ(Column(0).m_strFilterText, "AB");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi"), 6);
}

TEST_P(AutomezziTest, TypeAheadSelectsWithoutFiltering)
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
        {0, "AB", ab1},
        {1, "D'a", ab2},                      // the apostrophe dropped: "Da"
        {4, "MAGGIORE di #05/03/24#", dz4},    // from the start of the day: 15:00 is later
        {4, "MINORE o UGUALE a #05/03/24#", ab1},
        {10, "rimorchio", cx3},
        {9, "MINORE di #90.000#", ab2},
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

class AutomezziCardTest : public AutomezziTest {
protected:
    // Drives the next card: the pages' record changed by `edit`, then ended with `code`.
    void Drive(testenv::MessageBoxHook& hook, int code, std::function<void(ANAGRAFICHE::CAutomezziSet&)> edit = {})
    {
        testenv::DriveNextModal<CPropSheetEx>(hook, [code, edit](CPropSheetEx& sheet) {
            auto* first = dynamic_cast<CFirstAuto*>(sheet.GetPage(0));
            if (edit && first && first->m_pSet)
                edit(*first->m_pSet);
            sheet.EndModal(code);
        });
    }
    // Drives the next card as the user does: a text typed into a field of the first page, OK.
    void TypeAndConfirm(testenv::MessageBoxHook& hook, int field, const wxString& text)
    {
        testenv::DriveNextModal<CPropSheetEx>(hook, [field, text](CPropSheetEx& sheet) {
            if (auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(field, &sheet)))
                edit->ChangeValue(text);
            sheet.EndModal(wxID_OK);
        });
    }
    int Ends() { return Count(WM_ENDTRANSACTION, 0, 0); }
    int Updates() { return Count(WM_UPDATESCADENZE, 0, 1); }
    std::string DateOf(const wchar_t* sql)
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
    static void SetDate(DATE& date, DBSTATUS& status, const COleDateTime& value)
    {
        date = value.m_dt;
        status = DBSTATUS_S_OK;
    }
};

TEST_P(AutomezziCardTest, ANewVehicleStoresItsDeadlinesInOneTransaction)
{
    frame->ServeViews();
    frame->RecordMessages(WM_UPDATESCADENZE);
    Show();
    testenv::MessageBoxHook hook;
    const auto fill = [](const wchar_t* code) {
        return [code](ANAGRAFICHE::CAutomezziSet& r) {
            wcscpy(r.m_Codice, code);
            r.m_CodiceStatus = DBSTATUS_S_OK;
            wcscpy(r.m_Nome, L"Nuovo furgone");
            r.m_NomeStatus = DBSTATUS_S_OK;
            r.m_Tipo = 1;
            r.m_TipoStatus = DBSTATUS_S_OK;
            SetDate(r.m_DataAcq, r.m_DataAcqStatus, COleDateTime(2024, 3, 5, 14, 30, 0));
            SetDate(r.m_DataBollo, r.m_DataBolloStatus, COleDateTime(2024, 1, 10, 9, 0, 0));
            r.m_MesiBollo = 12;
            r.m_MesiBolloStatus = DBSTATUS_S_OK;
        };
    };
    view->m_now = [] { return COleDateTime(2024, 6, 1, 12, 0, 0); };

    // Cancel: nothing stored, the frame hears the end of the view's transaction.
    Drive(hook, wxID_CANCEL, fill(L"NEW0"));
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'NEW0'"), 0);

    Drive(hook, ID_WIZFINISH, fill(L"NEW1"));
    const LRESULT id = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const std::wstring key = std::to_wstring(id);
    EXPECT_EQ(DateOf((L"SELECT DataAcq FROM Automezzi WHERE IDAutomezzo = " + key).c_str()), "2024-03-05 00:00:00");
    EXPECT_EQ(DateOf((L"SELECT DataBollo FROM AutoGiac WHERE IDAutomezzo = " + key).c_str()).substr(0, 10), "2025-01-10");
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Scadenze WHERE Tipo = 5 AND IDHelper = " + key).c_str()), 1);
    EXPECT_EQ(Selected(), std::vector<long>{static_cast<long>(id)});
    EXPECT_EQ(Updates(), 1);
    EXPECT_EQ(Ends(), 1);

    // Outside the filters: stored all the same, the notice, nothing selected, the frame told.
    ApplyFilter(0, "AB");
    Drive(hook, ID_WIZFINISH, fill(L"NEW2"));
    EXPECT_GT(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Attenzione l'automezzo appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Updates(), 2);

    // Inside the host's transaction the view neither commits nor aborts it.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Drive(hook, ID_WIZFINISH, fill(L"NEW3"));
    EXPECT_GT(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'NEW3'"), 0);
}

// A summary row the database refuses: the vehicle is not stored either, since it could be
// neither listed, opened nor deleted without it.
TEST_P(AutomezziCardTest, ASummaryRowRefusedStoresNothing)
{
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(m_session.Execute(L"CREATE FUNCTION refuse_giac() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                    L"'riepilogo rifiutato'; END $$ LANGUAGE plpgsql"),
                  S_OK);
        ASSERT_EQ(m_session.Execute(L"CREATE TRIGGER AutoGiac_Refuse BEFORE INSERT OR UPDATE ON AutoGiac FOR EACH ROW "
                                    L"EXECUTE FUNCTION refuse_giac()"),
                  S_OK);
    } else {
        ASSERT_EQ(m_session.Execute(L"CREATE TRIGGER AutoGiac_Refuse BEFORE INSERT ON AutoGiac BEGIN SELECT "
                                    L"RAISE(ABORT, 'riepilogo rifiutato'); END"),
                  S_OK);
        ASSERT_EQ(m_session.Execute(L"CREATE TRIGGER AutoGiac_RefuseUpdate BEFORE UPDATE ON AutoGiac BEGIN SELECT "
                                    L"RAISE(ABORT, 'riepilogo rifiutato'); END"),
                  S_OK);
    }
    frame->ServeViews();
    frame->RecordMessages(WM_UPDATESCADENZE);
    Show();
    testenv::MessageBoxHook hook;
    Drive(hook, ID_WIZFINISH, [](ANAGRAFICHE::CAutomezziSet& r) {
        wcscpy(r.m_Codice, L"NEWX");
        r.m_CodiceStatus = DBSTATUS_S_OK;
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'NEWX'"), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(Updates(), 0);
    EXPECT_FALSE(hook.last().empty());
    // An edit whose summary row is refused keeps the vehicle as it was.
    TypeAndConfirm(hook, CFirstAuto::IDC_EDIT_NOME, "Cambiato");
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, ab1), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE Nome = 'Cambiato'"), 0);
    EXPECT_EQ(Ends(), 2);
}

// Another workstation changes the vehicle while the card is open: asked at OK, nothing lost.
TEST_P(AutomezziCardTest, ACardSavedOverAnotherWorkstationsChangesAsksAndKeepsTheTypedCard)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectOpenedCardAskedWhenChanged(m_dataSource, List(),
                                               [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                               {L"Automezzi", L"IDAutomezzo", ab1, L"Targa", L"'AA111AA'", CFirstAuto::IDC_EDIT_NOME, L"Nome",
                                                 L"Furgone nuovo", L"L'automezzo"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// Another workstation saves while a card is open here, new or stored: nothing waits for the card,
// which then lands with its own key; Annulla leaves nothing.
TEST_P(AutomezziCardTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                                {L"Automezzi", L"IDAutomezzo", ab1, L"(IDDitta, Nome, Targa) VALUES (1, 'Altra postazione', 'ZZ999ZZ')", CFirstAuto::IDC_EDIT_NOME, L"Nome", 0, -1});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(AutomezziCardTest, EditingRecomputesTheDeadlines)
{
    // The insurance term the card keeps, its start at an hour of the day.
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET DataAss = '2024-02-20 16:00:00', MesiAss = 6 WHERE IDAutomezzo = " +
                                 std::to_wstring(ab1))
                                    .c_str()),
              S_OK);
    frame->ServeViews();
    frame->RecordMessages(WM_UPDATESCADENZE);
    Show();
    view->m_now = [] { return COleDateTime(2024, 6, 1, 12, 0, 0); };
    testenv::MessageBoxHook hook;
    ApplyFilter(0, "AB");
    // The code typed leaves the filter: stored, recomputed, not selected.
    TypeAndConfirm(hook, CFirstAuto::IDC_EDIT_CODICE, "ZZ1");
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, ab1), ab1);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'ZZ1' AND IDAutomezzo = " + std::to_wstring(ab1)).c_str()), 1);
    EXPECT_EQ(Codes(), std::vector<wxString>{"AB2"});
    EXPECT_TRUE(Selected().empty());
    const std::wstring key = std::to_wstring(ab1);
    EXPECT_EQ(DateOf((L"SELECT DataAss FROM Automezzi WHERE IDAutomezzo = " + key).c_str()), "2024-02-20 00:00:00");
    EXPECT_EQ(DateOf((L"SELECT DataAss FROM AutoGiac WHERE IDAutomezzo = " + key).c_str()).substr(0, 10), "2024-08-20");
    EXPECT_EQ(Updates(), 1);
    // Cancel ends the transaction; an id not listed, or two rows selected, opens nothing.
    Drive(hook, wxID_CANCEL);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, ab2), 0);
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, ab1), 0);
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    view->ReselectIds({ab1, ab2});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), 0);
    EXPECT_EQ(Updates(), 1);
}

TEST_P(AutomezziTest, AVehicleInUseIsNotDeleted)
{
    const std::wstring b = std::to_wstring(ab2);
    const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Descrizione, Tipo", L"1, 'Carico', 1");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", std::to_wstring(causale) + L", 0, 3");
    const long conto = Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                              std::to_wstring(1) + L", 0, '60', 'Automezzi', " + std::to_wstring((5 << 16) | 1) + L", 0");
    const long clienti = Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                                std::to_wstring(1) + L", 0, '10', 'Clienti', " + std::to_wstring((1 << 16) | 1) + L", 0");
    struct Use {
        const char* what;
        std::wstring table, key, columns, values;
        wxString message;
    };
    const Use uses[] = {
        {"prima nota", L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", b + L", " + std::to_wstring(conto),
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nella prima nota, eliminare tutte le registrazioni "
         "dell'automezzo e riprovare!"},
        {"operazioni", L"AutoOpe", L"IDAutoOpe", L"IDAutomezzo, IDOperazione", b + L", 1",
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nelle operazioni, eliminare tutte le registrazioni "
         "dell'automezzo e riprovare!"},
        {"rifornimenti", L"SottoFatture", L"IDSottoFattura", L"IDAutomezzo, IDFattura", b + L", 1",
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nei rifornimenti carburante, eliminare tutte le "
         "registrazioni dell'automezzo e riprovare!"},
        {"movimenti", L"Bolle", L"IDBolla", L"IDDitta, IDCausale, IDA, Data",
         L"1, " + std::to_wstring(causale) + L", " + b + L", '2024-05-05 00:00:00'",
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nei movimenti, eliminare tutte le attività dell'automezzo e "
         "riprovare!"},
        {"piani", L"SottoPiani", L"IDSottoPiano", L"IDAutomezzo, Ore", b + L", 1",
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nei rapporti di lavoro, eliminare tutte le attività "
         "dell'automezzo e riprovare!"},
        {"scadenze", L"Scadenze", L"IDScadenza", L"IDDitta, IDHelper, Tipo", L"1, " + b + L", 6",
         "Trovato l'automezzo [AB2] Daily camion [BB222BB] nelle scadenze, eliminare tutte le registrazioni "
         "dell'automezzo e riprovare!"},
    };
    // Rows that look alike but are not uses: another account kind, a reminder of another kind.
    Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", std::to_wstring(ab1) + L", " + std::to_wstring(clienti));
    Insert(L"Scadenze", L"IDScadenza", L"IDDitta, IDHelper, Tipo", L"1, " + std::to_wstring(ab1) + L", 2");
    Show();
    testenv::MessageBoxHook hook;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        const long row = Insert(use.table, use.key, use.columns, use.values);
        view->ReselectIds({ab1, ab2});
        EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
        EXPECT_EQ(hook.last(), use.message);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE IDDitta = 1"), 5);
        ASSERT_EQ(m_session.Execute((L"DELETE FROM " + use.table + L" WHERE " + use.key + L" = " + std::to_wstring(row)).c_str()),
                  S_OK);
    }
    // A vehicle without code is named by name and plate.
    Insert(L"AutoOpe", L"IDAutoOpe", L"IDAutomezzo, IDOperazione", std::to_wstring(cx3) + L", 1");
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET Codice = NULL WHERE IDAutomezzo = " + std::to_wstring(cx3)).c_str()), S_OK);
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    view->ReselectIds({cx3});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Trovato l'automezzo Carrello [CC333CC] nelle operazioni, eliminare tutte le registrazioni "
                           "dell'automezzo e riprovare!");

    // No: nothing happens. Yes: the free vehicles lose their rows and their summary rows.
    view->ReselectIds({ab1, ab2});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Si desidera eliminare gli automezzi selezionati? Attenzione l'operazione non potrà essere annullata!");
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE IDDitta = 1"), 3);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo IN (" + std::to_wstring(ab1) + L", " + b + L")").c_str()), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Selected().size(), 1u);
}

// A first-note check that cannot run is a failure, not "not in use".
TEST_P(AutomezziTest, AnInUseCheckThatCannotRunStopsTheDelete)
{
    ASSERT_EQ(m_session.Execute(L"DROP TABLE SottoPrimaNota"), S_OK);
    Show();
    testenv::MessageBoxHook hook;
    hook.Answer(wxID_YES);
    view->ReselectIds({ab1});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE IDDitta = 1"), 5);
    for (const wxString& m : hook.messages())
        EXPECT_FALSE(m.StartsWith("Si desidera")) << m;
}

TEST_P(AutomezziTest, DeadlinesAlreadyPastAreRecomputedAtStartUp)
{
    // In service with a road tax already due, and one taken out of service.
    const long due = Vehicle(1, L"'PS1', 'Scaduto', 'PP111PP', 1, NULL, NULL", L"'2020-01-10 00:00:00', NULL, 0, NULL, 0");
    const long dismesso =
        Vehicle(1, L"'PS2', 'Dismesso', 'PP222PP', 1, NULL, NULL", L"'2020-01-10 00:00:00', NULL, 0, NULL, 0");
    for (long id : {due, dismesso})
        ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET DataBollo = '2020-01-10 00:00:00', MesiBollo = 12, "
                                     L"Dismesso = " + std::wstring(id == dismesso ? L"-1" : L"0") +
                                     L" WHERE IDAutomezzo = " + std::to_wstring(id))
                                        .c_str()),
                  S_OK);
    Show();
    const auto bollo = [&](long id) {
        return view->GetCellText(view->GetDataRow(id), CAutomezziView::COL_DATABOLLO);
    };
    const COleDateTime now = COleDateTime::GetCurrentTime();
    DATE shown = 0;
    ASSERT_TRUE(ParseDate(bollo(due), shown)) << bollo(due);
    EXPECT_GE(shown, std::floor(now.m_dt));
    EXPECT_LT(shown, now.m_dt + 367);
    EXPECT_EQ(bollo(dismesso), "10/01/2020");
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Scadenze WHERE Tipo = 5 AND IDHelper = " + std::to_wstring(due)).c_str()), 1);
    // The others' summary rows are not touched.
    EXPECT_EQ(view->GetCellText(view->GetDataRow(ab1), CAutomezziView::COL_DATABOLLO), "05/03/2030");
}

// Between workstations on a server.
class AutomezziServerCardTest : public AutomezziCardTest {};

// A new vehicle whose Finish finds the summary rows held by another workstation past the wait:
// the attempt is rolled back, its row with it; "Riprova" once the other has committed stores the
// vehicle once, as typed, with its summary row.
TEST_P(AutomezziServerCardTest, ANewVehicleRetriedAfterAWaitIsStoredOnceAsTyped)
{
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const testenv::LockWaitForTest shortWait(300);
    db::CSession mine; // opened under the shorter wait
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    frame->ServeViews();
    Show();
    view->m_session = mine;
    // The other workstation holds the summary rows: on MariaDB their range too, as a reading
    // that repeats does, so that no summary row can be added; on PostgreSQL the table.
    if (GetParam() == db::Engine::MariaDB) {
        ASSERT_EQ(other.Execute(L"SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"), S_OK);
        ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_REPEATABLEREAD), S_OK);
        ASSERT_EQ(other.Execute(L"SELECT IDAutomezzo FROM AutoGiac FOR UPDATE"), S_OK);
    } else {
        ASSERT_EQ(other.StartTransaction(), S_OK);
        ASSERT_EQ(other.Execute(L"LOCK TABLE AutoGiac IN SHARE MODE"), S_OK);
    }
    testenv::MessageBoxHook hook; // every box answered OK: "Riprova" at the wait
    int busy = 0;
    testenv::WhenShown when;
    when.On(saveretry::BusyMessage(), [&] {
        if (++busy == 1) {
            ASSERT_EQ(other.Commit(), S_OK);
        }
    });
    Drive(hook, ID_WIZFINISH, [](ANAGRAFICHE::CAutomezziSet& r) {
        wcscpy(r.m_Codice, L"RIP1");
        r.m_CodiceStatus = DBSTATUS_S_OK;
        wcscpy(r.m_Nome, L"Furgone riprovato");
        r.m_NomeStatus = DBSTATUS_S_OK;
        wcscpy(r.m_Targa, L"RR111RR");
        r.m_TargaStatus = DBSTATUS_S_OK;
    });
    const LRESULT id = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    EXPECT_EQ(busy, 1);
    ASSERT_GT(id, 0) << hook.last();
    const std::wstring key = std::to_wstring(id);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'RIP1'"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Automezzi WHERE Nome = 'Furgone riprovato' AND Targa = 'RR111RR' AND "
                      L"IDAutomezzo = " + key).c_str()),
              1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AutoGiac WHERE IDAutomezzo = " + key).c_str()), 1);
    EXPECT_FALSE(mine.IsTransactionActive());
    if (other.IsTransactionActive())
        other.Abort();
}

// A card's OK whose recomputation moves a reminder another workstation holds: the save waits
// through the bound, offers Riprova in Italian and, once the other has let go, moves it once.
TEST_P(AutomezziServerCardTest, AnOkBehindAnotherWorkstationsReminderOffersRiprovaAndMovesItOnce)
{
    const std::wstring key = std::to_wstring(ab1);
    ASSERT_EQ(m_session.Execute((L"UPDATE Automezzi SET DataAss = '2024-02-20 00:00:00', MesiAss = 6 WHERE IDAutomezzo = " +
                                 key)
                                    .c_str()),
              S_OK);
    Insert(L"Scadenze", L"IDScadenza", L"IDDitta, IDHelper, Tipo, Chiuso", L"1, " + key + L", 6, 0");
    const testenv::LockWaitForTest shortWait(300);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    frame->ServeViews();
    Show();
    view->m_now = [] { return COleDateTime(2024, 6, 1, 12, 0, 0); };
    testenv::MessageBoxHook hook;
    testenv::HeldElsewhere other(hook, m_dataSource);
    ASSERT_TRUE(other.Hold(L"UPDATE Scadenze SET Tipo = Tipo WHERE IDHelper = " + key));
    const size_t told = hook.messages().size();
    TypeAndConfirm(hook, CFirstAuto::IDC_EDIT_CODICE, "ZZ1");
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, ab1), ab1) << hook.last();
    EXPECT_EQ(other.Busy(), 1);
    EXPECT_EQ(hook.messages().size(), told + 1) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Automezzi WHERE Codice = 'ZZ1' AND IDAutomezzo = " + key).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Scadenze WHERE Tipo = 6 AND IDHelper = " + key).c_str()), 1);
    EXPECT_EQ(DateOf((L"SELECT DataInit FROM Scadenze WHERE Tipo = 6 AND IDHelper = " + key).c_str()).substr(0, 10),
              "2024-08-20");
    EXPECT_FALSE(m_session.IsTransactionActive());
}

SHVW_ENGINES(AutomezziTest);
SHVW_ENGINES(AutomezziCardTest);
SHVW_SERVERS(AutomezziServerCardTest);

} // namespace
