// The export dialog in a real window: the visit list of the period and town, the ticks, the
// templates of both folders, and "Esporta" with its file, archive and mail steps.
#include "ExportDb.h"
#include "MailStub.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "export/EsportazioneDlg.h"
#include "export/ExportTemplate.h"
#include "export/ModelloDlg.h"
#include "export/RowModel.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;
using exportdlgtest::ExportDb;
using exportdlgtest::MailStub;
using D = CEsportazioneDlg;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The window with this id must be a T. A missing window or another type records a failure with the
// id, yet the function still returns, with a null pointer.
template <class T>
T* Ctrl(wxWindow& dlg, int id)
{
    auto* ctrl = dynamic_cast<T*>(dlg.FindWindow(id));
    EXPECT_NE(ctrl, nullptr) << id;
    return ctrl;
}

CListCtrl* List(D& dlg)
{
    return Ctrl<CListCtrl>(dlg, D::IDC_LIST);
}

// Reads the visit ids from the item data in row order, so comparisons with the result check the
// order of the list as well as its contents.
std::vector<long> Visits(D& dlg)
{
    std::vector<long> ids;
    for (int i = 0; i < List(dlg)->GetItemCount(); ++i)
        ids.push_back(static_cast<long>(List(dlg)->GetItemData(i)));
    return ids;
}

std::vector<bool> Ticks(D& dlg)
{
    std::vector<bool> ticks;
    for (int i = 0; i < List(dlg)->GetItemCount(); ++i)
        ticks.push_back(List(dlg)->GetCheck(i));
    return ticks;
}

std::vector<std::string> Entries(D& dlg, int id)
{
    std::vector<std::string> out;
    auto* choice = Ctrl<wxChoice>(dlg, id);
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        out.push_back(choice->GetString(i).utf8_string());
    return out;
}

std::string Selected(D& dlg, int id)
{
    auto* choice = Ctrl<wxChoice>(dlg, id);
    return choice->GetSelection() < 0 ? std::string() : choice->GetStringSelection().utf8_string();
}

// Selects an entry as a user would. SetSelection sends no event in wxWidgets, so the choice event
// is built and processed by hand; without it the dialog would not react.
void Choose(D& dlg, int id, const wxString& text)
{
    auto* choice = Ctrl<wxChoice>(dlg, id);
    // The search minds case and gives the first match, which matters where two entries share a
    // name.
    const int n = choice->FindString(text, true);
    // A failed ASSERT leaves this helper only; the calling test goes on with the old selection.
    ASSERT_NE(n, wxNOT_FOUND) << text;
    choice->SetSelection(n);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(n);
    event.SetEventObject(choice);
    choice->ProcessWindowEvent(event);
}

