// "Bruciatori Impianto" over the burners of one plant: the generator fields prefilled from a
// plant without burners, insert, save and delete with the list's selection and the tools'
// states, the rule that keeps a plant with at least one burner, the column widths, help.
#include "CmdFixture.h"

#include "core/ListEditDlg.h"
#include "plants/ImpFDialog.h"
#include "ui/DatePickerNone.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// Each test starts from one plant with generator data and no burners, adds the burners it needs,
// and works the dialog inside the function given to Run. Checks made in that function see the
// dialog while it is open; those after Run see its result and what reached the database.
class BurnersDialog : public PlantsCommandsTest {
protected:
    void SetUp() override
    {
        PlantsCommandsTest::SetUp();
        plant = db->Add({{"Anna", "Rossi", {}, {}, {}, {}, {}, 40.5, 0}})[0];
        // "2005 circa" is longer than the dialog's year field on purpose, so that the cut to
        // "2005" can be checked.
        ASSERT_TRUE(db->Exec("UPDATE Impianti SET Matricola = 'GEN-7', Modello = 'Mod', Costruttore = 'Fabbrica', "
                             "Anno = '2005 circa', PotFoc = '45', FluidoTermF = 'Acqua', "
                             "DataInstallazione = '2010-03-15 00:00:00' WHERE IDImpianto = " + std::to_string(plant)));
    }

    // Runs the dialog over the plant; answers its result.
    int Run(std::function<void(CImpFDialog&)> drive)
    {
        // This Run hides the base fixture's Run(int), so commands for the dialog go through
        // Command instead.
        CImpFDialog dlg(host);
        dlg.m_session = db->session;
        dlg.m_nIDImpianto = plant;
        // Only the burners function is filled in, so a modal dialog of another type reaching the
        // driver would be cancelled at once.
        DriveDialogs(hook, {{}, [drive](CImpFDialog& d) { drive(d); }, {}});
        return dlg.DoModal();
    }

    static wxString Value(CImpFDialog& dlg, int id)
    {
        // Text fields and combo boxes both derive from wxTextEntry, so one cast serves both; the
        // id must belong to one of them, as the result is not checked for null.
        return dynamic_cast<wxTextEntry*>(dlg.FindWindow(id))->GetValue();
    }
    static void Put(CImpFDialog& dlg, int id, const wxString& text)
    {
        // ChangeValue sends no text event, unlike SetValue, so handlers of typed text do not run.
        dynamic_cast<wxTextEntry*>(dlg.FindWindow(id))->ChangeValue(text);
    }
    static void Command(CImpFDialog& dlg, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        // The event is handled before this returns, so a test can check the outcome on the next
        // line. It goes straight to the dialog's handlers and does not depend on whether the tool
        // is enabled.
        dlg.ProcessWindowEvent(command);
    }
    static bool Tool(CImpFDialog& dlg, int id) { return dlg.GetToolBar()->GetToolEnabled(id); }

    long plant = 0;
};

// Follows a first burner from the prefilled fields, through the two refusals, to the stored row.
// The generator fields come from the plant, while the burner's own serial number starts empty and
// has to be typed.
TEST_F(BurnersDialog, APlantWithoutBurnersGetsTheFirstOneFromItsOwnData)
{
    const int result = Run([&](CImpFDialog& dlg) {
        EXPECT_EQ(dlg.GetLabel(), "Bruciatori Impianto");
        EXPECT_EQ(dlg.GetList()->GetItemCount(), 0);
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLAGEN), "GEN-7");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MODELLOGEN), "Mod");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_COSTRUTTOREGEN), "Fabbrica");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_ANNOGEN), "2005"); // the field's four characters
        // The plant's 40.5 is shown with a decimal comma, and the same text "40,5" is what the
        // insert stores below.
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_POTENZATERM), "40,5");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_POTENZAFOC), "45");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_FLUIDO), "Acqua");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_TIPO), "B (A Focolare Aperto)");
        const wxDateTime installed = dynamic_cast<wxDatePickerCtrl*>(dlg.FindWindow(CImpFDialog::IDC_DATAINST))->GetValue();
        ASSERT_TRUE(installed.IsValid());
        EXPECT_EQ(installed.Format("%d/%m/%Y"), "15/03/2010");
        EXPECT_TRUE(Tool(dlg, CImpFDialog::ID_INSERISCI));
        EXPECT_FALSE(Tool(dlg, CImpFDialog::ID_SALVA));
        EXPECT_FALSE(Tool(dlg, CImpFDialog::ID_ELIMINA));
        EXPECT_EQ(dlg.GetToolTipText(CImpFDialog::ID_ELIMINA), "Elimina Bruciatore (Ctrl+Canc)");
        EXPECT_EQ(dlg.GetToolBar()->GetId(), CListEditDlg::IDC_TOOLBAR);

        // Without a serial number nothing is inserted; without a burner the dialog stays.
        Command(dlg, CImpFDialog::ID_INSERISCI);
        EXPECT_EQ(hook.last(), wxString::FromUTF8("Il campo matricola è obbligatorio!"));
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
        // The click is delivered, but the dialog refuses to close while the list is empty.
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(hook.last(), "L'impianto deve avere almeno un bruciatore associato!");

        Put(dlg, CImpFDialog::IDC_MATRICOLA, "BR-1");
        Put(dlg, CImpFDialog::IDC_COSTRUTTORE, "Riello");
        Put(dlg, CImpFDialog::IDC_ANNO, "2011");
        Command(dlg, CImpFDialog::ID_INSERISCI);
        ASSERT_EQ(dlg.GetList()->GetItemCount(), 1);
        EXPECT_EQ(dlg.GetList()->GetItemText(0, 1), "Riello");
        EXPECT_EQ(dlg.GetList()->GetNextItem(-1, LVNI_SELECTED), 0);
        // The fields keep what was typed, the tools their state.
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLA), "BR-1");
        EXPECT_FALSE(Tool(dlg, CImpFDialog::ID_SALVA));
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
    });
    EXPECT_EQ(result, IDOK);
    // CountRows takes a table name followed by its condition, so the shared start can be extended
    // with more terms.
    const std::string where = "Bruciatori WHERE IDImpianto = " + std::to_string(plant);
    // Checks typed and prefilled values together: the year is stored as cut, "2005", and the model
    // field left empty becomes NULL rather than an empty string.
    EXPECT_EQ(db->CountRows(where + " AND Matricola = 'BR-1' AND Costruttore = 'Riello' AND Anno = '2011' AND "
                                    "MatricolaGen = 'GEN-7' AND AnnoCostruzioneGen = '2005' AND PotenzaTermGen = '40,5' "
                                    "AND Tipo = 'B (A Focolare Aperto)' AND Modello IS NULL AND DataInstBruc IS NOT NULL"),
              1);
}

