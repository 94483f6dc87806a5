/*
 * Works the options sheet as a user would, in real windows, and checks what reaches the profile.
 * The fixture points the stored connection at a fresh SQLite file. Run arms the message box hook
 * and then opens the sheet, so the callback handles the controls inside the modal loop and returns
 * the button that closes it. Afterwards the tests compare the profile, the messages shown and, for
 * the logo, the file on disk. Profile entries outlive a run within one test, so the loops reset
 * the ones they depend on and take a new hook each time. The connection strings are tested without
 * a window.
 */
#include "OptionsTestSupport.h"

#include "PropSheetEx.h"
#include "core/options/OptionsSheet.h"
#include "core/options/OpzioniDialogEx.h"
#include "db/ConnectionString.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/folders.h"
#include "win/profile.h"

#include "Gui.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;

namespace {

struct CheckCase {
    int id;
    const char* key;
    const char* label;
};

// The ampersands mark the access keys and belong to the comparison, because GetLabel returns them
// with the text.
const CheckCase kChecks[] = {
    {IDC_CHECK_DOCTECNICA, "DocTecnica", "&Immissione obbligatoria documentazione tecnica"},
    {IDC_CHECK_PRINTSECSEA, "PrintSecSea", "&Stampa seconda stagione in allegati"},
    {IDC_CHECK_FUMOBIANCO, "FumoBianco", "Acc&ettare prova fumi anche in bianco"},
    {IDC_CHECK_PULIZIA, "Pulizia", "C&onsidera pulizia come manutenzione"},
    {IDC_CHECK_INTERVENTO, "Intervento", "Considera cont&rollo come manutenzione"},
    {IDC_CHECK_PRINTMAN, "PrintMan", "S&tampa gli allegati impianto con i dati del manutentore"},
    {IDC_CHECK_DOPPIAMATRICOLA, "DoppiaMatricola", "Non accettare matri&cole impianti ripetute"},
    {IDC_CHECK_DOPPIOCATASTO, "DoppioCatasto", "Non accettare co&dici catasto impianti ripetuti"},
    {IDC_CHECK_STAMPADATA, "StampaData", "St&ampa della data della manutenzione successiva in allegato"},
    {IDC_CHECK_STAMPAACQUA, "StampaAcqua", "Stampa alle&gato senza dati trattamento acqua"},
    {IDC_CHECK_COMBDATA, "CombData", "&Non proporre dati analisi combustione in manutenzione"},
};

// FindWindow searches the children at any depth, so a control is found on either page, whichever
// is showing. The check is an EXPECT because an ASSERT can't be used in a function that returns a
// value.
template <class T>
T* Control(wxWindow* sheet, int id)
{
    auto* control = dynamic_cast<T*>(sheet->FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

class OptionsSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A new profile for each test keeps one test's options out of the next, so an entry that
        // is missing can be told from one that was stored.
        SetAppProfile(std::make_unique<CProfile>());
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        frame->Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) { helpTopics.push_back(e.GetWParam()); },
                    WM_ONLINEHELP);
        frame->Show();
        current = dir / "Brivolta.mdb";
        // The file is an SQLite database in spite of its extension, and it is named in the profile
        // by a Jet connection string.
        MakeSqliteDatabase(current, schema::MainSchema());
        Profile().WriteProfileString("Settings", "Connection", db::JetConnectionString(current.wstring()));
    }
    void TearDown() override
    {
        // The hook is released first, so it no longer takes part while the frame's remaining
        // events are pumped.
        hook.reset();
        frame->Destroy();
        testenv::PumpEvents();
    }

    static CProfile& Profile() { return GetAppProfile(); }
    wxString Connection() const { return GetAppProfile().GetProfileString("Settings", "Connection"); }

    // Runs the command; `drive` works the sheet and returns the button that closes it.
    void Run(std::function<int(CPropSheetEx&)> drive, std::function<int(wxDialog*)> others = nullptr)
    {
        // The hook must be armed before the command, which returns only once the sheet has closed.
        DriveModal<CPropSheetEx>(*hook, std::move(drive), std::move(others));
        ShowOptionsSheet(frame);
    }

    testenv::TempDir dir;
    // A new hook for each run of the command (one hook at a time may be registered).
    void NewHook()
    {
        // The old hook has to go first: a plain assignment would construct the new one while the
        // old one is still registered.
        hook.reset();
        hook = std::make_unique<testenv::MessageBoxHook>();
    }

    std::unique_ptr<testenv::MessageBoxHook> hook = std::make_unique<testenv::MessageBoxHook>();
    wxFrame* frame = nullptr;
    fs::path current;
    std::vector<WPARAM> helpTopics;
};

