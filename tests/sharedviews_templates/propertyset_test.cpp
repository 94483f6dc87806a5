// The summary information and its property-set stream.
#include "SummInfo.h"
#include "framework/PropertySet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks CSummInfo and the property-set classes that hold its values, first through the getters,
// then field by field in the written stream. DWordAt copies four bytes out of the vector, so the
// offset needs no alignment, but at + 4 must not pass the end. The tests replace the clock, so
// edit times and dates depend on the test alone. The stream test follows the offsets from header
// to section to property table, then reads the bytes into a second CSummInfo, which must write the
// same bytes again.
DWORD DWordAt(const std::vector<BYTE>& b, std::size_t at)
{
    DWORD d = 0;
    std::memcpy(&d, b.data() + at, 4);
    return d;
}

// File times count steps of 100 nanoseconds: 60 * 10,000,000 = 600,000,000 to a minute.
constexpr std::uint64_t kMinute = 600000000ULL;
constexpr std::uint64_t kSomeDay = 133000000000000000ULL; // a file time in 2022

TEST(SummInfo, RevisionEditTimeAndDates)
{
    CSummInfo info;
    std::uint64_t now = kSomeDay;
    // The clock holds now by reference, so adding to now below moves the time that info sees.
    info.SetClock([&now] { return now; });
    EXPECT_EQ(info.GetRevNum(), "0");
    info.IncrRevNum();
    EXPECT_EQ(info.GetRevNum(), "1");
    info.IncrRevNum();
    EXPECT_EQ(info.GetRevNum(), "2");

    info.StartEditTimeCount();
    // 12 min 59 s reads as 12: minutes are cut, not rounded. The count still running is already
    // included.
    now += 12 * kMinute + 59 * 10000000ULL;
    EXPECT_EQ(info.GetEditTime(), "12 min");
    info.AddCountToEditTime();
    info.StartEditTimeCount();
    now += kMinute;
    // 13 is right whether the 59 seconds are carried over (13 min 59 s) or dropped (12 + 1).
    EXPECT_EQ(info.GetEditTime(), "13 min");

    // Empty dates read as empty texts; a recorded one as a date and time.
    EXPECT_EQ(info.GetCreateDate(), "");
    EXPECT_EQ(info.GetLastPrintDate(), "");
    EXPECT_EQ(info.GetLastSaveDate(), "");
    info.RecordSaveDate();
    EXPECT_NE(info.GetLastSaveDate(), "");
    EXPECT_EQ(info.GetLastSaveDate(), CSummInfo::FormatFileTime(now));
    EXPECT_EQ(info.GetCreateDate(), "");

    EXPECT_EQ(info.GetNumPages(), "0");
    info.SetNumPages(1);
    // The largest 32-bit value; formatted as a signed number it would read -1.
    info.SetSecurity(4294967295u);
    EXPECT_EQ(info.GetNumPages(), "1");
    EXPECT_EQ(info.GetSecurity(), "4294967295");
}

TEST(SummInfo, TextsAreNarrowWindows1252CutAt1023Bytes)
{
    CSummInfo info;
    info.SetTitle(wxString::FromUTF8("Caldaia n°3 — Però €"));
    EXPECT_EQ(info.GetTitle(), wxString::FromUTF8("Caldaia n°3 — Però €"));
    // Neither ā nor 張 exists in Windows-1252; each character becomes one question mark, however
    // many UTF-8 bytes it has.
    info.SetAuthor(wxString::FromUTF8("Zhāng 張"));
    EXPECT_EQ(info.GetAuthor(), wxString::FromUTF8("Zh?ng ?"));
    info.SetComments(wxString(2000, 'x'));
    EXPECT_EQ(info.GetComments(), wxString(1023, 'x'));
    // 1022 + 2 = 1024 bytes in Windows-1252, so just the last è is cut. Counted in UTF-8, where è
    // takes two bytes, not even the first would fit.
    info.SetKeywords(wxString(1022, 'y') + wxString::FromUTF8("èè"));
    EXPECT_EQ(info.GetKeywords(), wxString(1022, 'y') + wxString::FromUTF8("è"));
}

