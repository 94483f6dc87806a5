// The contacts list in the test frame over a fixture of stamps at the edges of a day, on both
// engines: the period with its time of day, the last-contact filter and type-ahead, the stamp,
// the conversion into customers (with the card answered or cancelled, in the view's own
// transaction and in the host's), new contacts, deletes, the context menu and the action cells.
#include "SharedSchema.h"

#include "Gui.h"
#include "HeaderFilters.h"
#include "MessageBoxHook.h"
#include "PgLocks.h"
#include "CardOnSharedFile.h"
#include "ChoiceDeletedRound.h"
#include "OpenedCardChanged.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "RecordSheetMessages.h"
#include "ViewProtocol.h"
#include "registers/ContattiView.h"
#include "registers/FirstCont.h"
#include "registers/SecondCont.h"

#include "db/Utf8.h"
#include "utl/DdxOleDB.h"
#include "utl/Link.h"
#include "utl/ListObject.h"
#include "win/object.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

namespace {

DBTIMESTAMP At(int year, int month, int day, int hour, int minute, int second)
{
    DBTIMESTAMP t{};
    t.year = static_cast<std::int16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    return t;
}

SYSTEMTIME System(const DBTIMESTAMP& t)
{
    SYSTEMTIME s{};
    s.wYear = static_cast<WORD>(t.year);
    s.wMonth = t.month;
    s.wDay = t.day;
    s.wHour = t.hour;
    s.wMinute = t.minute;
    s.wSecond = t.second;
    return s;
}

// The currency chosen on the card's second page, as the user picks it from the list.
void ChooseCurrency(CPropSheetEx& s, long currency)
{
    ASSERT_TRUE(s.SetActivePage(1));
    testenv::PickListItem(s, CSecondCont::IDC_COMBO_VALUTA, currency);
}

class ContattiViewTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lodi = Insert(L"Comuni", L"IDComune", L"Comune, Provincia, Regione", L"'Lodi', 'LO', 'Lombardia'");
        istat = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'43220', 'Impianti termici'");
        // Stamps at the edges of 10/03/2024, in key order.
        alfa = Contact(1, "Alfa", At(2024, 3, 10, 0, 0, 0), "0371 1", true);
        beta = Contact(1, "Beta", At(2024, 3, 10, 12, 30, 0), "", false);
        gamma = Contact(1, "Gamma", At(2024, 3, 10, 23, 59, 59), "02 555", true);
        delta = Contact(1, "Delta", At(2024, 3, 9, 23, 59, 59), "", false);
        epsilon = Contact(1, "Epsilon", At(2024, 3, 11, 0, 0, 0), "", false);
        senza = Contact(1, "Senza data", std::nullopt, "", false);
        Contact(2, "Altra ditta", At(2024, 3, 10, 13, 0, 0), "", false);
        const wchar_t* titles[] = {L"Ragione sociale", L"Nome", L"Indirizzo", L"Comune", L"Partita IVA",
                                   L"Codice fiscale", L"Telefono", L"Cellulare", L"Provincia", L"Regione",
                                   L"Posta Elettronica", L"Sito Web", L"Ultimo contatto", L"Codice ISTAT",
                                   L"Attività"};
        for (int i = 0; i < 15; ++i) {
            auto* c = new CListObject(titles[i]);
            c->m_bVisible = true;
            c->m_nSort = 2;
            c->m_nOrder = static_cast<UINT>(i);
            c->m_nWidth = 60;
            layout.Add(c);
        }
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        SetAddressLauncher(nullptr);
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
        SharedDbTest::TearDown();
    }

    // A currency a card may choose: its state, symbol, description and rate.
    long Currency(const std::wstring& values)
    {
        return Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Descrizione, Valore", values);
    }

    // A contact of the company with its last contact (none: null), office telephone and the
    // ISTAT code or not.
    long Contact(long ditta, const std::string& name, std::optional<DBTIMESTAMP> last, const std::string& tel, bool coded)
    {
        std::unique_ptr<db::Statement> st;
        EXPECT_EQ(m_session.GetConnection()->Prepare(
                      "INSERT INTO Contatti (IDDitta, RagSoc, DataLastCont, DescLastCont, TelUff, IDComune, IDISTAT, "
                      "PerSoc, Sesso, Clientato, Nazione, EMail, Web) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 'IT', ?, ?)",
                      st),
                  S_OK);
        st->BindInt(1, ditta);
        st->BindText(2, name);
        if (last)
            st->BindDate(3, *last);
        else
            st->BindNull(3);
        st->BindText(4, "da mario dal computer ufficio");
        if (tel.empty())
            st->BindNull(5);
        else
            st->BindText(5, tel);
        st->BindInt(6, lodi);
        if (coded)
            st->BindInt(7, istat);
        else
            st->BindNull(7);
        st->BindText(8, name == "Beta" ? "beta@example.it" : "");
        st->BindText(9, name == "Beta" ? "HTTPS://Beta.example.it" : "");
        EXPECT_EQ(st->Execute(), S_OK);
        return static_cast<long>(Scalar(L"SELECT MAX(IDContatto) FROM Contatti"));
    }

    // The view over the period, shown.
    void Show(const DBTIMESTAMP& from = At(2024, 3, 10, 12, 0, 0), const DBTIMESTAMP& to = At(2024, 3, 11, 0, 0, 0))
    {
        view = new CContattiView();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom = System(from);
        view->m_stTo = System(to);
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        testenv::PumpEvents();
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }

    std::vector<long> Ids()
    {
        std::vector<long> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetRowData(r));
        return out;
    }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    int Count(UINT message, WPARAM wParam)
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == message && m.wParam == wParam;
        return n;
    }
    wxString Text(const std::wstring& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (m_session.GetConnection()->Prepare(db::ToUtf8(sql), st) != S_OK || st->Execute() != S_OK ||
            st->MoveNext() != S_OK || st->IsNull(0))
            return "<null>";
        const std::string_view v = st->GetText(0);
        return wxString::FromUTF8(v.data(), v.size());
    }

    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CContattiView* view = nullptr;
    long lodi = 0, istat = 0, alfa = 0, beta = 0, gamma = 0, delta = 0, epsilon = 0, senza = 0;
};

