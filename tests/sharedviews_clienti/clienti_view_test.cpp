// The customers and suppliers lists in the test frame over a fixture of two companies, on both
// engines: what the list shows, the sort clicks, filters and type-ahead with awkward texts, the
// selection kept in the profile, the columns written back, the record sheet's transactions,
// deletes and their checks, and the side lists. The tests of the shared machinery run on both
// registers: an instantiation's prefix ("Clienti/", "Fornitori/") names the register.
#include "SharedSchema.h"

#include "CardOnSharedFile.h"
#include "ChooseAnother.h"
#include "ChoiceDeletedRound.h"
#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "PgLocks.h"
#include "TestEnv.h"
#include "TestFrame.h"
#include "WhenShown.h"

#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "registers/ClientiView.h"
#include "registers/FirstCli.h"
#include "registers/FirstFor.h"
#include "registers/ForthCli.h"
#include "registers/SecondFor.h"
#include "registers/ThirdCli.h"
#include "registers/ThirdFor.h"
#include "data/ClientiSet.h"
#include "registers/FornitoriView.h"
#include "tables/BancheDialog.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "map/CntItalyDlg.h"
#include "map/ItalyFigures.h"

#include "db/Utf8.h"
#include "ui/HeaderCtrl.h"
#include "utl/ListObject.h"
#include "win/object.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cwchar>
#include <numeric>
#include <string>
#include <vector>

namespace {

// What the shared tests need to know of a register.
struct Register {
    const wchar_t* table;
    const wchar_t* key;
    int viewKind;
    const char* lastValue; // the profile value of the kept selection
    const char* noun;      // in the messages: "cliente"
    const char* caption;   // of the record sheet
    int pages;             // of the record sheet
    std::wstring newRow;   // what a new record holds besides its company
    std::function<CRegisterListView*()> make;
};

// What a new party holds of the columns both registers have: null where nothing was chosen,
// never a zero (no bank, credit line, account, town, discount or balance of 0).
const std::wstring kNewPartyNulls =
    L"PerSoc = 0 AND Sesso = 0 AND Nazione = 'IT' AND Codice IS NULL AND IDBanca IS NULL AND IDConto IS NULL AND "
    L"IDComune IS NULL AND IDComNasc IS NULL AND DataNasc IS NULL AND IDIva IS NULL AND IDPagamento IS NULL AND "
    L"IDValuta IS NULL AND IDISTAT IS NULL AND Sconto1 IS NULL AND Dare IS NULL AND Avere IS NULL AND Saldo IS NULL";
const Register kClienti{L"Clienti", L"IDCliente", VIEW_KIND_CLIENTI, "LastCli", "cliente", "Gestione Cliente", 4,
                        kNewPartyNulls + L" AND Fido IS NULL AND IDAgente IS NULL",
                        [] { return new CClientiView(); }};
const Register kFornitori{L"Fornitori", L"IDFornitore", VIEW_KIND_FORNITORI, "LastFor", "fornitore", "Gestione Fornitore",
                          3, kNewPartyNulls + L" AND CapSoc IS NULL AND Vettore = 0",
                          [] { return new CFornitoriView(); }};

class RegisterViewTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        reg = suite.rfind("Fornitori/", 0) == 0 ? &kFornitori : &kClienti;
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lodi = Insert(L"Comuni", L"IDComune", L"Comune, Provincia, Regione", L"'Lodi', 'LO', 'Lombardia'");
        banca = Insert(L"Banche", L"IDBanca", L"Banca", L"'Banca Alpina'");
        rossi = Customer(1, L"'C001', 'Rossi', 'Mario'", L"'0371 123456'", L"100.5");
        dangelo = Customer(1, L"'C002', 'D''Angelo', 'Anna'", L"NULL", L"NULL");
        order = Customer(1, L"'C003', 'ORDER IMPIANTI', NULL", L"'02 555'", L"20");
        bianchi = Customer(1, L"'C004', 'Bianchi', NULL", L"NULL", L"0");
        Customer(2, L"'C001', 'Altra Ditta', NULL", L"NULL", L"0");
        testenv::AddShownColumns(layout,
                                 {L"Codice", L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune", L"Banca",
                                  L"Partita IVA", L"Codice fiscale", L"Telefono", L"Cellulare", L"Provincia",
                                  L"Regione", L"Dare", L"Avere", L"Saldo"},
                                 80);
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        testenv::DeleteColumns(layout);
        SharedDbTest::TearDown();
    }

    // A customer or supplier of the register under test.
    long Customer(long ditta, const std::wstring& names, const std::wstring& tel, const std::wstring& dare)
    {
        return Insert(reg->table, reg->key,
                      L"IDDitta, Codice, RagSoc, Nome, IDComune, IDBanca, TelUff, Dare, PerSoc, Sesso, Nazione",
                      std::to_wstring(ditta) + L", " + names + L", " + std::to_wstring(lodi) + L", " +
                          std::to_wstring(banca) + L", " + tel + L", " + dare + L", 0, 0, 'IT'");
    }

    // The view on the fixture's session, or on another connection of the same database.
    void Show(db::CSession* session = nullptr)
    {
        view = reg->make();
        view->m_pColumns = &layout;
        view->m_session = session ? *session : m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = 2024;
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wYear = 2024;
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }

    // The codes of the rows, top down.
    std::vector<wxString> Codes()
    {
        std::vector<wxString> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetCellText(r, 0));
        return out;
    }
    std::vector<long> Selected() { return view->SelectedIds(); }

    void HeaderEvent(wxEventType type, int item) { testenv::HeaderEvent(List(), type, item); }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    int Count(UINT message)
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == message && m.wParam == static_cast<WPARAM>(reg->viewKind) && m.lParam == 0;
        return n;
    }

    // The rows of the register's table, with a condition.
    long long Rows(const std::wstring& where = std::wstring())
    {
        return Scalar((L"SELECT COUNT(*) FROM " + std::wstring(reg->table) + where).c_str());
    }

    const Register* reg = &kClienti;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CRegisterListView* view = nullptr;
    long lodi = 0, banca = 0, rossi = 0, dangelo = 0, order = 0, bianchi = 0;
};

TEST_P(RegisterViewTest, ShowsTheCompanysCustomersWithTheirTexts)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"C001", "C002", "C003", "C004"}));
    EXPECT_EQ(Count(WM_UPDATENUMBER), 1);
    const int r = view->GetDataRow(dangelo);
    EXPECT_EQ(view->GetCellText(r, 1), "D'Angelo");
    EXPECT_EQ(view->GetCellText(r, 8), " ");     // null telephone
    EXPECT_EQ(view->GetCellText(r, 12), "0,00"); // null amount
    EXPECT_EQ(view->GetCellText(view->GetDataRow(rossi), 12), "100,50");
    EXPECT_EQ(view->GetCellText(r, 4), "Lodi");
    EXPECT_EQ(view->GetCellText(r, 5), "Banca Alpina");
    EXPECT_EQ(view->GetItemImage(r), 2); // the record icon in the first column
    // No sorted descriptor: the first column shows the ascending arrow.
    CHeaderCtrlEx& header = view->m_header;
    EXPECT_TRUE(header.IsAscending(0));
    EXPECT_TRUE(header.IsNothing(1));
    // A second fill reports again.
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    EXPECT_EQ(Count(WM_UPDATENUMBER), 2);
}

