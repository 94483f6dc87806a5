// "Gestione manutenzioni" in a real window on a small register in SQLite and in PostgreSQL: the
// period it opens on, the refresh's check, the check boxes, sorting by any title, the technician
// combo on the cell, what the two closing buttons hand back and what the dialog remembers.
#include "interventions/PrintSelectDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ReminderDb.h"
#include "plants/MainMessages.h"
#include "ui/HeaderCtrl.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>

using remindertest::Day;
using remindertest::ReminderDb;

namespace {

// wxDateTime counts months from 0, so March comes as 2 and becomes 3 here, while the register's
// days count them from 1.
Day DayOf(const wxDateTime& d) { return {d.GetYear(), d.GetMonth() + 1, d.GetDay()}; }

// The parameter picks the engine: false for SQLite, true for PostgreSQL. SetUp fills a new
// register and sets the profile before a test opens its dialog; Run then copies the dialog's
// results into the members at the end, so a test can check them once the window is gone.
class PrintSelDialog : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        if (GetParam()) {
            REQUIRE_PG();
            m_db = ReminderDb::Postgres();
        } else {
            m_db = ReminderDb::Sqlite();
        }
        // Due in three days, due today, due in a month; never maintained; a flue-gas test in
        // five days.
        const wxDateTime today = wxDateTime::Today();
        // The arguments are the interval (1 for yearly), the day of the flue-gas test if there is
        // one, the kind of plant and the occupant's surname. The surnames matter, since the list
        // opens sorted by them.
        m_inThree = m_db->AddPlant(1, std::nullopt, 0, "Zeta");
        // A yearly interval runs 365 days from the visit, so a visit 362 days ago falls due in
        // three days. Subtracting a fixed 365 days instead of a calendar year keeps this right
        // across a leap day.
        m_db->AddVisit(m_inThree, DayOf(today + wxDateSpan::Days(3) - wxTimeSpan::Days(365)));
        m_today = m_db->AddPlant(1, std::nullopt, 0, "Alfa");
        m_db->AddVisit(m_today, DayOf(today - wxTimeSpan::Days(365)));
        const long later = m_db->AddPlant(1, std::nullopt, 0, "Nessuno");
        m_db->AddVisit(later, DayOf(today + wxDateSpan::Days(30) - wxTimeSpan::Days(365)));
        m_never = m_db->AddPlant(1, std::nullopt, 0, "Mai");
        const wxDateTime test = today + wxDateSpan::Days(5);
        // The test comes round every year on its month and day, so the year 2009 merely puts the
        // first one in the past.
        m_test = m_db->AddPlant(1, Day{2009, test.GetMonth() + 1, test.GetDay()}, 0, "Beta");
        // A visit 100 days ago falls due in 265 days, far outside the week the dialog opens on, so
        // the flue-gas test alone puts this plant on the list.
        m_db->AddVisit(m_test, DayOf(today - wxDateSpan::Days(100)));
        ASSERT_TRUE(m_db->Exec("INSERT INTO Manutentori (Nome, Cognome) VALUES ('Luca', 'Neri')"));
        ASSERT_TRUE(m_db->Exec("INSERT INTO Manutentori (RagSoc) VALUES ('Termica S.r.l.')"));
        // Two burners on the same plant make the difference visible between what is handed back
        // once per plant and what comes once per burner.
        ASSERT_TRUE(m_db->Exec("INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_string(m_test) +
                               ", 'B1')"));
        ASSERT_TRUE(m_db->Exec("INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_string(m_test) +
                               ", 'B2')"));
    }

    void TearDown() override
    {
        m_db.reset();
        // The global profile is cleared, so the next test has to set its own.
        SetAppProfile(nullptr);
    }

    // Runs the dialog and `drive` once it shows; answers the code it ended with.
    int Run(const std::function<void(CPrintSelectDlg&)>& drive, bool technicians = false)
    {
        CPrintSelectDlg dialog;
        dialog.m_session = m_db->session;
        // The vector belongs to the fixture and outlives the dialog, so the ids can still be read
        // after DoModal has returned.
        dialog.m_pPageIds = &m_pageIds;
        if (technicians)
            dialog.m_pTechnicians = &m_technicians;
        // DoModal could return without the callback having run, and its checks would then be
        // skipped silently; this flag turns that into a failure.
        bool drove = false;
        // Registered before DoModal, because that call blocks until the dialog is closed and
        // nothing after it could drive the window.
        testenv::DriveNextModal<CPrintSelectDlg>(m_hook, [&](CPrintSelectDlg& shown) {
            drove = true;
            testenv::PumpEvents();
            drive(shown);
        });
        const int code = dialog.DoModal();
        EXPECT_TRUE(drove);
        // The dialog is local to this function, so its columns and lines are copied out before it
        // is destroyed.
        m_csv = dialog.m_arrCsv;
        m_lines = dialog.m_arrLines;
        return code;
    }

    // Each row carries its plant's id as item data, so reading the rows from top to bottom gives
    // the order on screen.
    static std::vector<long> Plants(CPrintSelectDlg& d)
    {
        std::vector<long> plants;
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            plants.push_back(static_cast<long>(d.GetList()->GetItemData(i)));
        return plants;
    }
    static int Checked(CPrintSelectDlg& d)
    {
        int n = 0;
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            n += d.GetList()->GetCheck(i);
        return n;
    }
    // Finds the row by plant id, since sorting moves the rows; -1 means that the plant is not
    // listed.
    static int Row(CPrintSelectDlg& d, long plant)
    {
        for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
            if (static_cast<long>(d.GetList()->GetItemData(i)) == plant)
                return i;
        return -1;
    }
    // Sends the header the event of a click on the title. The column is its own index, not its
    // position on screen.
    static void ClickTitle(CPrintSelectDlg& d, int column)
    {
        CHeaderCtrl* header = d.GetList()->GetHeaderCtrl();
        CHeaderEvent event(wxEVT_HDN_ITEMCLICK, header->GetId());
        event.SetEventObject(header);
        event.SetItem(column);
        header->ProcessWindowEvent(event);
        testenv::PumpEvents();
    }
    static void SetDate(CPrintSelectDlg& d, int id, const wxDateTime& day)
    {
        auto* picker = dynamic_cast<wxDatePickerCtrl*>(d.FindWindow(id));
        ASSERT_NE(picker, nullptr);
        // SetValue on a date picker sends no event, so the change event is sent by hand below;
        // without it the dialog would not learn of the new day.
        picker->SetValue(day);
        wxDateEvent event(picker, day, wxEVT_DATE_CHANGED);
        picker->ProcessWindowEvent(event);
    }
    static void Toggle(CPrintSelectDlg& d, int id)
    {
        auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(id));
        ASSERT_NE(box, nullptr);
        // As with the picker, setting the box from code sends nothing. The event carries the new
        // state both in the control and in its integer.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    }

    testenv::MessageBoxHook m_hook;
    std::unique_ptr<ReminderDb> m_db;
    long m_inThree = 0, m_today = 0, m_never = 0, m_test = 0;
    std::vector<long> m_pageIds;
    std::vector<wxString> m_technicians;
    std::array<std::vector<wxString>, printsel::kCsvFields> m_csv;
    std::vector<wxString> m_lines;
};