TEST_F(OptionsSheetTest, PagesShowTheProfileAndOkStoresEveryOption)
{
    // The profile is filled with a mix of values before the sheet opens: a valid choice, a number
    // that is neither 0 nor 1, an explicit 0 and an explicit 1.
    Profile().WriteProfileInt("Settings", "TypePrint", 2);
    Profile().WriteProfileInt("Settings", "DocTecnica", 2); // not 1: unticked, written back as 0
    Profile().WriteProfileInt("Settings", "PrintSecSea", 0);
    Profile().WriteProfileInt("Settings", "FumoBianco", 1);
    // The others are missing and show their defaults.

    Run([&](CPropSheetEx& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Opzioni ed utilità");
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->GetCaption(), "Usabilità");
        EXPECT_EQ(sheet.GetPage(1)->GetCaption(), "Archivi");
        EXPECT_EQ(sheet.GetPage(0)->GetId(), IDD_OPZIONI_DIALOG);
        EXPECT_EQ(sheet.GetPage(1)->GetId(), IDD_OPZIONI_DIALOG_EX);
        EXPECT_EQ(Control<wxButton>(&sheet, wxID_HELP)->GetLabel(), "&Aiuto");

        auto* model = Control<wxChoice>(&sheet, IDC_COMBO_TYPEPRINT);
        EXPECT_EQ(model->GetStrings(),
                  wxArrayString(4, std::array<wxString, 4>{"Fammi scegliere in fase di stampa", "Allegato II ( Art. 2 )",
                                                           "Allegato II con logo aziendale ( Art. 2 )",
                                                           "Allegato 3A Regione Lombardia"}
                                       .data()));
        // The stored number is the index of the choice, so 2 selects the third entry.
        EXPECT_EQ(model->GetSelection(), 2);
        // The ticks are collected and compared as one map, so a failure shows the state of all the
        // boxes together.
        std::map<int, bool> ticked;
        for (const auto& check : kChecks) {
            auto* box = Control<wxCheckBox>(&sheet, check.id);
            EXPECT_EQ(box->GetLabel(), wxString::FromUTF8(check.label));
            ticked[check.id] = box->GetValue();
        }
        // DocTecnica is unticked because its stored 2 is not 1. Among the entries missing from the
        // profile, Pulizia, Intervento and StampaData default to ticked and the others to
        // unticked.
        const std::map<int, bool> expected = {
            {IDC_CHECK_DOCTECNICA, false},     {IDC_CHECK_PRINTSECSEA, false},      {IDC_CHECK_FUMOBIANCO, true},
            {IDC_CHECK_PULIZIA, true},         {IDC_CHECK_INTERVENTO, true},        {IDC_CHECK_PRINTMAN, false},
            {IDC_CHECK_DOPPIAMATRICOLA, false}, {IDC_CHECK_DOPPIOCATASTO, false},   {IDC_CHECK_STAMPADATA, true},
            {IDC_CHECK_STAMPAACQUA, false},    {IDC_CHECK_COMBDATA, false}};
        EXPECT_EQ(ticked, expected);

        // Help on either page asks the main frame for the sheet's topic.
        PressButton(&sheet, wxID_HELP);
        // The second page shows the profile once it is shown.
        sheet.GetBookCtrl()->SetSelection(1);
        auto* kind = Control<wxChoice>(&sheet, IDC_COMBO_TIPOARCHIVIO);
        EXPECT_EQ(kind->GetStrings(),
                  wxArrayString(2, std::array<wxString, 2>{"File di database locale .mdb", "Archivio su server PostgreSQL"}.data()));
        EXPECT_EQ(kind->GetSelection(), 0);
        auto* archive = Control<wxTextCtrl>(&sheet, IDC_EDIT_ARCHIVIO);
        EXPECT_EQ(archive->GetValue(), wxString(current.string()));
        EXPECT_FALSE(archive->IsEditable());
        EXPECT_EQ(Control<wxButton>(&sheet, IDC_BUTTON_ARCHIVIO)->GetLabel(), "...");
        wxWindow* logo = sheet.FindWindow(IDC_STATIC_LOGO);
        EXPECT_NE(logo, nullptr);

        PressButton(&sheet, wxID_HELP);

        // These setters send no events, so the new values can reach the profile only if the sheet
        // reads the controls when OK is pressed. The first page is hidden by now, and its controls
        // must still count.
        model->SetSelection(3);
        Control<wxCheckBox>(&sheet, IDC_CHECK_FUMOBIANCO)->SetValue(false);
        Control<wxCheckBox>(&sheet, IDC_CHECK_STAMPAACQUA)->SetValue(true);
        return static_cast<int>(wxID_OK);
    });

    // One press on each page gives two requests, both for the same topic.
    EXPECT_EQ(helpTopics, (std::vector<WPARAM>{22, 22}));
    EXPECT_TRUE(hook->messages().empty());
    // These are the values after OK: the three controls changed above have their new ones,
    // DocTecnica went from 2 to 0, and the defaults of the missing entries are now written out.
    const std::map<std::string, int> stored = {
        {"TypePrint", 3},     {"DocTecnica", 0},      {"PrintSecSea", 0},     {"FumoBianco", 0},
        {"Pulizia", 1},       {"Intervento", 1},      {"PrintMan", 0},        {"DoppioCatasto", 0},
        {"DoppiaMatricola", 0}, {"StampaData", 1},    {"StampaAcqua", 1},     {"CombData", 0}};
    for (const auto& [key, value] : stored) {
        // The entry itself must exist, so that later readers do not depend on their own default.
        EXPECT_TRUE(Profile().HasEntry("Settings", key)) << key;
        EXPECT_EQ(Profile().GetProfileInt("Settings", key, -1), value) << key;
    }
    // The archive was shown but not changed, so OK leaves the connection string as it was, to the
    // letter.
    EXPECT_EQ(Connection(), db::JetConnectionString(current.wstring()));

    // Cancel keeps everything as it was.
    Run([&](CPropSheetEx& sheet) {
        Control<wxChoice>(&sheet, IDC_COMBO_TYPEPRINT)->SetSelection(0);
        Control<wxCheckBox>(&sheet, IDC_CHECK_COMBDATA)->SetValue(true);
        return static_cast<int>(wxID_CANCEL);
    });
    // Still the 3 stored by the previous run, not the 0 selected before Cancel.
    EXPECT_EQ(Profile().GetProfileInt("Settings", "TypePrint", -1), 3);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "CombData", -1), 0);
}

