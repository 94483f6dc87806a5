// The plants view's two handlers of the due-maintenance list in the real main window: F5 saves
// the checked plants as a CSV or text file, a file that cannot be written is told and left
// out, the reminder's week opens the register's list and offers only the text file, and
// "Eseg&ui manutenzione" starts an intervention of the selected plant.
#include "SheetFixture.h"

#include "InfoWizard.h"
#include "PropSheetEx.h"
#include "interventions/PrintSelectDlg.h"
#include "interventions/VerBrucDialog.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "print/PrintJob.h"
#include "utl/Format.h"
#include "win/profile.h"

#include "Gui.h"
#include "TestEnv.h"

#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/ffile.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

namespace {

// The time is fixed at midnight, so visits stored through this text carry a day and no hour.
std::string Iso(const wxDateTime& day) { return std::string(day.Format("%Y-%m-%d 00:00:00").utf8_str()); }

// A file that cannot be opened gives an empty text, which then fails the caller's comparison
// instead of stopping the test.
wxString ReadFile(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

// Each test drives real modal dialogs through the hook: RunList opens the list, lets the test act
// on it, and answers whatever dialogs the list opens in turn. What those dialogs showed is kept in
// m_wildcard and m_seen, to be checked after the list has closed.
class PrintSelView : public SheetTest {
protected:
    // A plant of the register whose yearly maintenance falls due `inDays` days from today.
    long AddDuePlant(const std::wstring& cognome, int inDays, int tipoImp = 0)
    {
        Exec(L"INSERT INTO Impianti (CognomeOcc, NomeOcc, TipoImp, AnniVer, CatImp, Potenza) VALUES ('" + cognome +
             L"', 'Mario', " + std::to_wstring(tipoImp) + L", 1, 0, 24)");
        // The highest id is the plant just inserted, so this has to run straight after the insert.
        const long plant = Number(L"SELECT MAX(IDImpianto) FROM Impianti");
        // The visit is placed a year before the wanted due day: with inDays 2 it was 363 days ago,
        // and with inDays -3 it was 368 days ago, so the plant is already overdue.
        const wxDateTime visit = wxDateTime::Today() + wxDateSpan::Days(inDays) - wxTimeSpan::Days(365);
        Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, Controllo, Pagato) VALUES (" +
             std::to_wstring(plant) + L", '" + wxString(Iso(visit)).ToStdWstring() + L"', 1, 1)");
        return plant;
    }

    // Runs `open` with the list driven by `drive`; the save dialog answers `path` (none: Cancel).
    void RunList(const std::function<void()>& open, const std::function<void(CPrintSelectDlg&)>& drive,
                 const wxString& path)
    {
        // Set from inside the list's callback. Without it, a command that opened no list would
        // skip every expectation in `drive` and the test would pass.
        bool drove = false;
        testenv::DriveNextModal<CPrintSelectDlg>(
            hook,
            [&](CPrintSelectDlg& d) {
                drove = true;
                testenv::PumpEvents();
                drive(d);
            },
            [this, path](wxDialog* dialog) {
                // Dialogs other than the save dialog are noted by kind and cancelled, so that
                // control returns to the list and `drive` can go on.
                auto* files = dynamic_cast<wxFileDialog*>(dialog);
                if (!files) {
                    m_seen.push_back(dynamic_cast<CPropSheetEx*>(dialog)     ? "sheet"
                                     : dynamic_cast<CVerBrucDialog*>(dialog) ? "burners"
                                                                             : "other");
                    return static_cast<int>(wxID_CANCEL);
                }
                // Taken before the answer, so the filter is known even when the dialog is
                // cancelled.
                m_wildcard = files->GetWildcard();
                if (path.empty())
                    return static_cast<int>(wxID_CANCEL);
                files->SetPath(path);
                // The chooser takes a new path in the background; answering OK before GetPath
                // reports it could hand the list another file.
                EXPECT_TRUE(testenv::PumpUntil([&] { return files->GetPath() == path; }));
                return static_cast<int>(wxID_OK);
            });
        open();
        // Replaces the handler used for this run, so a dialog that appears later in the test is
        // simply cancelled.
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        EXPECT_TRUE(drove);
    }

    // Sends the menu command straight to the view and skips the keyboard, so what is tested is the
    // handler and not the key's binding.
    void PressF5()
    {
        wxCommandEvent command(wxEVT_MENU, ID_VIEW_PRINT_SELECT);
        Frame()->GetImpiantiView()->ProcessEvent(command);
    }

    // Rows are found by the plant id kept as item data, since their position depends on the list's
    // order. The result is -1 for a plant that is not listed.
    static int Row(CPrintSelectDlg& d, long plant)
    {
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            if (static_cast<long>(d.GetList()->GetItemData(i)) == plant)
                return i;
        return -1;
    }

    // The fixture is built anew for each test, so the folder starts empty and tests can count what
    // is left in it.
    testenv::TempDir m_dir{"printsel-view"};
    wxString m_wildcard;
    // Kinds of the dialogs opened from the list, in the order they appeared; it is not emptied
    // between runs.
    std::vector<wxString> m_seen;
};

TEST_F(PrintSelView, F5SavesTheCheckedPlantsAsCsvOrText)
{
    const long quoted = AddDuePlant(L"Rossi; Bianchi", 2);
    const long other = AddDuePlant(L"Verdi", 3);
    // Due in 40 days, well past the seven days the list covers when opened with F5, hence two rows
    // and not three.
    AddDuePlant(L"Tardi", 40);
    const wxString csv = wxString::FromUTF8((m_dir.path() / "lista.csv").string());
    RunList([&] { PressF5(); },
            [&](CPrintSelectDlg& d) {
                EXPECT_EQ(d.GetList()->GetItemCount(), 2);
                // Rows start out checked, so leaving a plant out means clearing its mark.
                d.GetList()->SetCheck(Row(d, other), false);
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA));
            },
            csv);
    EXPECT_EQ(m_wildcard, "File Excel (*.csv)|*.csv|File Testo (*.txt)|*.txt|Tutti i file (*.*)|*.*");
    EXPECT_EQ(hook.last(), wxString::Format("File %s creato con successo!", csv));
    const wxString text = ReadFile(csv);
    // The name is followed by five separators: four empty fields (address, town, telephone,
    // boiler) lie between it and the date of the last visit.
    EXPECT_TRUE(text.StartsWith("Occupante;Indirizzo;Comune;Telefono;Caldaia;Ultima_Manutenzione;Ultima_Prova_Fumi;"
                                "Manutentore_Assegnato\n\"Rossi; Bianchi Mario\";;;;;"))
        << text;
    EXPECT_TRUE(text.EndsWith(";Mai effettuata;;\n")) << text;
    // One line feed for the heading and one for the single checked plant; Verdi would add a third.
    EXPECT_EQ(text.Freq('\n'), 2u);
    (void)quoted;

    // The text file: the heading with the period, one line per checked plant.
    const wxString txt = wxString::FromUTF8((m_dir.path() / "lista.txt").string());
    // A new list has all its rows checked again, whatever the first run cleared, so both plants
    // are saved. The hook answers just a path, and its .txt ending brings the text form.
    RunList([&] { PressF5(); },
            [&](CPrintSelectDlg& d) { EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA)); }, txt);
    const wxString heading = "Velmora Brivolta\n\nDa " + FormatDate(COleDateTime::GetCurrentTime()) + " a " +
                             FormatDate(COleDateTime::GetCurrentTime() + COleDateTimeSpan(7.0)) +
                             "\nLista dei clienti da ispezionare\n\n\n";
    const wxString saved = ReadFile(txt);
    EXPECT_TRUE(saved.StartsWith(heading + "Rossi; Bianchi Mario - ")) << saved;
    // Six line feeds belong to the heading, counting its empty lines, and two to the plants.
    EXPECT_EQ(saved.Freq('\n'), 8u);
}