// Sets the box and then sends the event itself, since SetValue changes the tick without telling
// the dialog.
void Tick(D& dlg, int id, bool value)
{
    auto* box = Ctrl<wxCheckBox>(dlg, id);
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(value);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

// Like Tick, this follows SetValue with a hand-made event, so that the dialog learns of the new
// date.
void SetDate(D& dlg, int id, const wxDateTime& date)
{
    auto* picker = Ctrl<wxDatePickerCtrl>(dlg, id);
    picker->SetValue(date);
    wxDateEvent event(picker, date, wxEVT_DATE_CHANGED);
    picker->ProcessWindowEvent(event);
}

// Gives a timestamp literal at midnight with its SQL quotes included, ready to be joined into a
// statement.
std::string Sql(const wxDateTime& day)
{
    return day.Format("'%Y-%m-%d 00:00:00'").utf8_string();
}

// Each test gets a fresh profile, two temporary folders and a SQLite database whose visits are
// dated from today. Tests store templates, set m_answer for the file dialog, then call Run or
// Export and look at the message boxes and the files left in m_out.
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        // The program's template folder is looked up under this setting, so it points into the
        // temporary folder and ends with a slash. It is written before any dialog is built.
        GetAppProfile().WriteProfileString("Settings", "Directory", Wx(m_program.path()) + "/");
        fs::create_directories(ProgramModelli());
        fs::create_directories(UserModelli());
        m_db = std::make_unique<ExportDb>(db::Engine::SQLite);
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        const wxDateTime today = wxDateTime::Today();
        // Dates are counted from today because the dialog opens on today; fixed dates would fall
        // out of its range.
        auto day = [&](int n) { return Sql(today + wxDateSpan::Days(n)); };
        // The apostrophe in the town is doubled for SQL here and is there to try the town filter's
        // own quoting.
        ASSERT_TRUE(Exec("INSERT INTO Impianti (IDImpianto, NomeTit, ComuneOcc, ProvinciaOcc, CapOcc, TipoIndOcc, "
                         "IndirizzoOcc, NumCivOcc, Matricola, Modello, CatImp) VALUES (1, 'Anna', 'Sant''Angelo', "
                         "'MI', '20100', 'Via', 'Roma', '1', 'M1', 'Alfa', 0)"));
        ASSERT_TRUE(Exec("INSERT INTO Impianti (IDImpianto, NomeTit, ComuneOcc, CatImp) VALUES (2, 'Bruno', "
                         "'Milano Marittima', 0)"));
        // The town "Milano" is the beginning of plant 2's "Milano Marittima", which the check of
        // the town list relies on.
        ASSERT_TRUE(Exec("INSERT INTO Impianti (IDImpianto, NomeTit, ComuneOcc, CatImp) VALUES (3, 'Carla', 'Milano', 0)"));
        ASSERT_TRUE(Exec("INSERT INTO Manutentori (IDManutentore, Nome, Cognome) VALUES (1, 'Ugo', 'Neri')"));
        // The text in rest supplies the last four columns in order: Pulizia, Controllo, Esportato
        // and IDManutentore. "1, 0, 0, 1" is thus a cleaning, not yet exported, by maintainer 1.
        auto visit = [&](int id, int plant, int n, const char* rest) {
            return Exec("INSERT INTO Interventi (IDIntervento, IDImpianto, DataIntervento, Pulizia, Controllo, "
                        "Esportato, IDManutentore) VALUES (" +
                        std::to_string(id) + ", " + std::to_string(plant) + ", " + day(n) + ", " + rest + ")");
        };
        // Today at midnight lies before the start, which holds the time of day.
        ASSERT_TRUE(visit(20, 1, 0, "0, 0, 0, NULL"));
        ASSERT_TRUE(visit(21, 1, 1, "1, 0, 0, 1"));
        ASSERT_TRUE(visit(22, 2, 2, "0, 1, 0, NULL"));
        ASSERT_TRUE(visit(23, 3, 3, "0, 0, 0, NULL"));
        // This visit lies within the first seven days but is marked as exported, so it shows up
        // only once exported visits are asked for.
        ASSERT_TRUE(visit(24, 1, 4, "0, 0, 1, NULL"));
        // Nine days ahead is outside the seven days shown at opening and inside the ten days that
        // the range test sets.
        ASSERT_TRUE(visit(25, 1, 9, "0, 0, 0, NULL"));
    }

    bool Exec(const std::string& sql) { return m_db->Exec(sql); }
    fs::path ProgramModelli() const { return m_program.path() / "Modelli"; }
    static fs::path UserModelli() { return fs::path(CExportTemplate::UserFolder().utf8_string()); }

    // A template in the per-user folder: the plant owner's first name, with the address given.
    void UserTemplate(const std::string& name, const wxString& email = wxString(),
                      const char* column = "NomeTit")
    {
        CExportTemplate t;
        t.m_strEmail = email;
        auto row = std::make_unique<CRowModel>();
        row->TabOriginale = "Impianti";
        row->Originale = column;
        // For a text column Formato is the number of characters kept, so 100 lets the short names
        // through whole.
        row->Formato = "100";
        t.m_rows.push_back(std::move(row));
        wxString message;
        // Store reports its reason through message, which is printed if the template cannot be
        // written.
        ASSERT_TRUE(t.Store(Wx(UserModelli() / (name + ".tram")), message)) << message;
    }

    // Runs the dialog modally; `drive` acts while it is up. The next file dialog is answered
    // with m_answer (Cancel when empty). Answers whether it ended with OK.
    bool Run(std::function<void(D&)> drive)
    {
        D dlg;
        // The session is set before ShowModal, because the dialog fills its list from the database
        // as it opens.
        dlg.m_session = m_db->session();
        bool drove = false;
        // The hook is armed before ShowModal, which does not return until the dialog ends. The
        // first function drives the export dialog, the second answers dialogs that it opens in
        // turn.
        testenv::DriveNextModal<D>(
            m_hook,
            [&drove, drive](D& shown) {
                drove = true;
                drive(shown);
            },
            [this](wxDialog* dialog) {
                // The cast gives null for a dialog that is not a file dialog, and such a dialog is
                // cancelled.
                auto* files = dynamic_cast<wxFileDialog*>(dialog);
                if (!files || m_answer.empty())
                    return static_cast<int>(wxID_CANCEL);
                // Style, proposed name and filter are copied before SetPath, which would replace
                // the name the export dialog had proposed.
                m_fileDialogStyle = files->GetWindowStyle();
                m_fileDialogName = files->GetFilename();
                m_fileDialogFilter = files->GetWildcard();
                files->SetPath(Wx(m_answer));
                // The chooser may take up the new path only after some events have run, so events
                // are pumped until it reads back; answering OK earlier could hand over the old
                // path.
                EXPECT_TRUE(testenv::PumpUntil([&] { return files->GetPath() == Wx(m_answer); }));
                return static_cast<int>(wxID_OK);
            });
        const bool ok = dlg.ShowModal() == wxID_OK;
        // Without this check a dialog that never came up would skip all the expectations inside
        // drive, and the test would pass.
        EXPECT_TRUE(drove) << "the dialog never ran its loop";
        return ok;
    }

    // Exports the visits ticked at opening through a template with the options given;
    // answers whether the dialog closed.
    bool Export(const std::string& modello, bool compress, bool mail)
    {
        // Both boxes are set explicitly, whatever state they open in. The visit ticks are left
        // alone, so visits 21, 22 and 23 are exported.
        return Run([&](D& dlg) {
            Choose(dlg, D::IDC_MODELLO, modello);
            Tick(dlg, D::IDC_COMPRESSO, compress);
            Tick(dlg, D::IDC_EMAIL, mail);
            EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        });
    }

    // Directory order is unspecified, so the names are sorted to make the lists comparable.
    std::vector<std::string> OutFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testenv::TempDir m_program{"program"};
    testenv::TempDir m_out{"out"};
    std::unique_ptr<ExportDb> m_db;
    // Keeps the message boxes shown during the test: last() gives the newest text, and messages()
    // the whole list, so a test can also check that nothing was added.
    testenv::MessageBoxHook m_hook;
    fs::path m_answer;
    long m_fileDialogStyle = 0;
    wxString m_fileDialogName;
    wxString m_fileDialogFilter;
};

} // namespace