TEST(SummInfo, StreamLayoutAndRoundTrip)
{
    CSummInfo info;
    info.SetClock([] { return kSomeDay; });
    info.SetTitle("Lista Clienti");
    info.SetAuthor(wxString::FromUTF8("Università"));
    info.SetAppname("Brivolta");
    info.RecordCreateDate();
    info.SetNumPages(1);
    info.IncrRevNum();
    info.GetSection()->SetName("Nome Proprio", 0x1000);
    info.GetSection()->SetSectionName("Sommario");

    std::vector<BYTE> bytes;
    ASSERT_TRUE(info.WriteToStream(bytes));
    // The header: byte order, format 0, platform 2, the class, one section.
    ASSERT_GT(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0);
    EXPECT_EQ(DWordAt(bytes, 4) >> 16, 2u);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, FMTID_SummaryInformation.data(), 16), 0);
    EXPECT_EQ(DWordAt(bytes, 24), 1u);
    // The section table: the format and the section's offset, right after the table.
    EXPECT_EQ(std::memcmp(bytes.data() + 28, FMTID_SummaryInformation.data(), 16), 0);
    // The offset follows the 16-byte class at 28, so it sits at 44 and the table ends at 48.
    const DWORD section = DWordAt(bytes, 44);
    EXPECT_EQ(section, 48u);
    EXPECT_EQ(DWordAt(bytes, section), bytes.size() - section); // its size
    const DWORD count = DWordAt(bytes, section + 4);
    EXPECT_EQ(count, 19u); // eighteen properties and the dictionary
    bool dictionary = false;
    // Entries are pairs of id and offset, eight bytes each, starting eight bytes into the section;
    // the offsets count from the section's start.
    for (DWORD i = 0; i < count; ++i) {
        const DWORD id = DWordAt(bytes, section + 8 + 8 * i);
        const DWORD offset = DWordAt(bytes, section + 12 + 8 * i);
        if (id == 0) {
            dictionary = true;
            EXPECT_EQ(DWordAt(bytes, section + offset), 2u); // its own name and one more
        } else {
            EXPECT_EQ(offset % 4, 0u) << id; // every value padded to four bytes
        }
    }
    EXPECT_TRUE(dictionary);
    // The second property is the title.
    EXPECT_EQ(DWordAt(bytes, section + 16), 2u);

    CSummInfo copy;
    copy.SetClock([] { return kSomeDay; });
    ASSERT_TRUE(copy.ReadFromStream(bytes));
    EXPECT_EQ(copy.GetTitle(), "Lista Clienti");
    EXPECT_EQ(copy.GetAuthor(), wxString::FromUTF8("Università"));
    EXPECT_EQ(copy.GetAppname(), "Brivolta");
    EXPECT_EQ(copy.GetRevNum(), "1");
    EXPECT_EQ(copy.GetNumPages(), "1");
    EXPECT_EQ(copy.GetCreateDate(), info.GetCreateDate());
    EXPECT_EQ(copy.GetLastPrintDate(), "");
    EXPECT_EQ(copy.GetSection()->GetSectionName(), "Sommario");
    // Names are keyed in lower case, though "Nome Proprio" was set.
    ASSERT_EQ(copy.GetSection()->GetNames().count("nome proprio"), 1u);
    EXPECT_EQ(copy.GetSection()->GetNames().at("nome proprio"), 0x1000u);
    std::vector<BYTE> again;
    ASSERT_TRUE(copy.WriteToStream(again));
    EXPECT_EQ(again, bytes);

    // Cut anywhere, the stream is refused.
    for (std::size_t cut : {std::size_t(0), std::size_t(20), std::size_t(47), std::size_t(60), bytes.size() - 1}) {
        // The table ends at byte 48 and the first property entry spans 56 to 64, so 0, 20 and 47
        // stop before the section, 60 inside that entry, and the last cut lacks a single byte.
        CSummInfo damaged;
        EXPECT_FALSE(damaged.ReadFromStream(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut))))
            << cut;
    }
}

TEST(PropertySection, SettingAnExistingIdKeepsItsPlaceAndUnknownTypesFail)
{
    CPropertySection section(FMTID_SummaryInformation);
    section.SetString(2, "a");
    section.SetString(3, "b");
    section.SetString(2, "c");
    ASSERT_EQ(section.GetProperties().size(), 2u);
    EXPECT_EQ(section.GetProperties()[0]->GetID(), 2u);
    EXPECT_EQ(*section.GetString(2), "c");
    const DWORD v = 1;
    // 99 is no known type: Set reports failure and must leave no half-made property under id 9.
    EXPECT_FALSE(section.Set(9, 99, &v, 4));
    EXPECT_EQ(section.Get(9), nullptr);
    EXPECT_FALSE(section.GetString(77).has_value());
    // A written section always holds the dictionary.
    CPropertySet set;
    set.AddSection(FMTID_SummaryInformation)->SetString(2, "x");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(set.WriteTo(bytes));
    CPropertySet read;
    ASSERT_TRUE(read.ReadFrom(bytes));
    ASSERT_NE(read.GetSection(FMTID_SummaryInformation), nullptr);
    // Id 0 is the dictionary; it was not set here, so writing must have added it.
    EXPECT_NE(read.GetSection(FMTID_SummaryInformation)->Get(0), nullptr);
}

} // namespace