TEST_P(PrintSelDialog, OpensOnTheNextWeekChecksSortsAndRefreshes)
{
    // Any failed ASSERT inside this callback leaves the callback, not the whole test.
    const int code = Run([&](CPrintSelectDlg& d) {
        auto* start = dynamic_cast<wxDatePickerCtrl*>(d.FindWindow(CPrintSelectDlg::IDC_DATAINIT));
        auto* end = dynamic_cast<wxDatePickerCtrl*>(d.FindWindow(CPrintSelectDlg::IDC_DATAEND));
        EXPECT_EQ(start->GetValue().GetDateOnly(), wxDateTime::Today());
        EXPECT_EQ(end->GetValue().GetDateOnly(), wxDateTime::Today() + wxDateSpan::Days(7));
        // The refresh button stays disabled until a date differs from what the list shows; the
        // later checks follow it on and off again.
        EXPECT_FALSE(d.FindWindow(CPrintSelectDlg::IDC_AGGIORNA)->IsEnabled());

        // Sorted by the occupant, every row checked; the plant due today is in.
        EXPECT_EQ(Plants(d), (std::vector<long>{m_today, m_test, m_never, m_inThree}));
        // The four are Alfa, Beta, Mai and Zeta; Nessuno falls due in 30 days and is left out.
        EXPECT_EQ(Checked(d), 4);
        bool ascending = false;
        EXPECT_EQ(d.GetSortColumn(&ascending), 0);
        EXPECT_TRUE(ascending);
        EXPECT_EQ(d.GetList()->GetItemText(Row(d, m_test), printsel::kColTipo),
                  "Prova fumi mezza stagione di riscaldamento");
        EXPECT_EQ(d.GetList()->GetItemText(Row(d, m_never), printsel::kColUltimaManutenzione), "Mai effettuata");

        // None, invert, all.
        Toggle(d, CPrintSelectDlg::IDC_SELECTALL);
        EXPECT_EQ(Checked(d), 0);
        // With row 0 alone checked, inverting must give the other three and clear row 0, which
        // tells an inversion from a plain "select all".
        d.GetList()->SetCheck(0, true);
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_INVERT));
        EXPECT_EQ(Checked(d), 3);
        EXPECT_FALSE(d.GetList()->GetCheck(0));
        // The first toggle left the box off, so this one turns it on and checks every row whatever
        // the inversion had left.
        Toggle(d, CPrintSelectDlg::IDC_SELECTALL);
        EXPECT_EQ(Checked(d), 4);

        // The last visit as a date: the never maintained first, then the oldest visit.
        ClickTitle(d, printsel::kColUltimaManutenzione);
        // The visits lie 365, 362 and 100 days back for the last three. Sorted as dd/mm/yyyy text
        // they could come out in another order.
        EXPECT_EQ(Plants(d), (std::vector<long>{m_never, m_today, m_inThree, m_test}));
        // A second click on the same title turns the order round.
        ClickTitle(d, printsel::kColUltimaManutenzione);
        EXPECT_EQ(Plants(d), (std::vector<long>{m_test, m_inThree, m_today, m_never}));
        EXPECT_EQ(d.GetSortColumn(&ascending), printsel::kColUltimaManutenzione);
        EXPECT_FALSE(ascending);

        // A day from 10:00 to 18:00 is too short; nothing changes.
        SetDate(d, CPrintSelectDlg::IDC_DATAEND, wxDateTime::Today());
        EXPECT_TRUE(d.FindWindow(CPrintSelectDlg::IDC_AGGIORNA)->IsEnabled());
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_AGGIORNA));
        EXPECT_EQ(m_hook.last(), "La data iniziale deve essere minore della data finale!");
        EXPECT_EQ(d.GetList()->GetItemCount(), 4);

        // Three days: the plant due today, the one in three days and the never maintained,
        // still in the order chosen.
        SetDate(d, CPrintSelectDlg::IDC_DATAEND, wxDateTime::Today() + wxDateSpan::Days(3));
        // The flue-gas test in five days now lies past the end, so Beta goes. The descending sort
        // still holds: visits 362 and 365 days back, then the plant without one.
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_AGGIORNA));
        EXPECT_EQ(Plants(d), (std::vector<long>{m_inThree, m_today, m_never}));
        EXPECT_FALSE(d.FindWindow(CPrintSelectDlg::IDC_AGGIORNA)->IsEnabled());

        // "almeno una volta" leaves the never maintained out, and is remembered.
        Toggle(d, CPrintSelectDlg::IDC_ALMENOUNA);
        // No click on the refresh button is needed: the list has changed by the time the check
        // box's event has been handled.
        EXPECT_EQ(Plants(d), (std::vector<long>{m_inThree, m_today}));

        // Narrower columns and another order, remembered on closing.
        d.GetList()->SetColumnWidth(2, 20);
        d.GetList()->SetColumnWidth(13, 321);
        // The full order reversed: with 14 columns the array is 13, 12 and so on down to 0, so the
        // first entry differs from the default.
        std::vector<int> order(printsel::kColumns);
        for (int i = 0; i < printsel::kColumns; ++i)
            order[static_cast<size_t>(i)] = printsel::kColumns - 1 - i;
        d.GetList()->SetColumnOrderArray(order);
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_ESCI));
    });
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_TRUE(m_pageIds.empty());

    CProfile& profile = GetAppProfile();
    EXPECT_EQ(profile.GetProfileInt("Settings", "AlmenoUna", 0), 1);
    // The number in the key is not the column's index: column 13 is kept under PrintSel12 and
    // column 2 under PrintSel13. The width of 20 is stored as it is; the minimum of 50 applies
    // when it is read back.
    EXPECT_EQ(profile.GetProfileInt("Settings", "PrintSel12", 0), 321);
    EXPECT_EQ(profile.GetProfileInt("Settings", "PrintSel13", 0), 20);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(profile.GetProfileBinary("Settings", "PrintSelOrder", bytes));
    // Four bytes for each column, lowest byte first, so the first byte alone holds the leading
    // column's index, 13.
    ASSERT_EQ(bytes.size(), 4u * printsel::kColumns);
    EXPECT_EQ(bytes[0], printsel::kColumns - 1);

    // Opened again: the check box, the widths (at least 50) and the order come back.
    Run([&](CPrintSelectDlg& d) {
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(d.FindWindow(CPrintSelectDlg::IDC_ALMENOUNA))->GetValue());
        EXPECT_EQ(d.GetList()->GetColumnWidth(2), 50);
        EXPECT_EQ(d.GetList()->GetColumnWidth(13), 321);
        EXPECT_EQ(d.GetList()->GetColumnOrderArray()[0], printsel::kColumns - 1);
        // The remembered check box already applies to the first fill, before anything is clicked.
        EXPECT_EQ(Row(d, m_never), -1);
    });
}