TEST_F(DialogTest, OpensOnTheNextSevenDaysWithTheVisitsTicked)
{
    Run([](D& dlg) {
        const wxDateTime today = wxDateTime::Today();
        EXPECT_EQ(Ctrl<wxDatePickerCtrl>(dlg, D::IDC_DATAINIZIALE)->GetValue().GetDateOnly(), today);
        EXPECT_EQ(Ctrl<wxDatePickerCtrl>(dlg, D::IDC_DATAFINALE)->GetValue().GetDateOnly(), today + wxDateSpan::Days(7));
        // Visit 24 is left out as already exported and visit 25 as too far ahead.
        EXPECT_EQ(Visits(dlg), (std::vector<long>{21, 22, 23}));
        EXPECT_EQ(Ticks(dlg), (std::vector<bool>{true, true, true}));
        CListCtrl* list = List(dlg);
        EXPECT_EQ(list->GetItemText(0, 0), FormatDate(COleDateTime::FromWxDateTime(today + wxDateSpan::Days(1))));
        // The kind comes from two flags: Pulizia set gives "Pulizia", Controllo set gives
        // "Controllo", and neither gives "Manutenzione".
        EXPECT_EQ(list->GetItemText(0, 1), "Pulizia");
        EXPECT_EQ(list->GetItemText(1, 1), "Controllo");
        EXPECT_EQ(list->GetItemText(2, 1), "Manutenzione");
        EXPECT_EQ(list->GetItemText(0, 2), "M1 Alfa");
        EXPECT_EQ(list->GetItemText(0, 3), "Via Roma, 1");
        EXPECT_EQ(list->GetItemText(0, 4), "20100 Sant'Angelo (MI)");
        EXPECT_EQ(list->GetItemText(0, 5), "Ugo Neri");
        // Plant 2 has no postcode and no province, and the text is the bare town with no stray
        // blanks or empty brackets.
        EXPECT_EQ(list->GetItemText(1, 4), "Milano Marittima");
        // A visit without a maintainer is still listed, with an empty name; the read must not drop
        // rows whose IDManutentore is null.
        EXPECT_EQ(list->GetItemText(1, 5), "");
        // "Milano" begins a town already listed, so it is not added.
        EXPECT_EQ(Entries(dlg, D::IDC_COMUNE),
                  (std::vector<std::string>{"TUTTI I COMUNI", "Sant'Angelo", "Milano Marittima"}));
        EXPECT_EQ(Selected(dlg, D::IDC_COMUNE), "TUTTI I COMUNI");
        EXPECT_TRUE(Ctrl<wxCheckBox>(dlg, D::IDC_SELEZIONA)->GetValue());
        // The refresh button is grey while the list matches the dates shown and is enabled when a
        // date changes.
        EXPECT_FALSE(Ctrl<wxButton>(dlg, D::IDC_AGGIORNA)->IsEnabled());
        // Odd and even rows take their own colours.
        EXPECT_NE(dlg.GetOddRowColour(), dlg.GetEvenRowColour());
    });
}

