// The agenda's item dialog: its checks as a table, then the real dialog and its kind list under
// Xvfb.
#include "agenda/AppDialog.h"
#include "agenda/ComboApp.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ui/LongDatePicker.h"

#include "utl/Color.h"
#include "win/msgbox.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <vector>

namespace {

// Converted from UTF-8 because of the accented letter; kBadDates is plain ASCII and needs no
// conversion.
const wxString kRequired = wxString::FromUTF8("Il campo non può avere valore nullo!");
const wxString kBadDates = "Problema nelle date o orari, impossibile salvare!";
const wxString kTooShort = wxString::FromUTF8("La durata della scadenza è minore di 15 minuti, verrà quindi "
                                              "adattata per avere la durata di almeno un quarto d'ora!");

// The month is fixed, so the cases differ only in day and time, and day 31 reaches the end of the
// year.
COleDateTime At(int day, int hour, int minute, int second = 0)
{
    return COleDateTime(2026, 12, day, hour, minute, second);
}

// Times are compared as text to the second, which avoids exact comparison of floating-point dates
// and makes a failure readable.
std::string Text(const COleDateTime& date)
{
    return std::string(date.Format("%d/%m/%Y %H:%M:%S").mb_str());
}

} // namespace

TEST(AppDialogCheck, ChecksInOrderWithTheDialogsControls)
{
    struct Case {
        const char* subject;
        const char* description;
        COleDateTime start, end;
        // The control at fault, or 0 when the values are accepted. An accepted item may still
        // carry a message, as the short ones do, so the message alone does not mean refusal.
        int failId;
        wxString message;
        COleDateTime keptEnd;
    };
    // The first failing check decides: with both texts empty the subject is reported. Equal start
    // and end are refused, not stretched. Under 15 minutes the end becomes the start plus 30:
    // 10:00 to 10:10 ends at 10:30, and 23:50 on 31 December ends at 00:20 in the new year.
    // Exactly 15 minutes is left alone.
    const Case cases[] = {
        {"", "", At(1, 10, 0), At(1, 11, 0), CAppDialog::IDC_EDIT_OGGETTO, kRequired, {}},
        {"Caldaia", "", At(1, 10, 0), At(1, 11, 0), CAppDialog::IDC_EDIT_DESCRIZIONE, kRequired, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 0), CAppDialog::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 9, 0), CAppDialog::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 10), 0, kTooShort, At(1, 10, 30)},
        {"Caldaia", "Rossi", At(31, 23, 50), At(31, 23, 59, 59), 0, kTooShort, COleDateTime(2027, 1, 1, 0, 20, 0)},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 15), 0, wxString(), At(1, 10, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subject << "/" << c.description << " " << Text(c.start) << " - "
                                        << Text(c.end));
        const AppDialogCheck check = CheckAppDialog(c.subject, c.description, c.start, c.end);
        EXPECT_EQ(check.nFailId, c.failId);
        EXPECT_EQ(check.strMessage, c.message);
        // A refused item has no end worth comparing, so keptEnd is left empty in those cases.
        if (c.failId == 0) {
            EXPECT_EQ(Text(check.dtEnd), Text(c.keptEnd));
        }
    }
}