TEST_F(BurnersDialog, SaveAndDeleteWorkOnTheSelectedRow)
{
    // Three burners are stored but only two can be listed, so row 0 is A-1 and row 1 is B-2.
    db->AddBurners({{plant, "A-1", "Primo"}, {plant, std::nullopt, "senza matricola"}, {plant, "B-2", "Secondo"}});
    // The stored "C" is a short form that the dialog shows as its full entry, while
    // "Pressurizzato" must come back exactly as stored.
    ASSERT_TRUE(db->Exec("UPDATE Bruciatori SET Tipo = 'C', TipoGen = 'Pressurizzato' WHERE Matricola = 'B-2'"));
    const int result = Run([&](CImpFDialog& dlg) {
        CListCtrl& list = *dlg.GetList();
        // The burner without a serial number is not listed; the first row is loaded.
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLA), "A-1");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLAGEN), "");
        EXPECT_TRUE(Tool(dlg, CImpFDialog::ID_SALVA));
        EXPECT_TRUE(Tool(dlg, CImpFDialog::ID_ELIMINA));

        // The user selects the second row: its fields, its types.
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The fields are already filled here, with no event pumping: the selection is handled
        // inside SetItemState.
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_COSTRUTTORE), "Secondo");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_TIPO), "C (A Focolare Chiuso)");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_TIPOGEN), "Pressurizzato"); // a type typed by hand stays
        Put(dlg, CImpFDialog::IDC_COSTRUTTORE, "Cambiato");
        Command(dlg, CImpFDialog::ID_SALVA);
        EXPECT_EQ(list.GetItemText(1, 1), "Cambiato");

        // Deleting the first row selects the one taking its place; deleting the last empties all.
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The answer has to be set before the command, because the question is asked and answered
        // while Command runs. With No, both rows stay.
        hook.Answer(wxID_NO);
        Command(dlg, CImpFDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), "Si desidera eliminare definitivamente il bruciatore selezionato?");
        EXPECT_EQ(list.GetItemCount(), 2);
        hook.Answer(wxID_YES);
        Command(dlg, CImpFDialog::ID_ELIMINA);
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
        // With A-1 gone, B-2 moves from row 1 to row 0 and its values are loaded into the fields.
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLA), "B-2");
        hook.Answer(wxID_YES);
        Command(dlg, CImpFDialog::ID_ELIMINA);
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLA), "");
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_COSTRUTTORE), "");
        EXPECT_FALSE(Tool(dlg, CImpFDialog::ID_SALVA));
        EXPECT_FALSE(Tool(dlg, CImpFDialog::ID_ELIMINA));
        // Escape and the close box are refused as "Chiudi" is.
        dlg.Close();
        // The burner without a serial number is still in the table, yet closing is refused: a row
        // that is not listed does not satisfy the rule.
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(hook.last(), "L'impianto deve avere almeno un bruciatore associato!");
        Put(dlg, CImpFDialog::IDC_MATRICOLA, "C-3");
        Command(dlg, CImpFDialog::ID_INSERISCI);
        dlg.Close();
        EXPECT_FALSE(dlg.IsModal());
    });
    // Leaving by the close box gives IDCANCEL, where "Chiudi" gives IDOK, though both are held to
    // the same rule.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Costruttore = 'Cambiato'"), 0); // deleted afterwards
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola IN ('A-1', 'B-2')"), 0);
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola = 'C-3'"), 1);
    // The unlisted burner is untouched by the deletes, which removed just the rows selected in the
    // list.
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola IS NULL"), 1);
}

