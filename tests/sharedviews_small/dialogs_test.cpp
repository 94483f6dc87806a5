// The template designer's text and border dialogs and the print-template chooser, opened
// modally over a host frame and driven through their controls.
#include "ColourPickerXP.h"
#include "PrintTemplate.h"
#include "framework/FontDlg.h"
#include "framework/PropTesto.h"
#include "framework/RectDlg.h"

#include "Gui.h"
#include "InputLock.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"

#include "utl/Color.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

// Fixture for the modal tests: a host frame to parent the dialogs and a hook that sees message
// boxes. ShowModal blocks the test body, so a test first queues a lambda with DriveNextModal, then
// builds and fills the dialog and calls ShowModal. The lambda works the controls while the dialog
// is up, and the lines after ShowModal check what was written back.
class Dialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // Created on the heap because wxWidgets deletes a top-level window itself after Destroy;
        // it must not be deleted here as well.
        frame = new wxFrame(nullptr, wxID_ANY, "designer", wxPoint(40, 40), wxSize(300, 200));
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // A test may have installed a launcher that captures its own local variables by reference.
        // Those are gone once the test body ends, so the launcher is dropped before any more
        // events run.
        SetAddressLauncher(nullptr);
        // Destroy merely queues a top-level window for deletion. The pump that follows gives
        // wxWidgets the chance to carry it out before the next test opens its own frame.
        frame->Destroy();
        testenv::PumpEvents();
    }

    // Flips a check box as a user would. SetValue changes the mark without sending an event, so
    // the click event is built by hand; without it the dialog would not enable or disable its
    // dependent controls.
    void ToggleCheck(wxDialog& dlg, int id)
    {
        auto* box = dynamic_cast<wxCheckBox*>(dlg.FindWindow(id));
        // A fatal assertion leaves just this helper, not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(box);
        box->SetValue(!box->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        // A real check box event carries the new state in its int, which is what IsChecked reads
        // in a handler.
        click.SetInt(box->GetValue());
        box->ProcessWindowEvent(click);
    }

    wxFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
};

// ---- Bordi e Sfondo ---------------------------------------------------------------------

struct Block {
    // The flags here are positive, TRUE meaning that the outline or fill is drawn. The dialog's
    // boxes say the opposite, so pen FALSE appears as a checked IDC_CHECK_NOCONTORNO.
    BOOL pen;
    int width;
    COLORREF penColour;
    BOOL brush;
    COLORREF brushColour;
};

// Loads a block into the dialog's public members, which has to happen before ShowModal. The dotted
// and hatched styles are there to be found unchanged after OK.
void Fill(CRectDlg& dlg, const Block& b)
{
    dlg.m_bPen = b.pen;
    dlg.m_logpen.lopnStyle = PS_DOT;
    // The 9 in y differs from the widths used by the tests, so a y equal to x afterwards proves
    // that OK wrote both.
    dlg.m_logpen.lopnWidth = {b.width, 9};
    dlg.m_logpen.lopnColor = b.penColour;
    dlg.m_bBrush = b.brush;
    dlg.m_logbrush.lbStyle = BS_HATCHED;
    dlg.m_logbrush.lbColor = b.brushColour;
    dlg.m_logbrush.lbHatch = HS_CROSS;
}

