// "Gestione Manutentori" in a real window, on a small register in SQLite and in PostgreSQL: the
// visits of the period, the maintainer filter, "Aggiorna" and the column widths.
#include "interventions/PrintMan.h"
#include "interventions/VerBrucDialog.h"

#include "MessageBoxHook.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>

#include <fstream>
#include <memory>

namespace {

// Fields not named here, such as the seconds, stay zero through the value-initialised struct, so a
// stamp made without h and mi is midnight of its day. Nothing checks the ranges before the casts.
DBTIMESTAMP Stamp(int y, int mo, int d, int h = 0, int mi = 0)
{
    DBTIMESTAMP t{};
    t.year = static_cast<std::int16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    return t;
}

// The clock part alone carries meaning. The date is 30 December 1899, day zero of OLE Automation
// dates, so arrival and departure lie on the same day and differ only by their hours.
DBTIMESTAMP Time(int h, int m) { return Stamp(1899, 12, 30, h, m); }

// Each test runs once per engine on a database of its own, built in SetUp and filled with the same
// rows, so the expected texts must hold for both engines.
class PrintManDialog : public testing::TestWithParam<db::Engine> {
protected:
    // The steps build on one another: the connection string, the source, the session, then tables
    // and rows. A fatal assertion here, or in a helper called from here, keeps the test body from
    // running, though TearDown still follows.
    void SetUp() override
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        std::wstring connection;
        if (GetParam() == db::Engine::SQLite) {
            const auto file = m_dir.path() / "Brivolta.mdb";
            std::ofstream(file).close(); // the provider opens only existing files
            connection = db::JetConnectionString(db::FromUtf8(file.string()));
        } else {
            REQUIRE_PG();
            m_pg = std::make_unique<testenv::ScratchPgDatabase>();
            const testenv::PgServer s = testenv::PgServerInfo();
            connection = db::ServerConnectionString(db::FromUtf8(m_pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                    db::FromUtf8(s.user), db::FromUtf8(s.password));
        }
        ASSERT_EQ(m_source.OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(m_session.Open(m_source), S_OK);
        if (GetParam() == db::Engine::PostgreSQL) {
            ASSERT_EQ(db::InstallPgHelpers(*m_session.GetConnection()), S_OK);
        }
        // The tables start empty in every test, so automatic numbering begins at 1; FillRegister
        // relies on that when it writes plant and maintainer keys as literals.
        ASSERT_EQ(records::CreateTables(m_session, schema::MainSchema(), schema::kCurrentVersion), S_OK);
        FillRegister();
    }

    // Closes in the reverse order of opening, the session before its source. Both are closed
    // before the members are destroyed, and with them the scratch database and the temporary
    // directory.
    void TearDown() override
    {
        m_session.Close();
        m_source.Close();
        SetAppProfile(nullptr);
    }

    // Parameters are bound between Prepare and Execute; without a bind function the statement runs
    // as written. A failed assertion leaves only this function, not its caller, and prints the
    // SQL.
    void Run(const std::string& sql, const std::function<void(db::Statement&)>& bind = {})
    {
        std::unique_ptr<db::Statement> st;
        ASSERT_EQ(m_session.GetConnection()->Prepare(sql, st), S_OK) << sql;
        if (bind)
            bind(*st);
        ASSERT_EQ(st->Execute(), S_OK) << sql;
    }

    // Inserts one row, which is one burner's share when the visit is grouped. Group 0 is stored as
    // the number 0, not as NULL. Pulizia is fixed at 1 and Controllo at 0, which the list shows as
    // "X" and as an empty cell.
    void Visit(int plant, const DBTIMESTAMP& day, int maintainer, int group, int burner, DBTIMESTAMP from,
               DBTIMESTAMP to)
    {
        Run("INSERT INTO Interventi (IDImpianto, DataIntervento, IDManutentore, IDGruppo, IDBruciatore, OraArrivo, "
            "OraPartenza, Pulizia, Controllo) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)",
            [&](db::Statement& st) {
                st.BindInt(1, plant);
                st.BindDate(2, day);
                // Zero means "no maintainer" and is written as NULL, since the keys start at 1;
                // the burner below is treated the same way.
                maintainer ? st.BindInt(3, maintainer) : st.BindNull(3);
                st.BindInt(4, group);
                burner ? st.BindInt(5, burner) : st.BindNull(5);
                st.BindDate(6, from);
                st.BindDate(7, to);
            });
    }

    // Two maintainers; a small plant with three visits of 8½ hours in the period and one the
    // day before it; a large plant with one visit of its three burners and an ungrouped one.
    void FillRegister()
    {
        // The order of the inserts fixes the keys used further down: Rossi is maintainer 1 and
        // Alfa 2, Bianchi's plant is 1 and Condominio Sole's is 2.
        Run("INSERT INTO Manutentori (Cognome, Nome, Telefono) VALUES ('Rossi', 'Mario', '0123')");
        Run("INSERT INTO Manutentori (RagSoc) VALUES ('Alfa S.r.l.')");
        Run("INSERT INTO Impianti (CognomeOcc, NomeOcc, TipoImp) VALUES ('Bianchi', 'Luca', 0)");
        Run("INSERT INTO Impianti (RagSocOcc, TipoImp) VALUES ('Condominio Sole', 0)");
        for (int burner = 1; burner <= 3; ++burner)
            Run("INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (2, 'B" + std::to_string(burner) + "')");
        // From 8:00 to 16:30 is 8:30, and the three visits inside the period add up to 25:30, a
        // total that passes 24 hours. The fourth would make it 34:00 if the first day of the
        // period were taken too early.
        for (const DBTIMESTAMP& day : {Stamp(2026, 2, 28), Stamp(2026, 3, 15), Stamp(2026, 3, 31), Stamp(2026, 2, 27)})
            Visit(1, day, 1, 0, 0, Time(8, 0), Time(16, 30));
        // Three rows share group 7, one for each burner. They must appear as one visit of one
        // hour, not as three.
        for (int burner = 1; burner <= 3; ++burner)
            Visit(2, Stamp(2026, 3, 10), 2, 7, burner, Time(10, 0), Time(11, 0));
        // This row has neither maintainer nor group and departs an hour before it arrives, so it
        // covers the empty name, the empty duration and the zero total.
        Visit(2, Stamp(2026, 3, 11), 0, 0, 0, Time(9, 0), Time(8, 0));
    }

    static std::vector<wxString> Column(wxListCtrl* list, int column)
    {
        std::vector<wxString> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, column));
        return out;
    }