// Plain ASCII cells are widened by the list itself, anything else by the toolkit: every text
// shows as stored, whichever way it took.
TEST_P(RegisterViewTest, CellsShowTheirStoredTextsBeyondAscii)
{
    const std::string texts[] = {
        "Via Roma 1",                 // ASCII
        "Via Cinquecentò, Società",   // two-byte characters, the last one at the end
        "Piazza € 3",                 // three bytes
        "Vicolo \xF0\x9D\x84\x9E",    // four bytes
        std::string(150, 'a'),        // the longest address, ASCII
        "\xC3\xA8" + std::string(149, 'a'), // over the list's own buffer in bytes
    };
    std::vector<long> ids;
    for (std::size_t i = 0; i < std::size(texts); ++i)
        ids.push_back(Insert(reg->table, reg->key, L"IDDitta, Codice, RagSoc, Indirizzo, PerSoc, Sesso, Nazione",
                             L"1, 'T" + std::to_wstring(i) + L"', 'Testo', '" + db::FromUtf8(texts[i]) +
                                 L"', 0, 0, 'IT'"));
    Show();
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        const int r = view->GetDataRow(ids[i]);
        EXPECT_EQ(view->GetCellText(r, 3).ToStdWstring(), db::FromUtf8(texts[i]));
        EXPECT_EQ(view->GetCellText(r, 8), " "); // a null cell beside them
    }
}

TEST_P(RegisterViewTest, SortClicksCycleAndKeepTheSelection)
{
    Show();
    view->ReselectIds({order, bianchi});
    struct Step {
        int column;
        std::vector<int> states; // descriptors 0 and 1
        std::vector<wxString> codes;
    };
    const Step steps[] = {
        {1, {2, 0}, {"C004", "C002", "C003", "C001"}}, // RagSoc ascending
        {1, {2, 1}, {"C001", "C003", "C002", "C004"}}, // descending
        {1, {2, 0}, {"C004", "C002", "C003", "C001"}}, // ascending again, never unsorted
        {0, {0, 2}, {"C001", "C002", "C003", "C004"}}, // another column: the first loses its arrow
    };
    for (const Step& step : steps) {
        HeaderEvent(wxEVT_HDN_ITEMCLICK, step.column);
        EXPECT_EQ(Column(0).m_nSort, step.states[0]);
        EXPECT_EQ(Column(1).m_nSort, step.states[1]);
        EXPECT_EQ(Codes(), step.codes);
        EXPECT_EQ(view->m_header.IsAscending(step.column), step.states[static_cast<size_t>(step.column)] == 0);
        EXPECT_TRUE(view->m_header.IsNothing(1 - step.column));
        std::vector<long> selected = Selected();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, (std::vector<long>{order, bianchi}));
    }
}

// On the server a text column sorts by its text lowered once, not by its case-insensitive type
// (which lowers both texts at every comparison): the same order, case ignored.
TEST_P(RegisterViewTest, OnTheServerATextColumnSortsByItsTextLoweredOnce)
{
    Show();
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 1);
    const listquery::Query q =
        listquery::BuildQuery(view->Rows().QueryColumns(1), layout, false, listquery::SortSlots{});
    if (GetParam() == db::Engine::PostgreSQL)
        EXPECT_NE(q.orderBy.find("lower(CAST("), std::string::npos) << q.orderBy;
    else
        EXPECT_EQ(q.orderBy.find("lower("), std::string::npos) << q.orderBy;
    EXPECT_EQ(Codes(), (std::vector<wxString>{"C004", "C002", "C003", "C001"}));
}

TEST_P(RegisterViewTest, FiltersBindTheirValues)
{
    Show();
    struct Case {
        int column;
        wxString text;
        std::vector<wxString> codes;
    };
    const Case cases[] = {
        {1, "D'A", {"C002"}},
        {1, "ORDER", {"C003"}},            // a value holding the word the count was once cut at
        {1, "*ss", {"C001"}},              // "*" any text
        {12, "MAGGIORE di #50,00#", {"C001"}},
        {12, "COMPRESO tra #10,00# e #30,00#", {"C003"}},
        {1, "x'; DELETE FROM Clienti; --", {}},
        {0, "C00' OR '1'='1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        ApplyFilter(c.column, c.text);
        EXPECT_EQ(Codes(), c.codes);
        const listquery::Query q =
            listquery::BuildQuery(view->Rows().QueryColumns(1), layout, false, listquery::SortSlots{});
        EXPECT_EQ(view->Rows().Count(q), static_cast<long>(c.codes.size()));
        // Kept as typed, so that applying it again finds the same customers.
        EXPECT_EQ(Column(c.column).m_strFilterText, c.text);
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, c.column);
        EXPECT_EQ(Codes(), c.codes);
        List().GetHeaderCtrl()->ClearAllFilters();
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, c.column);
        EXPECT_FALSE(Column(c.column).m_bFilterActive);
    }
    EXPECT_EQ(Rows(), 5);
}

TEST_P(RegisterViewTest, ALayoutsConditionFieldIsNeverRun)
{
    // The filter is built from the text; the condition kept in the layout file is not SQL the
    // view runs, whatever it holds.
    Column(1).m_bFilterActive = true;
    Column(1).m_strFilterText = "Ro";
    Column(1).m_strFilter = "1 = 1) OR (1 = 1";
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"C001"}));
}

TEST_P(RegisterViewTest, HiddenColumnsLoseTheirFiltersAndDeleteFilterKeepsTheTexts)
{
    Column(2).m_bVisible = false;
    Column(2).m_bFilterActive = true;
    Column(2).m_strFilterText = "Zzz";
    Show();
    ApplyFilter(0, "C00");
    EXPECT_FALSE(Column(2).m_bFilterActive);
    EXPECT_TRUE(Column(2).m_strFilterText.empty());
    ApplyFilter(0, "C001");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"C001"}));
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    EXPECT_EQ(Codes().size(), 4u);
    EXPECT_FALSE(Column(0).m_bFilterActive);
    EXPECT_EQ(Column(0).m_strFilterText, "C001");
}

TEST_P(RegisterViewTest, TypeAheadSelectsTheFirstMatchWithoutFiltering)
{
    Show();
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 1); // by name: Bianchi, D'Angelo, ORDER, Rossi
    struct Case {
        int column;
        wxString text;
        long expected;
    };
    const Case cases[] = {
        {1, "*ss", rossi},             // "*" any text
        {1, "D'A", dangelo},           // the apostrophe is kept, bound
        {12, "MAGGIORE di #15,00#", order}, // the first in list order with more than 15,00
        {1, "B", bianchi},
        {0, "X", 0},                   // no match: the selection stays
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

TEST_P(RegisterViewTest, TheStoredSelectionIsRestoredByItsRules)
{
    struct Case {
        const char* name;
        bool stored;
        std::vector<long> ids;
        int extraBytes;
        std::vector<long> expected;
    };
    const Case cases[] = {
        {"no value", false, {}, 0, {rossi}},
        {"empty value", true, {}, 0, {}},
        {"two ids", true, {dangelo, order}, 0, {dangelo, order}},
        {"a deleted id", true, {order, 99999}, 0, {rossi, order}},
        {"trailing bytes", true, {bianchi}, 3, {bianchi}},
    };
    // A profile of this test's own, so that the first case finds no value.
    const wxString product = wxString::Format("%sTest%lu%c", wxString(reg->table), static_cast<unsigned long>(wxGetProcessId()),
                                              GetParam() == db::Engine::SQLite ? 's' : 'p');
    SetAppProfile(CProfile::OpenUser("Velmora", product));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            std::vector<BYTE> data;
            for (long id : c.ids)
                for (int s = 0; s < 32; s += 8)
                    data.push_back(static_cast<BYTE>(id >> s));
            data.resize(data.size() + static_cast<size_t>(c.extraBytes), 0xff);
            GetAppProfile().WriteProfileBinary("Settings", reg->lastValue, data.data(), static_cast<UINT>(data.size()));
        }
        Show();
        EXPECT_EQ(Selected(), c.expected);
        // Closing the view keeps what is selected for the next time.
        view->ReselectIds({dangelo});
        frame->ShowView(std::make_unique<CListView>());
        std::vector<BYTE> kept;
        ASSERT_TRUE(GetAppProfile().GetProfileBinary("Settings", reg->lastValue, kept));
        EXPECT_EQ(kept.size(), 4u);
        EXPECT_EQ(kept.empty() ? 0 : kept[0], static_cast<BYTE>(dangelo));
    }
    wxRemoveFile(CProfile::UserFile("Velmora", product));
}

