// The article commands in the real main window: the ribbon's "Nuovo Ricambio" and "Unità di
// Misura" reach the spare-parts view when it is shown, and a new article leaves the movements
// pane with no load document.
#include "ChooseEntry.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/CarichiDlg.h"
#include "warehouse/ListMov.h"
#include "warehouse/MagazzinoView.h"
#include "warehouse/UnMisDlg.h"

#include "Gui.h"
#include "SheetFixture.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "ui/ListCtrl.h"
#include "win/profile.h"

namespace {

using MainWindowArticles = SheetTest;

TEST_F(MainWindowArticles, TheRibbonCommandsReachTheShownView)
{
    CMainFrame* frame = Frame();
    // Only the spare-parts view answers them.
    EXPECT_FALSE(frame->IsCommandEnabled(IDCMAG_NEW));
    ASSERT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_WAREHOUSE, 0), 1);
    testenv::PumpEvents();
    EXPECT_TRUE(frame->IsCommandEnabled(IDCMAG_NEW));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_TABELLA_UNIMIS));
    // The article of the fixture has a load document: the pane lists it while it is selected.
    Exec(L"INSERT INTO Carichi (Numero, Data) VALUES ('DDT 1', '2024-03-01 00:00:00')");
    Exec(L"INSERT INTO SottoCarichi (IDCarico, IDUM, IDArticolo, Qt) VALUES (1, 1, 1, 4)");
    CMagazzinoView* view = frame->GetMagazzinoView();
    view->SelectArticolo(1);
    EXPECT_EQ(frame->GetListMov()->GetItemCount(), 1);

    bool ran = false;
    testenv::DriveNextModal<CArticoliDialog>(hook, [&](CArticoliDialog& d) {
        ran = true;
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CArticoliDialog::IDC_CODICE))->ChangeValue("NEW-1");
        testenv::ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(frame->RunCommand(IDCMAG_NEW));
    EXPECT_TRUE(ran);
    const long id = Number(L"SELECT IDArticolo FROM Articoli WHERE Codice = 'NEW-1'");
    ASSERT_GT(id, 1);
    EXPECT_EQ(view->GetIDArticolo(view->GetListCtrl().GetNextItem(-1, LVNI_SELECTED)), id);
    EXPECT_EQ(frame->GetListMov()->m_nIDArticolo, id);
    EXPECT_EQ(frame->GetListMov()->GetItemCount(), 0);

    bool units = false;
    testenv::DriveNextModal<CUnMisDlg>(hook, [&](CUnMisDlg& d) {
        units = true;
        // Nothing is held while the dialog waits for the user.
        EXPECT_FALSE(InTransaction());
    });
    EXPECT_TRUE(frame->RunCommand(ID_TABELLA_UNIMIS));
    EXPECT_TRUE(units);
    EXPECT_FALSE(InTransaction());
}

TEST_F(MainWindowArticles, ANewLoadDocumentShowsAtOnceInTheMovementsOfTheClickedArticle)
{
    CMainFrame* frame = Frame();
    Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDUM) VALUES ('VA-2', 'Valvola 2', 1)");
    const long valvola = Number(L"SELECT IDArticolo FROM Articoli WHERE Codice = 'VA-2'");
    // The article chosen last in an earlier session is another one.
    GetAppProfile().WriteProfileInt("Settings", "LastArt", 1);
    ASSERT_EQ(SendMessage(frame, WM_SWITCHVIEW, MAIN_VIEW_WAREHOUSE, 0), 1);
    CMagazzinoView* view = frame->GetMagazzinoView();
    SendMessage(frame, WM_UPDATEGIACENZE, 1, 0);
    testenv::PumpEvents();
    // The user clicks the new valve: the pane shows its movements, none yet.
    CListCtrl& list = view->GetListCtrl();
    int row = -1;
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (view->GetIDArticolo(r) == valvola)
            row = r;
    ASSERT_GE(row, 0);
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    testenv::PumpEvents();
    ASSERT_EQ(frame->GetListMov()->m_nIDArticolo, valvola);
    EXPECT_EQ(frame->GetListMov()->GetItemCount(), 0);

    bool ran = false;
    testenv::DriveNextModal<CCarichiDlg>(hook, [&](CCarichiDlg& d) {
        ran = true;
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CCarichiDlg::IDC_NUMERO))->ChangeValue("DDT 9");
        Choose(dynamic_cast<wxChoice*>(d.FindWindow(CCarichiDlg::IDC_ARTICOLO)), "Valvola 2");
        Choose(dynamic_cast<wxChoice*>(d.FindWindow(CCarichiDlg::IDC_UNMIS)), "pz");
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CCarichiDlg::IDC_QT))->SetValue("2");
        wxCommandEvent insert(wxEVT_TOOL, CCarichiDlg::ID_INSERISCI);
        d.OnInserisci(insert);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_TRUE(frame->RunCommand(IDCMAG_NEW_CARICO));
    EXPECT_TRUE(ran);
    testenv::PumpEvents();
    // Right after OK, without a refresh: the valve is still the article shown, with its document.
    EXPECT_EQ(view->GetIDArticolo(list.GetNextItem(-1, LVNI_SELECTED)), valvola);
    EXPECT_EQ(frame->GetListMov()->m_nIDArticolo, valvola);
    ASSERT_EQ(frame->GetListMov()->GetItemCount(), 1);
    EXPECT_EQ(frame->GetListMov()->GetItemText(0, 0), "DDT 9");
}

} // namespace