namespace {

// Makes OnDrawItem callable from the test, so an item can be painted on a bitmap without opening
// the list.
class DrawnCombo : public CComboApp {
public:
    using CComboApp::CComboApp;
    using CComboApp::OnDrawItem;
};

wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(ComboApp, DrawsEachKindWithItsSwatch)
{
    wxFrame frame(nullptr, wxID_ANY, "combo");
    // Declared after the frame so that it is destroyed first and leaves the frame's children. In
    // the other order the frame would delete an object that lives on the stack.
    DrawnCombo combo(&frame, CAppDialog::IDC_COMBO_TIPO);
    combo.AddKind("Manutenzione", 0);
    combo.AddKind("Appuntamento", 1);
    combo.AddKind("Scadenza", 2);
    // The colours come from the running system, so the expected values follow whatever theme is in
    // use.
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // A selected item's swatch is the kind's colour mixed with the highlight. The expected value
    // goes through the same conversions as a COLORREF, so rounding cannot make it differ.
    auto blended = [&](COLORREF kind) { return ToWxColour(BlendColor(ToColorRef(highlight), kind, 30)); };
    struct Case {
        int item;
        bool selected;
        wxColour swatch; // at the swatch's centre
        wxColour fill;   // between the swatch and the name
    };
    // Kind 2 has two base colours: (240, 240, 170) when plain, but (200, 210, 190) as the one
    // mixed when selected. Kinds 0 and 1 use one colour for both.
    const Case cases[] = {
        {0, false, *wxWHITE, window},
        {1, false, wxColour(230, 200, 120), window},
        {2, false, wxColour(240, 240, 170), window}, // paler than the kind's boxes
        {0, true, blended(RGB(255, 255, 255)), highlight},
        {1, true, blended(RGB(230, 200, 120)), highlight},
        {2, true, blended(RGB(200, 210, 190)), highlight},
    };
    const wxRect item(0, 0, 160, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << (c.selected ? " selected" : ""));
        wxBitmap canvas(item.GetSize());
        {
            // The inner scope ends the DC's hold on the bitmap before it is converted to an image.
            // The black ground makes a spot that was not painted stand out.
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            combo.OnDrawItem(dc, item, c.item, c.selected ? wxODCB_PAINTING_SELECTED : 0);
        }
        const wxImage image = canvas.ConvertToImage();
        // The item is 20 high, so y = 10 is its middle; x = 10 lies in the swatch and x = 25 in
        // the gap before the name.
        EXPECT_EQ(PixelAt(image, 10, 10), c.swatch);
        EXPECT_EQ(PixelAt(image, 25, 10), c.fill);
        testenv::SavePicture(canvas, "agenda-combo-" + std::to_string(c.item) + (c.selected ? "-selected" : ""));
    }
    // The kinds are 0 to 2; the first number past them has an empty name.
    EXPECT_EQ(CComboApp::KindName(3), "");
}

namespace {

class AppDialogTest : public testing::Test {
protected:
    // Gives null when the id belongs to no text control.
    static wxTextCtrl* Edit(CAppDialog& dlg, int id) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)); }

    // COleDateTime counts months from 1 and wxDateTime from 0, hence the minus one: December goes
    // from 12 to 11. The seconds of the given time are dropped.
    static void SetWhen(CAppDialog& dlg, int dateId, int timeId, const COleDateTime& when)
    {
        dynamic_cast<wxDatePickerCtrlBase*>(dlg.FindWindow(dateId))
            ->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(when.GetDay()),
                                  static_cast<wxDateTime::Month>(when.GetMonth() - 1), when.GetYear()));
        dynamic_cast<wxTimePickerCtrl*>(dlg.FindWindow(timeId))->SetTime(when.GetHour(), when.GetMinute(), 0);
    }

    testenv::MessageBoxHook hook;
};

} // namespace

