// The size test every picture passes before it enters a photo box.
#include "FotoWnd.h"
#include "PhotoTestDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(FotoSize, LimitHoldsToTheByte)
{
    EXPECT_TRUE(FotoFitsColumn(0));
    EXPECT_TRUE(FotoFitsColumn(149999));
    EXPECT_TRUE(FotoFitsColumn(150000));
    EXPECT_FALSE(FotoFitsColumn(150001));
}

// Pictures whose JPEG form lies just under and just over the limit: the test takes the first,
// refuses the second, and keeps the JPEG it measured.
TEST(FotoSize, PicturesJustUnderAndOverTheLimit)
{
    const int width = 400;
    int low = 1, high = 1000; // noise of 400 x 1000 makes far more than 150,000 bytes
    ASSERT_GT(EncodeFotoJpeg(phototest::Noise(width, high)).size(), kMaxFotoBytes);
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (EncodeFotoJpeg(phototest::Noise(width, mid)).size() <= kMaxFotoBytes ? low : high) = mid;
    }
    const FotoJpeg under = TestFotoSize(phototest::Noise(width, low));
    const FotoJpeg over = TestFotoSize(phototest::Noise(width, high));
    EXPECT_TRUE(under.fits);
    EXPECT_LE(under.bytes.size(), kMaxFotoBytes);
    EXPECT_GT(under.bytes.size(), kMaxFotoBytes - 2000);
    EXPECT_FALSE(over.fits);
    EXPECT_GT(over.bytes.size(), kMaxFotoBytes);
    EXPECT_EQ(under.bytes, EncodeFotoJpeg(phototest::Noise(width, low)));
    EXPECT_TRUE(DecodeFoto(under.bytes.data(), under.bytes.size()).IsOk());
}

TEST(FotoSize, MessageGivesTheSizeInKilobytes)
{
    EXPECT_EQ(FotoSizeMessage(153600),
              wxString::FromUTF8("La dimensione dell'immagine è 150 KB e non è indicata per essere gestita in un "
                                 "database in quanto l'archivio aumenterebbe a dismisura. Utilizzare un'immagine "
                                 "minore di 150 KB."));
    EXPECT_TRUE(FotoSizeMessage(150001).StartsWith(wxString::FromUTF8("La dimensione dell'immagine è 146,4854 KB")));
}

TEST(FotoSize, BytesThatAreNoPictureDecodeToNothing)
{
    const char junk[] = "not a picture at all";
    EXPECT_FALSE(DecodeFoto(junk, sizeof junk).IsOk());
    EXPECT_FALSE(DecodeFoto(nullptr, 0).IsOk());
}

} // namespace
