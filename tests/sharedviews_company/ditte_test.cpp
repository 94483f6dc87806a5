// The companies dialog under Xvfb on both engines: the rows and their marks, the buttons that
// follow the selection, activating, the header's sort, deleting (asked, refused, failing),
// changing on the tabbed sheet and adding through the wizard with the new company seeded; and,
// on the three engines, a change that meets another workstation's change of the same company.
#include "SharedSchema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "company/DitteDialog.h"
#include "company/FirstDitta.h"
#include "data/DitteSet.h"
#include "framework/BoundQuery.h"
#include "registers/CardSnapshot.h"
#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/textctrl.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using shvwtest::SharedDbTest;

// Fixture for the dialog's suites, and the base of the two further down. A test stores its
// companies over m_session, then hands Run a script that works the real modal dialog from inside.
// The script reads the list back as texts, and the test checks the tables once Run has returned.
// The one hook both drives the modal windows and answers the message boxes.
class DitteDialogTest : public SharedDbTest {
protected:
    // Both arguments are SQL fragments pasted into the INSERT, so a text brings its own quotes, as
    // in L"'Verdi'". What comes back is the new row's IDDitta.
    long Company(const wchar_t* columns, const wchar_t* values) { return Insert(L"Ditte", L"IDDitta", columns, values); }

    // Runs the dialog with `active`; the script drives it. The dialog's result.
    int Run(LONG& active, const std::function<void(CDitteDialog&)>& script)
    {
        // A new dialog for each Run, so its list is read from the database again. Tests rely on
        // this to compare what was shown just after a change with what a later opening shows.
        CDitteDialog dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = active;
        // Armed before ShowModal, which returns only once the dialog has closed; a script set up
        // after it would come too late.
        testenv::DriveNextModal<CDitteDialog>(hook, [&](CDitteDialog& d) { script(d); });
        const int result = dialog.ShowModal();
        // The choice goes back to the caller on OK only. After Annulla `active` still holds the
        // company passed in, even when the script activated another one.
        if (result == wxID_OK)
            active = dialog.m_nIDDitta;
        return result;
    }

    // The texts from the top row down, so a single comparison checks the contents, the order and
    // the number of rows. Column 0 is the name, 1 the VAT number or tax code, 2 the mark of the
    // active company.
    static std::vector<wxString> Column(CDitteDialog& d, int column)
    {
        std::vector<wxString> texts;
        for (int row = 0; row < d.GetList()->GetItemCount(); ++row)
            texts.push_back(d.GetList()->GetItemText(row, column));
        return texts;
    }
    // The events are pumped so that what the dialog does on a change of selection has run before
    // the caller looks at the buttons.
    static void Select(CDitteDialog& d, int row)
    {
        d.GetList()->SelectItem(row);
        testenv::PumpEvents();
    }
    // The id must belong to a control of the dialog: FindWindow gives null for an unknown one, and
    // the result is used unchecked.
    static bool Enabled(CDitteDialog& d, int id) { return d.FindWindow(id)->IsEnabled(); }
    // Sends the header's click event straight to the dialog, so the sort is tested without placing
    // a mouse pointer over the column.
    static void ClickHeader(CDitteDialog& d, int column)
    {
        CHeaderEvent click(wxEVT_HDN_ITEMCLICK, 0);
        click.SetItem(column);
        d.ProcessWindowEvent(click);
    }
    // Makes every statement of `verb` (DELETE or UPDATE) on Ditte fail.
    void Block(const wchar_t* verb)
    {
        wxString sql;
        // SQLite takes the refusal in the trigger's own body, while PostgreSQL needs a function
        // for the trigger to call. Both raise the text "ditta bloccata", which the tests look for
        // in the message shown to the user. An ASSERT failing in here leaves only this helper, not
        // the test that called it.
        if (GetParam() == db::Engine::SQLite) {
            // The verb goes in twice, in the trigger's name and in its event: Block(L"DELETE")
            // creates BloccaDELETE, which fires BEFORE DELETE.
            sql = wxString::Format(L"CREATE TRIGGER Blocca%s BEFORE %s ON Ditte BEGIN SELECT RAISE(ABORT, 'ditta "
                                   L"bloccata'); END",
                                   verb, verb);
            ASSERT_EQ(shvw::ExecuteBound(m_session, sql.wc_str(), {}), S_OK);
            return;
        }
        // The function raises in every case, so it never reaches the point of returning a row. OR
        // REPLACE lets one test block both verbs through the same function.
        ASSERT_EQ(shvw::ExecuteBound(m_session,
                                     L"CREATE OR REPLACE FUNCTION blocca() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                     L"'ditta bloccata'; END $$ LANGUAGE plpgsql",
                                     {}),
                  S_OK);
        sql = wxString::Format(L"CREATE TRIGGER blocca%s BEFORE %s ON Ditte FOR EACH ROW EXECUTE FUNCTION blocca()",
                               verb, verb);
        ASSERT_EQ(shvw::ExecuteBound(m_session, sql.wc_str(), {}), S_OK);
    }
    // A company "Vecchia" as the wizard leaves it (the sheet's checks need its hours and VAT
    // months), with the VAT number when given; its key, 0 when it could not be stored.
    long WizardCompany(const wchar_t* partIva = nullptr)
    {
        auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
        if (ditta->OpenRowset(m_session) != S_OK)
            return 0;
        // The defaults go in first and the name and VAT number are set over them, leaving the
        // other columns as PrepareNew made them.
        CDitteDialog::PrepareNew(*ditta);
        std::wcscpy(ditta->m_RagSoc, L"Vecchia");
        // Lengths count two bytes per character: the 7 of "Vecchia" make 14, the 11 of a VAT
        // number make 22. A changed text needs its length changed too, and the status must be
        // DBSTATUS_S_OK for the column to count as filled.
        ditta->m_RagSocLength = 14;
        ditta->m_RagSocStatus = DBSTATUS_S_OK;
        if (partIva) {
            std::wcscpy(ditta->m_PartIva, partIva);
            ditta->m_PartIvaLength = 22;
            ditta->m_PartIvaStatus = DBSTATUS_S_OK;
        }
        // The generated key is read from the record after the insert. As 0 stands for a failure,
        // callers check that the result is greater than 0 before using it.
        return ditta->Insert(1) == S_OK ? ditta->m_IDDitta : 0;
    }
    // Works only for tables that have an IDDitta column of their own. CauMag, TypeInMov, CauFatt
    // and CauConti belong to a company through its causals and are counted differently.
    long long Count(const wchar_t* table, long id)
    {
        return Scalar(wxString::Format(L"SELECT COUNT(*) FROM %s WHERE IDDitta = %ld", table, id).wc_str());
    }