TEST_F(PrintSelView, ANameTypedWithItsExtensionIsWrittenAsTyped)
{
    AddDuePlant(L"Rossi", 2);
    const std::string folder = m_dir.path().string();
    bool typed = false;
    // RunList is not used here because it answers with SetPath, which would bypass the typed name
    // this test is about.
    testenv::DriveNextModal<CPrintSelectDlg>(
        hook,
        [&](CPrintSelectDlg& d) {
            testenv::PumpEvents();
            EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA));
        },
        [&](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files)
                return static_cast<int>(wxID_CANCEL);
            // The toolkit's own chooser proposes "Brivolta.csv" with "Brivolta" selected: "due.csv"
            // typed over the selection leaves "due.csv.csv" in it.
            files->CallAfter([files, folder, &typed] {
                // Works on the GTK widget itself, so that the name in the box is exactly what
                // typing would leave there, doubled extension included.
                GtkFileChooser* chooser = GTK_FILE_CHOOSER(files->GetHandle());
                gtk_file_chooser_set_current_folder(chooser, folder.c_str());
                gtk_file_chooser_set_current_name(chooser, "due.csv.csv");
                // The chooser changes its folder in the background: answered before it took
                // the folder, it would give the file of the folder it was on.
                typed = testenv::PumpUntil([chooser, &folder] {
                    // Both calls may return null and hand over strings that must be released with
                    // g_free, so they are tested before use and freed on each attempt.
                    gchar* current = gtk_file_chooser_get_current_folder(chooser);
                    gchar* name = gtk_file_chooser_get_current_name(chooser);
                    std::error_code error;
                    // The folders are compared as places on disk, not as texts, so a link in the
                    // temporary path does no harm; the error code keeps a path that cannot be
                    // looked up from throwing.
                    const bool taken = current && name && std::filesystem::equivalent(folder, current, error) &&
                                       std::string(name) == "due.csv.csv";
                    g_free(current);
                    g_free(name);
                    return taken;
                });
                // Sent even when the wait ran out: without an answer the modal dialog would stay
                // open and the test would hang. `typed` then reports the failure.
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
            });
            // Lets the dialog run for real, so that the call queued above is carried out inside
            // its own loop.
            return static_cast<int>(wxID_NONE);
        });
    PressF5();
    hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    EXPECT_TRUE(typed) << "the chooser never showed the folder and the name typed";
    const auto written = m_dir.path() / "due.csv";
    EXPECT_EQ(hook.last(), wxString::Format("File %s creato con successo!", wxString::FromUTF8(written.string())));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "due.csv.csv"));
}