TEST_F(Dialogs, RectDlgShowsTheNegatedFlagsAndGivesTheBlockBack)
{
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg& dlg) {
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CRectDlg::IDC_CHECK_NOCONTORNO))->GetValue());
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CRectDlg::IDC_CHECK_NORIEMPIMENTO))->GetValue());
        // Without an outline the colour, width and spin controls are disabled, yet they still show
        // the stored width of 3.
        EXPECT_FALSE(dlg.GetPenPicker()->IsEnabled());
        EXPECT_FALSE(dlg.GetWidthEdit()->IsEnabled());
        EXPECT_FALSE(dlg.GetSpin()->IsEnabled());
        EXPECT_TRUE(dlg.GetBrushPicker()->IsEnabled());
        EXPECT_EQ(dlg.GetWidthEdit()->GetValue(), "3");
        EXPECT_EQ(dlg.GetSpin()->GetValue(), 3);
        EXPECT_EQ(dlg.GetSpin()->GetMin(), 1);
        // The spin range reaches 100, wider than the 1 to 5 that OK accepts; the upper limit is
        // enforced when the dialog is closed, not by this control.
        EXPECT_EQ(dlg.GetSpin()->GetMax(), 100);
        EXPECT_TRUE(dlg.GetPenPicker()->GetStyle());
        EXPECT_EQ(dlg.GetPenPicker()->GetDefaultColor(), RGB(0, 0, 0));
        EXPECT_EQ(dlg.GetBrushPicker()->GetDefaultColor(), ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        EXPECT_EQ(dlg.GetBrushPicker()->GetColor(), RGB(255, 255, 0));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CRectDlg dlg(frame);
    Fill(dlg, {FALSE, 3, RGB(255, 0, 0), TRUE, RGB(255, 255, 0)});
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_FALSE(dlg.m_bPen);
    EXPECT_EQ(dlg.m_logpen.lopnWidth.x, 3);
    // The block went in with y = 9; OK copies the single width from the edit into both
    // coordinates.
    EXPECT_EQ(dlg.m_logpen.lopnWidth.y, 3);
    EXPECT_EQ(dlg.m_logpen.lopnStyle, PS_DOT);
    EXPECT_EQ(dlg.m_logpen.lopnColor, RGB(255, 0, 0));
    EXPECT_TRUE(dlg.m_bBrush);
    EXPECT_EQ(dlg.m_logbrush.lbStyle, BS_HATCHED);
    EXPECT_EQ(dlg.m_logbrush.lbHatch, static_cast<std::uint32_t>(HS_CROSS));
    EXPECT_EQ(dlg.m_logbrush.lbColor, RGB(255, 255, 0));
}

TEST_F(Dialogs, RectDlgZeroWidthShowsOneWithTheWidthDisabled)
{
    // Starts from an outline with width 0. The edit and spin show 1, the lowest value the spin
    // allows, and are disabled, while the pen colour can still be chosen. Width controls and pen
    // picker therefore have separate enabling rules.
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg& dlg) {
        EXPECT_EQ(dlg.GetWidthEdit()->GetValue(), "1");
        EXPECT_EQ(dlg.GetSpin()->GetValue(), 1);
        EXPECT_FALSE(dlg.GetWidthEdit()->IsEnabled());
        EXPECT_FALSE(dlg.GetSpin()->IsEnabled());
        EXPECT_TRUE(dlg.GetPenPicker()->IsEnabled());
        // "Nessun Contorno" twice: the width can be edited again.
        ToggleCheck(dlg, CRectDlg::IDC_CHECK_NOCONTORNO);
        EXPECT_FALSE(dlg.GetPenPicker()->IsEnabled());
        ToggleCheck(dlg, CRectDlg::IDC_CHECK_NOCONTORNO);
        // Width was disabled when the dialog opened, so this is not a return to the first state:
        // unchecking the box enables the width whatever it was before.
        EXPECT_TRUE(dlg.GetWidthEdit()->IsEnabled());
        EXPECT_TRUE(dlg.GetSpin()->IsEnabled());
        // The fill box enables its picker exactly when unchecked.
        ToggleCheck(dlg, CRectDlg::IDC_CHECK_NORIEMPIMENTO);
        EXPECT_TRUE(dlg.GetBrushPicker()->IsEnabled());
        // Pickers give their colours back; an automatic colour is the picker's default.
        dlg.GetPenPicker()->SetColor(RGB(0, 0, 139));
        // CLR_DEFAULT is a marker, not a colour. OK must turn it into the picker's default, here
        // the system window colour, before storing it in the brush.
        dlg.GetBrushPicker()->SetColor(CLR_DEFAULT);
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CRectDlg dlg(frame);
    Fill(dlg, {TRUE, 0, RGB(0, 0, 0), FALSE, RGB(1, 1, 1)});
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(dlg.m_bPen);
    // The 0 that went in comes back as 1, because the result is taken from what the edit shows
    // rather than from the original block.
    EXPECT_EQ(dlg.m_logpen.lopnWidth.x, 1);
    EXPECT_EQ(dlg.m_logpen.lopnColor, RGB(0, 0, 139));
    // The brush went in as FALSE; unchecking the box in the lambda turned it on.
    EXPECT_TRUE(dlg.m_bBrush);
    EXPECT_EQ(dlg.m_logbrush.lbColor, ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
}

TEST_F(Dialogs, RectDlgCorrectsATypedZeroAndRefusesAWidthAboveFive)
{
    // Set inside the lambda and checked after ShowModal, since IsModal has to be asked while the
    // dialog is still running.
    bool stayedOpen = false;
    testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg& dlg) {
        wxTextCtrl* edit = dlg.GetWidthEdit();
        for (const char* typed : {"0", "x", ""}) {
            // wxTextCtrl::SetValue sends a text event at once, unlike ChangeValue. The dialog's
            // handler has therefore already shown its message and put back "1" when the next line
            // runs.
            edit->SetValue(typed);
            EXPECT_EQ(hook.last(), "Immettere un valore maggiore di zero!") << typed;
            EXPECT_EQ(edit->GetValue(), "1") << typed;
        }
        // The count is taken first so that a valid entry can be shown to add no message;
        // hook.last() alone would still return the earlier one.
        const size_t before = hook.messages().size();
        edit->SetValue("4");
        EXPECT_EQ(dlg.GetSpin()->GetValue(), 4);
        EXPECT_EQ(hook.messages().size(), before);

        // Typing 6 is let through because it is above zero; the range of 1 to 5 is tested on OK,
        // which shows the message and keeps the dialog open. The limit itself, 5, is then
        // accepted.
        edit->SetValue("6");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        EXPECT_EQ(hook.last(), "Immettere un numero intero compreso tra 1 e 5.");
        stayedOpen = dlg.IsModal();
        edit->SetValue("5");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CRectDlg dlg(frame);
    Fill(dlg, {TRUE, 2, RGB(0, 0, 0), FALSE, RGB(1, 1, 1)});
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dlg.m_logpen.lopnWidth.x, 5);
    EXPECT_EQ(dlg.m_logpen.lopnWidth.y, 5);
}