    // Its messages pile up over the whole test, across several Runs. A test that checks how many
    // were shown has to start from an empty list or remember the earlier size.
    testenv::MessageBoxHook hook;
};

TEST_P(DitteDialogTest, RowsMarksButtonsAndActivation)
{
    // The three rows cover the cases of the first two columns. Rossi has a first name, which is
    // joined to the name, and only a tax code, which is shown. Bianchi has both numbers, and the
    // VAT number wins. Verdi has neither, so the cell is empty.
    const long rossi = Company(L"RagSoc, Nome, CodFisc", L"'Rossi', 'Mario', 'RSSMRA70A01F205X'");
    const long bianchi = Company(L"RagSoc, PartIva, CodFisc", L"'Bianchi & C.', '01234567890', 'BNCXXX'");
    const long verdi = Company(L"RagSoc", L"'Verdi'");
    LONG active = bianchi;
    EXPECT_EQ(Run(active,
                  [&](CDitteDialog& d) {
                      // Sorted by name and not by insertion: Bianchi was stored second and stands
                      // in row 0.
                      EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Bianchi & C.", "Rossi Mario", "Verdi"}));
                      EXPECT_EQ(Column(d, 1), (std::vector<wxString>{"01234567890", "RSSMRA70A01F205X", ""}));
                      EXPECT_EQ(Column(d, 2), (std::vector<wxString>{"(Attiva)", "", ""}));
                      // A row carries its company's key as item data, which is how a row is
                      // matched to its company once sorting has moved it.
                      EXPECT_EQ(d.GetList()->GetItemData(2), static_cast<LPARAM>(verdi));
                      // Stripes: odd and even rows differ.
                      wxColour text0, back0, text1, back1;
                      EXPECT_TRUE(d.StripeColours(0, 1, text0, back0));
                      EXPECT_TRUE(d.StripeColours(1, 1, text1, back1));
                      EXPECT_NE(back0, back1);
                      EXPECT_EQ(text0, text1);
                      // Nothing selected: only Aggiungi.
                      EXPECT_TRUE(Enabled(d, CDitteDialog::IDC_BUTTON_NEW));
                      EXPECT_FALSE(Enabled(d, CDitteDialog::IDC_BUTTON_MODIFY));
                      // The active company can be changed only.
                      Select(d, 0);
                      EXPECT_TRUE(Enabled(d, CDitteDialog::IDC_BUTTON_MODIFY));
                      EXPECT_FALSE(Enabled(d, CDitteDialog::IDC_BUTTON_DELETE));
                      EXPECT_FALSE(Enabled(d, CDitteDialog::IDC_BUTTON_ACTIVE));
                      Select(d, 1);
                      EXPECT_TRUE(Enabled(d, CDitteDialog::IDC_BUTTON_DELETE));
                      ASSERT_TRUE(testenv::ClickButton(&d, CDitteDialog::IDC_BUTTON_ACTIVE));
                      // The mark leaves row 0 for row 1 in the open list, and the buttons follow
                      // at once although the selection did not change: the selected company is now
                      // the active one, so it can be neither activated nor deleted.
                      EXPECT_EQ(Column(d, 2), (std::vector<wxString>{"", "(Attiva)", ""}));
                      EXPECT_FALSE(Enabled(d, CDitteDialog::IDC_BUTTON_ACTIVE));
                      EXPECT_FALSE(Enabled(d, CDitteDialog::IDC_BUTTON_DELETE));
                      EXPECT_TRUE(Enabled(d, CDitteDialog::IDC_BUTTON_MODIFY));
                      ASSERT_TRUE(testenv::ClickButton(&d, wxID_OK));
                  }),
              wxID_OK);
    // Rossi was activated in the dialog, and OK carried its key back in place of Bianchi's.
    EXPECT_EQ(active, rossi);

    // Activated, then Annulla: the caller keeps its company.
    EXPECT_EQ(Run(active,
                  [&](CDitteDialog& d) {
                      Select(d, 2);
                      d.OnBnClickedButtonActive();
                      ASSERT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
                  }),
              wxID_CANCEL);
    EXPECT_EQ(active, rossi);

    // A company the list lacks: no mark, and the first activation clears nothing.
    LONG missing = 9999;
    // No company has the key 9999, so there is no marked row from which the activation could take
    // the mark away.
    Run(missing, [&](CDitteDialog& d) {
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{"", "", ""}));
        Select(d, 2);
        EXPECT_TRUE(Enabled(d, CDitteDialog::IDC_BUTTON_ACTIVE));
        d.OnBnClickedButtonActive();
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{"", "", "(Attiva)"}));
        ASSERT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(missing, verdi);
}