TEST_P(ContattiViewTest, ListsThePeriodWithItsTimeOfDayAndCountsTheRows)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    // 00:00 of the 10th lies before the period's 12:00; a contact without a date never shows.
    EXPECT_EQ(Ids(), (std::vector<long>{beta, gamma, epsilon}));
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_CONTATTI), 1);
    EXPECT_EQ(view->GetCellText(view->GetDataRow(gamma), 12), "10/03/2024 alle 23.59.59 da mario dal computer ufficio");
    EXPECT_EQ(view->GetCellText(view->GetDataRow(gamma), 3), "Lodi");
    // Images: the telephone of a cell with a number, the record icon in the first column.
    EXPECT_EQ(view->GetSubItemImage(view->GetDataRow(gamma), 6), 0);
    EXPECT_EQ(view->GetSubItemImage(view->GetDataRow(beta), 6), -1);
    EXPECT_EQ(view->GetSubItemImage(view->GetDataRow(beta), 10), CContattiView::kImageMail);
    EXPECT_EQ(view->GetSubItemImage(view->GetDataRow(beta), 11), CContattiView::kImageWeb);
    EXPECT_EQ(view->GetSubItemImage(view->GetDataRow(gamma), 10), -1); // an empty address
    EXPECT_EQ(view->GetItemImage(0), CContattiView::kImageRecord);
    // A filter on the ISTAT columns: the count is the rows.
    frame->ClearMessages();
    ApplyFilter(13, "432");
    EXPECT_EQ(Ids(), std::vector<long>{gamma});
    EXPECT_EQ(List().GetItemCount(), 1);
    ApplyFilter(13, "");
    ApplyFilter(14, "Impianti");
    EXPECT_EQ(Ids(), std::vector<long>{gamma});
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_CONTATTI), 3);
}