TEST_F(DialogTest, RangeUnderOneDayIsRefused)
{
    Run([this](D& dlg) {
        // The end is moved back to today, the same day as the start, which leaves less than one
        // day between them.
        SetDate(dlg, D::IDC_DATAFINALE, wxDateTime::Today());
        EXPECT_TRUE(Ctrl<wxButton>(dlg, D::IDC_AGGIORNA)->IsEnabled());
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_AGGIORNA));
        EXPECT_EQ(m_hook.last(), "La data iniziale deve essere minore della data finale!");
        // The refused range leaves the old rows in place; the list is not emptied first.
        EXPECT_EQ(Visits(dlg), (std::vector<long>{21, 22, 23}));
        // A wider range is taken, and the button goes grey again.
        SetDate(dlg, D::IDC_DATAFINALE, wxDateTime::Today() + wxDateSpan::Days(10));
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_AGGIORNA));
        // Visit 25 enters with the wider range and stands first, ahead of visits with earlier
        // dates; the comparison depends on that order.
        EXPECT_EQ(Visits(dlg), (std::vector<long>{25, 21, 22, 23}));
        EXPECT_FALSE(Ctrl<wxButton>(dlg, D::IDC_AGGIORNA)->IsEnabled());
    });
}

TEST_F(DialogTest, TicksAndTheTownFilterOfBothPasses)
{
    Run([](D& dlg) {
        Tick(dlg, D::IDC_SELEZIONA, false);
        EXPECT_EQ(Ticks(dlg), (std::vector<bool>{false, false, false}));
        // Ticking the middle row alone makes the inversion visible: false, true, false turns into
        // true, false, true.
        List(dlg)->SetCheck(1, true);
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_INVERTI));
        EXPECT_EQ(Ticks(dlg), (std::vector<bool>{true, false, true}));
        Tick(dlg, D::IDC_SELEZIONA, true);
        EXPECT_EQ(Ticks(dlg), (std::vector<bool>{true, true, true}));

        // The exported visits come after the others, unticked.
        Tick(dlg, D::IDC_ESPORTATE, true);
        EXPECT_EQ(Visits(dlg), (std::vector<long>{21, 22, 23, 24}));
        EXPECT_EQ(Ticks(dlg), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(List(dlg)->GetItemText(3, 1), "Manutenzione (Esportata)");

        // A town with an apostrophe filters both passes.
        Choose(dlg, D::IDC_COMUNE, "Sant'Angelo");
        // Visit 21 comes from the pass over visits still to export and 24 from the pass over
        // exported ones. Visits 22 and 23 belong to other towns, so both passes applied the
        // filter.
        EXPECT_EQ(Visits(dlg), (std::vector<long>{21, 24}));
        // Refilling the list must not reset the town the user has just chosen.
        EXPECT_EQ(Selected(dlg, D::IDC_COMUNE), "Sant'Angelo");
        Tick(dlg, D::IDC_ESPORTATE, false);
        // Unticking the box brings back the visits of all three plants, not just those of the town
        // chosen before.
        EXPECT_EQ(Visits(dlg), (std::vector<long>{21, 22, 23}));
    });
}