TEST_P(DitteDialogTest, HeaderClicksSortWithoutCaseAndKeepTheSelectionAndWidthsPersist)
{
    // Two names differ only in case, and the four VAT numbers are all different, so column 1 tells
    // the two apart wherever column 0 sees them as equal.
    Company(L"RagSoc, PartIva", L"'bianchi', '333'");
    const long alfa = Company(L"RagSoc, PartIva", L"'Alfa', '222'");
    Company(L"RagSoc, PartIva", L"'Carlo', '111'");
    Company(L"RagSoc, PartIva", L"'BIANCHI', '000'");
    LONG active = 0;
    Run(active, [&](CDitteDialog& d) {
        // The query's order (by the database's collation); then the clicks.
        Select(d, static_cast<int>(d.GetDataRow(alfa)));
        // The row of "Alfa" is looked up by key before this click because the order at opening
        // depends on the database's collation.
        ClickHeader(d, 0); // column 0 was ascending: descending now
        EXPECT_TRUE(d.GetHeader().IsDescending(0));
        const std::vector<wxString> down = Column(d, 0);
        EXPECT_EQ(down[0], "Carlo");
        EXPECT_EQ(down[3], "Alfa");
        // The two spellings are equal to the sort, and which comes first depends on the order
        // before the click. Only the lower-cased text can be foretold here.
        EXPECT_EQ(wxString(down[1]).Lower(), "bianchi");
        EXPECT_EQ(d.GetDataRow(alfa), 3);
        // The selection stays with the company, not with the row number: "Alfa" goes to the last
        // row of the descending list and is still the selected one there.
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), 3);
        ClickHeader(d, 1);
        EXPECT_TRUE(d.GetHeader().IsAscending(1));
        EXPECT_TRUE(d.GetHeader().IsNothing(0));
        // Sorting by another column starts ascending and clears the mark on the first. The numbers
        // 000, 111, 222, 333 put "Alfa" in row 2, and the selection goes with it.
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{"000", "111", "222", "333"}));
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"BIANCHI", "Carlo", "Alfa", "bianchi"}));
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), 2);
        // Equal texts keep their order: "BIANCHI" stays before "bianchi" sorting by name.
        ClickHeader(d, 0);
        // Column 0 lost its sort state to column 1, so this click sorts it ascending again. It
        // starts from BIANCHI, Carlo, Alfa, bianchi, and the two equal names must come out in that
        // same order.
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Alfa", "BIANCHI", "bianchi", "Carlo"}));
        // No selection: sorted, and none afterwards.
        d.GetList()->SelectItem(-1);
        ClickHeader(d, 0);
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), -1);
        // The dialog is left through Annulla on purpose: column widths are kept whichever way it
        // closes.
        d.GetList()->SetColumnWidth(1, 123);
        ASSERT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // The default of 0 cannot be mistaken for the width just set, so a missing entry fails here.
    // The second Run then shows that a new dialog takes its width from the profile.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColDitta1", 0), 123);
    Run(active, [&](CDitteDialog& d) { EXPECT_EQ(d.GetList()->GetColumnWidth(1), 123); });
}