TEST_P(PrintSelDialog, TheTechnicianComboWritesTheCellAndTheFilesDropThePrefix)
{
    GetAppProfile().WriteProfileInt("Settings", "PrintMan", 1);
    const int code = Run(
        [&](CPrintSelectDlg& d) {
            const int row = Row(d, m_test);
            ASSERT_GE(row, 0);
            d.ShowTechnicianCombo(row);
            wxComboBox* combo = d.GetTechnicianCombo();
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->IsShown());
            // One entry for each technician in the register: "P:" before a person's name and
            // surname, "A:" before a company's name.
            ASSERT_EQ(combo->GetCount(), 2u);
            const int person = combo->FindString("P: Luca Neri");
            ASSERT_NE(person, wxNOT_FOUND);
            EXPECT_NE(combo->FindString("A: Termica S.r.l."), wxNOT_FOUND);
            // SetSelection sends no event, so the choice is announced by the event built below,
            // which makes the dialog write the cell and hide the combo.
            combo->SetSelection(person);
            wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
            chosen.SetEventObject(combo);
            chosen.SetInt(person);
            combo->ProcessWindowEvent(chosen);
            testenv::PumpEvents();
            EXPECT_EQ(d.GetList()->GetItemText(row, printsel::kColManutentore), "P: Luca Neri");
            EXPECT_FALSE(combo->IsShown());

            // Only the plant with burners goes to the file.
            for (int i = 0; i < d.GetList()->GetItemCount(); ++i)
                d.GetList()->SetCheck(i, i == row);
            EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_SALVA));
        },
        true);
    EXPECT_EQ(code, CPrintSelectDlg::IDC_SALVA);
    // The plant's id is handed back once even though it has two burners.
    EXPECT_EQ(m_pageIds, (std::vector<long>{m_test}));
    // The first index is the field and the second the plant: field 0 holds the occupant and field
    // 7 the technician, here without the "P: " the cell shows.
    ASSERT_EQ(m_csv[7].size(), 1u);
    EXPECT_EQ(m_csv[7][0], "Luca Neri");
    EXPECT_EQ(m_csv[0][0], "Beta Mario");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_TRUE(m_lines[0].StartsWith("Beta Mario - ")) << m_lines[0];
    EXPECT_TRUE(m_lines[0].EndsWith(" - Luca Neri")) << m_lines[0];
    // The print job's texts keep the prefix, once per burner.
    EXPECT_EQ(m_technicians, (std::vector<wxString>{"P: Luca Neri", "P: Luca Neri"}));
}

