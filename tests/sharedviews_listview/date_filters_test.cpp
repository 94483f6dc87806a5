// Date filters of a register list on both engines, applied from the filter bar: a day that the
// calendar does not have is told and leaves the list, and the filters it had, as they were;
// real days filter as before.
#include "RegisterListTest.h"

#include "MessageBoxHook.h"

#include "registers/DipendentiView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DateFiltersTest : public shvwtest::RegisterListTest<CDipendentiView> {
protected:
    void SetUp() override
    {
        RegisterListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Hiring dates: at midnight, at 15:00, and none.
        Employee(L"'D01', '2020-03-05 00:00:00'");
        Employee(L"'D02', '2024-03-05 15:00:00'");
        Employee(L"'D03', '2024-03-06 00:00:00'");
        Employee(L"'X04', NULL");
        SetUpList({L"Codice", L"Cognome", L"Nome", L"Indirizzo", L"Comune", L"Qualifica", L"Codice fiscale", L"Telefono",
                   L"Cellulare", L"Tipo", L"Licenziamento", L"Assunzione"});
    }
    void Employee(const std::wstring& values)
    {
        Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Codice, DataAss", L"1, " + values);
    }

    static constexpr int kAssunzione = 11;
    testenv::MessageBoxHook hook;
};

TEST_P(DateFiltersTest, AnImpossibleDayIsToldAndTheListStaysAsItWas)
{
    Show();
    struct Case {
        const char* text;
        std::vector<wxString> codes; // the list afterwards
        const char* told;            // the date told; nullptr: the filter applies
    };
    const std::vector<wxString> all = {"D01", "D02", "D03", "X04"};
    const std::vector<wxString> after2021 = {"D02", "D03"};
    const Case cases[] = {
        {"MAGGIORE di #01/01/21#", after2021, nullptr},
        {"UGUALE a #31/02/2026#", after2021, "31/02/2026"},
        {"UGUALE a #30/02/2026#", after2021, "30/02/2026"},
        {"MAGGIORE di #29/02/2025#", after2021, "29/02/2025"},       // not a leap year
        {">31/02/2026", after2021, "31/02/2026"},                    // typed, not one of the forms
        {"COMPRESO tra #01/01/2020# e #31/02/2026#", after2021, "31/02/2026"}, // one end impossible
        {"COMPRESO tra #31/02/2020# e #01/01/2026#", after2021, "31/02/2020"},
        {"UGUALE a #05/03/2020#", {"D01"}, nullptr},
        {"MINORE di #29/02/2024#", {"D01"}, nullptr},                // a leap year's day
        {"COMPRESO tra #05/03/2020# e #06/03/2024#", {"D01", "D02", "D03"}, nullptr},
        {"UGUALE a #31/02/24#", {"D01", "D02", "D03"}, "31/02/24"},
    };
    wxString kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t messages = hook.messages().size();
        ApplyFilter(kAssunzione, c.text);
        EXPECT_EQ(Codes(), c.codes);
        if (c.told) {
            ASSERT_EQ(hook.messages().size(), messages + 1);
            EXPECT_EQ(hook.last(), wxString::Format("La data %s del filtro non è valida: i filtri non sono stati "
                                                    "applicati.",
                                                    c.told));
            // The column keeps the filter it had; the bar keeps what was written.
            EXPECT_EQ(Column(kAssunzione).m_strFilterText, kept);
            EXPECT_EQ(List().GetHeaderCtrl()->GetFilterText(kAssunzione), c.text);
        } else {
            EXPECT_EQ(hook.messages().size(), messages);
            EXPECT_EQ(Column(kAssunzione).m_strFilterText, c.text);
            kept = c.text;
        }
        EXPECT_TRUE(Column(kAssunzione).m_bFilterActive);
    }
    // An impossible day in one column keeps a good filter of another from applying.
    ApplyFilter(0, "D0");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"D01", "D02", "D03"}));
    EXPECT_EQ(Column(0).m_strFilterText, "");
    List().GetHeaderCtrl()->SetFilterText(kAssunzione, "");
    ApplyFilter(0, "D0");
    EXPECT_EQ(Codes(), (std::vector<wxString>{"D01", "D02", "D03"}));
    EXPECT_EQ(Column(0).m_strFilterText, "D0");
    EXPECT_FALSE(Column(kAssunzione).m_bFilterActive);
    List().GetHeaderCtrl()->ClearAllFilters();
    testenv::HeaderEvent(List(), wxEVT_HDN_FILTERBTNCLICK, 0);
    EXPECT_EQ(Codes(), all);
}

SHVW_ENGINES(DateFiltersTest);

} // namespace