TEST_P(DitteDialogTest, DeleteAsksRemovesOnlyTheCompanyRowAndAFailureKeepsTheRow)
{
    const long keep = Company(L"RagSoc", L"'Attiva'");
    const long gone = Company(L"RagSoc", L"'Via'");
    // A unit of measure belonging to the company about to go. It has to be there still afterwards,
    // which shows that deleting removes the row in Ditte and not the company's rows elsewhere.
    Insert(L"UnMis", L"IDUM", L"Sigla, Descrizione, IDDitta", wxString::Format(L"'MT.', 'Metro', %ld", gone).ToStdWstring());
    LONG active = keep;
    Run(active, [&](CDitteDialog& d) {
        Select(d, 1);
        // The answer is queued before the handler is called, because the handler does not return
        // until its question has been answered.
        hook.Answer(wxID_NO);
        d.OnBnClickedButtonDelete();
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
        ASSERT_FALSE(hook.messages().empty());
        EXPECT_TRUE(hook.last().StartsWith("ATTENZIONE!!! Si sta per eliminare la ditta selezionata"));
        EXPECT_TRUE(hook.last().EndsWith("Confermare l'eliminazione?"));
        // The same row is still selected after the No, so the second call asks about the same
        // company.
        hook.Answer(wxID_YES);
        d.OnBnClickedButtonDelete();
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Attiva"}));
    });
    EXPECT_EQ(Count(L"Ditte", gone), 0);
    EXPECT_EQ(Count(L"UnMis", gone), 1);
    EXPECT_EQ(Count(L"Ditte", keep), 1);

    const long blocked = Company(L"RagSoc", L"'Bloccata'");
    // Only now, since the trigger would have refused the deletion tested above as well.
    Block(L"DELETE");
    Run(active, [&](CDitteDialog& d) {
        Select(d, d.GetDataRow(blocked));
        // Two boxes are expected, so two answers are queued in order: Yes to the question, then OK
        // to the error that reports the engine's refusal.
        hook.Answer(wxID_YES);
        hook.Answer(wxID_OK);
        d.OnBnClickedButtonDelete();
        EXPECT_TRUE(hook.last().Contains("ditta bloccata")) << hook.last();
        // "Attiva" and "Bloccata" are both still listed: the row leaves the list only when the
        // database has let it go.
        EXPECT_EQ(d.GetList()->GetItemCount(), 2);
    });
    EXPECT_EQ(Count(L"Ditte", blocked), 1);
}

TEST_P(DitteDialogTest, ChangeRewritesTheRowAndAFailedWriteKeepsTheOldTexts)
{
    const long id = WizardCompany(L"01234567897");
    ASSERT_GT(id, 0);
    LONG active = 0;
    // Prepares the next sheet and returns at once; the typing happens later, inside
    // OnBnClickedButtonModify. Call it right before that, once for each sheet. The name is kept as
    // a pointer, so it has to be a literal or something else that outlives the sheet.
    auto rename = [&](const wchar_t* name) {
        testenv::DriveNextModal<CPropSheetEx>(hook, [name](CPropSheetEx& s) {
            testenv::PumpEvents();
            auto* edit = static_cast<wxTextCtrl*>(s.FindWindow(CFirstDitta::IDC_EDIT_RAGSOC));
            ASSERT_NE(edit, nullptr);
            edit->SetValue(name);
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        });
    };
    Run(active, [&](CDitteDialog& d) {
        Select(d, 0);
        rename(L"Nuova & Figli");
        d.OnBnClickedButtonModify();
        // The ampersand must come through as typed. In wxWidgets labels it marks a shortcut
        // letter, so a name holding one shows whether the text passes through the sheet and the
        // list unchanged.
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Nuova & Figli"}));
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{"01234567897"}));
    });
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM Ditte WHERE RagSoc = 'Nuova & Figli' AND IDDitta = %ld", id)
                         .wc_str()),
              1);

    // The trigger is set after the first change because it would have refused that one too.
    Block(L"UPDATE");
    Run(active, [&](CDitteDialog& d) {
        Select(d, 0);
        rename(L"Mai scritta");
        d.OnBnClickedButtonModify();
        EXPECT_TRUE(hook.last().Contains("ditta bloccata")) << hook.last();
        // The list still shows the name that is stored. "Mai scritta" got as far as the sheet, but
        // a refused write must not reach the row.
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Nuova & Figli"}));
    });
}

