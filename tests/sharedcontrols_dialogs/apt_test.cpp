// The appointment dialog: its checks as a table, then the real dialog under Xvfb.
#include "AptDlg.h"
#include "ComboApt.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "ui/LongDatePicker.h"

#include "utl/Color.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <vector>

namespace {

// Exercises appointments at three levels: the checks on plain values, the type list with its
// labels, colours and painted pixels, and the real dialog run modally. A dialog test fills the
// members of a CAptDlg, registers a lambda that plays the user, and only then calls DoModal, which
// does not return until the dialog has ended. The results are read back from the same object.
// Message boxes are collected by the fixture's hook, and the profile and address launcher, set
// through global functions, are renewed or reset around each test.
const wxString kRequired = wxString::FromUTF8("Il campo non può avere valore nullo!");
const wxString kBadDates = "Problema nelle date o orari, impossibile salvare!";
// Unlike the two messages above, this one goes with an accepted appointment: the rows that expect
// it have failId 0 and a later end. FromUTF8 is needed for the accented letters, because wxString
// reads a plain narrow literal in the current locale's encoding.
const wxString kTooShort = wxString::FromUTF8("La durata della scadenza è minore di 15 minuti, verrà quindi "
                                              "adattata per avere la durata di almeno un quarto d'ora!");

// Everything happens in March 2027, so a test names only the day and time. The first of that month
// is a Monday, which the long date text checked further down depends on.
COleDateTime At(int day, int hour, int minute, int second = 0)
{
    return COleDateTime(2027, 3, day, hour, minute, second);
}

// The status has to be set by hand: a default-constructed MFC date counts as valid, so it would
// not stand for a missing or unreadable one.
COleDateTime Invalid()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

} // namespace

TEST(AptValidation, ChecksInOrder)
{
    struct Case {
        const char* subject;
        const char* description;
        COleDateTime start, end;
        // The control at fault, or 0 when the appointment is accepted.
        int failId;
        wxString message;
        // Compared only when failId is 0, so the refused rows leave it default.
        COleDateTime keptEnd;
    };
    // The first two rows have more than one fault, which fixes the order of the checks: subject,
    // then description, then dates. An invalid end is blamed on the start control too. An end
    // equal to the start is refused, while a length under fifteen minutes is stretched to thirty
    // from the start: 10:00-10:10 becomes 10:30, and 23:50-00:04, fourteen minutes, becomes 00:20
    // the next day. 10:14:59 shows that seconds count, and 00:05, exactly fifteen minutes after
    // 23:50, stays as it is.
    const Case cases[] = {
        {"", "", At(1, 10, 0), At(1, 11, 0), CAptDlg::IDC_EDIT_OGGETTO, kRequired, {}},
        {"Caldaia", "", At(1, 10, 0), At(1, 10, 0), CAptDlg::IDC_EDIT_DESCRIZIONE, kRequired, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 0), CAptDlg::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 9, 59), CAptDlg::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", Invalid(), At(1, 11, 0), CAptDlg::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), Invalid(), CAptDlg::IDC_DATA_INIZIO, kBadDates, {}},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 10), 0, kTooShort, At(1, 10, 30)},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 14, 59), 0, kTooShort, At(1, 10, 30)},
        {"Caldaia", "Rossi", At(1, 10, 0), At(1, 10, 15), 0, wxString(), At(1, 10, 15)},
        {"Caldaia", "Rossi", At(1, 23, 50), At(2, 0, 4), 0, kTooShort, At(2, 0, 20)},
        {"Caldaia", "Rossi", At(1, 23, 50), At(2, 0, 5), 0, wxString(), At(2, 0, 5)},
        {"Caldaia", "Rossi", At(1, 23, 50), At(2, 8, 0), 0, wxString(), At(2, 8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subject << "/" << c.description << " " << c.start.Format("%d %H:%M:%S")
                                        << " - " << c.end.Format("%d %H:%M:%S"));
        const AptValidation v = ValidateAppointment(c.subject, c.description, c.start, c.end);
        EXPECT_EQ(v.nFailId, c.failId);
        EXPECT_EQ(v.strMessage, c.message);
        if (c.failId == 0) {
            // Compared as text down to the second, because COleDateTime stores days in a double
            // and a computed end may differ in its last bits from one built directly.
            EXPECT_EQ(v.dtEnd.Format("%d/%m/%Y %H:%M:%S"), c.keptEnd.Format("%d/%m/%Y %H:%M:%S"));
        }
    }
}

