// The maintainers register in a real window over a copy of the shipped database: the list's
// texts, the name rule, insert, save and delete with the usage check, "Chiudi" and Escape, the
// town and postcode completing each other, the column widths and help.
#include "interventions/ManutentoriDialog.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "SaveRetry.h"
#include "TestEnv.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/DynamicAccessor.h"
#include "db/Utf8.h"
#include "plants/MainMessages.h"
#include "win/message.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>

namespace {

using D = CManutentoriDialog;

// A null pointer becomes an empty optional, which stands for a database null, while "" would stay
// a present but empty text. The tables below use nullptr for the parts a row lacks.
std::optional<wxString> T(const char* text) { return text ? std::optional<wxString>(wxString::FromUTF8(text)) : std::nullopt; }

TEST(ManutentoriTexts, NameAndAddressFromTheirNonNullParts)
{
    // The company name wins even when a first name and a surname are given; these are joined,
    // first name first, when it is null.
    EXPECT_EQ(D::NameText(T("Alfa S.r.l."), T("Mario"), T("Rossi")), "Alfa S.r.l.");
    EXPECT_EQ(D::NameText(std::nullopt, T("Mario"), T("Rossi")), "Mario Rossi");
    // The rows pin down where separators go. The comma belongs between street and number, so a
    // number without a street gives "5 (MI)". The province gets its brackets after other text, so
    // alone it reads "MI".
    const struct {
        const char *tipo, *via, *civico, *cap, *comune, *prov, *text;
    } cases[] = {
        {"Via", "Roma", "5", "20100", "Milano", "MI", "Via Roma, 5 20100 Milano (MI)"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, "MI", "MI"},
        {nullptr, "Roma", nullptr, nullptr, "Milano", nullptr, "Roma Milano"},
        {nullptr, nullptr, "5", nullptr, nullptr, "MI", "5 (MI)"},
        {"Via", nullptr, nullptr, "20100", nullptr, nullptr, "Via 20100"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D::AddressText(T(c.tipo), T(c.via), T(c.civico), T(c.cap), T(c.comune), T(c.prov)),
                  wxString::FromUTF8(c.text));
}

// Each test works on its own copy of the database with three added rows. The keys follow the order
// of insertion: Beta Impianti 1, Rossi 2, Alfa S.r.l. 3. The list sorts them differently, Rossi in
// row 0, Alfa in row 1 and Beta in row 2, so a key and a row number must not be mixed up.
class Register : public testing::Test {
protected:
    void SetUp() override
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        const auto file = m_dir.path() / "Brivolta.mdb";
        // The tests insert and delete rows, so they need a copy; the shipped file stays as it was
        // for the next test.
        std::filesystem::copy_file(testenv::BinaryDir() / "share" / "brivolta" / "Database" / "Brivolta.mdb", file);
        ASSERT_EQ(m_source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(file.string())).c_str()), S_OK);
        ASSERT_EQ(m_session.Open(m_source), S_OK);
        // The order of these three inserts fixes the keys that the tests rely on: 1 is asked for
        // as the selected maintainer and 3 is used as the intervention's foreign key. A new row
        // belongs after them.
        Exec(L"INSERT INTO Manutentori (RagSoc, TipoInd, Indirizzo, NumCiv, Cap, Comune, Provincia, Telefono) "
             L"VALUES ('Beta Impianti', 'Via', 'Roma', '5', '20100', 'Milano', 'MI', '02 1234')");
        Exec(L"INSERT INTO Manutentori (Cognome, Nome, Cellulare) VALUES ('Rossi', 'Mario', '333 1')");
        Exec(L"INSERT INTO Manutentori (RagSoc) VALUES ('Alfa S.r.l.')");
        m_frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        // The frame stands in for the main window: it takes the help message and records its topic
        // number, which the list test compares after the dialog has closed.
        m_frame->Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) {
                m_help.push_back(static_cast<long>(e.GetWParam()));
                e.SetResult(0);
            },
            static_cast<int>(WM_ONLINEHELP));
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroying a top-level window is deferred in wxWidgets, so the events are pumped here to
        // let the frame go before the session and the source are closed.
        testenv::PumpEvents();
        m_session.Close();
        m_source.Close();
        SetAppProfile(nullptr);
    }

    // ASSERT_EQ needs a function returning void. On failure it leaves just this helper, so the
    // test is marked as failed but goes on.
    void Exec(const wchar_t* sql) { ASSERT_EQ(m_session.Execute(sql), S_OK) << wxString(sql); }
    long Count(const wchar_t* sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        // The count stays -1 when the query can't be opened or has no row, so a failing query
        // can't pass for an expected count of 0.
        LONG n = -1;
        if (q.Open(m_session, sql) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, n);
        return n;
    }

    // Runs the dialog modally with `drive` inside its loop; answers its result.
    int Run(const std::function<void(D&)>& drive, long selected = 0)
    {
        D dlg(m_frame);
        // The session and the key to select are handed over before DoModal. The hook too must be
        // armed by then, because DoModal returns only when the dialog has ended; that is also why
        // `drive` may capture the test's locals by reference.
        dlg.m_session = m_session;
        dlg.m_nIDManutentore = selected;
        testenv::DriveNextModal<D>(m_hook, [drive](D& d) { drive(d); }, [this](wxDialog*) { return wxID_OK; });
        return dlg.DoModal();
    }
    static wxString Get(D& d, int id) { return dynamic_cast<wxTextCtrl*>(d.FindWindow(id))->GetValue(); }
    // ChangeValue sends no text event, unlike SetValue, so filling a field here does not set off
    // the completion of town and postcode.
    static void Put(D& d, int id, const wxString& text) { dynamic_cast<wxTextCtrl*>(d.FindWindow(id))->ChangeValue(text); }
    // The command is processed at once, as if chosen from the toolbar, so its effects can be
    // checked on the next line.
    static void Command(D& d, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        d.ProcessWindowEvent(command);
    }
    static void Select(D& d, int row)
    {
        d.GetList()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    static std::vector<wxString> Names(D& d)
    {
        std::vector<wxString> out;
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            out.push_back(d.GetList()->GetItemText(i, 0));
        return out;
    }

    testenv::TempDir m_dir{"register"};
    db::CDataSource m_source;
    db::CSession m_session;
    testenv::MessageBoxHook m_hook;
    wxFrame* m_frame = nullptr;
    std::vector<long> m_help;
};