// Each operator of the last-contact filter over the stamps at the edges of the 10th: the filter
// replaces the period (which here would list none of them), and the type-ahead finds by the same
// rules.
TEST_P(ContattiViewTest, TheLastContactFilterReplacesThePeriodOperatorByOperator)
{
    Show(At(2023, 1, 1, 0, 0, 0), At(2023, 12, 31, 23, 59, 59));
    EXPECT_TRUE(Ids().empty());
    struct Case {
        const char* text;
        std::vector<long*> ids;
    };
    const Case cases[] = {
        {"MINORE di #10/03/2024#", {&delta}},
        {"MINORE o UGUALE a #10/03/2024#", {&alfa, &beta, &gamma, &delta}},
        {"UGUALE a #10/03/2024#", {&alfa}},
        {"MAGGIORE di #10/03/2024#", {&epsilon}},
        {"MAGGIORE o UGUALE a #10/03/2024#", {&alfa, &beta, &gamma, &epsilon}},
        {"COMPRESO tra #09/03/2024# e #10/03/2024#", {&alfa, &beta, &gamma, &delta}},
    };
    for (const Case& c : cases) {
        std::vector<long> expected;
        for (long* id : c.ids)
            expected.push_back(*id);
        ApplyFilter(12, c.text);
        EXPECT_EQ(Ids(), expected) << c.text;
        EXPECT_TRUE(Column(12).m_bFilterActive);
    }
    // The type-ahead in a list of them all: the first in list order that the rule takes.
    ApplyFilter(12, "");
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    view->m_stFrom = System(At(2024, 1, 1, 0, 0, 0));
    view->m_stTo = System(At(2024, 12, 31, 23, 59, 59));
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    ASSERT_EQ(Ids(), (std::vector<long>{alfa, beta, gamma, delta, epsilon}));
    for (const Case& c : cases) {
        TypeFilter(12, c.text);
        EXPECT_EQ(view->SelectedIds(), std::vector<long>{*c.ids.front()}) << c.text;
        EXPECT_EQ(List().GetItemCount(), 5) << "the type-ahead never filters";
    }
}

TEST_P(ContattiViewTest, NewContactsAreDatedInsideThePeriodAndACancelledWizardLeavesNoRow)
{
    frame->ServeViews();
    testenv::MessageBoxHook hook;
    struct Case {
        DBTIMESTAMP from, to, expected;
    };
    // A period wholly in the past dates a new contact at its end, one in the future at its start.
    const Case cases[] = {{At(2020, 1, 1, 8, 0, 0), At(2020, 6, 30, 18, 30, 0), At(2020, 6, 30, 18, 30, 0)},
                          {At(2090, 2, 1, 9, 15, 0), At(2090, 12, 31, 0, 0, 0), At(2090, 2, 1, 9, 15, 0)}};
    for (const Case& c : cases) {
        Show(c.from, c.to);
        bool wizard = false;
        testenv::DriveNextModal<CPropSheetEx>(hook, [&wizard](CPropSheetEx& s) {
            wizard = s.IsWizard();
            s.EndModal(ID_WIZFINISH);
        });
        const LRESULT id = SendMessage(&List(), WM_RECORDNEW, 0, 0);
        ASSERT_GT(id, 0);
        EXPECT_TRUE(wizard);
        EXPECT_EQ(view->SelectedIds(), std::vector<long>{static_cast<long>(id)});
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE IDContatto = " + std::to_wstring(id) +
                          L" AND Clientato = 0 AND DescLastCont IS NULL AND Nazione = 'IT' AND IDComune IS NULL "
                          L"AND IDAgente IS NULL AND DataNasc IS NULL")
                             .c_str()),
                  1);
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_session.GetConnection()->Prepare(
                      "SELECT DataLastCont FROM Contatti WHERE IDContatto = " + std::to_string(id), st),
                  S_OK);
        ASSERT_EQ(st->Execute(), S_OK);
        ASSERT_EQ(st->MoveNext(), S_OK);
        DBTIMESTAMP stored{};
        ASSERT_TRUE(st->GetDate(0, stored));
        EXPECT_EQ(std::tie(stored.year, stored.month, stored.day, stored.hour, stored.minute, stored.second),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                           c.expected.second));
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
    // Outside the filters: the notice.
    ApplyFilter(0, "Zeta");
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { s.EndModal(ID_WIZFINISH); });
    EXPECT_GT(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Attenzione il contatto appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
    // Inside the host's transaction a cancelled wizard takes its row back, and the host's
    // transaction goes on.
    const long long before = Scalar(L"SELECT COUNT(*) FROM Contatti");
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { s.EndModal(wxID_CANCEL); });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Contatti"), before);
    EXPECT_EQ(Count(WM_ENDTRANSACTION, 0), 0);
}

