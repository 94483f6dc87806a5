// The burner visits and the intervention search.
#include "SheetFixture.h"

#include "PropSheetEx.h"
#include "interventions/TrovaManDialog.h"
#include "interventions/VerBrucDialog.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include "Gui.h"

#include <wx/datectrl.h>
#include <wx/textctrl.h>

namespace {

TEST_F(SheetTest, TheSearchDialogGivesBackTheNumberAndTheDateOrNone)
{
    CTrovaManDialog dialog;
    dialog.TransferDataToWindow();
    auto* picker = static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CTrovaManDialog::IDC_DATA));
    EXPECT_FALSE(picker->GetValue().IsValid());
    static_cast<wxTextCtrl*>(dialog.FindWindow(CTrovaManDialog::IDC_NUMERO))->SetValue("12/%B");
    picker->SetValue(wxDateTime(3, wxDateTime::Mar, 2026));
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.m_strNumero, "12/%B");
    EXPECT_EQ(dialog.m_dtData.FormatISODate(), "2026-03-03");
    picker->SetValue(wxInvalidDateTime);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_FALSE(dialog.m_dtData.IsValid());
}

TEST_F(SheetTest, TheBurnerVisitsShowTheStateAndVerificaRecordsTheMissingBurner)
{
    const long plant = AddPlant(0, 0, 20.0);
    const std::wstring p = std::to_wstring(plant);
    for (const wchar_t* serial : {L"'M1'", L"'M2'", L"'M3'", L"NULL"})
        Exec(L"INSERT INTO Bruciatori (IDImpianto, Matricola, Modello) VALUES (" + p + L", " + serial + L", 'B')");
    const long first = Number(L"SELECT MIN(IDBruciatore) FROM Bruciatori");
    for (long b : {first, first + 1})
        Exec(L"INSERT INTO Interventi (IDImpianto, IDBruciatore, IDGruppo, DataIntervento, RendComb) VALUES (" + p +
             L", " + std::to_wstring(b) + L", 7, '2009-01-05', " + (b == first ? L"1" : L"0") + L")");

    std::vector<wxString> before, after;
    auto rows = [](CListCtrl* list) {
        std::vector<wxString> out;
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
    dialog.m_nIDImpianto = plant;
    dialog.m_session = Session();
    dialog.m_pListOut = List();
    bool sheetOpened = false;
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