TEST_F(Register, ListsTheMaintainersInOrderAndShowsTheSelectedOne)
{
    Run([&](D& d) {
        EXPECT_EQ(d.GetLabel(), "Manutentori");
        // By company name, then surname: the one without a company name comes first (null).
        EXPECT_EQ(Names(d), (std::vector<wxString>{"Mario Rossi", "Alfa S.r.l.", "Beta Impianti"}));
        EXPECT_EQ(d.GetList()->GetItemText(2, 1), "Via Roma, 5 20100 Milano (MI)");
        EXPECT_EQ(d.GetList()->GetItemText(2, 2), "02 1234");
        EXPECT_EQ(d.GetList()->GetItemText(0, 3), "333 1");
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), 2); // the key asked for
        EXPECT_EQ(Get(d, D::IDC_COMUNE), "Milano");
        EXPECT_EQ(Get(d, D::IDC_CAP), "20100");
        EXPECT_TRUE(d.GetToolBar()->GetToolEnabled(D::ID_SALVA));
        EXPECT_EQ(d.GetToolBar()->GetId(), D::IDC_TOOLBAR);
        EXPECT_EQ(d.GetToolTipText(D::ID_ELIMINA), "Elimina Manutentore (Ctrl+Canc)");
        wxCommandEvent help(wxEVT_BUTTON, D::IDC_AIUTO);
        d.ProcessWindowEvent(help);
    }, 1);
    // Comparing the whole vector also proves that the button asked for help exactly once.
    EXPECT_EQ(m_help, std::vector<long>{9});
}

TEST_F(Register, InsertNeedsACompanyOrBothNamesAndStoresWhatWasTyped)
{
    Run([&](D& d) {
        const int before = d.GetList()->GetItemCount();
        // The name fields are set one by one, so the rule is tested on known values whatever the
        // dialog showed on opening.
        Put(d, D::IDC_RAGSOC, "");
        Put(d, D::IDC_COGNOME, "D'Amico");
        Put(d, D::IDC_NOME, "");
        Command(d, D::ID_INSERISCI);
        EXPECT_EQ(d.GetList()->GetItemCount(), before); // refused: the first name is missing
        EXPECT_EQ(wxWindow::FindFocus(), d.FindWindow(D::IDC_NOME));
        // With both names missing the focus goes to the surname, the first gap, and not to the
        // first name as above.
        Put(d, D::IDC_COGNOME, "");
        Command(d, D::ID_INSERISCI);
        EXPECT_EQ(wxWindow::FindFocus(), d.FindWindow(D::IDC_COGNOME));

        Put(d, D::IDC_COGNOME, "D'Amico");
        // The apostrophe, the semicolon and the accented letter must reach the database unchanged,
        // though the first two have a meaning of their own in SQL.
        Put(d, D::IDC_NOME, "Zoë; Anna");
        Put(d, D::IDC_PROVINCIA, "");
        Command(d, D::ID_INSERISCI);
        ASSERT_EQ(d.GetList()->GetItemCount(), before + 1);
        // The new row is appended at index 3 and selected there, although by the list's order a
        // D'Amico without a company would come before Rossi.
        EXPECT_EQ(d.GetList()->GetItemText(before, 0), wxString::FromUTF8("Zoë; Anna D'Amico"));
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), before);
    });
    // The doubled apostrophe is SQL's way of writing one. The fields left empty, company and
    // province, must have been stored as null and not as empty texts.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE Cognome = 'D''Amico' AND Nome = 'Zoë; Anna' "
                    L"AND RagSoc IS NULL AND Provincia IS NULL"), 1);
}