TEST_F(DialogTest, TemplatesOfBothFoldersAndNewOne)
{
    // The length is given because the data starts with zero bytes; a string built from the literal
    // alone would stop at the first one and be empty.
    testenv::WriteFile(ProgramModelli() / "Comune.tram", std::string("\0\0\0\0\xFF\xFE\xFF\0\0\0", 10));
    testenv::WriteFile(ProgramModelli() / "Alfa.tram", std::string("\0\0\0\0\xFF\xFE\xFF\0\0\0", 10));
    // A folder whose name ends in ".tram" must not be taken for a template, and the list below
    // does not hold it.
    fs::create_directories(ProgramModelli() / "Sotto.tram");
    UserTemplate("Comune");
    UserTemplate("beta");
    Run([this](D& dlg) {
        // The order ignores case, so "beta" stands between "Alfa" and "Comune". The same name in
        // both folders gives two entries.
        EXPECT_EQ(Entries(dlg, D::IDC_MODELLO), (std::vector<std::string>{"Alfa", "beta", "Comune", "Comune"}));
        EXPECT_EQ(Selected(dlg, D::IDC_MODELLO), "Alfa");
        EXPECT_TRUE(Ctrl<wxButton>(dlg, D::IDC_APRI)->IsEnabled());
        // "Nuo&vo" saving a name the combo has in another case selects that entry.
        testenv::DriveNextModal<CModelloDlg>(m_hook, [](CModelloDlg& editor) {
            Ctrl<wxTextCtrl>(editor, CModelloDlg::IDC_NOME)->ChangeValue("COMUNE");
            EXPECT_TRUE(testenv::ClickButton(&editor, CModelloDlg::IDC_OK));
        });
        // The editor opens inside this click, which returns only when the editor has closed, so
        // its driver had to be armed beforehand.
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_NUOVO));
        EXPECT_EQ(Entries(dlg, D::IDC_MODELLO).size(), 4u);
        // Counting from zero, index 2 is the first of the two "Comune" entries. The number of
        // entries stays at four, so the saved name was matched and not added.
        EXPECT_EQ(Ctrl<wxChoice>(dlg, D::IDC_MODELLO)->GetSelection(), 2);
        // A new name is sorted in and selected.
        testenv::DriveNextModal<CModelloDlg>(m_hook, [](CModelloDlg& editor) {
            Ctrl<wxTextCtrl>(editor, CModelloDlg::IDC_NOME)->ChangeValue("Bianco");
            EXPECT_TRUE(testenv::ClickButton(&editor, CModelloDlg::IDC_OK));
        });
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_NUOVO));
        // Ignoring case, "Bianco" follows "beta"; an order by character code would put the capital
        // B first.
        EXPECT_EQ(Entries(dlg, D::IDC_MODELLO),
                  (std::vector<std::string>{"Alfa", "beta", "Bianco", "Comune", "Comune"}));
        EXPECT_EQ(Selected(dlg, D::IDC_MODELLO), "Bianco");
    });
}