TEST_F(BurnersDialog, SavingChangesTheStoredRow)
{
    db->AddBurners({{plant, "A-1", "Primo"}});
    // The first row is loaded when the dialog opens, so the edits below apply to A-1 without
    // selecting it.
    Run([&](CImpFDialog& dlg) {
        Put(dlg, CImpFDialog::IDC_MODELLO, "Nuovo");
        Put(dlg, CImpFDialog::IDC_CODICE, "GT-1");
        Command(dlg, CImpFDialog::ID_SALVA);
        // Without a serial number the row is not saved.
        Put(dlg, CImpFDialog::IDC_MATRICOLA, "");
        Put(dlg, CImpFDialog::IDC_MODELLO, "Perso");
        Command(dlg, CImpFDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), wxString::FromUTF8("Il campo matricola è obbligatorio!"));
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
    });
    // The model is still "Nuovo": the refused save wrote nothing, and closing does not store what
    // the fields hold.
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola = 'A-1' AND Modello = 'Nuovo' AND Codice = 'GT-1' AND "
                            "Costruttore = 'Primo' AND IDImpianto = " + std::to_string(plant)),
              1);
}

TEST_F(BurnersDialog, AnInstallationDateLeftAloneStaysEmpty)
{
    // A plant without its installation date: the first burner starts with no date.
    ASSERT_TRUE(db->Exec("UPDATE Impianti SET DataInstallazione = NULL WHERE IDImpianto = " + std::to_string(plant)));
    Run([&](CImpFDialog& dlg) {
        // The date control pairs a check box with a date field; unticked, it has no date and the
        // field is disabled.
        auto* date = dynamic_cast<CDatePickerNone*>(dlg.FindWindow(CImpFDialog::IDC_DATAINST));
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(date->GetCheckBox()->IsShownOnScreen());
        EXPECT_FALSE(date->HasDate());
        EXPECT_FALSE(date->GetDateField()->IsEnabled());
        Put(dlg, CImpFDialog::IDC_MATRICOLA, "SENZA");
        Command(dlg, CImpFDialog::ID_INSERISCI);
        // A second burner with the date ticked in: today.
        Put(dlg, CImpFDialog::IDC_MATRICOLA, "OGGI");
        date->GetCheckBox()->SetValue(true);
        // Setting a check box from code sends no event, so the tick is sent by hand, with 1 as the
        // checked state, for the control to react as it would to a click.
        wxCommandEvent tick(wxEVT_CHECKBOX, date->GetCheckBox()->GetId());
        tick.SetInt(1);
        date->GetCheckBox()->ProcessWindowEvent(tick);
        Command(dlg, CImpFDialog::ID_INSERISCI);
        // Back on the first, the date is empty again.
        dlg.GetList()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Lets events still queued after the selection run before the fields are read.
        testenv::PumpEvents();
        EXPECT_EQ(Value(dlg, CImpFDialog::IDC_MATRICOLA), "SENZA");
        EXPECT_FALSE(date->HasDate());
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
    });
    // The two rows show that the tick decides what is stored: NULL without it, a date with it.
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola = 'SENZA' AND DataInstBruc IS NULL"), 1);
    EXPECT_EQ(db->CountRows("Bruciatori WHERE Matricola = 'OGGI' AND DataInstBruc IS NOT NULL"), 1);
}

// Widths outlive the dialog through the profile, so the second Run, which builds a new dialog,
// reads what the first one left.
TEST_F(BurnersDialog, ColumnWidthsAreKeptAndHelpIsTopic17)
{
    db->AddBurners({{plant, "A-1"}});
    Run([&](CImpFDialog& dlg) {
        EXPECT_EQ(dlg.GetList()->GetColumnWidth(0), 150);
        EXPECT_EQ(dlg.GetList()->GetColumnWidth(3), 50);
        // Too narrow on purpose: the 10 is stored as 20, and the next dialog opens the column at
        // 50. The 180 of column 1 is within bounds and comes back unchanged.
        dlg.GetList()->SetColumnWidth(0, 10);
        dlg.GetList()->SetColumnWidth(1, 180);
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_AIUTO));
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
    });
    // The help button's message reaches the host window, where the base fixture's SetUp records
    // its topic.
    EXPECT_EQ(helpTopics, std::vector<long>{17});
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColBru0", 0), 20);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColBru1", 0), 180);
    Run([&](CImpFDialog& dlg) {
        EXPECT_EQ(dlg.GetList()->GetColumnWidth(0), 50);
        EXPECT_EQ(dlg.GetList()->GetColumnWidth(1), 180);
        EXPECT_TRUE(testenv::ClickButton(&dlg, CImpFDialog::IDC_CHIUDI));
    });
}

} // namespace