TEST(ComboApt, EachTypeHasItsLabelAndSwatch)
{
    EXPECT_EQ(CComboApt::TypeLabel(0), "Appuntamento");
    EXPECT_EQ(CComboApt::TypeLabel(3), "Cambio Olio");
    EXPECT_EQ(CComboApt::TypeLabel(6), "Revisione");
    // One past the last label: an unknown type gives an empty string.
    EXPECT_EQ(CComboApt::TypeLabel(7), "");
    EXPECT_EQ(CComboApt::TypeColor(1, false), RGB(230, 200, 120));
    EXPECT_EQ(CComboApt::TypeColor(3, false), RGB(200, 210, 34));
    // The flag changes the colour of the same type: for type 3 the blue part goes from 34 to 190.
    EXPECT_EQ(CComboApt::TypeColor(3, true), RGB(200, 210, 190));
    EXPECT_EQ(CComboApt::TypeColor(5, true), RGB(200, 220, 240));
}

namespace {

// OnDrawItem is made public here so that a test can paint a single row into its own bitmap without
// opening the list.
class DrawnCombo : public CComboApt {
public:
    using CComboApt::CComboApt;
    using CComboApt::OnDrawItem;
};

// The point must lie inside the image. The colour is built opaque, so it compares equal to the
// opaque colours in the table.
wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(ComboApt, DrawsTheSwatchOfTheItemsType)
{
    wxFrame frame(nullptr, wxID_ANY, "combo");
    DrawnCombo combo(&frame, 9008);
    // Positions 0, 1 and 2 hold types 1, 4 and 7, so drawing by list position instead of by item
    // type would give the wrong swatch.
    combo.AddType("Pagamento", 1);
    combo.AddType("Bollo", 4);
    combo.AddType("oltre", 7);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    struct Case {
        int item;
        bool selected;
        wxColour swatch; // at the swatch's centre
        wxColour fill;   // between the swatch and the label
    };
    // The theme decides the highlight and window colours, so they are read from the system rather
    // than written as numbers. The selected row expects its swatch blended with the highlight, and
    // its fill to be the plain highlight.
    const Case cases[] = {
        {0, false, wxColour(230, 200, 120), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)},
        {1, false, wxColour(200, 190, 210), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)},
        {1, true, ToWxColour(BlendColor(ToColorRef(highlight), RGB(200, 190, 210), 30)), highlight},
        {2, false, *wxWHITE, *wxWHITE}, // an unknown type: only the outline
    };
    const wxRect item(0, 0, 160, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << (c.selected ? " selected" : ""));
        wxBitmap canvas(item.GetSize());
        {
            // The inner block ends the DC before the bitmap is converted, since a bitmap should
            // not be read while it is still selected into a wxMemoryDC.
            wxMemoryDC dc(canvas);
            // Cleared to white first, so that whatever the combo leaves unpainted reads as white;
            // the row with type 7 counts on this.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            combo.OnDrawItem(dc, item, c.item, c.selected ? wxODCB_PAINTING_SELECTED : 0);
        }
        const wxImage image = canvas.ConvertToImage();
        EXPECT_EQ(PixelAt(image, 10, 10), c.swatch);
        // Both samples are taken at half the row's height of 20: x 10 falls within the swatch, x
        // 24 just past it.
        EXPECT_EQ(PixelAt(image, 24, 10), c.fill);
    }
}

namespace {

class AptTest : public testing::Test {
protected:
    // An empty profile for each test, so that settings written by one cannot reach the next.
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }
    // The launcher may hold a lambda that refers to a test's local variables, so it must be
    // removed once the test body is over.
    void TearDown() override { SetAddressLauncher(nullptr); }