TEST_P(RegisterViewTest, CloseParamWritesWidthsAndOrderBack)
{
    Column(3).m_bVisible = false;
    Show();
    List().SetColumnWidth(0, 5);
    List().SetColumnWidth(1, 150);
    std::vector<int> order(14);
    std::iota(order.begin(), order.end(), 0);
    std::swap(order[0], order[1]);
    List().SetColumnOrderArray(order);
    EXPECT_EQ(SendMessage(&List(), WM_CLOSEPARAM, 0, 0), 1);
    EXPECT_EQ(Column(0).m_nWidth, 20u);
    EXPECT_EQ(Column(1).m_nWidth, 150u);
    EXPECT_EQ(Column(0).m_nOrder, 1u);
    EXPECT_EQ(Column(1).m_nOrder, 0u);
    EXPECT_EQ(Column(4).m_nOrder, 3u); // the fourth list column: descriptor 3 is hidden
}

class ClientiViewTest : public RegisterViewTest {};

TEST_P(ClientiViewTest, DeleteChecksStopEverythingAndAConfirmedDeleteRemovesTheRows)
{
    Insert(L"Ordini", L"IDOrdine", L"IDDitta, CliFor, IDCliFor", L"1, 1, " + std::to_wstring(order));
    Insert(L"AnaData", L"IDAnaData", L"TipoAna, IDAna, Tipo, Data", L"1, " + std::to_wstring(dangelo) + L", 0, '02 1'");
    Show();
    testenv::MessageBoxHook hook;
    view->ReselectIds({dangelo, order});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Trovato il cliente [C003] ORDER IMPIANTI negli ordini, eliminare tutte le registrazioni del "
                           "cliente e riprovare!");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE IDDitta = 1"), 4);

    view->ReselectIds({dangelo, bianchi});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare i clienti selezionati? Attenzione l'operazione non potrà essere annullata!");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE IDDitta = 1"), 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData"), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The last selected row was the fourth; the list now has two: the last is selected.
    EXPECT_EQ(Selected(), std::vector<long>{order});
}

// A card saved over what another workstation stored meanwhile: OK asks. No shows the card again
// with the name as typed and the other workstation's company name and telephone, which the user
// left as read; its next OK asks nothing and writes both. A field changed here and there alike is
// asked about at every OK until Yes writes the card's over it. Unchanged meanwhile: no question.
TEST_P(ClientiViewTest, ACardSavedOverAnotherWorkstationsChangesAsksAndKeepsTheTypedCard)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    const std::wstring key = std::to_wstring(rossi);
    testenv::OtherWorkstation other(SqliteFile().string());
    const auto elsewhere = [&](const std::wstring& sql) {
        if (GetParam() == db::Engine::SQLite) {
            EXPECT_TRUE(other.Run(wxString(sql + L";").utf8_string(), std::chrono::seconds(5))) << wxString(sql);
            return;
        }
        db::CSession session;
        ASSERT_EQ(session.Open(m_dataSource), S_OK);
        EXPECT_EQ(session.Execute(sql.c_str()), S_OK);
    };
    const wxString question = L"Il cliente è stato modificato in un'altra postazione dopo l'apertura della scheda. "
                              L"Salvare comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla "
                              L"scheda.";
    int runs = 0;
    std::vector<wxString> shownNames, shownCompanies;
    // At the card's first run: the other workstation's statement, and what the user types.
    std::wstring theirs;
    std::function<void(wxWindow&)> typing;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        wxWindow* page = s.GetPage(0);
        shownNames.push_back(static_cast<wxTextCtrl*>(page->FindWindow(CFirstCli::IDC_EDIT_NOME))->GetValue());
        shownCompanies.push_back(static_cast<wxTextCtrl*>(page->FindWindow(CFirstCli::IDC_EDIT_RAGSOC))->GetValue());
        if (++runs == 1) {
            elsewhere(theirs);
            typing(*page);
        }
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    const auto type = [](int id, const wchar_t* text) {
        return [id, text](wxWindow& page) { static_cast<wxTextCtrl*>(page.FindWindow(id))->ChangeValue(text); };
    };

    theirs = L"UPDATE Clienti SET RagSoc = 'Rossi Impianti', TelUff = '02 999' WHERE IDCliente = " + key;
    typing = type(CFirstCli::IDC_EDIT_NOME, L"Giuseppe");
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shownNames, (std::vector<wxString>{"Mario", "Giuseppe"}));
    EXPECT_EQ(shownCompanies, (std::vector<wxString>{"Rossi", "Rossi Impianti"}));
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), question);
    EXPECT_EQ(Rows(L" WHERE IDCliente = " + key + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi Impianti' AND TelUff = "
                                                   L"'02 999'"),
              1);
    EXPECT_FALSE(m_session.IsTransactionActive());

    // The company name changed here and there: asked at each OK, No keeping the typed name; Yes
    // writes the card's.
    runs = 0;
    shownCompanies.clear();
    theirs = L"UPDATE Clienti SET RagSoc = 'Rossi B' WHERE IDCliente = " + key;
    typing = type(CFirstCli::IDC_EDIT_RAGSOC, L"Rossi A");
    hook.Answer(wxID_NO);
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shownCompanies, (std::vector<wxString>{"Rossi Impianti", "Rossi A"}));
    EXPECT_EQ(hook.messages().size(), 3u);
    EXPECT_EQ(hook.last(), question);
    EXPECT_EQ(Rows(L" WHERE IDCliente = " + key + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi A' AND TelUff = '02 999'"),
              1);

    // Unchanged meanwhile: no question.
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_EQ(hook.messages().size(), 3u);
}