TEST_P(DitteDialogTest, TheWizardAddsASeededCompanyLastAndACancelledOneWritesNothing)
{
    const long first = Company(L"RagSoc", L"'Zeta'");
    LONG active = first;
    // Cancelled on each page: nothing written.
    for (int pages = 0; pages < 3; ++pages) {
        Run(active, [&](CDitteDialog& d) {
            testenv::DriveNextModal<CPropSheetEx>(hook, [pages](CPropSheetEx& s) {
                testenv::PumpEvents();
                static_cast<wxTextCtrl*>(s.FindWindow(CFirstDitta::IDC_EDIT_RAGSOC))->SetValue("Annullata");
                // Next is pressed 0, 1 or 2 times, so Annulla falls on the first, second and third
                // page in turn.
                for (int i = 0; i < pages; ++i) {
                    ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
                    testenv::PumpEvents();
                }
                EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
            });
            d.OnBnClickedButtonNew();
            EXPECT_EQ(d.GetList()->GetItemCount(), 1);
        });
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Ditte"), 1);
    // "Zeta" was stored directly, without a seed. An account in the table could only come from a
    // cancelled wizard.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Conti"), 0);

    // Next twice and then Finish walk through the three pages with only the name typed. The name
    // is captured by value because the inner function runs after `finish` has returned.
    auto finish = [this](const wxString& name) {
        testenv::DriveNextModal<CPropSheetEx>(hook, [name](CPropSheetEx& s) {
            testenv::PumpEvents();
            static_cast<wxTextCtrl*>(s.FindWindow(CFirstDitta::IDC_EDIT_RAGSOC))->SetValue(name);
            ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
            testenv::PumpEvents();
            ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
            testenv::PumpEvents();
            EXPECT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
        });
    };
    Run(active, [&](CDitteDialog& d) {
        Select(d, 0);
        finish("Alfa Nuova");
        d.OnBnClickedButtonNew();
        // Last, unsorted, unmarked; the selection where it was.
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Zeta", "Alfa Nuova"}));
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{"(Attiva)", ""}));
        EXPECT_EQ(d.GetList()->GetNextItem(-1, LVNI_SELECTED), 0);
    });
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    const long id = static_cast<long>(Scalar(L"SELECT MAX(IDDitta) FROM Ditte"));
    EXPECT_NE(id, first);
    // Only the name was typed, so this value, the working days and the four hours below are the
    // defaults a new company starts with.
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT MesiIva FROM Ditte WHERE IDDitta = %ld", id).wc_str()), 3);
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM Ditte WHERE IDDitta = %ld AND GiorniLav = '11111000'", id)
                         .wc_str()),
              1);
    shvw::CBoundQuery hours;
    ASSERT_EQ(shvw::OpenBound(hours, m_session,
                              L"SELECT OraInizioLavoro, OraInizioPausa, OraFinePausa, OraFineLavoro FROM Ditte "
                              L"WHERE IDDitta = ?",
                              {SqlParam(static_cast<LONG>(id))}),
              S_OK);
    ASSERT_EQ(hours.MoveFirst(), S_OK);
    const int expected[4] = {8, 13, 14, 17};
    for (int i = 0; i < 4; ++i) {
        // Ordinals count from 1, hence i + 1. The columns are start of work, start of break, end
        // of break and end of work, and the expected hours stand in the same order.
        DBTIMESTAMP t{};
        ASSERT_EQ(hours.GetValue(static_cast<DBORDINAL>(i + 1), t), DBSTATUS_S_OK);
        EXPECT_EQ(t.hour, expected[i]);
        EXPECT_EQ(t.minute, 0);
    }
    EXPECT_EQ(Count(L"Conti", id), 20);
    EXPECT_EQ(Count(L"Causali", id), 11);
    EXPECT_EQ(Count(L"Iva", id), 6);
    // The seed went to the new key alone; the company that was already there gained nothing.
    EXPECT_EQ(Count(L"Conti", first), 0);

    // Every unit of measure of a further company fails: neither the company nor any row of it
    // stays, and the failure is shown once.
    ASSERT_EQ(shvw::ExecuteBound(m_session, L"CREATE UNIQUE INDEX SoloUnaSigla ON UnMis (Sigla)", {}), S_OK);
    // The index covers Sigla without the company, and "Alfa Nuova" already holds the six codes.
    // Beta's "MT." therefore collides with the one stored, and so do the other five.
    Run(active, [&](CDitteDialog& d) {
        finish("Beta");
        d.OnBnClickedButtonNew();
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Alfa Nuova", "Zeta"}));
    });
    // The list of messages was checked to be empty after the previous company, so the single one
    // here is Beta's.
    ASSERT_EQ(hook.messages().size(), 1u);
    // The cause is told, not what the engine refused after it.
    EXPECT_NE(hook.last().Lower().Find("unique"), wxNOT_FOUND) << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Ditte"), 2);
    const struct {
        const wchar_t* table;
        long long rows; // those of one company's seed
    } seeded[] = {{L"Conti", 20}, {L"Causali", 11}, {L"CauMag", 7},   {L"TypeInMov", 5}, {L"CauFatt", 4},
                  {L"CauConti", 12}, {L"UnMis", 6},  {L"Pagamenti", 2}, {L"Iva", 6}};
    // Whole tables are counted, not one company's rows, so anything left behind by Beta would show
    // even if its company row were gone. The numbers are those of "Alfa Nuova" alone, since "Zeta"
    // was never seeded.
    for (const auto& t : seeded)
        EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM %s", t.table).wc_str()), t.rows) << t.table;
}

