// The long-date picker in a real window: it shows the date with the day's and the month's
// Italian names whatever the machine's language, gives back the date it was set to, takes a
// date typed in the long or the short form (and puts the shown date back for anything else),
// and takes the day picked in its drop-down calendar.
#include "ui/LongDatePicker.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

wxDateTime Day(int day, wxDateTime::Month month, int year)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

class LongDatePickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Data");
        picker = new CLongDatePicker(frame, wxID_ANY, Day(14, wxDateTime::Dec, 2026));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(picker);
        frame->SetSizerAndFit(sizer);
        picker->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) { changes.push_back(event.GetDate()); });
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }

    wxTextCtrl* Text() { return picker->GetField()->GetTextCtrl(); }

    wxFrame* frame = nullptr;
    CLongDatePicker* picker = nullptr;
    std::vector<wxDateTime> changes;
};

} // namespace

TEST_F(LongDatePickerTest, ShowsTheLongItalianDateWholeAndGivesItBack)
{
    const struct {
        wxDateTime date;
        const char* shown;
    } cases[] = {
        {Day(14, wxDateTime::Dec, 2026), "lunedì 14 dicembre 2026"},
        {Day(1, wxDateTime::Jan, 2027), "venerdì 1 gennaio 2027"},
        {Day(29, wxDateTime::Feb, 2028), "martedì 29 febbraio 2028"},
        {Day(30, wxDateTime::Sep, 2026), "mercoledì 30 settembre 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        picker->SetValue(c.date);
        testenv::PumpEvents();
        EXPECT_EQ(Text()->GetValue(), wxString::FromUTF8(c.shown));
        EXPECT_TRUE(picker->GetValue().IsSameDate(c.date));
        // The whole text with the field's own margins fits the field, beside the button.
        EXPECT_GE(Text()->GetSize().x, Text()->GetSizeFromTextSize(Text()->GetTextExtent(Text()->GetValue())).x);
        EXPECT_GE(picker->GetSize().x, picker->GetField()->GetRect().GetRight());
    }
    EXPECT_TRUE(changes.empty()); // set by the program, not changed by the user
}

TEST_F(LongDatePickerTest, ATypedDateIsTakenInTheLongOrTheShortForm)
{
    const wxDateTime start = Day(14, wxDateTime::Dec, 2026);
    const struct {
        const char* typed;
        wxDateTime taken; // invalid: the date held stays
    } cases[] = {
        {"martedì 15 dicembre 2026", Day(15, wxDateTime::Dec, 2026)},
        {"  16 dicembre 2026 ", Day(16, wxDateTime::Dec, 2026)},
        {"17/12/2026", Day(17, wxDateTime::Dec, 2026)},
        {"31/02/2026", wxInvalidDateTime},
        {"domani", wxInvalidDateTime},
        {"", wxInvalidDateTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->SetValue(start);
        changes.clear();
        Text()->ChangeValue(wxString::FromUTF8(c.typed));
        const wxDateTime expected = c.taken.IsValid() ? c.taken : start;
        // Read before the field is left (Enter pressed the dialog's default button) ...
        EXPECT_TRUE(picker->GetValue().IsSameDate(expected));
        // ... and once it is left: the long form of the date held.
        picker->TakeTypedDate();
        EXPECT_TRUE(picker->GetValue().IsSameDate(expected));
        EXPECT_EQ(Text()->GetValue(), CLongDatePicker::LongText(expected));
        EXPECT_EQ(changes.size(), c.taken.IsValid() ? 1u : 0u);
    }
}

TEST_F(LongDatePickerTest, TheDropDownCalendarShowsTheDateAndADoubleClickPicksADay)
{
    picker->GetField()->Popup();
    testenv::PumpEvents();
    auto* calendar = dynamic_cast<wxCalendarCtrl*>(picker->GetField()->GetPopupControl()->GetControl());
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->GetDate().IsSameDate(Day(14, wxDateTime::Dec, 2026)));
    calendar->SetDate(Day(24, wxDateTime::Dec, 2026));
    wxCalendarEvent click(calendar, Day(24, wxDateTime::Dec, 2026), wxEVT_CALENDAR_DOUBLECLICKED);
    calendar->ProcessWindowEvent(click);
    testenv::PumpEvents();
    EXPECT_FALSE(picker->GetField()->IsPopupShown());
    EXPECT_TRUE(picker->GetValue().IsSameDate(Day(24, wxDateTime::Dec, 2026)));
    EXPECT_EQ(Text()->GetValue(), wxString::FromUTF8("giovedì 24 dicembre 2026"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].IsSameDate(Day(24, wxDateTime::Dec, 2026)));
}
