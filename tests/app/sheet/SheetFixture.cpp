/*
 * Runs the real program for each test and gives the tests helpers that work the intervention sheet
 * as a user would. SetUp starts the program and adds a few rows; Open then installs a callback for
 * the next modal sheet and asks the list to show it, which returns only once the sheet has closed.
 * Inside that callback the free functions act on the active page, so a test must reach a page
 * before it touches its controls. The SQL helpers go through the program's own session, so they
 * see its data even inside an open transaction.
 */
#include "SheetFixture.h"

#include "InfoWizard.h"
#include "PropSheetEx.h"
#include "core/SplashWnd.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/PgDialect.h"
#include "db/Utf8.h"
#include "db/Command.h"
#include "db/DynamicAccessor.h"
#include "interventions/ManFirst.h"
#include "interventions/ManPage.h"
#include "interventions/ScarichiDlg.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"

#include "Gui.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

void SheetTest::SetUp()
{
    testenv::WriteMachineProfile();
    // The hook is set before Start, so that a dialog shown during startup is cancelled instead of
    // waiting for a user.
    hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    ASSERT_TRUE(m_run.Start()) << hook.last();
    if (CSplashWnd::Current())
        CSplashWnd::Current()->CloseSplash();
    testenv::PumpEvents();
    ASSERT_NE(List(), nullptr);
    Frame()->Bind(
        wxEVT_VMR_MESSAGE,
        [this](VmrMessageEvent& event) {
            // Counts the message and skips it, so that the frame's other handlers still get it.
            ++m_nUpdates;
            event.Skip();
        },
        WM_UPDATEGIACENZE);
    AddFixtureRows();
}

void SheetTest::AddFixtureRows()
{
    Exec(L"INSERT INTO Manutentori (RagSoc, Nome, Cognome) VALUES ('Termica Srl', 'Luca', 'Bianchi')");
    Exec(L"INSERT INTO UnMis (Sigla) VALUES ('pz')");
    // IDUM 1 counts on the unit inserted just above having key 1, so this belongs on a database
    // whose UnMis is still empty.
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('UG-10', 'Ugello 10', 1)");
}

void SheetTest::MoveToServer()
{
    scratch = std::make_unique<testenv::ScratchPgDatabase>();
    const testenv::PgServer s = testenv::PgServerInfo();
    serverText = db::ServerConnectionString(db::FromUtf8(scratch->name()), db::FromUtf8(s.host + "," + s.port),
                                            db::FromUtf8(s.user), db::FromUtf8(s.password));
    // The session is closed before the data source it was opened on. The same two objects are then
    // reopened, so Exec, One and Number reach the server from here on.
    App().m_session.Close();
    App().m_dataSource.Close();
    ASSERT_EQ(App().m_dataSource.OpenFromInitializationString(serverText.c_str()), S_OK);
    ASSERT_EQ(App().m_session.Open(App().m_dataSource), S_OK);
    for (const std::string& sql : db::PgHelperStatements())
        Exec(db::FromUtf8(sql));
    for (const std::string& sql : schema::CreateSchemaSql(db::Engine::PostgreSQL))
        Exec(db::FromUtf8(sql));
    AddFixtureRows();
}

std::string SheetTest::DatabaseFile()
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(Session().GetConnection()->Prepare("SELECT file FROM pragma_database_list WHERE name = 'main'", st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return {};
    return std::string(st->GetText(0));
}

void SheetTest::TearDown()
{
    m_run.Stop();
}

CMainFrame* SheetTest::Frame()
{
    return m_run.Frame();
}

CListOut* SheetTest::List()
{
    return Frame() ? Frame()->GetListOut() : nullptr;
}

void SheetTest::Exec(const std::wstring& sql)
{
    // ASSERT leaves only this function: after a failed statement the caller goes on, with the test
    // already marked as failed.
    ASSERT_EQ(App().m_session.Execute(sql.c_str()), S_OK) << wxString(sql);
}

std::wstring SheetTest::One(const std::wstring& sql)
{
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(App().m_session, sql.c_str()) != S_OK || q.MoveFirst() != S_OK)
        return L"<none>";
    std::wstring value;
    return q.GetValue(1, value) == DBSTATUS_S_ISNULL ? L"<null>" : value;
}

long SheetTest::Number(const std::wstring& sql)
{
    const std::wstring text = One(sql);
    return text.empty() || (!iswdigit(text[0]) && text[0] != L'-') ? -999 : std::stol(text);
}

long SheetTest::AddPlant(int tipoImp, int catImp, double potenza, const wchar_t* tiraggio, const wchar_t* combustibile)
{
    Exec(L"INSERT INTO Impianti (CognomeTit, TipoImp, CatImp, Potenza, Tiraggio, Combustibile, Riscaldamento, "
         L"AcquaCalda) VALUES ('Rossi', " +
         std::to_wstring(tipoImp) + L", " + std::to_wstring(catImp) + L", " + std::to_wstring(potenza) + L", '" +
         tiraggio + L"', '" + combustibile + L"', 1, 1)");
    // The highest key is the new plant's as long as keys grow with each insert.
    return Number(L"SELECT MAX(IDImpianto) FROM Impianti");
}

long SheetTest::Open(bool bNew, long plant, long id, long tipoImp, std::function<void(CPropSheetEx&)> drive,
                     std::function<int(wxDialog*)> others)
{
    // The callback must be in place before OpenIntervento, which blocks while the sheet is open.
    // The key goes in as the visit to open and comes back as the saved one.
    testenv::DriveNextModal<CPropSheetEx>(hook, drive, others);
    LONG key = id;
    List()->OpenIntervento(&key, bNew, plant, 0, false, 0, tipoImp);
    // Drops the callback, whose captures belong to the finished call, and goes back to cancelling
    // dialogs as in SetUp.
    hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    return key;
}