// The card's record toolbar writes the customer it leaves: changed by another workstation since the
// card read it, the move asks first, as OK does. No keeps the card on that customer as typed,
// showing the other workstation's values in the fields the user left as read, and writes nothing;
// the next move writes both. Yes writes the card over it and moves on; a customer unchanged
// meanwhile is left without a question.
TEST_P(ClientiViewTest, AMoveToAnotherCustomerAsksBeforeWritingOverAnotherWorkstationsChanges)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    // A refused move leaves the list's selection where it put it: the next move goes on from there.
    const long second = view->GetRowData(view->GetDataRow(rossi) + 2);
    const long third = view->GetRowData(view->GetDataRow(rossi) + 3);
    ASSERT_GT(second, 0);
    ASSERT_GT(third, 0);
    const auto where = [](long id) { return L" WHERE IDCliente = " + std::to_wstring(id); };
    const wxString question = L"Il cliente è stato modificato in un'altra postazione dopo l'apertura della scheda. "
                              L"Salvare comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla "
                              L"scheda.";
    std::vector<long> shown; // the customer the card holds after each move
    std::vector<size_t> asked; // the questions asked by then
    long long otherKeptOnFirst = -1;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        ANAGRAFICHE::CClientiSet& set = *static_cast<CFirstCli*>(s.GetPage(0))->m_pSet;
        auto* nome = static_cast<wxTextCtrl*>(s.GetPage(0)->FindWindow(CFirstCli::IDC_EDIT_NOME));
        const auto next = [&] {
            wxCommandEvent click(wxEVT_BUTTON, ID_NEXTRECORD);
            click.SetEventObject(&s);
            s.ProcessWindowEvent(click);
            testenv::PumpEvents();
            shown.push_back(set.m_IDCliente);
            asked.push_back(hook.messages().size());
        };
        // Changed elsewhere, No: still the first customer, as typed, nothing written over.
        ASSERT_EQ(other.Execute((L"UPDATE Clienti SET RagSoc = 'Rossi Impianti'" + where(rossi)).c_str()), S_OK);
        nome->ChangeValue("Giuseppe");
        hook.Answer(wxID_NO);
        next();
        EXPECT_EQ(nome->GetValue(), "Giuseppe");
        otherKeptOnFirst = Rows(where(rossi) + L" AND RagSoc = 'Rossi Impianti' AND Nome = 'Mario'");
        EXPECT_EQ(static_cast<wxTextCtrl*>(s.GetPage(0)->FindWindow(CFirstCli::IDC_EDIT_RAGSOC))->GetValue(),
                  "Rossi Impianti");
        // The card shows their change now: the next move writes the card without a question.
        next();
        // Changed elsewhere, Yes: written over, and on to the next one.
        ASSERT_EQ(other.Execute((L"UPDATE Clienti SET TelUff = '02 999'" + where(second)).c_str()), S_OK);
        nome->ChangeValue("Anna Maria");
        hook.Answer(wxID_YES);
        next();
        // Unchanged: no question at OK.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi) << hook.last();
    EXPECT_EQ(shown, (std::vector<long>{rossi, second, third}));
    EXPECT_EQ(asked, (std::vector<size_t>{1, 1, 2}));
    EXPECT_EQ(hook.messages().size(), 2u);
    for (const wxString& m : hook.messages())
        EXPECT_EQ(m, question);
    EXPECT_EQ(otherKeptOnFirst, 1);
    EXPECT_EQ(Rows(where(rossi) + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi Impianti'"), 1);
    EXPECT_EQ(Rows(where(second) + L" AND Nome = 'Anna Maria' AND TelUff = '02 555'"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

INSTANTIATE_TEST_SUITE_P(Clienti, ClientiViewTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         ::shvwtest::EngineName);

TEST_P(RegisterViewTest, TheCardRunsInTheViewsOwnTransactionOrInTheHosts)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    const auto ends = [&] {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == WM_ENDTRANSACTION;
        return n;
    };
    bool navigation = false;
    int pages = 0;
    wxString caption;
    const auto endWith = [&](int code) {
        testenv::DriveNextModal<CPropSheetEx>(hook, [&navigation, &pages, &caption, code](CPropSheetEx& s) {
            navigation = s.m_bNavigation;
            pages = s.GetPageCount();
            caption = s.GetTitle();
            s.EndModal(code);
        });
    };

    // Its own transaction: Cancel rolls back and tells the frame; OK writes and commits.
    endWith(wxID_CANCEL);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), 0);
    EXPECT_TRUE(navigation);
    EXPECT_EQ(pages, reg->pages);
    EXPECT_EQ(caption, reg->caption);
    EXPECT_EQ(ends(), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // A double click on a row opens its card the same way.
    endWith(wxID_CANCEL);
    navigation = false;
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, List().GetId());
    activated.SetIndex(view->GetDataRow(order));
    activated.SetEventObject(&List());
    List().GetEventHandler()->ProcessEvent(activated);
    EXPECT_TRUE(navigation);
    EXPECT_EQ(ends(), 2);
    endWith(wxID_OK);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(ends(), 2);
    EXPECT_EQ(Selected(), std::vector<long>{rossi});
    // Not listed, or two rows selected with no id given: nothing opens.
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 99999), 0);
    view->ReselectIds({rossi, order});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), 0);

    // A new customer outside the filters: the notice, and its id.
    ApplyFilter(0, "C00");
    endWith(ID_WIZFINISH);
    const LRESULT added = SendMessage(&List(), WM_RECORDNEW, 0, 0);
    EXPECT_GT(added, 0);
    EXPECT_EQ(hook.last(), wxString::Format("Attenzione il %s appena inserito ha validità fuori dal filtro e quindi non "
                                            "sarà visibile!",
                                            reg->noun));
    EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 5);
    EXPECT_EQ(Rows(L" WHERE IDDitta = 1 AND " + std::wstring(reg->key) + L" = " + std::to_wstring(added) + L" AND " +
                   reg->newRow),
              1);
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Inside the host's transaction: no navigation, nothing committed, and a cancelled new
    // customer leaves no row once the host commits.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    endWith(wxID_CANCEL);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    endWith(wxID_OK);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_FALSE(navigation);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(ends(), 2);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 5);
}

// The checks of a delete run again inside its transaction, once the parties are held: what
// another workstation saved while the question was shown, or was saving when the delete began,
// keeps every selected party and is told with the register's own message.
TEST_P(RegisterViewTest, WhatAnotherWorkstationSavedMeanwhileKeepsEverySelectedParty)
{
    const bool clienti = reg == &kClienti;
    const std::wstring noun = db::FromUtf8(reg->noun);
    const auto refusal = [&](const wchar_t* where) {
        return wxString::Format(L"Trovato il %s [C004] Bianchi %s, eliminare tutte le registrazioni del %s e riprovare!",
                                noun, where, noun);
    };
    const std::wstring bianchiKey = std::to_wstring(bianchi);
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const auto otherExec = [&](const std::wstring& sql) { ASSERT_EQ(other.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); };

    // An order saved, and committed, while the question is up.
    {
        Show();
        testenv::MessageBoxHook hook;
        testenv::WhenShown when;
        when.On(L"Si desidera eliminare", [&] {
            otherExec(L"INSERT INTO Ordini (IDDitta, CliFor, IDCliFor) VALUES (1, " + std::wstring(clienti ? L"1" : L"0") +
                      L", " + bianchiKey + L")");
        });
        view->ReselectIds({dangelo, bianchi});
        EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
        ASSERT_EQ(hook.messages().size(), 2u);
        EXPECT_EQ(hook.last(), refusal(L"negli ordini"));
        EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 4);
        EXPECT_FALSE(m_session.IsTransactionActive());
        EXPECT_EQ(Selected(), (std::vector<long>{dangelo, bianchi}));
        frame->Destroy();
        testenv::PumpEvents();
        frame = new testenv::CTestFrame();
        otherExec(L"DELETE FROM Ordini");
    }

    // A posting under way on the other workstation holds the party (as the journal's balance
    // update does) when the delete begins: the delete waits, says so, and on Riprova, once the
    // posting is committed, sees its line.
    testenv::LockWaitForTest shortWait(300);
    db::CSession mine; // opened under the shorter wait
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    Show(&mine);
    const long conto = Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Descrizione, Tipo, Type",
                              L"1, '01', 'Crediti', " + std::to_wstring((clienti ? 1 : 2) << 16) + L", 0");
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    if (GetParam() == db::Engine::PostgreSQL)
        otherExec(L"SELECT " + std::wstring(reg->key) + L" FROM " + reg->table + L" WHERE " + reg->key + L" = " +
                  bianchiKey + L" FOR UPDATE");
    otherExec(L"INSERT INTO SottoPrimaNota (IDConto, IDAna) VALUES (" + std::to_wstring(conto) + L", " + bianchiKey + L")");
    testenv::MessageBoxHook hook;
    int busy = 0;
    testenv::WhenShown when;
    when.On(saveretry::BusyMessage(), [&] {
        ++busy;
        ASSERT_EQ(other.Commit(), S_OK);
    });
    view->ReselectIds({dangelo, bianchi});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(hook.last(), refusal(L"nella prima nota"));
    EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 4);
    EXPECT_FALSE(mine.IsTransactionActive());
    if (other.IsTransactionActive())
        other.Abort();
}