TEST_F(PrintSelView, AFileThatCannotBeWrittenIsToldAndLeftOut)
{
    AddDuePlant(L"Rossi", 2);
    // The chosen name is a folder: the file cannot take its place.
    const auto taken = m_dir.path() / "lista.csv";
    std::filesystem::create_directory(taken);
    const wxString path = wxString::FromUTF8(taken.string());
    RunList([&] { PressF5(); },
            [&](CPrintSelectDlg& d) { EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA)); }, path);
    EXPECT_TRUE(hook.last().StartsWith("Impossibile scrivere il file")) << hook.last();
    // The last message alone would not show a success reported before the error, so all of them
    // are searched.
    for (const wxString& message : hook.messages())
        EXPECT_FALSE(message.Contains("creato con successo")) << message;
    // The folder must survive: a failed save may not remove what already had the chosen name.
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u); // no temporary file left beside it
}

TEST_F(PrintSelView, TheRemindersWeekListsTheRegisterAndOffersTheTextFile)
{
    const long forgotten = AddDuePlant(L"Dimenticato", -3);
    // Overdue by the same three days as the first plant but of type 1, so it is the type and not
    // the date that keeps it out.
    AddDuePlant(L"Frigo", -3, 1);
    AddDuePlant(L"Prossimo", 3);
    // Shown while the warehouse is: still the register's plants and titles.
    SendMessage(Frame(), WM_SWITCHVIEW, MAIN_VIEW_WAREHOUSE, 0);
    testenv::PumpEvents();
    SYSTEMTIME first{}, last{};
    // The week runs from eight days ago to yesterday. A plant due three days ago falls inside it,
    // one due in three days does not.
    ASSERT_TRUE(COleDateTime::GetCurrentTime().DateOnly().operator-(COleDateTimeSpan(8.0)).GetAsSystemTime(first));
    ASSERT_TRUE((COleDateTime::GetCurrentTime().DateOnly() - COleDateTimeSpan(1.0)).GetAsSystemTime(last));
    const wxString txt = wxString::FromUTF8((m_dir.path() / "settimana.txt").string());
    LRESULT result = 0;
    // The bounds travel as pointers to local variables, which works because SendMessage returns
    // only after the list has closed.
    RunList([&] { result = SendMessage(Frame(), WM_LISTAISPEZIONI, reinterpret_cast<WPARAM>(&first),
                                       reinterpret_cast<LPARAM>(&last)); },
            [&](CPrintSelectDlg& d) {
                auto* start = dynamic_cast<wxDatePickerCtrl*>(d.FindWindow(CPrintSelectDlg::IDC_DATAINIT));
                EXPECT_EQ(start->GetValue().GetDateOnly(), wxDateTime::Today() - wxDateSpan::Days(8));
                EXPECT_EQ(d.GetList()->GetItemCount(), 1);
                EXPECT_EQ(Row(d, forgotten), 0);
                // The column title shows that the list took the register's headings although the
                // warehouse view was the one on screen.
                EXPECT_EQ(d.GetList()->GetColumnText(4), "Caldaia");
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA));
            },
            txt);
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(m_wildcard, "File Testo (*.txt)|*.txt|Tutti (*.*)|*.*");
    const wxString saved = ReadFile(txt);
    // The heading does not repeat the week that was listed: it runs from today to 15 days ahead.
    const wxString period = "Da " + FormatDate(COleDateTime::GetCurrentTime()) + " a " +
                            FormatDate(COleDateTime::GetCurrentTime() + COleDateTimeSpan(15.0)) + "\n";
    EXPECT_TRUE(saved.StartsWith("Velmora Brivolta\n" + CMainFrame::ProductPageAddress() + "\n\n" + period +
                                 "Lista dei clienti da ispezionare\n\n\nDimenticato Mario - "))
        << saved;

    // Left without choosing anything: nothing handed back.
    RunList([&] { result = SendMessage(Frame(), WM_LISTAISPEZIONI, reinterpret_cast<WPARAM>(&first),
                                       reinterpret_cast<LPARAM>(&last)); },
            [&](CPrintSelectDlg& d) {
                // Row 0 is the sole row, so nothing stays checked. The empty path means that a
                // save dialog, should one open, is cancelled.
                d.GetList()->SetCheck(0, false);
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA));
            },
            wxString());
    EXPECT_EQ(result, FALSE);
}