TEST_P(ContattiViewTest, ContactedNowStampsEverySelectedContactWithOneMoment)
{
    Show();
    view->ReselectIds({beta, epsilon});
    SendMessage(&List(), WM_CONTATTOSENTITO, 0, 0);
    const wxString text = CContattiView::StampText(wxGetUserId(), wxGetHostName());
    for (long id : {beta, epsilon})
        EXPECT_EQ(Text(L"SELECT DescLastCont FROM Contatti WHERE IDContatto = " + std::to_wstring(id)), text);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE IDContatto IN (" + std::to_wstring(beta) + L", " +
                      std::to_wstring(epsilon) + L") AND DataLastCont = (SELECT DataLastCont FROM Contatti WHERE "
                                                 L"IDContatto = " +
                      std::to_wstring(beta) + L")")
                         .c_str()),
              2);
    EXPECT_EQ(Text(L"SELECT DescLastCont FROM Contatti WHERE IDContatto = " + std::to_wstring(gamma)),
              "da mario dal computer ufficio");
    // Stamped now, they leave the period of 2024: the list was refilled.
    EXPECT_EQ(Ids(), std::vector<long>{gamma});
    // The text is cut to 255 characters, not bytes.
    const wxString longName(wxUniChar(0x00E8), 300);
    EXPECT_EQ(CContattiView::StampText(longName, "pc").length(), 255u);
    EXPECT_EQ(CContattiView::StampText("anna", "pc"), "da anna dal computer pc");
}

