// The burner visits and the intervention search.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/TrovaManDialog.h"
#include "interventions/VerBrucDialog.h"
#include "ui/ListCtrl.h"
#include "plants/MainMessages.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/datectrl.h>
#include <wx/textctrl.h>

namespace {

TEST_F(SheetTest, TheSearchDialogGivesBackTheNumberAndTheDateOrNone)
{
    // The dialog is never run modally, so the transfers between its controls and members are
    // called by hand.
    CTrovaManDialog dialog;
    dialog.TransferDataToWindow();
    auto* picker = static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CTrovaManDialog::IDC_DATA));
    EXPECT_FALSE(picker->GetValue().IsValid());
    static_cast<wxTextCtrl*>(dialog.FindWindow(CTrovaManDialog::IDC_NUMERO))->SetValue("12/%B");
    picker->SetValue(wxDateTime(3, wxDateTime::Mar, 2026));
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.m_strNumero, "12/%B");
    EXPECT_EQ(dialog.m_dtData.FormatISODate(), "2026-03-03");
    // Emptying the picker after a date has been transferred shows that the second transfer
    // overwrites m_dtData too, rather than leaving 2026-03-03 in it.
    picker->SetValue(wxInvalidDateTime);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_FALSE(dialog.m_dtData.IsValid());
}

TEST_F(SheetTest, TheBurnerVisitsShowTheStateAndVerificaRecordsTheMissingBurner)
{
    const long plant = AddPlant(0, 0, 20.0);
    const std::wstring p = std::to_wstring(plant);
    // Four burners go in, but the list is expected to hold three rows: the one without a serial is
    // not shown.
    for (const wchar_t* serial : {L"'M1'", L"'M2'", L"'M3'", L"NULL"})
        Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola, Modello) VALUES (" + p + L", " + serial + L", 'B')");
    // The keys are taken as consecutive: first is M1, first + 1 is M2 and first + 2 is M3. Only M1
    // and M2 get a visit in group 7, and only M1's has RendComb 1, which is the last "X" in its
    // expected row.
    const long first = Number(L"SELECT MIN(IDBruciatore) FROM Bruciatori");
    for (long b : {first, first + 1})
        Exec(L"INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento, RendComb) VALUES (" + p +
             L", " + std::to_wstring(b) + L", 7, '2009-01-05', " + (b == first ? L"1" : L"0") + L")");

    std::vector<wxString> before, after;
    auto rows = [](CListCtrl* list) {
        std::vector<wxString> out;
        // Joins the serial with columns 3, 4 and 5, so a burner without a visit reads "M3|||".
        // Columns 1 and 2 are not compared.
        for (int n = 0; n < list->GetItemCount(); ++n)
            out.push_back(list->GetItemText(n, 0) + "|" + list->GetItemText(n, 3) + "|" + list->GetItemText(n, 4) +
                          "|" + list->GetItemText(n, 5));
        return out;
    };
    CVerBrucDialog dialog;
    dialog.m_nIDGruppo = 7;
    dialog.m_nIDImpianto = plant;
    dialog.m_session = Session();
    dialog.m_pListOut = List();
    testenv::DriveNextModal<CVerBrucDialog>(
        hook,
        [&](CVerBrucDialog& d) {
            before = rows(d.GetList());
            // Row 0 is deselected first, so that a selection there cannot send Verifica to M1
            // instead of M3.
            d.GetList()->SetItemState(0, 0, LVIS_SELECTED);
            d.GetList()->SelectItem(2);
            wxCommandEvent none;
            d.OnVerifica(none);
            after = rows(d.GetList());
        },
        [](wxDialog* other) {
            auto* sheet = dynamic_cast<CPropSheetEx*>(other);
            if (!sheet)
                return static_cast<int>(wxID_CANCEL);
            // The sheet is opened from within OnVerifica, which waits for it. The walk is
            // therefore queued to run in the sheet's own event loop, after this callback has
            // returned wxID_NONE to leave the sheet open. The pointer is captured by value because
            // the local variable is gone by then.
            sheet->CallAfter([sheet] {
                for (int i = 0; i < 12 && Page(*sheet)->GetCaption() != "Manutentore"; ++i) {
                    FillRequired(*sheet);
                    Press(*sheet, ID_WIZNEXT);
                }
                Press(*sheet, ID_WIZFINISH);
            });
            return static_cast<int>(wxID_NONE);
        });
    dialog.DoModal();
    const std::vector<wxString> expected = {"M1|X|Lun 5 Gennaio 2009|X", "M2|X|Lun 5 Gennaio 2009|", "M3|||"};
    EXPECT_EQ(before, expected);
    // Must stop the test on a wrong size, since after[2] is read next. Only the serial and the
    // mark of M3 are compared, not the date of the new visit.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(after[2].StartsWith("M3|X|")) << after[2];
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Interventi WHERE IDGruppo = 7 AND IDBruciatore = " +
                     std::to_wstring(first + 2)),
              1);
}