// Parameterised tests run only through an instantiation. Block knows two dialects, SQLite's and
// PL/pgSQL, so running this suite on a further engine means adding a branch there.
SHVW_ENGINES(DitteDialogTest);

// Another workstation changes the company while this one has it open on the sheet: OK writes
// what the sheet changed and keeps what the other stored elsewhere in the row, asks before
// writing over a column both changed, and writes nothing over a company gone meanwhile.
class DitteChangedElsewhereTest : public DitteDialogTest {
protected:
    // The base set-up comes first, because WizardCompany writes through the session it opens. The
    // company is called "Vecchia", the name quoted in the question tested below.
    void SetUp() override
    {
        DitteDialogTest::SetUp();
        id = WizardCompany();
        ASSERT_GT(id, 0);
    }

    // A statement of the other workstation, committed: on SQLite a process of its own on the file,
    // on a server a session of its own.
    void Elsewhere(const wxString& sql)
    {
        // The change must come from outside m_session to count as another workstation's. It is
        // complete when this returns, so a script can press OK straight afterwards and be sure the
        // dialog meets it.
        if (GetParam() == db::Engine::SQLite) {
            testenv::OtherWorkstation other(SqliteFile().string());
            EXPECT_TRUE(other.Run(sql.utf8_string() + ";", std::chrono::seconds(5))) << sql;
            return;
        }
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        EXPECT_EQ(other.Execute(sql.wc_str()), S_OK) << sql;
    }
    // Adds the quotes itself, unlike Company: SetElsewhere(L"Fax", L"0552222") runs UPDATE Ditte
    // SET Fax = '0552222' for the test's company. The value must not contain an apostrophe.
    void SetElsewhere(const wchar_t* column, const wchar_t* value)
    {
        Elsewhere(wxString::Format(L"UPDATE Ditte SET %s = '%s' WHERE IDDitta = %ld", column, value, id));
    }
    // The company's column as stored, "<null>" for NULL, "<none>" without the row.
    std::string Stored(const wchar_t* column)
    {
        shvw::CBoundQuery query;
        const wxString sql = wxString::Format(L"SELECT %s FROM Ditte WHERE IDDitta = ?", column);
        if (shvw::OpenBound(query, m_session, sql.wc_str(), {SqlParam(static_cast<LONG>(id))}) != S_OK ||
            query.MoveFirst() != S_OK)
            return "<none>";
        std::wstring value;
        return query.GetValue(1, value) == DBSTATUS_S_OK ? wxString(value).utf8_string() : "<null>";
    }
    // Every column of the stored company as it is read, to compare before and after.
    std::vector<std::vector<std::uint8_t>> StoredRow()
    {
        auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>();
        // The key is set before OpenRowset, which uses it to pick the one company. A failure gives
        // an empty list, and two empty lists would compare equal, so the test first checks that it
        // got something.
        ditta->m_IDDittaParam = id;
        if (ditta->OpenRowset(m_session) != S_OK || ditta->MoveFirst() != S_OK)
            return {};
        return registers::CardColumnList(*ditta);
    }
    // The cast is unchecked, so the id has to be that of a text field on the sheet. The parameter
    // hides the fixture's `id`, which a static function could not reach anyway.
    static wxTextCtrl* Edit(CPropSheetEx& s, int id) { return static_cast<wxTextCtrl*>(s.FindWindow(id)); }

