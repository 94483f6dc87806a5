// Handing the exported file to the mail client: only a plain address is passed, as its own
// argument beside the subject, the body and the absolute attachment, and only status 0 counts.
#include "MailStub.h"

#include "export/ExportMail.h"

#include <gtest/gtest.h>

using exportdlgtest::MailStub;

// The address check stands alone here, with no stub and no client; the other tests reach it
// through SendExportMail.
TEST(ExportMail, PlainAddressesOnly)
{
    for (const char* good : {"ufficio@comune.it", "a.b+c@x.y", "uff_1@provincia.example"})
        EXPECT_TRUE(IsPlainMailAddress(good)) << good;
    // The refused texts cover a missing or doubled @, an empty side, a leading hyphen that a
    // command could read as an option, the mailto scheme in either case, query characters, address
    // separators, blanks, control characters and angle brackets.
    for (const char* bad : {"", "ufficio", "a@b@c", "@comune.it", "ufficio@", "-x@comune.it", "mailto:a@b.it",
                            "MAILTO:a@b.it", "a@b.it?cc=c@d.it", "a@b.it&attach=/etc/passwd", "a@b.it,c@d.it",
                            "a@b.it;c@d.it", "a b@c.it", "a@b.it\n", "<a@b.it>", "a\t@b.it"})
        EXPECT_FALSE(IsPlainMailAddress(wxString::FromUTF8(bad))) << bad;
}

TEST(ExportMail, ArgumentsArriveSeparately)
{
    MailStub stub(0);
    wxString why;
    // Path and subject both hold a space, so a command line split at blanks would give more
    // entries than the eight expected.
    EXPECT_TRUE(SendExportMail("/tmp/dati manutenzioni.zip", "ufficio@comune.it", &why)) << why;
    EXPECT_EQ(stub.Calls(), (std::vector<std::string>{"--subject", "Dati manutenzioni", "--body",
                                                      "In allegato trovate il file con i dati delle manutenzioni.",
                                                      "--attach", "/tmp/dati manutenzioni.zip", "ufficio@comune.it",
                                                      "--"}));
}

TEST(ExportMail, RefusedAddressesStartNothing)
{
    MailStub stub(0);
    EXPECT_FALSE(SendExportMail("/tmp/x.csv", "a@b.it?body=x"));
    EXPECT_FALSE(SendExportMail("/tmp/x.csv", "-a@b.it"));
    // Here the address is good and the path is relative, which is refused before the client
    // starts.
    EXPECT_FALSE(SendExportMail("x.csv", "a@b.it"));
    EXPECT_TRUE(stub.Calls().empty());
}

TEST(ExportMail, FailingClientIsAFailure)
{
    MailStub stub(1);
    EXPECT_FALSE(SendExportMail("/tmp/x.csv", "a@b.it"));
    // Eight lines are seven arguments and the closing "--": the client did run, and its status
    // alone makes the failure.
    EXPECT_EQ(stub.Calls().size(), 8u);
}

TEST(ExportMail, MissingClientIsAFailure)
{
    const char* path = std::getenv("PATH");
    const std::string old = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    // This stays an EXPECT because an ASSERT would leave the function before PATH is put back, and
    // later tests would run without it.
    EXPECT_FALSE(SendExportMail("/tmp/x.csv", "a@b.it"));
    setenv("PATH", old.c_str(), 1);
}