// Another workstation posts an entry of the party while its card is open here: OK writes the
// card, never the balance it read at open.
TEST_P(RegisterViewTest, ACardSavedAfterAnotherWorkstationPostedKeepsTheNewBalance)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const std::wstring posted = L"UPDATE " + std::wstring(reg->table) + L" SET Dare = 1220, Avere = 0, Saldo = 1220 WHERE " +
                                reg->key + L" = " + std::to_wstring(rossi);
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_EQ(other.Execute(posted.c_str()), S_OK);
        s.EndModal(wxID_OK);
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi);
    EXPECT_EQ(Rows(L" WHERE " + std::wstring(reg->key) + L" = " + std::to_wstring(rossi) +
                   L" AND Dare = 1220 AND Avere = 0 AND Saldo = 1220 AND RagSoc = 'Rossi'"),
              1);
}

// Another workstation saves parties while a card is open here, new or stored: nothing waits for
// the card, which then lands with its own key and its list of telephones; Annulla leaves nothing.
// The name typed is the one the first page requires.
TEST_P(RegisterViewTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    const bool clienti = reg == &kClienti;
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(
        m_dataSource, List(), [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
        {reg->table, reg->key, rossi,
         L"(IDDitta, Codice, RagSoc, PerSoc, Sesso, Nazione) VALUES (1, NULL, 'Altra postazione', 0, 0, 'IT')",
         clienti ? static_cast<int>(CFirstCli::IDC_EDIT_RAGSOC) : static_cast<int>(CFirstFor::IDC_EDIT_RAGSOC),
         L"RagSoc",
         clienti ? static_cast<int>(CFirstCli::IDC_COMBO_TELUFF) : static_cast<int>(CFirstFor::IDC_COMBO_TELUFF),
         clienti ? 1 : 2});
}

// The card's OK finds another workstation's save holding what it writes past the wait (on one
// SQLite file the file, on the server the record's row): the user is told and the card kept;
// "Annulla" shows the card again as typed, and Riprova once the other has committed stores it.
TEST_P(RegisterViewTest, ABusyRecordAtOkOffersRiprovaAndKeepsTheCard)
{
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    testenv::LockWaitForTest shortWait(300);
    db::CSession mine; // opened under the shorter wait
    ASSERT_EQ(mine.Open(m_dataSource), S_OK);
    frame->ServeViews();
    Show(&mine);
    testenv::MessageBoxHook hook;
    hook.Answer(wxID_CANCEL); // "Annulla" at the first wait
    int busy = 0;
    testenv::WhenShown when;
    when.On(saveretry::BusyMessage(), [&] {
        if (++busy == 2) {
            ASSERT_EQ(other.Commit(), S_OK);
        }
    });
    const std::wstring key = L" WHERE " + std::wstring(reg->key) + L" = " + std::to_wstring(rossi);
    const int nomeId = reg == &kClienti ? static_cast<int>(CFirstCli::IDC_EDIT_NOME)
                                        : static_cast<int>(CFirstFor::IDC_EDIT_NOME);
    int shown = 0;
    wxString typedAgain;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        auto* nome = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(nomeId, &s));
        ASSERT_NE(nome, nullptr);
        if (++shown == 1) {
            ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
            ASSERT_EQ(other.Execute((L"UPDATE " + std::wstring(reg->table) + L" SET TelUff = '02 999' WHERE " +
                                     reg->key + L" = " + std::to_wstring(order))
                                        .c_str()),
                      S_OK);
            // On the server a posting of the party holds its row.
            if (GetParam() == db::Engine::PostgreSQL) {
                ASSERT_EQ(other.Execute((L"SELECT " + std::wstring(reg->key) + L" FROM " + reg->table + key +
                                         L" FOR UPDATE")
                                            .c_str()),
                          S_OK);
            }
            nome->ChangeValue("Giuseppe");
        } else {
            typedAgain = nome->GetValue();
        }
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi) << hook.last();
    EXPECT_EQ(busy, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(typedAgain, "Giuseppe");
    EXPECT_EQ(Rows(key + L" AND Nome = 'Giuseppe'"), 1);
    EXPECT_EQ(Rows(L" WHERE TelUff = '02 999'"), 1);
    EXPECT_FALSE(mine.IsTransactionActive());
    if (other.IsTransactionActive())
        other.Abort();
}

// On a file the banks' dialog opened from the card deletes into the card's draft, and the bank
// reaches the file only with the card: another workstation that saved a customer with it meanwhile
// makes the card's OK refuse with the dialog's message, nothing stored, the card shown again as
// typed; the delete is then dropped, and the next OK stores the card.
TEST_P(RegisterViewTest, ABankItsDialogDeletedAndAnotherWorkstationUsedRefusesTheCardsOk)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the deleted bank locked until the card's commit";
    const long usata = Insert(L"Banche", L"IDBanca", L"Banca", L"'Usata'");
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    int shownAgain = 0;
    const int nomeId = reg == &kClienti ? static_cast<int>(CFirstCli::IDC_EDIT_NOME)
                                        : static_cast<int>(CFirstFor::IDC_EDIT_NOME);
    const auto nome = [&](CPropSheetEx& s) { return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(nomeId, &s)); };
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        testenv::DriveNextModal<CBancheDialog>(hook, [&](CBancheDialog& d) {
            d.GetList()->SelectItem(d.GetDataRow(usata));
            d.FlushRefresh();
            hook.Answer(wxID_YES);
            wxCommandEvent tool(wxEVT_TOOL, CTableDialog::ID_ELIMINA);
            tool.SetEventObject(d.GetToolBar());
            d.GetToolBar()->ProcessWindowEvent(tool);
            d.FlushRefresh();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        CBancheDialog banche(&s);
        banche.m_session = m_session;
        ASSERT_EQ(banche.ShowModal(), wxID_OK) << hook.last();
        ASSERT_EQ(other.Execute((L"INSERT INTO Clienti (IDDitta, Codice, IDBanca) VALUES (1, 'ALTRO', " +
                                 std::to_wstring(usata) + L")")
                                    .c_str()),
                  S_OK);
        ASSERT_NE(nome(s), nullptr);
        nome(s)->ChangeValue("Giuseppe");
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& again) {
            ++shownAgain;
            EXPECT_EQ(hook.last(), L"Usata utilizzata nei clienti, impossibile continuare!\n\nLe altre modifiche non "
                                   L"sono ancora state salvate: premere OK per salvarle.");
            ASSERT_NE(nome(again), nullptr);
            EXPECT_EQ(nome(again)->GetValue(), L"Giuseppe");
            EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Banche WHERE IDBanca = " + std::to_wstring(usata)).c_str()), 1);
            EXPECT_TRUE(testenv::ClickButton(&again, wxID_OK));
        });
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), rossi) << hook.last();
    const std::wstring key = L" WHERE " + std::wstring(reg->key) + L" = " + std::to_wstring(rossi);
    EXPECT_EQ(shownAgain, 1);
    EXPECT_EQ(Rows(key + L" AND Nome = 'Giuseppe'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti INNER JOIN Banche ON Banche.IDBanca = Clienti.IDBanca WHERE "
                     L"Clienti.Codice = 'ALTRO' AND Banche.Banca = 'Usata'"),
              1);
}