// Acquired and new contacts turned into customers: the card answered, then cancelled, in the
// view's own transaction and in the host's.
TEST_P(ContattiViewTest, AddToCustomersCopiesTheNewContactsAllOrNothing)
{
    const std::wstring longTel = L"0039 0371 123456 int. 22";
    ASSERT_EQ(m_session.Execute((L"UPDATE Contatti SET Clientato = 1 WHERE IDContatto = " + std::to_wstring(gamma)).c_str()),
              S_OK);
    ASSERT_EQ(m_session.Execute((L"UPDATE Contatti SET TelUff = '" + longTel + L"', Nome = 'Anna', Indirizzo = 'Via Po 1' "
                                 L"WHERE IDContatto = " + std::to_wstring(beta))
                                    .c_str()),
              S_OK);
    for (const wchar_t* values : {L"3, 'o''brien@example.it'", L"0, '02 1'", L"1, '333 1'"})
        Insert(L"AnaData", L"IDAnaData", L"TipoAna, IDAna, Tipo, Data", L"0, " + std::to_wstring(beta) + L", " + values);
    frame->ServeViews();
    Show();
    std::vector<LPARAM> opened;
    LRESULT answer = 1;
    frame->SetCardOpener(VIEW_KIND_CLIENTI, [&](UINT message, LPARAM lParam) -> LRESULT {
        EXPECT_EQ(message, WM_RECORDOPEN);
        // The card opens inside the view's transaction: the customer is there to read.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti WHERE IDCliente = " + std::to_wstring(lParam)).c_str()), 1);
        opened.push_back(lParam);
        return answer != 0 ? lParam : 0;
    });
    const auto state = [&] {
        return std::vector<long long>{Scalar(L"SELECT COUNT(*) FROM Clienti"), Scalar(L"SELECT COUNT(*) FROM AnaData"),
                                      Scalar(L"SELECT COUNT(*) FROM Contatti WHERE Clientato <> 0")};
    };
    const std::vector<long long> untouched = state();

    // Cancelled: in the view's own transaction, then in the host's.
    for (bool hosts : {false, true}) {
        opened.clear();
        answer = 0;
        if (hosts) {
            ASSERT_EQ(m_session.StartTransaction(), S_OK);
        }
        view->ReselectIds({beta, gamma, epsilon});
        SendMessage(&List(), WM_CONTATTOCLIENTE, 0, 0);
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(m_session.IsTransactionActive(), hosts);
        if (hosts) {
            ASSERT_EQ(m_session.Commit(), S_OK);
        }
        EXPECT_EQ(state(), untouched) << (hosts ? "host's transaction" : "own transaction");
    }
    EXPECT_EQ(Count(WM_ENDTRANSACTION, 0), 1); // only the view's own transaction is told

    // Answered: customers for the new contacts only, in list order.
    frame->ClearMessages();
    opened.clear();
    answer = 1;
    view->ReselectIds({beta, gamma, epsilon});
    SendMessage(&List(), WM_CONTATTOCLIENTE, 0, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    ASSERT_EQ(opened.size(), 2u);
    std::vector<std::pair<UINT, LPARAM>> told;
    for (const auto& m : frame->GetMessages())
        if ((m.message == WM_UPDATEALLDATA || m.message == WM_RECORDOPEN) && m.wParam == VIEW_KIND_CLIENTI)
            told.emplace_back(m.message, m.lParam);
    EXPECT_EQ(told, (std::vector<std::pair<UINT, LPARAM>>{{WM_UPDATEALLDATA, 0}, {WM_RECORDOPEN, opened[0]},
                                                          {WM_UPDATEALLDATA, 0}, {WM_RECORDOPEN, opened[1]}}));
    const std::wstring b = std::to_wstring(opened[0]);
    EXPECT_EQ(Text(L"SELECT RagSoc FROM Clienti WHERE IDCliente = " + b), "Beta");
    EXPECT_EQ(Text(L"SELECT TelUff FROM Clienti WHERE IDCliente = " + b), wxString(longTel).Left(15));
    EXPECT_EQ(Text(L"SELECT IndirFatt FROM Clienti WHERE IDCliente = " + b), "Via Po 1");
    for (const wchar_t* column : {L"Codice", L"Fido", L"IDConto", L"IDBanca", L"Sconto1", L"Saldo"})
        EXPECT_EQ(Text(std::wstring(L"SELECT ") + column + L" FROM Clienti WHERE IDCliente = " + b), "<null>") << column;
    EXPECT_EQ(Scalar((L"SELECT IDComFatt FROM Clienti WHERE IDCliente = " + b).c_str()), lodi);
    EXPECT_EQ(Text(L"SELECT Data FROM AnaData WHERE TipoAna = 1 AND Tipo = 3 AND IDAna = " + b), "o'brien@example.it");
    // The whole long number stays in the customer's list of office telephones, with the cut
    // one that the customer's column holds.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND Tipo = 0 AND IDAna = " + b).c_str()), 3);
    for (const wxString& number : {wxString(longTel), wxString(longTel).Left(15)})
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND Tipo = 0 AND IDAna = " + b + L" AND Data = '" +
                          number.ToStdWstring() + L"'").c_str()),
                  1)
            << number;
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 0"), 3);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Contatti WHERE Clientato <> 0"), 3);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE Clientato <> 0 AND IDContatto IN (" + std::to_wstring(beta) +
                      L", " + std::to_wstring(epsilon) + L")")
                         .c_str()),
              2);
    // The contacts list is not refilled: they stay listed.
    EXPECT_EQ(Ids(), (std::vector<long>{beta, gamma, epsilon}));
}

