// A customer's or supplier's card opened from its register's list on MariaDB, in a real sheet
// under Xvfb, that wrote its record (moving to the next one and back) and was then set aside on
// the server while it waited for its user, as the main window's timer does: another workstation
// changes, deletes or leaves alone that record meanwhile, in a session of its own, and the card's
// OK meets it. An instantiation's prefix ("Clienti/", "Fornitori/") names the register.
#include "SharedSchema.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "registers/ClientiView.h"
#include "registers/FirstCli.h"
#include "registers/FirstFor.h"
#include "registers/FornitoriView.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Texts as gtest prints them readably.
std::vector<std::string> Utf8(const std::vector<wxString>& texts)
{
    std::vector<std::string> out;
    for (const wxString& t : texts)
        out.push_back(t.utf8_string());
    return out;
}
std::vector<std::string> Utf8(std::initializer_list<wxString> texts)
{
    return Utf8(std::vector<wxString>(texts));
}

struct Register {
    const wchar_t* table;
    const wchar_t* key;
    int nome, ragSoc; // the first page's fields
    const wchar_t* record; // as the card's own question names it
    std::function<CRegisterListView*()> make;
};
const Register kClienti{L"Clienti", L"IDCliente", CFirstCli::IDC_EDIT_NOME, CFirstCli::IDC_EDIT_RAGSOC, L"Il cliente",
                        [] { return new CClientiView(); }};
const Register kFornitori{L"Fornitori", L"IDFornitore", CFirstFor::IDC_EDIT_NOME, CFirstFor::IDC_EDIT_RAGSOC,
                          L"Il fornitore", [] { return new CFornitoriView(); }};

class ParkedCardTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        reg = suite.rfind("Fornitori/", 0) == 0 ? &kFornitori : &kClienti;
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rossi = Party(L"'C001', 'Rossi', 'Mario', '0371 1'");
        russo = Party(L"'C002', 'Russo', 'Anna', '0371 2'");
        verdi = Party(L"'C003', 'Verdi', 'Luca', '0371 3'");
        testenv::AddShownColumns(layout, {L"Codice", L"Ragione sociale", L"Nome"}, 80);
        frame = new testenv::CTestFrame();
        frame->ServeViews();
        view = reg->make();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        target = rossi;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        // The card holding the row would show as this wait running out, not as a long pause.
        ASSERT_EQ(db::SetServerLockWaitMs(other, 1000), S_OK);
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

    long Party(const std::wstring& values)
    {
        return Insert(reg->table, reg->key, L"IDDitta, Codice, RagSoc, Nome, TelUff, PerSoc, Sesso, Nazione",
                      L"1, " + values + L", 0, 0, 'IT'");
    }
    std::wstring Where(long id) const { return L" WHERE " + std::wstring(reg->key) + L" = " + std::to_wstring(id); }
    // The register's rows with the condition.
    long long Rows(const std::wstring& where)
    {
        return Scalar((L"SELECT COUNT(*) FROM " + std::wstring(reg->table) + where).c_str());
    }
    HRESULT Elsewhere(const std::wstring& sql) { return other.Execute(sql.c_str()); }

    wxTextCtrl* Field(CPropSheetEx& s, int id) { return static_cast<wxTextCtrl*>(s.GetPage(0)->FindWindow(id)); }
    static void Move(CPropSheetEx& s, int command)
    {
        wxCommandEvent click(wxEVT_BUTTON, command);
        click.SetEventObject(&s);
        s.ProcessWindowEvent(click);
        testenv::PumpEvents();
    }

    // Opens the card on `target` and drives each of its runs: the first types `nome`, moves to the
    // next customer and back (the card writes both), is set aside on the server and lets
    // `meanwhile` run in the other session; every run presses OK until the card closes, noting the
    // name and company name it shows at each press. What the list's open answered (the key when
    // stored, 0 when not).
    LRESULT OpenTypeAndPark(const wxString& nome, const std::function<void()>& meanwhile)
    {
        testenv::DriveNextModal<CPropSheetEx>(hook, [this, nome, meanwhile](CPropSheetEx& s) {
            if (++runs == 1) {
                Field(s, reg->nome)->ChangeValue(nome);
                Move(s, ID_NEXTRECORD);
                movedTo = Field(s, reg->ragSoc)->GetValue();
                Move(s, ID_PREVRECORD);
                db::ParkServerTransaction(m_session); // as the main window's timer does for a card left open
                meanwhile();
            }
            // OK until the card closes, each press with what the card shows then.
            for (int press = 0; press < 3 && s.IsShown(); ++press) {
                shownNames.push_back(Field(s, reg->nome)->GetValue());
                shownCompanies.push_back(Field(s, reg->ragSoc)->GetValue());
                EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
                testenv::PumpEvents();
            }
        });
        return SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, target);
    }
    wxString CardQuestion() const
    {
        return wxString(reg->record) + L" è stato modificato in un'altra postazione dopo l'apertura della scheda. "
                                       L"Salvare comunque i dati della scheda al posto di quelli? Scegliere No per "
                                       L"tornare alla scheda.";
    }

    const Register* reg = &kClienti;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CRegisterListView* view = nullptr;
    testenv::MessageBoxHook hook;
    db::CSession other;
    long rossi = 0, russo = 0, verdi = 0;
    long target = 0; // the record the card opens on
    int runs = 0;
    wxString movedTo;
    std::vector<wxString> shownNames, shownCompanies;
};