TEST_F(SheetTest, WithGroupZeroTheBurnersShowNoStateAndVerificaDoesNothing)
{
    const long plant = AddPlant(0, 0, 20.0);
    Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola) VALUES (" + std::to_wstring(plant) + L", 'M1')");
    CVerBrucDialog dialog;
    // m_nIDGruppo is left as the dialog's constructor sets it, unlike in the test above.
    dialog.m_nIDImpianto = plant;
    dialog.m_session = Session();
    dialog.m_pListOut = List();
    bool sheetOpened = false;
    // Starts as "?", so that a callback that never ran fails the check for an empty state.
    wxString state = "?";
    testenv::DriveNextModal<CVerBrucDialog>(
        hook,
        [&](CVerBrucDialog& d) {
            state = d.GetList()->GetItemText(0, 3);
            wxCommandEvent none;
            d.OnVerifica(none);
        },
        [&](wxDialog*) {
            sheetOpened = true;
            return static_cast<int>(wxID_CANCEL);
        });
    dialog.DoModal();
    EXPECT_EQ(state, "");
    EXPECT_FALSE(sheetOpened);
    EXPECT_GE(GetAppProfile().GetProfileInt("Settings", "ListVBruc1", 0), 0);
}

} // namespace

namespace {

TEST_F(SheetTest, TheListShowsOneRowPerVisitNewestFirstWithItsMarks)
{
    const long plant = AddPlant(0, 0, 20.0);
    const std::wstring p = std::to_wstring(plant);
    // Three visits share group 5 and must become one row. The other two, with group 0 and with
    // NULL, must each stay a row of their own.
    for (const wchar_t* values : {L"5, '2009-01-05', 1, 0, 0, 1", L"5, '2009-01-05', 1, 0, 0, 1",
                                  L"5, '2009-01-05', 1, 0, 0, 1", L"0, '2015-03-12', 0, 1, 0, 0",
                                  L"NULL, '2001-06-01', 0, 0, 1, 1"})
        Exec(L"INSERT INTO Interventi (IDImpianto, IDGruppo, DataIntervento, RendComb, Pulizia, Controllo, Pagato) "
             L"VALUES (" + p + L", " + values + L")");
    // Only the 2015 visit matches this date. The 2001 one is inserted right after it, hence single
    // + 1 in the expected rows.
    const long single = Number(L"SELECT IDIntervento FROM Interventi WHERE DataIntervento >= '2015-01-01'");
    CListOut* list = List();
    SendMessage(list, WM_SELECTRECORD, 1, plant);
    std::vector<wxString> rows;
    for (long n = 0; n < list->GetItemCount(); ++n) {
        wxListItem item;
        item.SetId(n);
        // GetItem fills only the fields named in the mask, so the image has to be asked for.
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        const wxUIntPtr data = list->GetItemData(n);
        // Columns 1 to 3 are joined without a separator, so the "X" shows that one mark is set but
        // not in which column. After it come the image, 1 for the visit with Pagato 0 and 0 for
        // the others, and the row's kind with its key: "G5" is group 5, "I" a single visit.
        rows.push_back(list->GetItemText(n, 0) + "|" + list->GetItemText(n, 1) + list->GetItemText(n, 2) +
                       list->GetItemText(n, 3) + wxString::Format("|%d|%s%ld", item.GetImage(),
                                                                  CListOut::RowIsGroup(data) ? "G" : "I",
                                                                  static_cast<long>(CListOut::RowKey(data))));
    }
    const std::vector<wxString> expected = {wxString::Format("Gio 12 Marzo 2015|X|1|I%ld", single),
                                            "Lun 5 Gennaio 2009|X|0|G5",
                                            wxString::Format("Ven 1 Giugno 2001|X|0|I%ld", single + 1)};
    EXPECT_EQ(rows, expected);
    // Loading a plant selects its first row; -1 here would mean that no row is selected.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);

    // With zeros the same message empties the list and forgets the plant.
    SendMessage(list, WM_SELECTRECORD, 0, 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->m_nIDImpianto, 0);
}

} // namespace
