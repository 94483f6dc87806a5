/*
 * Writes a file of encoded items and looks them up by key, then tries files that are missing, lack
 * the header line or hold damaged lines. A key that is found fills the item's value; one that is
 * not returns false and empties it.
 */
#include "utl/CertValue.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

TEST(CertValue, ReadsEachItemOfTheEncodedFile)
{
    testenv::TempDir dir;
    const wxString file = (dir / "server.cert").string();
    const wxString password = wxString::FromUTF8("s3gr€to pw");
    ASSERT_TRUE(WriteCertFile(file, {{"host", "ftp.example.org"}, {"user", "aggiorna"}, {"pass", password}}));

    const std::string content = testenv::ReadFile(dir / "server.cert");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // file's first line.
    EXPECT_EQ(content.rfind("VMRCERT 1\n", 0), 0u);
    for (const char* clear : {"ftp.example.org", "aggiorna", "s3gr", "host", "pass"})
        EXPECT_EQ(content.find(clear), std::string::npos) << clear;

    CERTITEM item{"pass", "old"};
    EXPECT_TRUE(GetCertValue(&item, file));
    EXPECT_EQ(item.strValue, password);
    item.strKey = "host";
    EXPECT_TRUE(GetCertValue(&item, file));
    EXPECT_EQ(item.strValue, "ftp.example.org");

    item.strKey = "HOST"; // keys are exact
    EXPECT_FALSE(GetCertValue(&item, file));
    EXPECT_EQ(item.strValue, "");
    EXPECT_FALSE(GetCertValue(nullptr, file));
}

TEST(CertValue, BadFilesReadNothing)
{
    testenv::TempDir dir;
    // The item starts with a value, so a failed lookup that left it alone would show.
    CERTITEM item{"host", "x"};
    EXPECT_FALSE(GetCertValue(&item, (dir / "missing.cert").string()));
    EXPECT_EQ(item.strValue, "");

    // "aG9zdA==" is "host".
    testenv::WriteFile(dir / "nomagic.cert", "aG9zdA== ZnRw\n");
    EXPECT_FALSE(GetCertValue(&item, (dir / "nomagic.cert").string()));

    // Lines that cannot be read are passed over, not taken as the end, so host is still found
    // after two of them. The last line has a usable key but a bad value, so user counts as absent.
    testenv::WriteFile(dir / "damaged.cert", "VMRCERT 1\r\nnot an item\r\n!!! ???\r\naG9zdA== ZnRw\r\ndXNlcg== ***\r\n");
    EXPECT_TRUE(GetCertValue(&item, (dir / "damaged.cert").string()));
    EXPECT_EQ(item.strValue, "ftp");
    item.strKey = "user";
    EXPECT_FALSE(GetCertValue(&item, (dir / "damaged.cert").string()));
    EXPECT_EQ(item.strValue, "");
}