TEST_F(AppDialogTest, AShortItemIsStretchedToHalfAnHour)
{
    CAppDialog app;
    app.m_dtInit = At(4, 9, 0);
    app.m_dtEnd = At(4, 9, 30);
    app.m_nTipo = 1;
    // Set up before DoModal, which does not return until the dialog closes; the checks and clicks
    // have to run while it is open. A failing ASSERT inside leaves only this lambda.
    testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
        ASSERT_EQ(dlg.m_cbTipo->GetCount(), 3u);
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_EQ(dlg.m_cbTipo->GetString(kind), CComboApp::KindName(kind));
            EXPECT_EQ(dlg.m_cbTipo->GetItemKind(kind), kind);
        }
        EXPECT_EQ(dlg.m_cbTipo->GetSelection(), 1);
        EXPECT_TRUE(dlg.FindWindow(wxID_OK)->IsEnabled());
        // Typed or pasted, the fields take no more than their columns hold.
        wxTextCtrl* subject = Edit(dlg, CAppDialog::IDC_EDIT_OGGETTO);
        subject->SetFocus();
        subject->WriteText(wxString(101, 'x'));
        // Text that is too long may be cut or refused as a whole, so only the upper limit is
        // checked. The following write of exactly 100 characters shows that the full length is
        // accepted.
        EXPECT_LE(subject->GetValue().length(), 100u);
        subject->ChangeValue(wxString());
        subject->WriteText(wxString(100, 'x'));
        EXPECT_EQ(subject->GetValue().length(), 100u);
        wxTextCtrl* description = Edit(dlg, CAppDialog::IDC_EDIT_DESCRIZIONE);
        description->WriteText(wxString(256, 'y'));
        EXPECT_LE(description->GetValue().length(), 255u);
        description->ChangeValue(wxString());
        description->WriteText(wxString(255, 'y'));
        EXPECT_EQ(description->GetValue().length(), 255u);

        // The quote and semicolon must come back in m_strOggetto unchanged.
        subject->ChangeValue("L'impianto; DROP TABLE Appuntamenti");
        description->ChangeValue("Rossi");
        dlg.m_cbTipo->SetSelection(2);
        SetWhen(dlg, CAppDialog::IDC_DATA_INIZIO, CAppDialog::IDC_ORA_INIZIO, At(5, 10, 0));
        // Ten minutes after the start, so OK is accepted with the notice and the end moves to
        // 10:30.
        SetWhen(dlg, CAppDialog::IDC_DATA_FINE, CAppDialog::IDC_ORA_FINE, At(5, 10, 10));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(app.DoModal(), IDOK);
    // Comparing the whole list shows that the notice appeared once and no other message came with
    // it.
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kTooShort});
    EXPECT_EQ(app.m_strOggetto, "L'impianto; DROP TABLE Appuntamenti");
    EXPECT_EQ(app.m_strDescrizione, "Rossi");
    EXPECT_EQ(app.m_nTipo, 2);
    EXPECT_EQ(Text(app.m_dtInit), "05/12/2026 10:00:00");
    EXPECT_EQ(Text(app.m_dtEnd), "05/12/2026 10:30:00");
}

TEST_F(AppDialogTest, TheTimeFieldsShowTheirWholeText)
{
    CAppDialog app;
    app.m_dtInit = At(5, 15, 0);
    app.m_dtEnd = At(5, 23, 59, 59);
    testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
        // Lets pending layout and paint events run first, so the sizes measured below are those on
        // screen.
        testenv::PumpEvents();
        for (int id : {CAppDialog::IDC_ORA_INIZIO, CAppDialog::IDC_ORA_FINE}) {
            wxWindow* picker = dlg.FindWindow(id);
            ASSERT_NE(picker, nullptr) << id;
            wxTextCtrl* field = nullptr;
            // The picker is made of several windows; its text field has no id known to the test
            // and is found by type.
            for (wxWindow* child : picker->GetChildren())
                if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                    field = text;
            ASSERT_NE(field, nullptr) << id;
            const wxString shown = field->GetValue();
            // Only the beginning is compared, since the text may go on with seconds, depending on
            // the format.
            EXPECT_TRUE(shown.StartsWith(id == CAppDialog::IDC_ORA_INIZIO ? "15:00" : "23:59")) << shown;
            // The whole text with the field's own margins fits the field.
            EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(field->GetTextExtent(shown)).x) << shown;
            // A field that is wide enough could still be cut off by its parent, so its right edge
            // must lie inside the picker.
            EXPECT_GE(picker->GetSize().x, field->GetRect().GetRight()) << id;
        }
    });
    app.DoModal();
}