// Another workstation changes the contact while the card is open: asked at OK, nothing lost.
TEST_P(ContattiViewTest, ACardSavedOverAnotherWorkstationsChangesAsksAndKeepsTheTypedCard)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectOpenedCardAskedWhenChanged(m_dataSource, List(),
                                               [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                               {L"Contatti", L"IDContatto", beta, L"RagSoc", L"'Beta'", CFirstCont::IDC_EDIT_NOME, L"Nome",
                                                 L"Giuseppe", L"Il contatto"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A move refused with No shows the other workstation's change in the field the user left as read,
// so that the next move writes both instead of asking again.
TEST_P(ContattiViewTest, ARefusedMoveShowsTheOtherWorkstationsChange)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    shvwtest::ExpectRefusedMoveShowsTheirValues(hook, m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                                {L"Contatti", L"IDContatto", beta, L"Indirizzo",
                                                 CFirstCont::IDC_EDIT_INDIRIZZO, CFirstCont::IDC_EDIT_NOME, L"Nome",
                                                 L"Giuseppe", L"Il contatto"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// Another workstation saves while a card is open here, new or stored: nothing waits for the card,
// which then lands with its own key; Annulla leaves nothing.
TEST_P(ContattiViewTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                                {L"Contatti", L"IDContatto", beta, L"(IDDitta, RagSoc, PerSoc) VALUES (1, 'Altra postazione', 0)", CFirstCont::IDC_EDIT_NOME, L"Nome", CFirstCont::IDC_COMBO_TELUFF, 0});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A currency chosen on the card's second page, then deleted by another workstation before the
// card's OK, or a new contact's Fine (no contact named it yet, so its delete found no use): the OK
// or Fine refuses, naming what was deleted, stores nothing and shows the card again as typed; with
// another currency the next OK or Fine stores it. So too when the card moved on to the next contact
// after the choice (the contact it left is stored with the card's OK). No contact is stored with
// the key of a missing currency.
TEST_P(ContattiViewTest, ACurrencyAnotherWorkstationDeletedBeforeTheCardsOkIsRefusedThere)
{
    const long kept = Currency(L"'REGNO UNITO', 'GBP', 'Sterlina', 0.85");
    frame->ServeViews();
    Show();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const auto ragSoc = [](CPropSheetEx& s) {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(CFirstCont::IDC_EDIT_RAGSOC, &s));
    };
    // An opened contact, a new one, and one the card moved away from after the choice.
    for (const auto& [isNew, moveAway] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(isNew ? "a new contact" : moveAway ? "a contact the card moved away from" : "an opened contact");
        testenv::MessageBoxHook hook;
        const long gone = Currency(L"'SVIZZERA', 'CHF', 'Franco svizzero', 0.95");
        const wxString typed = isNew ? "Nuovo in franchi" : moveAway ? "Beta lasciato in franchi" : "Beta in franchi";
        const std::wstring typedWhere = L" WHERE RagSoc = '" + typed.ToStdWstring() + L"'";
        int shownAgain = 0;
        testenv::ArmChoiceDeletedRound(
            hook, other,
            {.isNew = isNew,
             .begin = nullptr,
             .field = ragSoc,
             .typed = typed,
             .choose = ChooseCurrency,
             .gone = gone,
             .kept = kept,
             .deleteGone = L"DELETE FROM Cambi WHERE IDCambio = " + std::to_wstring(gone),
             .refusal = L"Mentre la scheda era aperta, un'altra postazione ha eliminato la valuta. La scheda non è "
                        L"stata salvata: sceglierne un'altra e salvare di nuovo.",
             .typedCount = wxString(L"SELECT COUNT(*) FROM Contatti" + typedWhere).utf8_string(),
             .moveAway = moveAway},
            shownAgain);
        view->ReselectIds({beta}); // where the card's navigation moves from
        const LRESULT stored = SendMessage(&List(), isNew ? WM_RECORDNEW : WM_RECORDOPEN, 0, isNew ? 0 : beta);
        if (isNew) {
            EXPECT_GT(stored, 0) << hook.last();
        } else {
            EXPECT_EQ(stored, beta) << hook.last();
        }
        EXPECT_EQ(shownAgain, 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti" + typedWhere + L" AND IDValuta = " + std::to_wstring(kept) +
                          (isNew ? L"" : L" AND IDContatto = " + std::to_wstring(beta)))
                             .c_str()),
                  1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE IDValuta = " + std::to_wstring(gone)).c_str()), 0);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// A card moved to the next contact compares at OK with that one as read: nothing asked.
TEST_P(ContattiViewTest, ACardMovedToAnotherContactSavesBothWithoutAQuestion)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    view->ReselectIds({beta});
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(CFirstCont::IDC_EDIT_RAGSOC, &s));
        ASSERT_NE(edit, nullptr);
        edit->ChangeValue("Beta rinnovata");
        testenv::PressNavigation(s, ID_NEXTRECORD);
        edit->ChangeValue("Gamma rinnovata");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), beta);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Contatti WHERE RagSoc IN ('Beta rinnovata', 'Gamma rinnovata')"), 2);
}

TEST_P(ContattiViewTest, TheContextMenuGreysByTheSelection)
{
    ASSERT_EQ(m_session.Execute((L"UPDATE Contatti SET Clientato = 1 WHERE IDContatto = " + std::to_wstring(gamma)).c_str()),
              S_OK);
    Show();
    struct Case {
        std::vector<long> selected;
        int row;
        bool open, del, stamp, add;
    };
    const Case cases[] = {
        {{}, -1, false, false, false, false},
        {{beta, epsilon}, 0, false, true, true, true},
        {{gamma}, 1, true, true, true, false}, // only a customer already
        {{gamma, epsilon}, 1, false, true, true, true},
    };
    for (const Case& c : cases) {
        view->ReselectIds(c.selected);
        std::unique_ptr<wxMenu> menu = view->ContextMenu(c.row);
        EXPECT_EQ(menu->IsEnabled(ID_LIST_OPEN), c.open);
        EXPECT_EQ(menu->IsEnabled(ID_LIST_DELETE), c.del);
        EXPECT_EQ(menu->IsEnabled(CContattiView::ID_CONTATTATO), c.stamp);
        EXPECT_EQ(menu->IsEnabled(CContattiView::ID_CLIENTATO), c.add);
        EXPECT_TRUE(menu->IsEnabled(CContattiView::ID_ITALY));
        EXPECT_EQ(menu->FindItem(CContattiView::ID_CLIENTATO)->GetItemLabel(), "A&ggiungi a clienti");
    }
}

TEST_P(ContattiViewTest, ActionCellsOpenSafeAddressesAndOfferTheStamp)
{
    struct Case {
        const char* text;
        const char* address;
    };
    const Case cases[] = {
        {"  anna@example.it ", "mailto:anna@example.it"},
        {"HTTPS://Beta.example.it", "HTTPS://Beta.example.it"},
        {"www.example.it", "http://www.example.it"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
        {"a@b.it?attach=/etc/passwd", "http://a@b.it?attach=/etc/passwd"}, // not a plain address
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CContattiView::ActionAddress(c.text), c.address) << c.text;

    for (int i = 0; i < 15; ++i)
        Column(i).m_nWidth = 40; // the action columns inside the frame
    Show(At(2024, 3, 10, 12, 0, 0), At(2099, 12, 31, 0, 0, 0)); // a stamped contact stays listed
    std::vector<wxString> launched;
    SetAddressLauncher([&launched](const wxString& address) {
        launched.push_back(address);
        return true;
    });
    testenv::MessageBoxHook hook;
    const auto click = [&](long id, int col) {
        wxRect bounds;
        ASSERT_TRUE(List().GetItemRect(view->GetDataRow(id), bounds, LVIR_BOUNDS));
        wxMouseEvent e(wxEVT_LEFT_UP);
        e.SetPosition(wxPoint(List().GetColumnRect(col).x + 8, bounds.y + bounds.height / 2));
        e.SetEventObject(&List());
        List().GetEventHandler()->ProcessEvent(e);
        testenv::PumpEvents();
    };
    view->ReselectIds({beta});
    hook.Answer(wxID_YES); // stamp after the mail
    click(beta, 10);
    hook.Answer(wxID_NO);
    click(beta, 11);
    EXPECT_EQ(launched, (std::vector<wxString>{"mailto:beta@example.it", "HTTPS://Beta.example.it"}));
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{"Si desidera selezionare il contatto come contattato ora?",
                                                      "Si desidera selezionare il contatto come contattato ora?"}));
    EXPECT_NE(Text(L"SELECT DescLastCont FROM Contatti WHERE IDContatto = " + std::to_wstring(beta)),
              "da mario dal computer ufficio");
    // Empty address cells and a telephone cell without a number do nothing.
    ASSERT_GE(view->GetDataRow(gamma), 0);
    click(gamma, 10);
    click(gamma, 11);
    click(beta, 6);
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_EQ(hook.messages().size(), 2u);
    // A number asks first; No ends it there, with no stamp offered.
    hook.Answer(wxID_NO);
    click(gamma, 6);
    EXPECT_EQ(hook.messages().size(), 3u);
    EXPECT_EQ(hook.last(), "Chiamare il numero 02 555?");
    // The hand shows over the icons of non-empty action cells only.
    const int b = view->GetDataRow(beta), g = view->GetDataRow(gamma);
    EXPECT_EQ(std::vector<int>({view->CellImage(b, 6), view->CellImage(g, 6), view->CellImage(b, 10), view->CellImage(g, 10),
                                view->CellImage(b, 3)}),
              std::vector<int>({-1, 0, CContattiView::kImageMail, -1, -1}));
}