// The other workstation changes the company name of the record the card wrote and shows. Sì
// writes the card's values over it and closes the card; No leaves the other's and shows the card
// again as typed, and its next OK asks as the card does of a change it does not show: No there
// shows the other's company name beside the typed name, and the next OK stores both.
TEST_P(ParkedCardTest, TheRecordChangedElsewhereIsWrittenOverOnlyOnSi)
{
    const std::wstring theirs = L"UPDATE " + std::wstring(reg->table) + L" SET RagSoc = 'Rossi Impianti'" + Where(rossi);
    HRESULT changed = E_FAIL;
    hook.Answer(wxID_YES);
    EXPECT_EQ(OpenTypeAndPark("Giuseppe", [&] { changed = Elsewhere(theirs); }), rossi) << hook.last();
    EXPECT_EQ(changed, S_OK) << "the parked card held the row";
    EXPECT_EQ(movedTo, "Russo");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Utf8(hook.messages()), Utf8({saveretry::ChangedElsewhereQuestion()}));
    EXPECT_EQ(Rows(Where(rossi) + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi'"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());

    // No: the card stays up as typed; its next OK asks its own question, whose No shows the other's
    // company name beside the typed name; OK then stores both.
    ASSERT_EQ(Elsewhere(L"UPDATE " + std::wstring(reg->table) + L" SET Nome = 'Mario'" + Where(rossi)), S_OK);
    runs = 0;
    shownNames.clear();
    shownCompanies.clear();
    hook.Answer(wxID_NO);
    hook.Answer(wxID_NO);
    EXPECT_EQ(OpenTypeAndPark("Giuseppe", [&] { changed = Elsewhere(theirs); }), rossi) << hook.last();
    EXPECT_EQ(changed, S_OK);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Utf8(shownNames), Utf8({"Giuseppe", "Giuseppe", "Giuseppe"}));
    EXPECT_EQ(Utf8(shownCompanies), Utf8({"Rossi", "Rossi", "Rossi Impianti"}));
    EXPECT_EQ(Utf8(hook.messages()),
              Utf8({saveretry::ChangedElsewhereQuestion(), saveretry::ChangedElsewhereQuestion(), CardQuestion()}));
    EXPECT_EQ(Rows(Where(rossi) + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi Impianti'"), 1);
    EXPECT_EQ(Rows(Where(russo) + L" AND Nome = 'Anna' AND RagSoc = 'Russo'"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// The other workstation deletes the record the card shows: whatever the answer, nothing is said to
// be stored and nothing of it comes back. Sì cannot write the card's work into a row that is gone,
// and says so; No leaves the card up as typed, and its next OK tells the record deleted. The card
// stays as typed until Annulla.
TEST_P(ParkedCardTest, TheRecordDeletedElsewhereIsNeverStoredAndTheCardKeepsItsTyping)
{
    const wxString lost = wxString::FromUTF8(
        "Mentre la finestra era aperta, un'altra postazione ha modificato o eliminato dati che questa finestra aveva "
        "già scritto o letto: il lavoro non ancora salvato della finestra non può essere salvato così com'era. "
        "Annullare e inserire di nuovo i dati.");
    const wxString deleted = wxString::FromUTF8("Il dato è stato eliminato in un'altra postazione!");
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "Sì" : "No");
        target = over ? rossi : russo; // each a record still listed
        const std::size_t told = hook.messages().size();
        runs = 0;
        shownNames.clear();
        HRESULT removed = E_FAIL;
        hook.Answer(over ? wxID_YES : wxID_NO);
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
            if (++runs == 1) {
                Field(s, reg->nome)->ChangeValue("Giuseppe");
                Move(s, ID_NEXTRECORD);
                Move(s, ID_PREVRECORD);
                db::ParkServerTransaction(m_session);
                removed = Elsewhere(L"DELETE FROM " + std::wstring(reg->table) + Where(target));
                // Sì: once; No: again after the answer.
                for (int press = 0; press < (over ? 1 : 2) && s.IsShown(); ++press) {
                    EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
                    testenv::PumpEvents();
                }
            }
            if (s.IsShown()) {
                shownNames.push_back(Field(s, reg->nome)->GetValue());
                EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
            }
        });
        EXPECT_EQ(SendMessage(&view->GetListCtrl(), WM_RECORDOPEN, 0, target), 0) << hook.last();
        EXPECT_EQ(removed, S_OK);
        EXPECT_EQ(Utf8(shownNames), Utf8({"Giuseppe"})) << "shown as typed until Annulla";
        EXPECT_EQ(Utf8(std::vector<wxString>(hook.messages().begin() + static_cast<std::ptrdiff_t>(told),
                                             hook.messages().end())),
                  Utf8({saveretry::ChangedElsewhereQuestion(), over ? lost : deleted}));
        EXPECT_EQ(Rows(Where(target)), 0);
        EXPECT_EQ(Rows(L" WHERE Nome = 'Giuseppe'"), 0);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// The other workstation changes a record the card never wrote: OK stores without a question.
TEST_P(ParkedCardTest, AnotherRecordChangedElsewhereAsksNothing)
{
    HRESULT changed = E_FAIL;
    EXPECT_EQ(OpenTypeAndPark("Giuseppe",
                              [&] {
                                  changed = Elsewhere(L"UPDATE " + std::wstring(reg->table) +
                                                      L" SET RagSoc = 'Verdi Impianti'" + Where(verdi));
                              }),
              rossi)
        << hook.last();
    EXPECT_EQ(changed, S_OK);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Rows(Where(rossi) + L" AND Nome = 'Giuseppe' AND RagSoc = 'Rossi'"), 1);
    EXPECT_EQ(Rows(Where(verdi) + L" AND RagSoc = 'Verdi Impianti' AND Nome = 'Luca'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Clienti, ParkedCardTest, ::testing::Values(db::Engine::MariaDB), ::shvwtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Fornitori, ParkedCardTest, ::testing::Values(db::Engine::MariaDB), ::shvwtest::EngineName);

} // namespace