    static std::vector<wxString> Entries(wxChoice* choice)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            out.push_back(choice->GetString(i));
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the directory and the scratch
    // database outlive the source and the session that use them.
    testenv::TempDir m_dir{"printman"};
    std::unique_ptr<testenv::ScratchPgDatabase> m_pg;
    db::CDataSource m_source;
    db::CSession m_session;
    testenv::MessageBoxHook m_hook;
    // A fixed clock keeps the default period from moving with the real date. One month before 31
    // March has no 31st to land on, so the start falls on 28 February.
    const wxDateTime m_now{31, wxDateTime::Mar, 2026, 10, 0, 0};
};

// The register's eight rows become five in the list: 27 February falls out, and the three rows of
// group 7 collapse into one.
TEST_P(PrintManDialog, ListsTheVisitsOfBothEndDaysWithHoursAndWholeTotals)
{
    // The list is already filled when the constructor returns, so the tests read it without
    // showing the dialog. It lives on the heap because Destroy() deletes it.
    auto* dialog = new CPrintMan(nullptr, m_session, m_now);
    wxListCtrl* list = dialog->GetList();
    // 28 February to 31 March, both days whole: the day before is left out, the group is one row.
    EXPECT_EQ(Column(list, 0), (std::vector<wxString>{"Mar 31 Marzo 2026", "Dom 15 Marzo 2026", "Sab 28 Febbraio 2026",
                                                      "Mer 11 Marzo 2026", "Mar 10 Marzo 2026"}));
    EXPECT_EQ(Column(list, 3), (std::vector<wxString>{"Rossi Mario - (0123)", "Rossi Mario - (0123)",
                                                      "Rossi Mario - (0123)", "", "Alfa S.r.l."}));
    EXPECT_EQ(Column(list, 4), (std::vector<wxString>{"Bianchi Luca", "Bianchi Luca", "Bianchi Luca",
                                                      "Condominio Sole", "Condominio Sole"}));
    EXPECT_EQ(Column(list, 7), (std::vector<wxString>{"08:30:00", "08:30:00", "08:30:00", "", "01:00:00"}));
    // The total belongs to the maintainer and is repeated on each of his rows: 3 × 8:30 gives
    // 25:30. The visit with reversed times adds nothing, so its total is zero while its duration
    // stays empty.
    EXPECT_EQ(Column(list, 8), (std::vector<wxString>{"25:30:00", "25:30:00", "25:30:00", "00:00:00", "01:00:00"}));
    EXPECT_EQ(Column(list, 1)[0], "X");
    EXPECT_EQ(Column(list, 2)[0], "");
    EXPECT_EQ(list->GetItemData(4), 7);      // the visit group
    EXPECT_EQ(dialog->GetPlantOfRow(4), 2);
    EXPECT_EQ(dialog->GetPlantOfRow(9), 0);  // outside the list: no plant

    auto* combo = dynamic_cast<wxChoice*>(dialog->FindWindow(CPrintMan::IDC_MANUTENTORE));
    ASSERT_NE(combo, nullptr);
    // After the entry for everyone, the names follow in the order the list first shows them. The
    // empty entry stands for visits without a maintainer, which puts Alfa at index 3.
    const std::vector<wxString> all = {"Tutti i Manutentori", "Rossi Mario - (0123)", "", "Alfa S.r.l."};
    EXPECT_EQ(Entries(combo), all);
    EXPECT_EQ(combo->GetSelection(), 0);

    // One maintainer: the list narrows and the combo box stays as it is.
    combo->SetSelection(3);
    // SetSelection sends no event in wxWidgets, so the choice event is built by hand; it is
    // handled before ProcessWindowEvent returns.
    wxCommandEvent chosen(wxEVT_CHOICE, CPrintMan::IDC_MANUTENTORE);
    chosen.SetEventObject(combo);
    combo->ProcessWindowEvent(chosen);
    EXPECT_EQ(Column(list, 3), std::vector<wxString>{"Alfa S.r.l."});
    // All four entries must survive the filter. Rebuilt from the narrowed rows, the box would
    // offer no way back to another maintainer.
    EXPECT_EQ(Entries(combo), all);
    EXPECT_EQ(combo->GetSelection(), 3);
    dialog->Destroy();
}