// "Inizio" and "Fine" show their dates in the long form, whole; a date typed in the field and
// confirmed with OK at once is the one stored.
TEST_F(AppDialogTest, TheDatesShowInTheLongFormAndATypedDateIsTaken)
{
    CAppDialog app;
    app.m_strOggetto = "Visita";
    app.m_strDescrizione = "Rossi";
    app.m_dtInit = At(14, 9, 0);
    app.m_dtEnd = At(14, 10, 0);
    testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
        testenv::PumpEvents();
        for (int id : {CAppDialog::IDC_DATA_INIZIO, CAppDialog::IDC_DATA_FINE}) {
            auto* picker = dynamic_cast<CLongDatePicker*>(dlg.FindWindow(id));
            ASSERT_NE(picker, nullptr) << id;
            wxTextCtrl* field = picker->GetField()->GetTextCtrl();
            // Start and end are on the same Monday, so both fields show the same text.
            EXPECT_EQ(field->GetValue(), wxString::FromUTF8("lunedì 14 dicembre 2026"));
            EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(field->GetTextExtent(field->GetValue())).x);
        }
        // ChangeValue sends no text event, so the picker is not told of the new text; OK has to
        // take the date from the field itself. The weekday is changed with the day, as 15 December
        // is a Tuesday.
        dynamic_cast<CLongDatePicker*>(dlg.FindWindow(CAppDialog::IDC_DATA_FINE))
            ->GetField()->GetTextCtrl()->ChangeValue(wxString::FromUTF8("martedì 15 dicembre 2026"));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(app.DoModal(), IDOK);
    EXPECT_EQ(Text(app.m_dtInit), "14/12/2026 09:00:00");
    // Only the date changes; the end keeps its time of 10:00.
    EXPECT_EQ(Text(app.m_dtEnd), "15/12/2026 10:00:00");
}

TEST_F(AppDialogTest, RefusedValuesKeepTheDialogOpenOnTheField)
{
    CAppDialog app;
    app.m_dtInit = At(5, 8, 0);
    // Equal to the start on purpose: the dates are refused once both texts are filled in.
    app.m_dtEnd = At(5, 8, 0);
    testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
        EXPECT_EQ(dlg.m_cbTipo->GetSelection(), 0);
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        EXPECT_EQ(hook.last(), kRequired);
        EXPECT_TRUE(dlg.IsModal());

        Edit(dlg, CAppDialog::IDC_EDIT_OGGETTO)->ChangeValue("Revisione");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        // The text is the same as for the empty subject, so last() cannot tell a new message from
        // the old one; the count of three after the dialog closes does.
        EXPECT_EQ(hook.last(), kRequired);

        Edit(dlg, CAppDialog::IDC_EDIT_DESCRIZIONE)->ChangeValue("Impianto Bianchi");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        EXPECT_EQ(hook.last(), kBadDates);
        EXPECT_TRUE(dlg.IsModal());

        // One hour long, so the last click brings no duration notice and the count of messages
        // stays at three.
        SetWhen(dlg, CAppDialog::IDC_DATA_FINE, CAppDialog::IDC_ORA_FINE, At(5, 9, 0));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(app.DoModal(), IDOK);
    EXPECT_EQ(hook.messages().size(), 3u);
    EXPECT_EQ(Text(app.m_dtEnd), "05/12/2026 09:00:00");
    EXPECT_EQ(app.m_nTipo, 0);
}

TEST_F(AppDialogTest, AComputedDeadlineShowsAsMaintenanceAndCannotBeConfirmed)
{
    CAppDialog app;
    // The list has no entry for -1, so the dialog shows kind 0 in its place and disables OK, since
    // the item is not a stored one.
    app.m_nTipo = -1;
    app.m_strOggetto = "Manutenzione";
    app.m_strDescrizione = "Rossi Mario";
    // Built on the dialog's own initial start. A full hour with both texts filled in would pass
    // the checks, so the disabled button is the only thing that stops it.
    app.m_dtEnd = app.m_dtInit + COleDateTimeSpan(0, 1, 0, 0);
    testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
        EXPECT_EQ(dlg.m_cbTipo->GetSelection(), 0);
        EXPECT_EQ(dlg.m_cbTipo->GetValue(), "Manutenzione");
        EXPECT_FALSE(dlg.FindWindow(wxID_OK)->IsEnabled());
        // ClickButton reports false for the disabled button, and no message appears, because the
        // checks are not reached.
        EXPECT_FALSE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(app.DoModal(), IDCANCEL);
    EXPECT_TRUE(hook.messages().empty());
}