// A payment term, VAT code or bank chosen through the dialog a card's page opens, then deleted by
// another workstation before the card's OK (nothing named it yet, so its delete found no use): the
// card's OK, or a new one's Fine, refuses, saying what was deleted, stores nothing and shows the
// card again as typed; chosen anew, the next OK stores it. So too when the card moved on to the next
// record after the choice (the record it left is stored with the card's OK). No record is ever
// stored with the key of a missing row.
TEST_P(RegisterViewTest, AChoiceAnotherWorkstationDeletedBeforeTheCardsOkIsRefusedThere)
{
    struct Case {
        const wchar_t* table;
        const wchar_t* key;
        const wchar_t* columns;
        const wchar_t* values;
        int customerPage, supplierPage; // the page with the dialog's button
        int command;
        const wchar_t* column; // the card's
        const wchar_t* named;  // as the refusal names the row
    };
    const Case cases[] = {
        {L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", L"1, 'P90', 'Novanta giorni'", 3, 2,
         CForthCli::ID_GEST_PAG, L"IDPagamento", L"il pagamento"},
        {L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, '23', 'Nuova', 0.23", 3, 2,
         CForthCli::ID_GEST_IVA, L"IDIva", L"l'aliquota I.V.A."},
        {L"Banche", L"IDBanca", L"Banca", L"'Banca Nuova'", 2, 1, 0, L"IDBanca", L"la banca"},
    };
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    frame->ServeViews();
    Show();
    const int nomeId = reg == &kClienti ? static_cast<int>(CFirstCli::IDC_EDIT_NOME)
                                        : static_cast<int>(CFirstFor::IDC_EDIT_NOME);
    const auto nome = [&](CPropSheetEx& s) { return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(nomeId, &s)); };
    int round = 0;
    for (const Case& c : cases) {
        // An opened card, a new one, and one the card moved away from after the choice.
        for (const auto& [isNew, moveAway] : {std::pair{false, false}, {true, false}, {false, true}}) {
            SCOPED_TRACE(wxString(c.table).utf8_string() +
                         (isNew ? " (a new card)" : moveAway ? " (a record the card moved away from)" : ""));
            testenv::MessageBoxHook hook;
            const long gone = Insert(c.table, c.key, c.columns, c.values);
            const long kept = Insert(c.table, c.key, c.columns, c.values);
            const int page = reg == &kClienti ? c.customerPage : c.supplierPage;
            const int command = c.command ? c.command
                                          : (reg == &kClienti ? static_cast<int>(CThirdCli::ID_GEST_BANCA)
                                                              : static_cast<int>(CSecondFor::ID_GEST_BANCA));
            // The page's button opens the dialog; `chosen` selected there and OK.
            const auto choose = [&](CPropSheetEx& s, long chosen) {
                testenv::DriveNextModal<CTableDialog>(hook, [&](CTableDialog& d) {
                    ASSERT_GE(d.GetDataRow(chosen), 0);
                    d.GetList()->SelectItem(d.GetDataRow(chosen));
                    d.FlushRefresh();
                    EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                });
                ASSERT_TRUE(s.SetActivePage(page));
                wxCommandEvent tool(wxEVT_TOOL, command);
                s.GetPage(page)->ProcessWindowEvent(tool);
                testenv::PumpEvents();
            };
            const wxString typed = wxString::Format("Giuseppe %d", ++round);
            const std::wstring typedWhere = L" WHERE Nome = '" + typed.ToStdWstring() + L"'";
            // A name, without which a new record's wizard does not leave its first page.
            const auto name = [&](CPropSheetEx& s) {
                const int ragSoc = reg == &kClienti ? static_cast<int>(CFirstCli::IDC_EDIT_RAGSOC)
                                                    : static_cast<int>(CFirstFor::IDC_EDIT_RAGSOC);
                auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(ragSoc, &s));
                ASSERT_NE(edit, nullptr);
                edit->ChangeValue("Nuovo");
            };
            int shownAgain = 0;
            testenv::ArmChoiceDeletedRound(
                hook, other,
                {.isNew = isNew,
                 .begin = isNew ? std::function<void(CPropSheetEx&)>(name) : nullptr,
                 .field = nome,
                 .typed = typed,
                 .choose = choose,
                 .gone = gone,
                 .kept = kept,
                 .deleteGone =
                     L"DELETE FROM " + std::wstring(c.table) + L" WHERE " + c.key + L" = " + std::to_wstring(gone),
                 .refusal = L"Mentre la scheda era aperta, un'altra postazione ha eliminato " + wxString(c.named) +
                            L". La scheda non è stata salvata: " + testenv::ChooseAnother(c.named) +
                            L" e salvare di nuovo.",
                 .typedCount = wxString(L"SELECT COUNT(*) FROM " + std::wstring(reg->table) + typedWhere).utf8_string(),
                 .moveAway = moveAway},
                shownAgain);
            view->ReselectIds({rossi}); // where the card's navigation moves from
            const LRESULT stored = SendMessage(&List(), isNew ? WM_RECORDNEW : WM_RECORDOPEN, 0, isNew ? 0 : rossi);
            if (isNew) {
                EXPECT_GT(stored, 0) << hook.last();
            } else {
                EXPECT_EQ(stored, rossi) << hook.last();
            }
            EXPECT_EQ(shownAgain, 1);
            EXPECT_EQ(Rows(typedWhere + L" AND " + c.column + L" = " + std::to_wstring(kept)), 1);
            EXPECT_EQ(Rows(L" WHERE " + std::wstring(c.column) + L" = " + std::to_wstring(gone)), 0);
            EXPECT_FALSE(m_session.IsTransactionActive());
        }
    }
}

// A commit the engine refuses (a check deferred to the commit) leaves no transaction open on
// the session and no customer behind; the frame hears the end, and the user the engine's error.
TEST_P(RegisterViewTest, ACommitTheEngineRefusesLeavesNoTransactionOpen)
{
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(m_session.Execute(L"CREATE FUNCTION refuse_commit() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                    L"'refused at commit'; END $$ LANGUAGE plpgsql"),
                  S_OK);
        const std::wstring trigger = L"CREATE CONSTRAINT TRIGGER Refuse AFTER INSERT ON " + std::wstring(reg->table) +
                                     L" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_commit()";
        ASSERT_EQ(m_session.Execute(trigger.c_str()), S_OK);
    } else {
        // A reference to no row, checked only at the commit.
        const std::wstring trigger = L"CREATE TRIGGER Refuse_Insert AFTER INSERT ON " + std::wstring(reg->table) +
                                     L" BEGIN INSERT INTO Refuse VALUES (1); END";
        for (const std::wstring& sql :
             {std::wstring(L"PRAGMA foreign_keys = ON"), std::wstring(L"CREATE TABLE Nowhere (ID INTEGER PRIMARY KEY)"),
              std::wstring(L"CREATE TABLE Refuse (Ref INTEGER REFERENCES Nowhere (ID) DEFERRABLE INITIALLY DEFERRED)"),
              trigger})
            ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql);
    }
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { s.EndModal(ID_WIZFINISH); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_FALSE(hook.last().empty());
    int ends = 0;
    for (const auto& m : frame->GetMessages())
        ends += m.message == WM_ENDTRANSACTION;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 4);
    // The session goes on: the next card opens in a transaction of its own.
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { s.EndModal(wxID_CANCEL); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, rossi), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(RegisterViewTest, AClickOnATelephoneIconAsksToDial)
{
    for (int i = 0; i < 15; ++i)
        Column(i).m_nWidth = 60;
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
    EXPECT_EQ(view->GetSubItemImage(0, 8), 0);
    EXPECT_EQ(view->GetSubItemImage(0, 9), 1);
    EXPECT_EQ(view->GetSubItemImage(0, 1), -1);
    hook.Answer(wxID_NO);
    click(rossi, 8, 8); // the office telephone's icon
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), "Chiamare il numero 0371 123456?");
    click(rossi, 8, 40);  // beside the icon
    click(rossi, 1, 8);   // a column without a telephone
    click(dangelo, 8, 8); // no digits
    EXPECT_EQ(hook.messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Clienti, RegisterViewTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         ::shvwtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Fornitori, RegisterViewTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         ::shvwtest::EngineName);