// The button starts disabled, a changed date enables it, and a successful refresh disables it
// again.
TEST_P(PrintManDialog, AggiornaRefusesLessThanADayAndRebuildsTheComboForANewPeriod)
{
    auto* dialog = new CPrintMan(nullptr, m_session, m_now);
    auto* start = dynamic_cast<wxDatePickerCtrl*>(dialog->FindWindow(CPrintMan::IDC_DATAINIT));
    auto* aggiorna = dynamic_cast<wxButton*>(dialog->FindWindow(CPrintMan::IDC_AGGIORNA));
    auto* combo = dynamic_cast<wxChoice*>(dialog->FindWindow(CPrintMan::IDC_MANUTENTORE));
    ASSERT_TRUE(start && aggiorna && combo);
    EXPECT_FALSE(aggiorna->IsEnabled());

    // Setting the picker's value from code raises no event either, so the dialog learns of the new
    // day only through the event sent here.
    auto pickStart = [&](const wxDateTime& day) {
        start->SetValue(day);
        wxDateEvent changed(start, day, wxEVT_DATE_CHANGED);
        start->ProcessWindowEvent(changed);
    };
    auto press = [&] {
        wxCommandEvent click(wxEVT_BUTTON, CPrintMan::IDC_AGGIORNA);
        click.SetEventObject(aggiorna);
        aggiorna->ProcessWindowEvent(click);
    };

    // The same day as the end: less than a day, refused, nothing changes.
    pickStart(wxDateTime(31, wxDateTime::Mar, 2026));
    EXPECT_TRUE(aggiorna->IsEnabled());
    press();
    EXPECT_EQ(m_hook.messages(), std::vector<wxString>{"La data iniziale deve essere minore della data finale!"});
    // A refused period leaves the rows and the entries of the first fill in place.
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 5);
    EXPECT_EQ(combo->GetCount(), 4u);

    // From the 11th: the combo box is rebuilt for the new period's maintainers.
    combo->SetSelection(1);
    pickStart(wxDateTime(11, wxDateTime::Mar, 2026));
    press();
    EXPECT_EQ(m_hook.messages().size(), 1u);
    // The 11th itself is included, and its row has no maintainer, so the refresh lists everyone
    // although Rossi was selected before it. The visit of the 10th drops out and takes Alfa's
    // entry with it.
    EXPECT_EQ(Column(dialog->GetList(), 0),
              (std::vector<wxString>{"Mar 31 Marzo 2026", "Dom 15 Marzo 2026", "Mer 11 Marzo 2026"}));
    EXPECT_EQ(Entries(combo), (std::vector<wxString>{"Tutti i Manutentori", "Rossi Mario - (0123)", ""}));
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_FALSE(aggiorna->IsEnabled());
    dialog->Destroy();
}