TEST_P(ContattiViewTest, DeleteRemovesTheContactsWithTheirValuesAndSelectsTheLastRow)
{
    Insert(L"AnaData", L"IDAnaData", L"TipoAna, IDAna, Tipo, Data", L"0, " + std::to_wstring(epsilon) + L", 0, '02 1'");
    Insert(L"AnaData", L"IDAnaData", L"TipoAna, IDAna, Tipo, Data", L"1, " + std::to_wstring(epsilon) + L", 0, '02 2'");
    Show();
    testenv::MessageBoxHook hook;
    view->ReselectIds({epsilon});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Si desidera eliminare il contatto selezionato? Attenzione l'operazione non potrà essere annullata!");
    view->ReselectIds({gamma, epsilon});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare i contatti selezionati? Attenzione l'operazione non potrà essere annullata!");
    EXPECT_EQ(Ids(), std::vector<long>{beta});
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{beta});
    // Only the contact's own values go; a customer's with the same key stay.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(ContattiViewTest, TheKeptSelectionIsRestoredOnceAtTheFirstSizing)
{
    struct Case {
        std::vector<long*> stored; // none: no value kept
        std::vector<long*> selected;
    };
    const Case cases[] = {
        {{&epsilon}, {&epsilon}},
        {{&alfa}, {&beta}},  // not listed: the first row
        {{}, {&beta}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> data;
        for (long* id : c.stored)
            for (int shift = 0; shift < 32; shift += 8)
                data.push_back(static_cast<BYTE>((*id >> shift) & 0xff));
        if (c.stored.empty())
            GetAppProfile().WriteProfileBinary("Settings", "LastContatto", nullptr, 0);
        else
            GetAppProfile().WriteProfileBinary("Settings", "LastContatto", data.data(), static_cast<UINT>(data.size()));
        Show();
        std::vector<long> expected;
        for (long* id : c.selected)
            expected.push_back(*id);
        EXPECT_EQ(view->SelectedIds(), expected);
        // A later sizing leaves the selection alone.
        view->ReselectIds({gamma});
        List().SetSize(List().GetSize() + wxSize(0, 20));
        wxSizeEvent size(List().GetSize(), List().GetId());
        size.SetEventObject(&List());
        List().GetEventHandler()->ProcessEvent(size);
        EXPECT_EQ(view->SelectedIds(), std::vector<long>{gamma});
        frame->ShowView(std::make_unique<CListView>());
        testenv::PumpEvents();
    }
    // The view's end kept the last selection.
    std::vector<BYTE> kept;
    ASSERT_TRUE(GetAppProfile().GetProfileBinary("Settings", "LastContatto", kept));
    EXPECT_EQ(kept.size(), 4u);
}

SHVW_ENGINES(ContattiViewTest);

} // namespace