// ---- Proprietà Testo --------------------------------------------------------------------

void FillText(CPropTesto& dlg)
{
    dlg.m_strText = "Spett.le Ditta";
    SetFaceName(dlg.m_logfont, "Liberation Serif");
    // LOGFONT heights are negative when they give the character height in pixels. At 96 pixels per
    // inch, 14 points are 14 * 96 / 72 = 18.67, rounded to -19.
    dlg.m_logfont.lfHeight = LogFontHeight(14);
    dlg.m_logfont.lfWeight = FW_NORMAL;
    dlg.m_logfont.lfItalic = 0;
    dlg.m_logfont.lfUnderline = 0;
    dlg.m_clrText = RGB(0, 0, 139);
    dlg.m_bPen = TRUE;
    dlg.m_logpen.lopnWidth = {2, 2};
    dlg.m_bBrush = TRUE;
    dlg.m_logbrush.lbStyle = BS_SOLID;
    dlg.m_logbrush.lbColor = RGB(255, 255, 224);
}

TEST_F(Dialogs, PropTestoShowsTheTextInTheShapesFontColourAndFill)
{
    testenv::DriveNextModal<CPropTesto>(hook, [&](CPropTesto& dlg) {
        wxTextCtrl* edit = dlg.GetEdit();
        EXPECT_EQ(edit->GetValue(), "Spett.le Ditta");
        // Pixel heights are whole numbers, so the point size can come back slightly off: 19 pixels
        // at 96 per inch are 14.25 points. Hence the tolerance.
        EXPECT_NEAR(edit->GetFont().GetFractionalPointSize(), 14.0, 0.5);
        EXPECT_EQ(edit->GetForegroundColour(), wxColour(0, 0, 139));
        EXPECT_EQ(edit->GetBackgroundColour(), wxColour(255, 255, 224));
        wxString description = dlg.GetFontStatic()->GetLabelText();
        // The expected size is worked out from the stored height and the screen's resolution, not
        // written as 14, so that rounding is the same on both sides. Lines in the label end in a
        // plain newline, whereas FontDescription itself returns carriage return and newline.
        EXPECT_EQ(description, wxString::Format("  %d\n  Liberation Serif", -MulDiv(LogFontHeight(14), 72, ScreenLogPixelsY())));
        edit->SetValue("Egregio Signore");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CPropTesto dlg(frame);
    FillText(dlg);
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.m_strText, "Egregio Signore");
}

TEST_F(Dialogs, PropTestoBordersRoundTripAndCancelChangesNothing)
{
    testenv::DriveNextModal<CPropTesto>(hook, [&](CPropTesto& dlg) {
        // Cancelled: nothing changes.
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        // The borders button opens a second modal dialog inside this click. The hook answers it
        // with Cancel, and the click returns once that dialog is done, so the members can be
        // checked straight away.
        EXPECT_TRUE(testenv::ClickButton(&dlg, CPropTesto::IDC_BUTTON_BORDI));
        EXPECT_TRUE(dlg.m_bBrush);
        EXPECT_EQ(dlg.m_logbrush.lbColor, RGB(255, 255, 224));

        // Accepted: the block comes back, and the edit shows the new fill.
        testenv::DriveNextModal<CRectDlg>(hook, [&](CRectDlg& rect) {
            // These values come from FillText by way of the text dialog: an outline of width 2 and
            // the pale fill. They show that the block is handed to the inner dialog before it
            // opens.
            EXPECT_FALSE(dynamic_cast<wxCheckBox*>(rect.FindWindow(CRectDlg::IDC_CHECK_NOCONTORNO))->GetValue());
            EXPECT_EQ(rect.GetWidthEdit()->GetValue(), "2");
            EXPECT_EQ(rect.GetBrushPicker()->GetColor(), RGB(255, 255, 224));
            rect.GetWidthEdit()->SetValue("4");
            rect.GetBrushPicker()->SetColor(RGB(255, 192, 203));
            EXPECT_TRUE(testenv::ClickButton(&rect, wxID_OK));
        });
        // The inner driver is queued before this click because the click does not return until the
        // border dialog has closed.
        EXPECT_TRUE(testenv::ClickButton(&dlg, CPropTesto::IDC_BUTTON_BORDI));
        EXPECT_EQ(dlg.m_logpen.lopnWidth.x, 4);
        EXPECT_EQ(dlg.m_logbrush.lbColor, RGB(255, 192, 203));
        EXPECT_EQ(dlg.GetEdit()->GetBackgroundColour(), wxColour(255, 192, 203));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CPropTesto dlg(frame);
    FillText(dlg);
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    // Both coordinates started at 2. The 4 typed in the inner dialog passes through two OKs, first
    // into the text dialog and then out to the caller.
    EXPECT_EQ(dlg.m_logpen.lopnWidth.y, 4);
    EXPECT_TRUE(dlg.m_bPen);
}

TEST_F(Dialogs, PropTestoFontDialogGivesFontEffectsAndColour)
{
    testenv::DriveNextModal<CPropTesto>(hook, [&](CPropTesto& dlg) {
        // Cancelled: nothing changes.
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
        EXPECT_TRUE(testenv::ClickButton(&dlg, CPropTesto::IDC_BUTTON_FORMATO));
        EXPECT_EQ(dlg.m_clrText, RGB(0, 0, 139));
        EXPECT_EQ(dlg.m_logfont.lfWeight, FW_NORMAL);

        testenv::DriveNextModal<CFontDlg>(hook, [&](CFontDlg& font) {
            EXPECT_EQ(font.GetColourPicker()->GetColor(), RGB(0, 0, 139));
            // What the desktop's chooser gives back: face, size, weight, slant.
            font.SetChosenFont(wxFontInfo(10).FaceName("Liberation Sans").Bold().Italic());
            // Underline and colour are set through the dialog's own controls, whereas face, size,
            // weight and slant come with the chosen font; the result has to combine both sources.
            font.GetUnderline()->SetValue(true);
            font.GetColourPicker()->SetColor(RGB(139, 0, 0));
            EXPECT_TRUE(testenv::ClickButton(&font, wxID_OK));
        });
        EXPECT_TRUE(testenv::ClickButton(&dlg, CPropTesto::IDC_BUTTON_FORMATO));
        EXPECT_EQ(dlg.m_clrText, RGB(139, 0, 0));
        EXPECT_EQ(dlg.m_logfont.lfWeight, FW_BOLD);
        EXPECT_EQ(dlg.m_logfont.lfItalic, 1);
        EXPECT_EQ(dlg.m_logfont.lfUnderline, 1);
        // Strikeout was not chosen and must stay off although the other effects changed.
        EXPECT_EQ(dlg.m_logfont.lfStrikeOut, 0);
        EXPECT_EQ(GetFaceName(dlg.m_logfont), "Liberation Sans");
        // The order is fixed: size, face, then one line for each of bold, italic and underline
        // that applies.
        EXPECT_EQ(dlg.GetFontStatic()->GetLabelText(), "  10\n  Liberation Sans\n  Grassetto\n  Corsivo\n  Sottolineato");
        EXPECT_EQ(dlg.GetEdit()->GetForegroundColour(), wxColour(139, 0, 0));
        EXPECT_TRUE(dlg.GetEdit()->GetFont().GetUnderlined());
        EXPECT_EQ(dlg.GetEdit()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        // If the Cancel click reports false, the right side ends the dialog directly and the comma
        // gives true. ShowModal then returns wxID_CANCEL either way.
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL) || (dlg.EndModal(wxID_CANCEL), true));
    });
    CPropTesto dlg(frame);
    FillText(dlg);
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
}

// ---- Scelta Stampa ----------------------------------------------------------------------

class PrintChooser : public Dialogs {
protected:
    // Puts a file on disk and returns its full path. The file has to exist because the chooser
    // leaves out recorded paths whose file is gone; these tests do not look at its contents.
    std::string Template(const std::string& name)
    {
        const std::filesystem::path file = folder / (name + ".tram");
        testenv::WriteFile(file, "modello");
        return file.string();
    }

    // Stores the recorded templates for an entity in the profile: the count under "t" plus the
    // entity, the paths under the same key plus "n" and a number from 1. Record(7, {b, missing,
    // a}) writes t7 = 3, then t7n1, t7n2 and t7n3. Entries without a file are counted too, so the
    // chooser has to filter them itself.
    void Record(int entity, const std::vector<std::string>& paths)
    {
        CProfile& profile = GetAppProfile();
        profile.WriteProfileInt("Modelli", wxString::Format("t%d", entity), static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            profile.WriteProfileString("Modelli", wxString::Format("t%dn%d", entity, static_cast<int>(i + 1)),
                                       wxString::FromUTF8(paths[i]));
    }

    testenv::TempDir folder{"modelli"};
};

TEST_F(PrintChooser, OneTemplateIsTakenWithoutShowingTheDialog)
{
    const std::string only = Template("Lista Clienti");
    // Three entries are recorded, but just the last one names a file made by Template. The choice
    // is made on what remains after filtering, so this counts as a single template.
    Record(1, {(folder / "Cancellato.tram").string(), "", only});
    bool shown = false;
    // Runs if a dialog is shown after all; answering with Cancel keeps the test from hanging and
    // makes the result differ from the expected OK.
    hook.onDialog = [&](wxDialog*) {
        shown = true;
        return static_cast<int>(wxID_CANCEL);
    };
    CPrintTemplate dlg(frame);
    dlg.m_nEntity = 1;
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dlg.m_strPath, wxString::FromUTF8(only));
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(PrintChooser, NoTemplateGivesTheMessageAndAnEmptyPath)
{
    // The path is recorded but its file was never created, which must end like having no record:
    // one message, Cancel and an empty path.
    Record(2, {(folder / "Sparito.tram").string()});
    CPrintTemplate dlg(frame);
    dlg.m_nEntity = 2;
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(hook.last(), "Modello per stampa richiesta non presente!");
    EXPECT_TRUE(dlg.m_strPath.empty());

    CPrintTemplate other(frame);
    other.m_nEntity = 9; // nothing recorded at all
    EXPECT_EQ(other.ShowModal(), wxID_CANCEL);
    // One message per attempt, two in total.
    EXPECT_EQ(hook.messages().size(), 2u);
}

TEST_F(PrintChooser, SeveralAreListedByNameInOrderAndTheChosenPathReturned)
{
    const std::string b = Template("Scheda Cliente B");
    const std::string a = Template("Scheda Cliente A");
    // Recorded as B, missing, A, but listed as A, B. Row 1 must give back B's path; the second
    // surviving path in recorded order would be A's, so the paths have to be sorted together with
    // their names.
    Record(7, {b, (folder / "Perso.tram").string(), a});
    testenv::DriveNextModal<CPrintTemplate>(hook, [&](CPrintTemplate& dlg) {
        wxListBox* list = dlg.GetList();
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0), "Scheda Cliente A");
        EXPECT_EQ(list->GetString(1), "Scheda Cliente B");
        EXPECT_EQ(list->GetSelection(), 0);
        list->SetSelection(1);
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    CPrintTemplate dlg(frame);
    dlg.m_nEntity = 7;
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.m_strPath, wxString::FromUTF8(b));
}

TEST_F(PrintChooser, DoubleClickActsAsOkAndOkWithoutSelectionStaysOpen)
{
    const std::string a = Template("Lista A");
    const std::string b = Template("Lista B");
    Record(3, {a, b});
    std::vector<wxString> opened;
    // Catches addresses that would otherwise go to the browser. It refers to a local vector, which
    // is why TearDown removes it.
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    testenv::DriveNextModal<CPrintTemplate>(hook, [&](CPrintTemplate& dlg) {
        wxListBox* list = dlg.GetList();
        // Clears the selection. OK then has no path to return, so it leaves the dialog open
        // without a message.
        list->SetSelection(wxNOT_FOUND);
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(hook.messages().empty());

        EXPECT_TRUE(testenv::ClickButton(&dlg, CPrintTemplate::IDC_AIUTO));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].EndsWith("/video/viewmovie.php?idmovie=5")) << opened[0];
        EXPECT_TRUE(dlg.IsModal());

        // F1, the Help command, does the same.
        {
            // Simulated keys go to whichever window has the display's focus. The lock is held for
            // this block alone, and focus is confirmed before F1 is sent.
            testenv::DisplayInputLock inputLock;
            list->SetFocus();
            testenv::PumpUntil([&] { return wxWindow::FindFocus() == list; }, std::chrono::seconds(5));
            wxUIActionSimulator sim;
            sim.Char(WXK_F1);
            // The key travels through the display and arrives later, so the test pumps events
            // until the second address appears or five seconds pass.
            EXPECT_TRUE(testenv::PumpUntil([&] { return opened.size() == 2; }, std::chrono::seconds(5)));
        }
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1], opened[0]);

        // SetSelection sends no event, so the double click is built by hand with the row in its
        // int. Its handler closes the dialog, which is why no OK click follows.
        list->SetSelection(1);
        wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, CPrintTemplate::IDC_LIST);
        dclick.SetEventObject(list);
        dclick.SetInt(1);
        list->ProcessWindowEvent(dclick);
    });
    CPrintTemplate dlg(frame);
    dlg.m_nEntity = 3;
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.m_strPath, wxString::FromUTF8(b));
}

TEST_F(PrintChooser, WithoutASiteTheHelpButtonIsDisabled)
{
    // Two existing templates are needed, since a single one would be taken without opening the
    // dialog.
    Record(4, {Template("Lista A"), Template("Lista B")});
    for (const char* server : {"", "https://aiuto.example.it"}) {
        // The setting is written before the dialog is built, and a new dialog is made on each
        // pass, so the button's state reflects the current value.
        GetAppProfile().WriteProfileString("Update", "Server", server);
        testenv::DriveNextModal<CPrintTemplate>(hook, [&](CPrintTemplate& dlg) {
            EXPECT_EQ(dlg.FindWindow(CPrintTemplate::IDC_AIUTO)->IsEnabled(), *server != 0) << server;
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL));
        });
        CPrintTemplate dlg(frame);
        dlg.m_nEntity = 4;
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    }
}

} // namespace