// Profile names count from 1 and columns from 0, so "PrintMan2" holds the width of column 1 and
// "PrintMan9" that of column 8.
TEST_P(PrintManDialog, ColumnWidthsAreKeptAndOpenAtTheirSmallest)
{
    GetAppProfile().WriteProfileInt("Settings", "PrintMan2", 5);
    GetAppProfile().WriteProfileInt("Settings", "PrintMan9", 120);
    auto* dialog = new CPrintMan(nullptr, m_session, m_now);
    // The stored 5 is below this column's minimum and is raised to 30.
    EXPECT_EQ(dialog->GetList()->GetColumnWidth(1), 30);
    EXPECT_EQ(dialog->GetList()->GetColumnWidth(2), 50); // column 1's width, at least 50
    EXPECT_EQ(dialog->GetList()->GetColumnWidth(8), 120);
    dialog->GetList()->SetColumnWidth(0, 210);
    // Deleted directly because the widths are read back on the next lines; Destroy() would put off
    // the deletion of a top-level window until later.
    delete dialog;
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "PrintMan1", 0), 210);
    // What is saved is the width in use, so the 5 stored at the start has become 30.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "PrintMan2", 0), 30);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "PrintMan9", 0), 120);
}

// A visit group opens "Verifica Bruciatori" on its group; an intervention of a plant that has
// burners is not taken for a group; a row past the list opens nothing.
TEST_P(PrintManDialog, ADoubleClickOpensTheVisitByTheRowsKind)
{
    auto* dialog = new CPrintMan(nullptr, m_session, m_now);
    LONG group = 0, plant = 0;
    int opened = 0;
    // Must be set up before OpenVisit, which runs the dialog modally and returns only after it has
    // closed.
    testenv::DriveNextModal<CVerBrucDialog>(m_hook, [&](CVerBrucDialog& d) {
        ++opened;
        group = d.m_nIDGruppo;
        plant = d.m_nIDImpianto;
    });
    dialog->OpenVisit(4);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(group, 7);
    EXPECT_EQ(plant, 2);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 5); // filled again

    // Row 3 is the ungrouped visit of 11 March on plant 2, which has burners; row 12 lies past the
    // five rows. The count staying at 1 covers both calls.
    dialog->OpenVisit(3);
    dialog->OpenVisit(12);
    EXPECT_EQ(opened, 1);
    dialog->Destroy();
}

// GoogleTest appends this text to the test name, so it must be unique for each engine and hold
// only letters, digits and underscores.
std::string EngineName(const testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Without this instantiation the TEST_P bodies above would not run at all.
INSTANTIATE_TEST_SUITE_P(Engines, PrintManDialog, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         EngineName);

} // namespace