    // The id must belong to a text field; for anything else dynamic_cast gives null.
    static wxTextCtrl* Edit(CAptDlg& dlg, int id) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)); }

    static void SetWhen(CAptDlg& dlg, int dateId, int timeId, const COleDateTime& when)
    {
        // COleDateTime counts months from 1 and wxDateTime::Month from 0, hence the minus one:
        // March is 3 here and 2 there.
        dynamic_cast<wxDatePickerCtrlBase*>(dlg.FindWindow(dateId))
            ->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(when.GetDay()),
                                  static_cast<wxDateTime::Month>(when.GetMonth() - 1), when.GetYear()));
        // The seconds of the given time are dropped; the picker is set to the whole minute.
        dynamic_cast<wxTimePickerCtrl*>(dlg.FindWindow(timeId))->SetTime(when.GetHour(), when.GetMinute(), 0);
    }

    // Sends the notes field a made-up focus event instead of moving the real focus, which would
    // depend on the display and its window manager. The handlers have run by the time this
    // returns.
    static void Focus(CAptDlg& dlg, wxEventType type)
    {
        wxWindow* notes = dlg.FindWindow(CAptDlg::IDC_EDIT_NOTE);
        wxFocusEvent event(type, notes->GetId());
        event.SetEventObject(notes);
        notes->ProcessWindowEvent(event);
    }

    testenv::MessageBoxHook hook;
};

} // namespace

TEST_F(AptTest, TypesHintAndAShortAppointment)
{
    CAptDlg apt;
    apt.m_dtStart = At(1, 9, 0);
    apt.m_dtEnd = At(1, 9, 45);
    // Must come before DoModal, because no later line of the test runs while the dialog is open.
    testenv::DriveNextModal<CAptDlg>(hook, [&](CAptDlg& dlg) {
        // The types are told apart by their item data.
        ASSERT_EQ(dlg.m_cbType->GetCount(), 2u);
        EXPECT_EQ(dlg.m_cbType->GetString(0), "Appuntamento");
        EXPECT_EQ(dlg.m_cbType->GetItemType(0), 0);
        EXPECT_EQ(dlg.m_cbType->GetString(1), "Pagamento");
        EXPECT_EQ(dlg.m_cbType->GetItemType(1), 1);
        EXPECT_EQ(dlg.m_cbType->GetSelection(), 0);
        // No notes: the grey hint.
        wxTextCtrl* notes = Edit(dlg, CAptDlg::IDC_EDIT_NOTE);
        EXPECT_EQ(notes->GetValue(), CAptDlg::HintText());
        EXPECT_TRUE(dlg.m_bHint);
        EXPECT_EQ(notes->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));

        Edit(dlg, CAptDlg::IDC_EDIT_OGGETTO)->ChangeValue("Pagamento rata");
        Edit(dlg, CAptDlg::IDC_EDIT_DESCRIZIONE)->ChangeValue("Banca Rossi");
        dlg.m_cbType->SetSelection(1);
        SetWhen(dlg, CAptDlg::IDC_DATA_INIZIO, CAptDlg::IDC_ORA_INIZIO, At(4, 10, 0));
        // Ten minutes only, so OK brings up the notice and still closes the dialog, with the end
        // moved to 10:30.
        SetWhen(dlg, CAptDlg::IDC_DATA_FINE, CAptDlg::IDC_ORA_FINE, At(4, 10, 10));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(apt.DoModal(), IDOK);
    // The whole list is compared, so a second box would fail the test as much as a missing one.
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kTooShort});
    EXPECT_EQ(apt.m_strSubject, "Pagamento rata");
    EXPECT_EQ(apt.m_strDescription, "Banca Rossi");
    EXPECT_EQ(apt.m_nType, 1);
    EXPECT_EQ(apt.m_strNotes, ""); // never the hint
    EXPECT_EQ(apt.m_dtStart.Format("%d/%m/%Y %H:%M:%S"), "04/03/2027 10:00:00");
    EXPECT_EQ(apt.m_dtEnd.Format("%d/%m/%Y %H:%M:%S"), "04/03/2027 10:30:00");
}