TEST_F(DialogTest, NothingTickedKeepsTheDialogOpen)
{
    UserTemplate("Uffici");
    // A path is ready for the file dialog, so the empty folder at the end shows that the export
    // stopped by itself and not because of a cancelled dialog.
    m_answer = m_out.path() / "dati.csv";
    bool stillOpen = false;
    EXPECT_FALSE(Run([&](D& dlg) {
        Tick(dlg, D::IDC_SELEZIONA, false);
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        // This is read inside the driver, right after the click, because the dialog is gone by the
        // time Run returns.
        stillOpen = dlg.IsModal();
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_hook.last(), "Nessuna manutenzione da esportare!");
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(DialogTest, MissingTemplateLeavesNoFile)
{
    UserTemplate("Uffici");
    m_answer = m_out.path() / "dati.csv";
    bool stillOpen = false;
    Run([&](D& dlg) {
        // The template is deleted after the dialog has listed it, so the selected entry names a
        // file that no longer exists.
        fs::remove(UserModelli() / "Uffici.tram");
        EXPECT_TRUE(testenv::ClickButton(&dlg, D::IDC_OK));
        stillOpen = dlg.IsModal();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_hook.last(), "Impossibile trovare il modello selezionato!");
    // A path was available in m_answer, and still no empty or partial file may be left behind.
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(DialogTest, ExportsTheTickedVisitsToTheChosenFile)
{
    UserTemplate("Uffici");
    // A name typed without an extension gets ".csv".
    m_answer = m_out.path() / "dati";
    EXPECT_TRUE(Export("Uffici", false, false));
    // The file dialog proposes the template's name as the file name.
    EXPECT_EQ(m_fileDialogName, "Uffici");
    EXPECT_TRUE(m_fileDialogStyle & wxFD_OVERWRITE_PROMPT);
    // The wildcard holds descriptions and patterns separated by "|", so the text before the first
    // one is the description of the default kind.
    EXPECT_EQ(m_fileDialogFilter.BeforeFirst('|'), "File foglio elettronico (*.csv)");
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"dati.csv"}));
    // One line for each ticked visit in list order, with CR LF between lines and none after the
    // last.
    EXPECT_EQ(testenv::ReadFile(m_out.path() / "dati.csv"), "Anna\r\nBruno\r\nCarla");
    EXPECT_EQ(m_hook.last(), U("Il file dati.csv è stato salvato con successo!"));
}

TEST_F(DialogTest, CompressedLeavesOnlyTheArchive)
{
    UserTemplate("Uffici");
    m_answer = m_out.path() / "dati.csv";
    EXPECT_TRUE(Export("Uffici", true, false));
    // The CSV file is an intermediate step here and is removed once the archive is complete.
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"dati.zip"}));
    EXPECT_EQ(m_hook.last(), U("Il file dati.zip è stato salvato con successo!"));
    const std::string zip = (m_out.path() / "dati.zip").string();
    // The unzip tool tests the archive on its own, independently of the code that wrote it; status
    // 0 means that no error was found.
    EXPECT_EQ(std::system(("unzip -tq '" + zip + "' > /dev/null").c_str()), 0);
    // The listing goes into the output folder too, so it is made only after OutFiles has been
    // compared.
    const std::string listing = (m_out.path() / "listing.txt").string();
    ASSERT_EQ(std::system(("unzip -Z1 '" + zip + "' > '" + listing + "'").c_str()), 0);
    // The entry is the bare file name, without the folders of the output path.
    EXPECT_EQ(testenv::ReadFile(listing), "dati.csv\n");
}