// A document of the fixture with a causal of the given warehouse kinds (da, a; -1 none: no
// warehouse details) or invoicing details, dated in or out of the period.
class ClientiSideListsTest : public RegisterViewTest {
protected:
    long Causale(const wchar_t* descrizione)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Descrizione, Tipo", L"1, '" + std::wstring(descrizione) + L"', 1");
    }
    long CauMag(long causale, int da, int a)
    {
        return Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA",
                      std::to_wstring(causale) + L", " + std::to_wstring(da) + L", " + std::to_wstring(a));
    }
    void Document(const char* table, long ditta, long causale, const char* numero, int month, long da, long a)
    {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_session.GetConnection()->Prepare(std::string("INSERT INTO ") + table +
                                                         " (IDDitta, IDCausale, Numero, Data, Descrizione, IDDa, IDA) "
                                                         "VALUES (?, ?, ?, ?, ?, ?, ?)",
                                                     st),
                  S_OK);
        DBTIMESTAMP day{};
        day.year = 2024;
        day.month = static_cast<std::uint16_t>(month);
        day.day = 15;
        st->BindInt(1, ditta);
        st->BindInt(2, causale);
        st->BindText(3, numero);
        st->BindDate(4, day);
        st->BindText(5, std::string("Documento ") + numero);
        st->BindInt(6, da);
        st->BindInt(7, a);
        ASSERT_EQ(st->Execute(), S_OK);
    }
    std::vector<wxString> Numbers(CListCtrl& list)
    {
        std::vector<wxString> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(list.GetItemText(r, 0));
        return out;
    }
};

TEST_P(ClientiSideListsTest, ListTheDocumentsWhoseCausalMakesTheCustomerTheirPartyInThePeriod)
{
    const long other = bianchi;
    const long daCliente = Causale(L"Reso da cliente");
    CauMag(daCliente, 1, 3);
    const long aCliente = Causale(L"Vendita");
    CauMag(aCliente, 3, 0);
    const long daFornitore = Causale(L"Acquisto");
    CauMag(daFornitore, 2, 3);
    const long senza = Causale(L"Senza dettagli");
    // Delivery notes: (number, causal, month, from, to)
    struct Note {
        const char* numero;
        long causale;
        int month;
        long da, a;
    };
    const Note notes[] = {
        {"B1", daCliente, 3, rossi, 0},   // from the customer: listed
        {"B2", aCliente, 5, 0, rossi},    // to the customer: listed, newest first
        {"B3", daCliente, 4, other, rossi}, // from another customer, to one of no kind: not listed
        {"B4", daFornitore, 6, rossi, 0}, // the customer where a supplier stands: not listed
        {"B5", senza, 7, rossi, rossi},   // no warehouse details: not listed
    };
    for (const Note& n : notes)
        Document("Bolle", 1, n.causale, n.numero, n.month, n.da, n.a);
    Document("Bolle", 2, aCliente, "B6", 8, 0, rossi); // another company
    // Invoices: from delivery notes (IDCauMag 2 to a customer, 1 from a supplier), accompanying
    // (its warehouse causal's kinds), and of another kind.
    const long fattDaBolle = Causale(L"Fattura differita");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(fattDaBolle) + L", 0, 2, 0");
    const long fattAcquisto = Causale(L"Fattura acquisto");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(fattAcquisto) + L", 0, 1, 0");
    const long accompagnatoria = Causale(L"Accompagnatoria");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag",
           std::to_wstring(accompagnatoria) + L", 1, " + std::to_wstring(aCliente) + L", 1");
    const long altra = Causale(L"Nota di credito");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(altra) + L", 2, 2, 0");
    Document("Fatture", 1, fattDaBolle, "F1", 2, 0, rossi);
    Document("Fatture", 1, fattAcquisto, "F2", 3, rossi, 0);
    Document("Fatture", 1, accompagnatoria, "F3", 4, 0, rossi);
    Document("Fatture", 1, altra, "F4", 5, 0, rossi);
    Document("Fatture", 1, fattDaBolle, "F5", 1, 0, other);

    Show();
    auto* view = static_cast<CClientiView*>(this->view);
    CListCtrl movimenti(frame, wxID_ANY), fatture(frame, wxID_ANY), commesse(frame, wxID_ANY), conti(frame, wxID_ANY);
    for (CListCtrl* side : {&movimenti, &fatture, &commesse, &conti})
        for (int c = 0; c < 4; ++c)
            side->InsertColumn(c, "c");
    commesse.InsertItem(0, "Cantiere");
    view->ReselectIds({rossi});
    view->SetListMovimenti(&movimenti);
    view->SetListFatture(&fatture);
    view->SetListCommesse(&commesse);
    view->SetListConti(&conti);
    EXPECT_EQ(Numbers(movimenti), (std::vector<wxString>{"B2", "B1"}));
    EXPECT_EQ(movimenti.GetItemText(0, 2), "15/05/2024");
    EXPECT_EQ(movimenti.GetItemText(0, 3), "Vendita");
    EXPECT_EQ(Numbers(fatture), (std::vector<wxString>{"F3", "F1"}));
    EXPECT_EQ(conti.GetItemCount(), 0); // the customer has no ledger account

    // A filter that leaves nobody empties three side lists and keeps the sites.
    ApplyFilter(0, "ZZZ");
    EXPECT_EQ(movimenti.GetItemCount(), 0);
    EXPECT_EQ(fatture.GetItemCount(), 0);
    EXPECT_EQ(commesse.GetItemCount(), 1);

    // A double click refills only after a positive answer of the frame.
    ApplyFilter(0, "");
    view->ReselectIds({rossi});
    frame->ServeViews();
    movimenti.DeleteItem(0);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_BOLLE, 0);
    SendMessage(&List(), WM_LISTDBLCLK, 1, 0);
    EXPECT_EQ(movimenti.GetItemCount(), 1);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_BOLLE, 1);
    SendMessage(&List(), WM_LISTDBLCLK, 1, 0);
    EXPECT_EQ(movimenti.GetItemCount(), 2);
    view->SetListMovimenti(nullptr);
    view->SetListFatture(nullptr);
    view->SetListCommesse(nullptr);
    view->SetListConti(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Clienti, ClientiSideListsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         ::shvwtest::EngineName);

} // namespace

namespace {

// The suppliers' own rules: the six uses that keep a supplier, the side lists with the orders.
class FornitoriViewTest : public ClientiSideListsTest {
protected:
    CFornitoriView& Fornitori() { return *static_cast<CFornitoriView*>(view); }
    long Conto(long associa)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Tipo", L"1, " + std::to_wstring(associa << 16));
    }
    void Order(long supplier, int cliFor, const char* numero, int month, const wchar_t* evasione, int year = 2024)
    {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_session.GetConnection()->Prepare("INSERT INTO Ordini (IDDitta, CliFor, IDCliFor, Numero, Descrizione, "
                                                     "Data) VALUES (1, ?, ?, ?, ?, ?)",
                                                     st),
                  S_OK);
        DBTIMESTAMP day{};
        day.year = static_cast<std::int16_t>(year);
        day.month = static_cast<std::uint16_t>(month);
        day.day = 10;
        st->BindInt(1, cliFor);
        st->BindInt(2, supplier);
        st->BindText(3, numero);
        st->BindText(4, std::string("Ordine ") + numero);
        st->BindDate(5, day);
        ASSERT_EQ(st->Execute(), S_OK);
        const long id = static_cast<long>(Scalar(L"SELECT MAX(IDOrdine) FROM Ordini"));
        Insert(L"AppOrd", L"IDOrdine", L"IDOrdine, Evasione",
               std::to_wstring(id) + L", " + (evasione ? L"'" + std::wstring(evasione) + L"'" : std::wstring(L"NULL")));
    }
};

