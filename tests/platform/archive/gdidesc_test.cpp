// Pen, brush and font descriptions in the byte layout template files carry.
#include "win/gdidesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BYTE> Stored(const LOGPEN& pen, const LOGBRUSH& brush, const LOGFONTW& lf)
{
    std::vector<BYTE> out;
    CArchive ar(out, CArchive::store);
    ar << pen << brush << lf;
    ar.Close();
    return out;
}

TEST(GdiDescriptions, StoredFieldByFieldAndReadBackEqual)
{
    LOGPEN pen{PS_DASH, {3, 3}, RGB(1, 2, 3)};
    LOGBRUSH brush{BS_HATCHED, RGB(4, 5, 6), HS_CROSS};
    LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = 0xEE;
    SetFaceName(lf, "Arial");

    const std::vector<BYTE> bytes = Stored(pen, brush, lf);
    ASSERT_EQ(bytes.size(), 16u + 12u + LOGFONT_STORED_SIZE);
    EXPECT_EQ(bytes[0], PS_DASH);
    EXPECT_EQ(bytes[12], 1); // the pen colour's red byte
    EXPECT_EQ(bytes[16 + 8], HS_CROSS);
    const size_t font = 28;
    EXPECT_EQ(bytes[font], 0xF4);      // -12, little-endian
    EXPECT_EQ(bytes[font + 16], 0xBC); // 700
    EXPECT_EQ(bytes[font + 20], 1);    // italic
    EXPECT_EQ(bytes[font + 23], 0xEE); // character set
    EXPECT_EQ(bytes[font + 28], 'A');
    EXPECT_EQ(bytes[font + 29], 0);

    LOGPEN pen2;
    LOGBRUSH brush2;
    LOGFONTW lf2;
    CArchive in(bytes);
    in >> pen2 >> brush2 >> lf2;
    EXPECT_EQ(pen2, pen);
    EXPECT_EQ(brush2, brush);
    EXPECT_EQ(lf2, lf);
    EXPECT_EQ(GetFaceName(lf2), "Arial");
}

TEST(GdiDescriptions, FaceNameStaysTerminatedAndKeepsPairsWhole)
{
    LOGFONTW lf;
    SetFaceName(lf, wxString('x', 40));
    EXPECT_EQ(GetFaceName(lf), wxString('x', 31));
    EXPECT_EQ(lf.lfFaceName[31], u'\0');

    // 30 letters and a character outside the basic plane: the pair would need units 31 and
    // 32, so it is left out rather than cut in half.
    SetFaceName(lf, wxString('y', 30) + wxString::FromUTF8("\xF0\x9D\x84\x9E"));
    EXPECT_EQ(GetFaceName(lf), wxString('y', 30));
}

TEST(GdiDescriptions, CutRecordIsRefused)
{
    std::vector<BYTE> bytes(LOGFONT_STORED_SIZE - 1, 0);
    LOGFONTW lf;
    CArchive in(bytes);
    EXPECT_THROW(in >> lf, CArchiveException);
}

} // namespace