TEST_F(DialogTest, FailingArchiveKeepsTheFile)
{
    UserTemplate("Uffici", "ufficio@comune.it");
    MailStub stub(0);
    // A folder that is not empty occupies the archive's path, so the archive can be neither
    // created there nor moved over it.
    fs::create_directories(m_out.path() / "dati.zip" / "occupato");
    m_answer = m_out.path() / "dati.csv";
    // The dialog closes although the archive failed; the message box tells the user.
    EXPECT_TRUE(Export("Uffici", true, true));
    EXPECT_EQ(m_hook.last(), "Impossibile esportare i dati delle manutenzioni!");
    EXPECT_EQ(testenv::ReadFile(m_out.path() / "dati.csv"), "Anna\r\nBruno\r\nCarla");
    EXPECT_TRUE(fs::is_directory(m_out.path() / "dati.zip"));
    // The template has a good address and the mail box is ticked, so an empty log shows that the
    // failed archive also stopped the mail step.
    EXPECT_TRUE(stub.Calls().empty());
}

TEST_F(DialogTest, MailWithTheStub)
{
    // No address: the warning names the file and nothing runs.
    UserTemplate("Senza");
    UserTemplate("Uffici", "ufficio@comune.it");
    UserTemplate("Opzione", "-ufficio@comune.it");
    {
        // Each block has its own stub: the destructor puts PATH back, and the next stub starts
        // with an empty log.
        MailStub stub(0);
        m_answer = m_out.path() / "a.csv";
        EXPECT_TRUE(Export("Senza", false, true));
        EXPECT_EQ(m_hook.last(), U("Impossibile inviare il file a.csv per posta elettronica, in quanto manca "
                                   "l'indirizzo nel modello di esportazione!"));
        // With compression the warning has to name the archive, b.zip, and not the CSV file it was
        // made from.
        m_answer = m_out.path() / "b.csv";
        EXPECT_TRUE(Export("Senza", true, true));
        EXPECT_EQ(m_hook.last(), U("Impossibile inviare il file b.zip per posta elettronica, in quanto manca "
                                   "l'indirizzo nel modello di esportazione!"));
        // An address that could be read as an option is refused.
        m_answer = m_out.path() / "c.csv";
        EXPECT_TRUE(Export("Opzione", false, true));
        EXPECT_EQ(m_hook.last(), "Impossibile inviare il file per posta elettronica!");
        EXPECT_TRUE(stub.Calls().empty());
    }
    {
        // The archive goes to the address; a successful hand-over shows nothing more.
        MailStub stub(0);
        // The messages of the runs above are still in the hook, so the count is taken first and
        // compared afterwards.
        const std::size_t before = m_hook.messages().size();
        m_answer = m_out.path() / "d.csv";
        EXPECT_TRUE(Export("Uffici", true, true));
        EXPECT_EQ(m_hook.messages().size(), before);
        const auto calls = stub.Calls();
        // The two checks below index into the list, so a wrong size must end the test here.
        ASSERT_EQ(calls.size(), 8u);
        // Entry 5 follows "--subject", its text, "--body", its text and "--attach", so it is the
        // attached path.
        EXPECT_EQ(calls[5], (m_out.path() / "d.zip").string());
        EXPECT_EQ(calls[6], "ufficio@comune.it");
    }
    {
        MailStub stub(1);
        m_answer = m_out.path() / "e.csv";
        EXPECT_TRUE(Export("Uffici", false, true));
        EXPECT_EQ(m_hook.last(), "Impossibile inviare il file per posta elettronica!");
        EXPECT_EQ(stub.Calls().size(), 8u);
        // A failed hand-over must not cost the user the exported file.
        EXPECT_TRUE(fs::exists(m_out.path() / "e.csv"));
    }
}

TEST_F(DialogTest, UnknownColumnClosesWithoutArchiveOrMail)
{
    UserTemplate("Rotto", "ufficio@comune.it", "NonEsiste");
    MailStub stub(0);
    m_answer = m_out.path() / "rotto.csv";
    // The query fails while the file is being written, after the template was found, so unlike a
    // missing template this closes the dialog.
    EXPECT_TRUE(Export("Rotto", true, true));
    EXPECT_EQ(m_hook.last(), "Impossibile esportare i dati delle manutenzioni!");
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"rotto.csv"}));
    // The failure comes at the first visit, so the file exists but holds nothing.
    EXPECT_EQ(testenv::ReadFile(m_out.path() / "rotto.csv"), "");
    EXPECT_TRUE(stub.Calls().empty());
}