TEST_F(Register, SaveCloseAndEscape)
{
    // "Chiudi" stores the selected maintainer's edits, Escape drops them.
    Run([&](D& d) {
        Select(d, 1);
        Put(d, D::IDC_TELEFONO, "06 555");
        wxCommandEvent close(wxEVT_BUTTON, wxID_OK);
        d.ProcessWindowEvent(close);
    });
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE RagSoc = 'Alfa S.r.l.' AND Telefono = '06 555'"), 1);
    Run([&](D& d) {
        Select(d, 1);
        Put(d, D::IDC_TELEFONO, "99");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE Telefono = '99'"), 0);
    Run([&](D& d) {
        Select(d, 0);
        Put(d, D::IDC_CELLULARE, "");
        // Salva stores without closing the dialog and refreshes the row, so the Cancel that
        // follows has nothing left to drop. The emptied mobile number ends up as null.
        Command(d, D::ID_SALVA);
        EXPECT_EQ(d.GetList()->GetItemText(0, 3), "");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE Cognome = 'Rossi' AND Cellulare IS NULL"), 1);
}

TEST_F(Register, AMaintainerUsedByAnInterventionIsKeptUntilItsInterventionsAreGone)
{
    Exec(L"INSERT INTO Interventi (IDManutentore) VALUES (3)");
    Run([&](D& d) {
        Select(d, 1); // Alfa S.r.l., key 3
        // The answer is queued before the command, because the question appears while the command
        // is being processed.
        m_hook.Answer(wxID_YES);
        Command(d, D::ID_ELIMINA);
        EXPECT_EQ(d.GetList()->GetItemCount(), 3);
        d.EndModal(wxID_CANCEL);
    });
    // Both boxes must have appeared: a Yes to the question does not get round the usage check.
    EXPECT_TRUE(m_hook.saw("Si desidera eliminare il manutentore Alfa S.r.l.?"));
    EXPECT_TRUE(m_hook.saw("Impossibile eliminare il manutentore selezionato perchè utilizzato in almeno un intervento!"));
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 3);

    Exec(L"DELETE FROM Interventi");
    Run([&](D& d) {
        Select(d, 2); // the last row: the new last row is selected after it
        m_hook.Answer(wxID_YES);
        Command(d, D::ID_ELIMINA);
        EXPECT_EQ(Names(d), (std::vector<wxString>{"Mario Rossi", "Alfa S.r.l."}));
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(Get(d, D::IDC_RAGSOC), "Alfa S.r.l.");
        // No leaves the list as it is, so the final count of 2 reflects the one deletion confirmed
        // above.
        m_hook.Answer(wxID_NO);
        Command(d, D::ID_ELIMINA);
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 2);
}

// Another workstation (a process of its own) holds the file's write lock past this one's wait:
// Elimina offers "Riprova" and, chosen, deletes once the lock is let go.
TEST_F(Register, ADeleteThatFindsTheDatabaseBusyOffersRiprova)
{
    // The wait is set to 200, well under the 1200 ms for which the other process holds the lock,
    // so the first attempt must fail while the lock is still held.
    const testenv::LockWaitForTest shortWait(200);
    testenv::OtherWorkstation other((m_dir.path() / "Brivolta.mdb").string());
    Run([&](D& d) {
        Select(d, 1); // Alfa S.r.l.
        // The lock is taken once the dialog has already filled its list, so the deletion is what
        // meets it.
        ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200)));
        m_hook.Answer(wxID_YES);
        // Then every message box gets its first button: "Riprova".
        Command(d, D::ID_ELIMINA);
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(other.Finished());
    // The busy message is the last one, so no further box followed the attempt that succeeded.
    EXPECT_EQ(m_hook.last(), saveretry::BusyMessage());
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE RagSoc = 'Alfa S.r.l.'"), 0);
}

TEST_F(Register, TownAndPostcodeCompleteEachOtherAndWidthsAreKept)
{
    // The entries count columns from 1 and the list from 0: "ColMan2" is column 1. A stored width
    // of 10 must be raised to the shown minimum.
    GetAppProfile().WriteProfileInt("Lists", "ColMan2", 10);
    Run([&](D& d) {
        EXPECT_GE(d.GetList()->GetColumnWidth(1), CListEditDlg::kMinShownWidth);
        d.GetList()->SetColumnWidth(0, 5);
        Select(d, 0);
        // SetValue sends the text event that starts the completion. Row 0, Mario Rossi, has no
        // address, and the expected 20121 differs from Beta Impianti's 20100, so the postcode is
        // not copied from another maintainer.
        dynamic_cast<wxTextCtrl*>(d.FindWindow(D::IDC_COMUNE))->SetValue("Milano");
        EXPECT_EQ(Get(d, D::IDC_CAP), "20121");
        EXPECT_EQ(Get(d, D::IDC_PROVINCIA), "MI");
        d.EndModal(wxID_CANCEL);
    });
    // Column 0 was narrowed to 5 and is stored at the minimum instead. The widths are kept even
    // though the dialog ended with Cancel.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColMan1", 0), CListEditDlg::kMinStoredWidth);
}

} // namespace