    // Modifica on the company: `onSheet` runs on each sheet shown (its 1-based count) and presses
    // its button. The sheets shown.
    int Modify(const std::function<void(CPropSheetEx&, int)>& onSheet)
    {
        int sheets = 0;
        LONG active = 0;
        Run(active, [&](CDitteDialog& d) {
            Select(d, 0);
            // Armed once, yet `onSheet` is called again when the sheet comes back after a No, and
            // the count then reaches 2. It has to press a button on every call, or the sheet stays
            // open.
            testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
                testenv::PumpEvents();
                onSheet(s, ++sheets);
            });
            d.OnBnClickedButtonModify();
        });
        return sheets;
    }

    // Set by SetUp. It is the only company in the table, which is why Modify can simply select row
    // 0.
    long id = 0;
};

TEST_P(DitteChangedElsewhereTest, WhatTheOtherStoredInColumnsLeftAsReadIsKeptUnasked)
{
    EXPECT_EQ(Modify([&](CPropSheetEx& s, int) {
                  Edit(s, CFirstDitta::IDC_EDIT_TELEFONO)->SetValue("0551111");
                  // The sheet has already read the company when these two statements run, so it
                  // holds an outdated fax and name. Neither was typed over, so OK has nothing to
                  // ask and must leave both as the other stored them.
                  SetElsewhere(L"Fax", L"0552222");
                  SetElsewhere(L"RagSoc", L"Vecchia & Figli");
                  EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
              }),
              1);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Stored(L"TelUff"), "0551111");
    EXPECT_EQ(Stored(L"Fax"), "0552222");
    EXPECT_EQ(Stored(L"RagSoc"), "Vecchia & Figli");
}

TEST_P(DitteChangedElsewhereTest, AColumnChangedOnBothIsAskedNamingTheCompany)
{
    const wxString question = L"La ditta «Vecchia» è stata modificata in un'altra postazione dopo l'apertura della "
                              L"scheda. Salvare comunque i dati della scheda al posto di quelli? Scegliere No per "
                              L"tornare alla scheda.";
    const struct {
        int answer;
        const char* stored; // the phone afterwards
        int sheets;            // No shows the sheet again
    } cases[] = {{wxID_YES, "0551111", 1}, {wxID_NO, "0559999", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == wxID_YES ? "Sì" : "No");
        // Brings the row back to the same start for each case. After the Yes case the phone is
        // already 0551111; typing it again would change nothing, and the No case would meet no
        // conflict.
        ASSERT_EQ(shvw::ExecuteBound(m_session, L"UPDATE Ditte SET TelUff = NULL, Fax = NULL WHERE IDDitta = ?",
                                     {SqlParam(static_cast<LONG>(id))}),
                  S_OK);
        const std::size_t before = hook.messages().size();
        hook.Answer(c.answer);
        EXPECT_EQ(Modify([&](CPropSheetEx& s, int sheet) {
                      if (sheet == 1) {
                          Edit(s, CFirstDitta::IDC_EDIT_TELEFONO)->SetValue("0551111");
                          // The phone is changed on both sides and causes the question. The fax is
                          // changed only by the other, so it must survive whichever answer is
                          // given.
                          SetElsewhere(L"TelUff", L"0559999");
                          SetElsewhere(L"Fax", L"0552222");
                          EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
                          return;
                      }
                      // Back on the sheet: the typing kept, the other's change shown where the
                      // user typed nothing; Annulla leaves the other's.
                      EXPECT_EQ(Edit(s, CFirstDitta::IDC_EDIT_TELEFONO)->GetValue(), "0551111");
                      EXPECT_EQ(Edit(s, CFirstDitta::IDC_EDIT_FAX)->GetValue(), "0552222");
                      EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
                  }),
                  c.sheets);
        // One question per case. In the No case the sheet is shown twice, but leaving it the
        // second time through Annulla asks nothing more.
        ASSERT_EQ(hook.messages().size(), before + 1) << hook.last();
        EXPECT_EQ(hook.last(), question);
        EXPECT_EQ(Stored(L"TelUff"), c.stored);
        EXPECT_EQ(Stored(L"Fax"), "0552222");
    }
}

TEST_P(DitteChangedElsewhereTest, ACompanyDeletedMeanwhileIsToldAndNotWrittenAgain)
{
    EXPECT_EQ(Modify([&](CPropSheetEx& s, int) {
                  Edit(s, CFirstDitta::IDC_EDIT_TELEFONO)->SetValue("0551111");
                  // The row goes after the sheet has read it, so only the write can find out that
                  // it is missing.
                  Elsewhere(wxString::Format(L"DELETE FROM Ditte WHERE IDDitta = %ld", id));
                  EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
              }),
              1);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Il dato è stato eliminato in un'altra postazione!"}));
    // The table is empty: OK did not store the company again under a new key.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Ditte"), 0);
}

