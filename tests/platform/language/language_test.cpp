// The toolkit speaks Italian in the program's windows whatever the machine's language: the
// message box's buttons and caption, the print preview's bar, month and day names, the week's
// first day and the date pickers' day-first dates, read back from real windows.
#include "print/PrintJob.h"
#include "win/msgbox.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/print.h>

#include <clocale>
#include <cstdio>

namespace {

// Filled in by the timer callback while the test is blocked inside the message box. The flag ends
// the search through the windows, stops the timer and tells the test that a dialog was really
// found.
struct SeenBox {
    wxString title, yes, no;
    bool seen = false;
};

// Reads the message dialog the toolkit shows, then answers it with No.
gboolean ReadAndAnswerMessageBox(gpointer data)
{
    auto* seen = static_cast<SeenBox*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !seen->seen; w = w->next) {
        // Other top-level windows are in the list too, and a dialog not yet visible is left for
        // the next tick.
        if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data)))
            continue;
        GtkDialog* dialog = GTK_DIALOG(w->data);
        seen->seen = true;
        const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
        seen->title = wxString::FromUTF8(title ? title : "");
        // A button the dialog lacks leaves its text empty, which the caller's comparison then
        // reports.
        for (auto [response, text] : {std::pair{GTK_RESPONSE_YES, &seen->yes}, std::pair{GTK_RESPONSE_NO, &seen->no}})
            if (GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response))
                *text = wxString::FromUTF8(gtk_button_get_label(GTK_BUTTON(button)));
        // The response ends the dialog's own loop, which lets the blocked AfxMessageBox return
        // IDNO.
        gtk_dialog_response(dialog, GTK_RESPONSE_NO);
    }
    // The list belongs to the caller, the windows in it do not, so only the list is freed.
    g_list_free(windows);
    // Until a dialog turns up the timer keeps firing. Once answered it must stop, because the data
    // it points to is a local of the test's loop.
    return seen->seen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST(ToolkitLanguageTest, MessageBoxesAnswerSiAndNoUnderTheProgramsOrTheGivenCaption)
{
    struct Case {
        wxString caption, expected;
    };
    // An empty caption falls back to the program's name; a given one is shown as it is.
    const Case cases[] = {{"", "Brivolta"}, {"Elimina impianto", "Elimina impianto"}};
    for (const Case& c : cases) {
        SeenBox seen;
        // Set before the box opens, since the call below does not return until somebody answers.
        g_timeout_add(50, ReadAndAnswerMessageBox, &seen);
        EXPECT_EQ(AfxMessageBox("Eliminare l'impianto?", MB_YESNO | MB_ICONQUESTION, nullptr, c.caption), IDNO);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.title, c.expected);
        // The label is read raw, so the underscore that marks the keyboard shortcut is still in
        // it.
        EXPECT_EQ(seen.yes, wxString::FromUTF8("_Sì"));
        EXPECT_EQ(seen.no, "_No");
    }
}

TEST(ToolkitLanguageTest, DatesAreItalianAndDayFirstWithMonday)
{
    // Day 13 cannot be taken for a month, so the day-first order checked below is unambiguous.
    const wxDateTime day(13, wxDateTime::Dec, 2026);
    EXPECT_EQ(wxDateTime::GetMonthName(wxDateTime::Dec), "dicembre");
    EXPECT_EQ(wxDateTime::GetWeekDayName(wxDateTime::Sun), "domenica");
    // Starts as Sunday, so a call that left it untouched would fail the check for Monday.
    wxDateTime::WeekDay first = wxDateTime::Sun;
    ASSERT_TRUE(wxDateTime::GetFirstWeekDay(&first));
    EXPECT_EQ(first, wxDateTime::Mon);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Date");
    auto* picker = new wxDatePickerCtrl(frame, wxID_ANY, day, wxDefaultPosition, wxDefaultSize,
                                        wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    frame->Show();
    testenv::PumpEvents();
    wxString shown;
    // The picker's text sits in a child combo control; if there is none, the string stays empty
    // and the comparison fails.
    for (wxWindow* child : picker->GetChildren())
        if (auto* combo = wxDynamicCast(child, wxComboCtrl))
            shown = combo->GetValue();
    EXPECT_EQ(shown, "13/12/2026");
    frame->Destroy();
    testenv::PumpEvents();

    // Numbers stay the C library's: the database and the files read and write '.'.
    char number[16];
    // The C library formats with its own numeric locale; an Italian one would give "1,5" here.
    std::snprintf(number, sizeof number, "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
}

TEST(ToolkitLanguageTest, ThePrintPreviewsBarIsItalian)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    CPrintJob job("Anteprima");
    job.SetPageCount(2);
    job.SetPageDrawer([](const CPrintPageInfo&) { return true; });
    // Non-modal, so the call returns with the preview open and the test can inspect its bar.
    wxPreviewFrame* frame = job.Preview(owner, "Anteprima", {}, wxPreviewFrame_NonModal);
    ASSERT_NE(frame, nullptr);
    testenv::PumpEvents();
    auto* close = wxDynamicCast(frame->FindWindow(wxID_PREVIEW_CLOSE), wxButton);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabelText(), "Chiudi");
    EXPECT_EQ(wxGetTranslation("Page %d of %d"), "Pagina %d di %d");
    frame->Close(true);
    testenv::PumpEvents();
    owner->Destroy();
    testenv::PumpEvents();
}

} // namespace