// "Inizio:" and "Fine:" show their dates in the long form, whole; a date typed in the field and
// confirmed with OK at once is the one given back.
TEST_F(AptTest, TheDatesShowInTheLongFormAndATypedDateIsTaken)
{
    CAptDlg apt;
    apt.m_strSubject = "Rata";
    apt.m_strDescription = "Banca Rossi";
    apt.m_dtStart = At(1, 9, 0);
    apt.m_dtEnd = At(1, 10, 0);
    testenv::DriveNextModal<CAptDlg>(hook, [&](CAptDlg& dlg) {
        // Pending events are handled first, because the fields' sizes are measured below.
        testenv::PumpEvents();
        for (int id : {CAptDlg::IDC_DATA_INIZIO, CAptDlg::IDC_DATA_FINE}) {
            auto* picker = dynamic_cast<CLongDatePicker*>(dlg.FindWindow(id));
            ASSERT_NE(picker, nullptr) << id;
            wxTextCtrl* field = picker->GetField()->GetTextCtrl();
            // Start and end fall on the same day, so one text serves for both pickers.
            EXPECT_EQ(field->GetValue(), wxString::FromUTF8("lunedì 1 marzo 2027"));
            // GetSizeFromTextSize adds the control's own borders and margins to the width of the
            // text. A field narrower than that would cut the date off.
            EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(field->GetTextExtent(field->GetValue())).x);
        }
        // ChangeValue sends no text event, so the new date exists only as text in the field when
        // OK is clicked. It is read day first: 2 March.
        dynamic_cast<CLongDatePicker*>(dlg.FindWindow(CAptDlg::IDC_DATA_FINE))
            ->GetField()->GetTextCtrl()->ChangeValue("2/3/2027");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(apt.DoModal(), IDOK);
    EXPECT_EQ(apt.m_dtStart.Format("%d/%m/%Y %H:%M:%S"), "01/03/2027 09:00:00");
    // The day comes from the typed text, the hour from the time picker, which nobody touched.
    EXPECT_EQ(apt.m_dtEnd.Format("%d/%m/%Y %H:%M:%S"), "02/03/2027 10:00:00");
}

TEST_F(AptTest, RefusedValuesKeepTheDialogOpen)
{
    CAptDlg apt;
    apt.m_strSubject = "Revisione";
    apt.m_dtStart = At(5, 8, 0);
    // Equal times and a missing description are both wrong from the start, so the first OK shows
    // that the description is reported before the dates.
    apt.m_dtEnd = At(5, 8, 0);
    testenv::DriveNextModal<CAptDlg>(hook, [&](CAptDlg& dlg) {
        EXPECT_EQ(Edit(dlg, CAptDlg::IDC_EDIT_OGGETTO)->GetValue(), "Revisione");
        // ClickButton returning true does not mean that OK was accepted; IsModal below tells
        // whether the dialog stayed open.
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK)); // no description
        EXPECT_EQ(hook.last(), kRequired);
        EXPECT_TRUE(dlg.IsModal());

        Edit(dlg, CAptDlg::IDC_EDIT_DESCRIZIONE)->ChangeValue("Impianto Bianchi");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK)); // start equal to end
        EXPECT_EQ(hook.last(), kBadDates);
        EXPECT_TRUE(dlg.IsModal());

        SetWhen(dlg, CAptDlg::IDC_DATA_FINE, CAptDlg::IDC_ORA_FINE, At(5, 8, 15));
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(apt.DoModal(), IDOK);
    EXPECT_EQ(hook.messages().size(), 2u); // fifteen minutes need no adjustment
    EXPECT_EQ(apt.m_dtEnd.Format("%H:%M"), "08:15");
    EXPECT_EQ(apt.m_nType, 0);
}