TEST_P(DitteChangedElsewhereTest, OkWithNothingTypedWritesNothing)
{
    EXPECT_EQ(Modify([&](CPropSheetEx& s, int) {
                  // Every page shown, as a user looking through them would.
                  for (int page = 1; page < 3; ++page) {
                      s.SetActivePage(page);
                      testenv::PumpEvents();
                  }
                  // If OK wrote back the row as read, this fax would be lost. Its presence
                  // afterwards shows that nothing was written over it.
                  SetElsewhere(L"Fax", L"0552222");
                  EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
              }),
              1);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Stored(L"Fax"), "0552222");
    // The row as the other left it, to the byte.
    const auto other = StoredRow();
    ASSERT_FALSE(other.empty());
    Modify([&](CPropSheetEx& s, int) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
    // This second pass has no change from outside, so a rewrite with equal-looking values would go
    // unnoticed by Stored. Comparing the columns as they are read also catches a difference such
    // as an empty text in place of NULL.
    EXPECT_EQ(StoredRow(), other);
}

// MariaDB can take part because no test of this suite calls Block, which has no form for it.
INSTANTIATE_TEST_SUITE_P(Engines, DitteChangedElsewhereTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

// On a server of the test's own, stopped while a sheet is open: the change or the new company is
// written once the sheet has closed, which finds the server away. Riprova is offered with what
// the sheet took kept, and once the server is back it writes it.
class DitteRestartTest : public DitteDialogTest {
protected:
    // The server is started here because the database has to be created on it. An empty string
    // tells that there is none, and the test's first assertion then stops it.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("ditte") : std::wstring();
    }
    void TearDown() override
    {
        // The base fixture is taken down while its server still exists. In the opposite order its
        // connection would outlast the server it talks to.
        DitteDialogTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(DitteRestartTest, AChangeOrANewCompanyWrittenWhileTheServerIsAwayIsWrittenOnRiprova)
{
    ASSERT_TRUE(server && server->IsRunning());
    const long id = WizardCompany();
    ASSERT_GT(id, 0);
    int lost = 0;
    // Runs while the lost-connection message is being shown, so the server is back before the
    // write is tried again. A third loss is not resumed, because && stops at the count, and the
    // expectation fails.
    hook.onMessage = [&](const wxString& message) {
        if (message == saveretry::LostMessage()) {
            EXPECT_TRUE(++lost <= 2 && server->Resume());
        }
    };
    // The sheet's last page reached, the server stopped, then OK or Finish.
    const auto typed = [&](const wxString& name, int button) {
        // `name` and `button` are captured by value, since they belong to a call that has returned
        // by the time the sheet opens. The rest lives as long as the test and is taken by
        // reference.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&, name, button](CPropSheetEx& s) {
            testenv::PumpEvents();
            static_cast<wxTextCtrl*>(s.FindWindow(CFirstDitta::IDC_EDIT_RAGSOC))->SetValue(name);
            // With wxID_OK the loop does not run at all; with Finish it presses Next twice to
            // reach the last page, where Finish can be pressed.
            for (int page = 0; button == ID_WIZFINISH && page < 2; ++page) {
                ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
                testenv::PumpEvents();
            }
            // Stopped as late as possible: the sheet was opened and filled with the server
            // running, and only the write that follows the button finds it away.
            ASSERT_TRUE(server->Halt());
            EXPECT_TRUE(testenv::ClickButton(&s, button));
        });
    };
    LONG active = 0;
    Run(active, [&](CDitteDialog& d) {
        Select(d, 0);
        typed(L"Nuova & Figli", wxID_OK);
        d.OnBnClickedButtonModify();
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Nuova & Figli"}));
        // This second stop needs the server running again, which the handler of the first
        // lost-connection message has seen to.
        typed(L"Alfa Nuova", ID_WIZFINISH);
        d.OnBnClickedButtonNew();
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{"Nuova & Figli", "Alfa Nuova"}));
    });
    // The handler refers to `lost`, a local of this test, while the hook belongs to the fixture
    // and lives on after it. It is removed before that local goes away.
    hook.onMessage = nullptr;
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{saveretry::LostMessage(), saveretry::LostMessage()}));
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM Ditte WHERE RagSoc = 'Nuova & Figli' AND IDDitta = %ld", id)
                         .wc_str()),
              1);
    const long added = static_cast<long>(Scalar(L"SELECT MAX(IDDitta) FROM Ditte WHERE RagSoc = 'Alfa Nuova'"));
    EXPECT_GT(added, id);
    // Exactly one seed of 20 accounts: the attempt that failed left none behind to be added to
    // those of the retry.
    EXPECT_EQ(Count(L"Conti", added), 20);
}

SHVW_SERVERS(DitteRestartTest);

} // namespace
