// What a sheet typed, carried onto its record as another workstation stored it meanwhile (the
// sheet opened again at "No"): a column is taken from the sheet only where the sheet changed it.
#include "core/SavedRows.h"
#include "core/records/InterventiLombSet.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

namespace {

using Record = _CInterventiLombSetAccessor;

// The CO column: a text, or null.
void SetCO(Record& r, const wchar_t* value)
{
    if (!value) {
        r.m_COSeccoStatus = DBSTATUS_S_ISNULL;
        r.m_COSecco[0] = L'\0';
        r.m_COSeccoLength = 0;
        return;
    }
    std::wcsncpy(r.m_COSecco, value, 20);
    r.m_COSeccoLength = std::wcslen(value) * sizeof(wchar_t);
    r.m_COSeccoStatus = DBSTATUS_S_OK;
}

std::optional<std::wstring> CO(const Record& r)
{
    if (r.m_COSeccoStatus == DBSTATUS_S_ISNULL)
        return std::nullopt;
    return std::wstring(r.m_COSecco);
}

// A yes/no column: a value, or null (below 0).
void SetYesNo(Record& r, int value)
{
    r.m_RispettaBach = static_cast<short>(value < 0 ? 0 : value);
    r.m_RispettaBachStatus = value < 0 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
}

int YesNo(const Record& r)
{
    return r.m_RispettaBachStatus == DBSTATUS_S_ISNULL ? -1 : r.m_RispettaBach;
}

TEST(KeepTyped, ATextIsTakenFromTheSheetOnlyWhereItsTypingChangedIt)
{
    struct Case {
        const char* name;
        const wchar_t* read;   // when the sheet opened (null: SQL null)
        const wchar_t* typed;  // in the sheet at "No"
        const wchar_t* stored; // by the other workstation
        const wchar_t* kept;   // in the sheet opened again
    };
    const Case cases[] = {
        {"typed, not changed elsewhere", L"12", L"15", L"12", L"15"},
        {"typed and changed elsewhere", L"12", L"15", L"40", L"15"},
        {"not typed, changed elsewhere", L"12", L"12", L"40", L"40"},
        {"an empty field given back for null", nullptr, L"", L"40", L"40"},
        {"emptied here", L"12", nullptr, L"12", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record read, typed, stored;
        SetCO(read, c.read);
        SetCO(typed, c.typed);
        SetCO(stored, c.stored);
        savedrows::KeepTyped(read, typed, stored);
        EXPECT_EQ(CO(stored), c.kept ? std::optional<std::wstring>(c.kept) : std::nullopt);
    }
}

TEST(KeepTyped, ABoxGivenBackUntickedForNullIsNotTyped)
{
    struct Case {
        const char* name;
        int read, typed, stored, kept; // -1 null
    };
    const Case cases[] = {
        {"unticked for null, ticked elsewhere", -1, 0, 1, 1},
        {"ticked here", 0, 1, 0, 1},
        {"unticked here, left elsewhere", 1, 0, 1, 0},
        {"left here, unticked elsewhere", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record read, typed, stored;
        SetYesNo(read, c.read);
        SetYesNo(typed, c.typed);
        SetYesNo(stored, c.stored);
        savedrows::KeepTyped(read, typed, stored);
        EXPECT_EQ(YesNo(stored), c.kept);
    }
}

} // namespace