void SheetTest::ExpectARefusedFinishKeepsTheSheet(const std::vector<std::wstring>& refuse, const std::wstring& allow)
{
    const long plant = AddPlant(0, 0, 20.0);
    for (const std::wstring& sql : refuse)
        Exec(sql);
    bool kept = false;
    const long id = Open(true, plant, 0, 0, [&](CPropSheetEx& sheet) {
        FillNewSheet(sheet);
        Press(sheet, ID_WIZFINISH);
        EXPECT_EQ(hook.last(), "Impossibile inserire la manutenzione!");
        EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 0);
        EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 0);
        EXPECT_FALSE(InTransaction());
        // If the refused Finish closed the sheet, there is nothing left to press: the callback
        // ends here and the check on `kept` after Open reports it.
        kept = sheet.IsModal();
        if (!kept)
            return;
        EXPECT_EQ(Page(sheet)->GetCaption(), "Manutentore");
        Exec(allow);
        Press(sheet, ID_WIZFINISH);
    });
    EXPECT_TRUE(kept);
    ASSERT_GT(id, 0) << hook.last();
    // A row left by the refused attempt, or stored twice by the second Finish, would make these
    // counts 2.
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi"), 1);
    EXPECT_EQ(One(L"SELECT NumeroDocumento FROM Interventi WHERE IDIntervento = " + std::to_wstring(id)), L"77/B");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi WHERE Qt = 2 AND IDIntervento = " + std::to_wstring(id)), 1);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Scarichi"), 1);
    EXPECT_FALSE(InTransaction());
}

CPropertyPage* Page(CPropSheetEx& sheet)
{
    return sheet.GetActivePage();
}

void Press(CPropSheetEx& sheet, int id)
{
    testenv::PumpEvents();
    EXPECT_TRUE(testenv::ClickButton(&sheet, id)) << "button " << id;
    testenv::PumpEvents();
}

wxString Strip(CPropSheetEx& sheet)
{
    auto* page = dynamic_cast<CManPage*>(Page(sheet));
    return page && page->GetInfoWizard() ? page->GetInfoWizard()->GetText() : wxString();
}

void SetText(CPropSheetEx& sheet, int id, const wxString& text)
{
    if (auto* edit = Ctrl<wxTextCtrl>(sheet, id))
        edit->SetValue(text);
}

void SetCheck(CPropSheetEx& sheet, int id, bool value)
{
    auto* box = Ctrl<wxCheckBox>(sheet, id);
    if (!box)
        return;
    // SetValue changes the box without sending an event, so the click is built by hand to run the
    // page's handler.
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(value ? 1 : 0);
    box->ProcessWindowEvent(event);
}

void SetRadio(CPropSheetEx& sheet, int id)
{
    // Unlike SetCheck and SetChoice, no event follows, so code bound to the radio's click does not
    // run.
    if (auto* radio = Ctrl<wxRadioButton>(sheet, id))
        radio->SetValue(true);
}

void SetChoice(CPropSheetEx& sheet, int id, int index)
{
    auto* choice = Ctrl<wxChoice>(sheet, id);
    if (!choice)
        return;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
}

void FillRequired(CPropSheetEx& sheet)
{
    if (Page(sheet) && Page(sheet)->GetCaption() == "Altri Dati") {
        SetText(sheet, 621, "12");
        SetText(sheet, 627, "3");
    }
}

void FillNewSheet(CPropSheetEx& sheet, const std::function<void()>& meanwhile)
{
    // The limit of 12 steps keeps a page that refuses Next from hanging the test. Nothing reports
    // a last page that was not reached, so the caller has to check.
    for (int i = 0; i < 12 && Page(sheet); ++i) {
        if (Page(sheet)->GetCaption() == "Dati Intervento")
            SetText(sheet, CManFirst::IDC_NUMERO, "77/B");
        if (Page(sheet)->GetCaption() == "Scarico Ricambi") {
            SetText(sheet, CScarichiDlg::IDC_QT, "2");
            wxCommandEvent none;
            dynamic_cast<CScarichiDlg*>(Page(sheet))->OnInserisci(none);
            if (meanwhile)
                meanwhile();
        }
        FillRequired(sheet);
        if (Page(sheet)->GetCaption() == "Manutentore")
            break;
        Press(sheet, ID_WIZNEXT);
    }
}

bool GoTo(CPropSheetEx& sheet, const wxString& caption)
{
    // Only goes forward from the current page, so a page already passed is not found. The check
    // after the loop covers the page reached by the twelfth Next.
    for (int i = 0; i < 12 && Page(sheet); ++i) {
        if (Page(sheet)->GetCaption() == caption)
            return true;
        FillRequired(sheet);
        Press(sheet, ID_WIZNEXT);
    }
    return Page(sheet) && Page(sheet)->GetCaption() == caption;
}

bool ShowPage(CPropSheetEx& sheet, const wxString& caption)
{
    for (int page = 0; page < sheet.GetPageCount(); ++page)
        if (sheet.GetPage(page)->GetCaption() == caption) {
            sheet.SetActivePage(page);
            testenv::PumpEvents();
        }
    // Reads the page actually shown, so one that exists but could not be activated also gives
    // false.
    return Page(sheet) && Page(sheet)->GetCaption() == caption;
}