TEST_F(PrintSelView, PrintingGivesEachCheckedPlantItsPagesWithItsTechnician)
{
    GetAppProfile().WriteProfileInt("Settings", "TypePrint", 1);
    GetAppProfile().WriteProfileInt("Settings", "PrintMan", 1);
    const long small = AddDuePlant(L"Alfa", 2);
    const long large = AddDuePlant(L"Beta", 3);
    const long skipped = AddDuePlant(L"Gamma", 4);
    // The larger category together with two burner records is what makes this plant take two
    // pages, one for each burner.
    Exec(L"UPDATE Impianti SET CatImp = 1 WHERE IDImpianto = " + std::to_wstring(large));
    for (int i = 0; i < 2; ++i)
        Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(large) + L", 'B')");
    // The technician is set on the visit, not on the plant, so the text on the pages has to come
    // from the last intervention.
    Exec(L"UPDATE Interventi SET IDManutentore = (SELECT MAX(IDManutentore) FROM Manutentori) WHERE IDImpianto = " +
         std::to_wstring(large));
    std::vector<long> ids, burners;
    std::vector<wxString> technicians;
    int printed = 0;
    // Stands in for the printer and copies the job's arrays while it is being printed. The hook is
    // static and captures locals by reference, so it has to be cleared before the test ends.
    CPrintJob::SetPrinterHook([&](CPrintJob&, bool) {
        const forms::CPlantsPrintJob& job = Frame()->GetImpiantiView()->GetPrintJob();
        ids = job.m_arrPageIds;
        burners = job.m_arrPageBurners;
        technicians = job.m_arrTechnicians;
        ++printed;
        return true;
    });
    RunList([&] { PressF5(); },
            [&](CPrintSelectDlg& d) {
                d.GetList()->SetCheck(Row(d, skipped), false);
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_STAMPA));
            },
            wxString());
    CPrintJob::SetPrinterHook({});
    EXPECT_EQ(printed, 1);
    // Pages follow the list's order, with the plant due first at the front, and the large plant's
    // id is repeated for its second page.
    EXPECT_EQ(ids, (std::vector<long>{small, large, large}));
    ASSERT_EQ(burners.size(), 3u);
    // A small plant's page carries burner 0; the pages of the large plant carry real burner ids.
    EXPECT_EQ(burners[0], 0);
    EXPECT_GT(burners[1], 0);
    const wxString firm = "Termica Srl - Luca Bianchi";
    // The small plant has no technician but keeps an empty entry, since the three arrays are read
    // by the same page index.
    EXPECT_EQ(technicians, (std::vector<wxString>{"", firm, firm}));
}

TEST_F(PrintSelView, StartingAnInterventionOpensTheSheetOrTheBurnerVisits)
{
    const long small = AddDuePlant(L"Piccolo", 2);
    const long large = AddDuePlant(L"Grande", 3);
    // Both plants have category 0 here, so the burner record alone decides that the burner visits
    // open instead of the sheet.
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(large) + L", 'B1')");
    RunList([&] { PressF5(); },
            [&](CPrintSelectDlg& d) {
                // Checked rows are not enough: the button waits for a selected row, and events
                // must be pumped before its new state can be seen.
                EXPECT_FALSE(d.FindWindow(CPrintSelectDlg::IDC_ESEGUI)->IsEnabled());
                d.GetList()->SelectItem(Row(d, small));
                testenv::PumpEvents();
                EXPECT_TRUE(d.FindWindow(CPrintSelectDlg::IDC_ESEGUI)->IsEnabled());
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_ESEGUI));
                d.GetList()->SelectItem(Row(d, large));
                testenv::PumpEvents();
                EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_ESEGUI));
                // Refreshed after each: both still listed.
                EXPECT_EQ(d.GetList()->GetItemCount(), 2);
            },
            wxString());
    // Asserted, not expected, because the next lines index the list.
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0], "sheet");
    EXPECT_EQ(m_seen[1], "burners");
}

} // namespace