TEST_F(AptTest, TheHintComesAndGoesWithTheFocus)
{
    struct Case {
        const char* given;
        const char* typed; // nullptr: the user only passes through the field
        const char* returned;
    };
    // Null and empty differ in the typed column: null leaves the text alone, while the empty
    // string in the last row deletes it, after which the hint must return.
    const Case cases[] = {
        {"", nullptr, ""},
        {"", "Portare il ricambio", "Portare il ricambio"},
        {"Chiamare prima", nullptr, "Chiamare prima"},
        {"Chiamare prima", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.given << "' " << (c.typed ? c.typed : "(passing)"));
        CAptDlg apt;
        apt.m_strSubject = "Oggetto";
        apt.m_strDescription = "Descrizione";
        // One hour after whatever start the constructor chose, so neither the refusal nor the
        // notice about short appointments gets in the way.
        apt.m_dtEnd = apt.m_dtStart + COleDateTimeSpan(0, 1, 0, 0);
        apt.m_strNotes = c.given;
        testenv::DriveNextModal<CAptDlg>(hook, [&](CAptDlg& dlg) {
            wxTextCtrl* notes = Edit(dlg, CAptDlg::IDC_EDIT_NOTE);
            const bool empty = *c.given == '\0';
            EXPECT_EQ(dlg.m_bHint, empty);
            EXPECT_EQ(notes->GetValue(), empty ? CAptDlg::HintText() : wxString(c.given));
            Focus(dlg, wxEVT_SET_FOCUS);
            // The hint must be gone as soon as the field has the focus, or the user would be
            // typing into it.
            EXPECT_FALSE(dlg.m_bHint);
            EXPECT_EQ(notes->GetValue(), c.given);
            EXPECT_EQ(notes->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
            if (c.typed)
                notes->ChangeValue(c.typed);
            Focus(dlg, wxEVT_KILL_FOCUS);
            const bool left = *c.returned == '\0';
            EXPECT_EQ(dlg.m_bHint, left);
            EXPECT_EQ(notes->GetValue(), left ? CAptDlg::HintText() : wxString(c.returned));
            // In the first and last rows OK is clicked while the hint is showing, so the empty
            // notes expected below prove that it is not taken for text.
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        });
        EXPECT_EQ(apt.DoModal(), IDOK);
        EXPECT_EQ(apt.m_strNotes, c.returned);
    }
}

TEST_F(AptTest, HelpOpensTheVideoOnTheMakersSiteOnlyOverTheWeb)
{
    std::vector<wxString> opened;
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    struct Case {
        const char* server; // nullptr: the maker's default
        const char* path;   // nullptr: the default
        const char* expected; // nullptr: nothing opened
    };
    // The second server ends in a slash, and the expected address has just one between server and
    // path. The file and javascript rows expect nothing to be opened.
    const Case cases[] = {
        {nullptr, nullptr, "https://aggiornamenti.velmora.it/video/appuntamenti.html"},
        {"http://127.0.0.1:8080/", "guida/apt.mp4", "http://127.0.0.1:8080/guida/apt.mp4"},
        {"file:///etc", nullptr, nullptr},
        {"javascript:alert(1)//", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server ? c.server : "(default)");
        // Renewed for each row as well: otherwise the server and path of the second row would
        // still be there for rows that leave them null.
        SetAppProfile(std::make_unique<CProfile>());
        if (c.server)
            GetAppProfile().WriteProfileString("Update", "Server", c.server);
        if (c.path)
            GetAppProfile().WriteProfileString("Help", "AptVideo", c.path);
        opened.clear();
        CAptDlg apt;
        testenv::DriveNextModal<CAptDlg>(hook, [&](CAptDlg& dlg) {
            EXPECT_TRUE(testenv::ClickButton(&dlg, CAptDlg::IDC_BUTTON_AIUTO));
            EXPECT_TRUE(dlg.IsModal());
        });
        // The lambda leaves the dialog open after Help, and the run is then expected to end as
        // cancelled.
        EXPECT_EQ(apt.DoModal(), IDCANCEL);
        if (c.expected)
            EXPECT_EQ(opened, std::vector<wxString>{c.expected});
        else
            EXPECT_TRUE(opened.empty());
    }
}