// The profile's strings, exactly as the start-up and other installations read them, and
// taken apart again into the page's values.
TEST(ArchiveConnectionTest, FormsAndTheirParts)
{
    struct Case {
        // Kind 0 is a local file and uses just the archive, as a path. Kind 1 is a server, where
        // the archive is the catalog's name and the server, user and password count as well.
        int kind;
        ArchiveChoice choice;
        const char* connection;
    };
    const Case cases[] = {
        {0, {"/home/mario/Archivi ufficio/Brivolta.mdb", "", "", ""},
         "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/home/mario/Archivi ufficio/Brivolta.mdb;"
         "Mode=Share Deny None;"},
        // No login: integrated security, taken apart with an empty user and password.
        {1, {"Brivolta", "srv,5432", "", ""},
         "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Brivolta;Data Source=srv,5432"},
        {1, {"Brivolta", "srv", "mario", "pw"},
         "Provider=SQLOLEDB.1;Initial Catalog=Brivolta;Data Source=srv;User ID=mario;Password=pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        // Building and taking apart are checked on the same row, so the two must stay each other's
        // inverse. A change to the form of the string has to be made in both.
        EXPECT_EQ(BuildArchiveConnection(c.kind, c.choice), c.connection);
        const ArchiveChoice parts = TakeApartConnection(c.kind, c.connection);
        EXPECT_EQ(parts.archive, c.choice.archive);
        EXPECT_EQ(parts.server, c.choice.server);
        EXPECT_EQ(parts.user, c.choice.user);
        EXPECT_EQ(parts.password, c.choice.password);
        // Any other kind has no parts and no string.
        const ArchiveChoice none = TakeApartConnection(2, c.connection);
        EXPECT_TRUE(none.archive.empty() && none.server.empty() && none.user.empty() && none.password.empty());
        EXPECT_EQ(BuildArchiveConnection(2, c.choice), "");
    }
}

TEST_F(OptionsSheetTest, NothingWithoutADatabase)
{
    Profile().WriteProfileString("Settings", "Connection", "");
    bool shown = false;
    // This handler notes that a dialog turned up and answers Cancel, so that the test fails
    // instead of waiting for a user.
    hook->onDialog = [&](wxDialog*) {
        shown = true;
        return static_cast<int>(wxID_CANCEL);
    };
    ShowOptionsSheet(frame);
    EXPECT_FALSE(shown);
    // OK would have written this entry, so its absence shows that no options were stored either.
    EXPECT_FALSE(Profile().HasEntry("Settings", "TypePrint"));
}

// Another file chosen with "...": it must be one of the program's databases, at any version
// the next start can raise.
TEST_F(OptionsSheetTest, AnotherFileIsTriedBeforeItIsStored)
{
    // A database of the current layout without one of the columns the choice is tried on.
    const auto lacking = [&](const char* tableName, const char* columnName) {
        // The definitions are copied and one column is removed, but the file is still marked with
        // the current version. So the missing column is what gives it away, unlike the older
        // database below, whose gaps fit its version.
        std::vector<schema::TableDef> tables = schema::MainSchema();
        for (auto& table : tables)
            if (std::string(table.name) == tableName)
                std::erase_if(table.columns, [&](const schema::ColumnDef& c) { return std::string(c.name) == columnName; });
        // The column goes into the file name, for example "SenzaAnno.mdb", so the cases do not
        // write to the same file.
        const fs::path file = dir / "shared" / (std::string("Senza") + columnName + ".mdb");
        MakeSqliteDatabase(file, tables);
        return file;
    };
    const fs::path valid = dir / "shared" / "Ufficio.mdb";
    MakeSqliteDatabase(valid, schema::MainSchema());
    // An older release's database: the columns of later versions are missing.
    const fs::path older = dir / "shared" / "Versione21.mdb";
    // Layout and version number must agree: both are 21 here, which makes the file one that can be
    // raised later.
    SqliteExec(older, schema::CreateSchemaSql(db::Engine::SQLite, schema::SchemaAt(21), 21));
    const fs::path notADatabase = dir / "shared" / "testo.mdb";
    testenv::WriteFile(notADatabase, "not a database");

    struct Case {
        fs::path file;
        const char* message; // "" for none
        fs::path stored;
    };
    const char* refused = "Impossibile cambiare l'archivio dati!";
    const char* restart = "Riavviare il programma per visualizzare i nuovi dati!";
    // The order matters: the loop does not clear "TypeConnection", which is written once a file is
    // accepted. The rows that expect it to be missing must therefore come before the two accepted
    // ones.
    const Case cases[] = {
        {lacking("Bruciatori", "Anno"), refused, current},
        {lacking("Impianti", "CodCat"), refused, current},
        {lacking("InterventiF", "LibCaldaia"), refused, current},
        {notADatabase, refused, current},
        {current, "", current}, // the same file again: nothing to change
        {valid, restart, valid},
        {older, restart, older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Messages are counted per run, so the ones from the previous row must not linger.
        NewHook();
        // The row before may have stored another file, so the starting connection is set again.
        // DocTecnica goes back to 0 for the same reason: the 1 expected at the end can then only
        // come from this run.
        Profile().WriteProfileString("Settings", "Connection", db::JetConnectionString(current.wstring()));
        Profile().WriteProfileInt("Settings", "DocTecnica", 0);
        Run(
            [&](CPropSheetEx& sheet) {
                sheet.GetBookCtrl()->SetSelection(1);
                Control<wxCheckBox>(&sheet, IDC_CHECK_DOCTECNICA)->SetValue(true);
                PressButton(&sheet, IDC_BUTTON_ARCHIVIO);
                // The chosen path is shown at once, even for a file that will be refused; the
                // trial comes with OK.
                EXPECT_EQ(Control<wxTextCtrl>(&sheet, IDC_EDIT_ARCHIVIO)->GetValue(), wxString(c.file.string()));
                return static_cast<int>(wxID_OK);
            },
            [&](wxDialog* dialog) {
                auto* files = dynamic_cast<wxFileDialog*>(dialog);
                // A dialog other than the file picker gets Cancel.
                if (!files)
                    return static_cast<int>(wxID_CANCEL);
                EXPECT_EQ(files->GetMessage(), "Selezione File Database");
                EXPECT_EQ(files->GetWildcard(), "File di database locale|*.mdb;*.mde");
                files->SetPath(c.file.string());
                // The picker may not report the new path until events have run. Accepting it
                // earlier could return without the chosen file.
                EXPECT_TRUE(testenv::PumpUntil([&] { return files->GetPath() == wxString(c.file.string()); }));
                return static_cast<int>(wxID_OK);
            });
        if (*c.message)
            EXPECT_EQ(hook->messages(), std::vector<wxString>{wxString::FromUTF8(c.message)});
        else
            EXPECT_TRUE(hook->messages().empty());
        EXPECT_EQ(Connection(), db::JetConnectionString(c.stored.wstring()));
        // -1 is the default asked for here and means that the entry is missing. An accepted file
        // writes 0, the kind of a local database; a refused or unchanged one writes nothing.
        EXPECT_EQ(Profile().GetProfileInt("Settings", "TypeConnection", -1), c.stored == current ? -1 : 0);
        // The other options are stored whatever became of the database.
        EXPECT_EQ(Profile().GetProfileInt("Settings", "DocTecnica", -1), 1);
    }
}

// Switching to a server empties the archive; OK with nothing chosen keeps the old database.
TEST_F(OptionsSheetTest, SwitchingKindEmptiesTheArchive)
{
    Run([&](CPropSheetEx& sheet) {
        sheet.GetBookCtrl()->SetSelection(1);
        auto* kind = Control<wxChoice>(&sheet, IDC_COMBO_TIPOARCHIVIO);
        // Selecting from code sends no event, so the choice event a user would cause is built by
        // hand, with the new index in its integer.
        kind->SetSelection(1);
        wxCommandEvent changed(wxEVT_CHOICE, IDC_COMBO_TIPOARCHIVIO);
        changed.SetEventObject(kind);
        changed.SetInt(1);
        kind->GetEventHandler()->ProcessEvent(changed);
        EXPECT_EQ(Control<wxTextCtrl>(&sheet, IDC_EDIT_ARCHIVIO)->GetValue(), "");
        return static_cast<int>(wxID_OK);
    });
    EXPECT_EQ(hook->messages(), std::vector<wxString>{"Impossibile cambiare l'archivio dati!"});
    EXPECT_EQ(Connection(), db::JetConnectionString(current.wstring()));
    // Neither the connection nor the kind may change: a kind stored without its connection would
    // leave the two out of step.
    EXPECT_FALSE(Profile().HasEntry("Settings", "TypeConnection"));
}

// The logo is written as soon as the user confirms it, as a BMP image named logo.jpg.
TEST_F(OptionsSheetTest, LogoChosenOnThePage)
{
    const fs::path png = dir / "logo.png";
    // The two images differ in size and colour, 40 pixels wide and red against 10 wide and blue,
    // so the stored logo shows which of them it came from.
    wxImage red(40, 24);
    red.SetRGB(wxRect(0, 0, 40, 24), 200, 10, 10);
    ASSERT_TRUE(red.SaveFile(png.string(), wxBITMAP_TYPE_PNG));
    const fs::path blue = dir / "altro.png";
    wxImage other(10, 10);
    other.SetRGB(wxRect(0, 0, 10, 10), 0, 0, 255);
    ASSERT_TRUE(other.SaveFile(blue.string(), wxBITMAP_TYPE_PNG));
    const fs::path broken = dir / "rotta.jpg";
    testenv::WriteFile(broken, "no image here");
    const fs::path logo = fs::path(GetUserDataFolder("Velmora", "Brivolta").ToStdString()) / "logo.jpg";
    // The test has to start without a logo, or a file left from before could pass for the one it
    // saves.
    ASSERT_FALSE(fs::exists(logo));

    struct Step {
        fs::path image;
        int answer;            // to "Salvare questa immagine come proprio logo?"
        const char* messages;  // the messages expected, "|"-separated
        int width;             // of the stored logo afterwards
    };
    // The steps build on each other: the first one saves the red image, and the other two check
    // that it survives, once after a No and once after a file that can't be read as an image. That
    // is why the width is 40 throughout.
    const Step steps[] = {
        {png, wxID_YES, "Salvare questa immagine come proprio logo?", 40},
        {blue, wxID_NO, "Salvare questa immagine come proprio logo?", 40}, // No keeps the previous logo
        {broken, wxID_YES, "Impossibile salvare questa immagine come logo!", 40},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.image.string());
        NewHook();
        // The answer is queued before the sheet opens. For the broken file no question is
        // expected, just the refusal.
        hook->Answer(step.answer);
        Run(
            [&](CPropSheetEx& sheet) {
                sheet.GetBookCtrl()->SetSelection(1);
                wxWindow* frame480 = sheet.FindWindow(IDC_STATIC_LOGO);
                // The picture is a static control without a button event, so the click is sent to
                // it as a mouse release.
                wxMouseEvent click(wxEVT_LEFT_UP);
                click.SetEventObject(frame480);
                frame480->GetEventHandler()->ProcessEvent(click);
                // Lets whatever the click left pending finish before the sheet is closed.
                testenv::PumpEvents();
                return static_cast<int>(wxID_CANCEL); // the logo does not wait for OK
            },
            [&](wxDialog* dialog) {
                auto* files = dynamic_cast<wxFileDialog*>(dialog);
                if (!files)
                    return static_cast<int>(wxID_CANCEL);
                EXPECT_TRUE(files->GetMessage().EndsWith(" : Selezione Immagine"));
                files->SetPath(step.image.string());
                EXPECT_TRUE(testenv::PumpUntil([&] { return files->GetPath() == wxString(step.image.string()); }));
                return static_cast<int>(wxID_OK);
            });
        // Joining the messages into one text checks their number and their order in a single
        // comparison.
        EXPECT_EQ(wxJoin(wxArrayString(hook->messages().size(), hook->messages().data()), '|'),
                  wxString::FromUTF8(step.messages));
        ASSERT_TRUE(fs::exists(logo));
        // "BM" is the signature at the start of a BMP file, so the contents are checked and not
        // the extension.
        EXPECT_EQ(testenv::ReadFile(logo).substr(0, 2), "BM");
        // With wxBITMAP_TYPE_ANY the format is detected from the contents, which is needed because
        // the name says jpg.
        wxImage stored(logo.string(), wxBITMAP_TYPE_ANY);
        ASSERT_TRUE(stored.IsOk());
        EXPECT_EQ(stored.GetWidth(), step.width);
        // The pixel at (5, 5) lies inside both images: 200 is the red one's value, while the blue
        // one would give 0.
        EXPECT_EQ(stored.GetRed(5, 5), 200);
    }
}

} // namespace