TEST_P(PrintSelDialog, PrintHandsTheCheckedPlantsInListOrder)
{
    const int code = Run([&](CPrintSelectDlg& d) {
        // The row is looked up by plant, and the three left must come back as they stand on
        // screen: Alfa, Beta, Zeta.
        d.GetList()->SetCheck(Row(d, m_never), false);
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_STAMPA));
    });
    EXPECT_EQ(code, CPrintSelectDlg::IDC_STAMPA);
    EXPECT_EQ(m_pageIds, (std::vector<long>{m_today, m_test, m_inThree}));
    // Run passed no technician vector, so the dialog had to print with that pointer null.
    EXPECT_TRUE(m_technicians.empty());
}

TEST_P(PrintSelDialog, WithoutThePageListNothingIsFilled)
{
    // Built by hand because Run always sets the page list, and this test needs that pointer left
    // null.
    CPrintSelectDlg dialog;
    dialog.m_session = m_db->session;
    bool drove = false;
    testenv::DriveNextModal<CPrintSelectDlg>(m_hook, [&](CPrintSelectDlg& d) {
        drove = true;
        // Four plants are due in the opening week, yet none is listed; printing must still close
        // the dialog.
        EXPECT_EQ(d.GetList()->GetItemCount(), 0);
        EXPECT_TRUE(testenv::ClickButton(&d, CPrintSelectDlg::IDC_STAMPA));
    });
    dialog.DoModal();
    EXPECT_TRUE(drove);
}

// Runs each test once per engine and puts the engine's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PrintSelDialog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