TEST_P(FornitoriViewTest, EachUseRefusesTheDeleteWithItsOwnMessage)
{
    const std::wstring o = std::to_wstring(order);
    const long acquisto = Causale(L"Acquisto");
    CauMag(acquisto, 2, 3);
    const long vendita = Causale(L"Vendita");
    CauMag(vendita, 3, 0);
    struct Case {
        const char* use;
        std::function<void()> fixture;
        const char* message; // after "Trovato il fornitore [C003] ORDER IMPIANTI "
    };
    const Case cases[] = {
        {"delivery-note party", [&] { Document("Bolle", 1, acquisto, "B1", 3, order, 0); }, "nei D.D.T."},
        {"carrier of a delivery note",
         [&] { Insert(L"Bolle", L"IDBolla", L"IDDitta, IDVettore1", L"1, " + o); },
         "utilizzato come vettore nei D.D.T."},
        {"carrier of an invoice",
         [&] { Insert(L"Fatture", L"IDFattura", L"IDDitta, IDVettore2", L"1, " + o); },
         "come vettore nelle fatture"},
        {"order", [&] { Order(order, 0, "O1", 2, nullptr); }, "negli ordini"},
        {"vehicle insurer",
         [&] { Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, IDAssicuratore", L"1, " + o); },
         "come assicuratore degli automezzi"},
        {"first-note line on a suppliers' account",
         [&] { Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", o + L", " + std::to_wstring(Conto(2))); },
         "nella prima nota"},
    };
    // What does not keep it: a delivery note of a customer's causal, another company's carrier,
    // a customer's order, a line on a customers' account.
    Document("Bolle", 1, vendita, "B0", 3, 0, order);
    Insert(L"Bolle", L"IDBolla", L"IDDitta, IDVettore1", L"2, " + o);
    Order(order, 1, "O0", 2, nullptr);
    Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDAna, IDConto", o + L", " + std::to_wstring(Conto(1)));
    Insert(L"AnaData", L"IDAnaData", L"TipoAna, IDAna, Tipo, Data", L"2, " + o + L", 0, '02 1'");
    Show();
    testenv::MessageBoxHook hook;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        c.fixture();
        view->ReselectIds({rossi, order});
        EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
        EXPECT_EQ(hook.last(), wxString::Format("Trovato il fornitore [C003] ORDER IMPIANTI %s, eliminare tutte le "
                                                "registrazioni del fornitore e riprovare!",
                                                c.message));
        EXPECT_EQ(Rows(L" WHERE IDDitta = 1"), 4);
        m_session.Abort(); // the use goes, for the next case to stand alone
    }
    // None of them left: the confirmed delete removes the supplier's row and nothing else.
    hook.Answer(wxID_YES);
    view->ReselectIds({order});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare il fornitore selezionato? Attenzione l'operazione non potrà essere "
                           "annullata!");
    EXPECT_EQ(Rows(L" WHERE IDFornitore = " + o), 0);
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Ordini"), 1);
}

TEST_P(FornitoriViewTest, SideListsFollowTheSupplierAndOrdersShowTheirState)
{
    const long acquisto = Causale(L"Acquisto");
    CauMag(acquisto, 2, 3);
    const long reso = Causale(L"Reso a fornitore");
    CauMag(reso, 3, 1);
    const long vendita = Causale(L"Vendita");
    CauMag(vendita, 1, 0);
    Document("Bolle", 1, acquisto, "B1", 3, rossi, 0); // from the supplier
    Document("Bolle", 1, reso, "B2", 5, 0, rossi);     // to the supplier
    Document("Bolle", 1, vendita, "B3", 6, rossi, 0);  // a customer's kinds: not listed
    const long fattAcquisto = Causale(L"Fattura acquisto");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(fattAcquisto) + L", 0, 1, 0");
    const long fattVendita = Causale(L"Fattura differita");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag", std::to_wstring(fattVendita) + L", 0, 2, 0");
    Document("Fatture", 1, fattAcquisto, "F1", 3, rossi, 0);
    Document("Fatture", 1, fattVendita, "F2", 4, 0, rossi);
    Order(rossi, 0, "O1", 2, L"Evaso");
    Order(rossi, 0, "O2", 9, nullptr);       // no state: the column stays empty
    Order(rossi, 1, "O3", 4, L"Evaso");      // a customer's order of the same id
    Order(dangelo, 0, "O4", 4, L"Evaso");    // another supplier's
    Order(rossi, 0, "O5", 12, L"Da evadere", 2023); // before the period

    Show();
    CListCtrl movimenti(frame, wxID_ANY), ordini(frame, wxID_ANY), fatture(frame, wxID_ANY), conti(frame, wxID_ANY);
    for (CListCtrl* side : {&movimenti, &ordini, &fatture, &conti})
        for (int c = 0; c < 4; ++c)
            side->InsertColumn(c, "c");
    view->ReselectIds({rossi});
    Fornitori().SetListMovimenti(&movimenti);
    Fornitori().SetListOrdini(&ordini);
    Fornitori().SetListFatture(&fatture);
    Fornitori().SetListConti(&conti);
    EXPECT_EQ(Numbers(movimenti), (std::vector<wxString>{"B2", "B1"}));
    EXPECT_EQ(Numbers(fatture), (std::vector<wxString>{"F1"}));
    ASSERT_EQ(Numbers(ordini), (std::vector<wxString>{"O2", "O1"}));
    EXPECT_EQ(ordini.GetItemText(1, 1), "Ordine O1");
    EXPECT_EQ(ordini.GetItemText(1, 2), "10/02/2024");
    EXPECT_EQ(ordini.GetItemText(1, 3), "Evaso");
    EXPECT_EQ(ordini.GetItemText(0, 3), "");

    // WM_UPDATEALLDATA refills the list alone.
    ordini.DeleteItem(0);
    EXPECT_EQ(SendMessage(&List(), WM_UPDATEALLDATA, 0, 0), 1);
    EXPECT_EQ(ordini.GetItemCount(), 1);
    EXPECT_EQ(movimenti.GetItemCount(), 2);

    // A double click on an order asks the frame for kind 13 and refills after a positive answer.
    frame->ServeViews();
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_ORDINI, 0);
    SendMessage(&List(), WM_LISTDBLCLK, 2, 0);
    EXPECT_EQ(ordini.GetItemCount(), 1);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_ORDINI, 1);
    SendMessage(&List(), WM_LISTDBLCLK, 2, 0);
    EXPECT_EQ(ordini.GetItemCount(), 2);

    // A filter that leaves nobody empties all four.
    conti.InsertItem(0, "x");
    ApplyFilter(0, "ZZZ");
    for (CListCtrl* side : {&movimenti, &ordini, &fatture, &conti})
        EXPECT_EQ(side->GetItemCount(), 0);
    Fornitori().SetListMovimenti(nullptr);
    Fornitori().SetListOrdini(nullptr);
    Fornitori().SetListFatture(nullptr);
    Fornitori().SetListConti(nullptr);
}

TEST_P(FornitoriViewTest, TheMapOpensWithTheSuppliersCounts)
{
    // The map's picture, in the program folder that the profile names.
    testenv::TempDir program("program");
    SetAppProfile(std::make_unique<CProfile>());
    GetAppProfile().WriteProfileString("Settings", "Directory", program.path().string() + "/");
    wxImage picture(40, 20);
    ASSERT_TRUE(picture.SaveFile((program.path() / "Italia.jpg").string(), wxBITMAP_TYPE_JPEG));
    Show();
    testenv::MessageBoxHook hook;
    std::vector<int> kinds;
    hook.onDialog = [&kinds](wxDialog* dialog) {
        if (auto* map = dynamic_cast<CCntItalyDlg*>(dialog))
            kinds.push_back(map->m_nKind);
        return static_cast<int>(wxID_CANCEL);
    };
    wxCommandEvent command(wxEVT_MENU, ID_FORNITORI_ITALY);
    view->ProcessEvent(command);
    EXPECT_EQ(SendMessage(&List(), WM_MAINITALY, 0, 0), 1);
    EXPECT_EQ(kinds, (std::vector<int>{italymap::KIND_FORNITORI, italymap::KIND_FORNITORI}));
}

INSTANTIATE_TEST_SUITE_P(Fornitori, FornitoriViewTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         ::shvwtest::EngineName);

} // namespace
