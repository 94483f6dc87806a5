// The news page, the safe link rule, and the values of the usage statistics request.
#include "plants/NewsPage.h"
#include "plants/UsageStatistics.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

// The title gets a blank on each side on purpose: the tests below expect it back without them,
// which shows that the reader trims it.
wxString Page(const wxString& body, const wxString& title = "Novità Brivolta")
{
    return "<html><head><title> " + title + " </title></head><body><p>" + body + "</p></body></html>";
}

TEST(NewsPage, ReadsANewerItem)
{
    // The last three fields count only when bItem is true. Rows that give no item just fill them
    // with zero and empty strings.
    struct Case {
        const char* what;
        wxString page;
        int lastFollowed;
        bool bItem;
        int number;
        const char* link;
        const char* text;
    };
    // A body reads number, link, text, parted by the first two colons. Later colons belong to the
    // text, so the first row yields 6, the address and "Nuovo modulo: le agende". The word nolink
    // stands for an empty link. The number must be greater than lastFollowed: 5 against 5 gives no
    // item.
    const std::vector<Case> cases = {
        {"an item with a link", Page("6:www.velmora.it/notizie/6:Nuovo modulo: le agende"), 4, true, 6,
         "www.velmora.it/notizie/6", "Nuovo modulo: le agende"},
        {"no link", Page("5:nolink:Solo testo"), 4, true, 5, "", "Solo testo"},
        {"the text is trimmed with the body", Page("  7:nolink:Testo  "), 0, true, 7, "", "Testo"},
        {"not newer than the last followed", Page("5:nolink:Testo"), 5, false, 0, "", ""},
        {"older", Page("3:nolink:Testo"), 5, false, 0, "", ""},
        {"the site has no news", Page("HTTP:2256"), 0, false, 0, "", ""},
        {"one colon only", Page("8:Testo"), 0, false, 0, "", ""},
        {"no number", Page("x:nolink:Testo"), 0, false, 0, "", ""},
        {"no body", "<html><title>t</title></html>", 0, false, 0, "", ""},
        {"an empty page", "", 0, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        NewsItem item;
        // A wrong return value ends the whole test here, so the rows after it are not run. The
        // field checks below let the loop go on.
        ASSERT_EQ(ReadNewsPage(c.page, c.lastFollowed, item), c.bItem) << c.what;
        if (!c.bItem)
            continue;
        EXPECT_EQ(item.nNumber, c.number) << c.what;
        EXPECT_EQ(item.strLink, c.link) << c.what;
        EXPECT_EQ(item.strText, c.text) << c.what;
        EXPECT_EQ(item.strTitle, wxString::FromUTF8("Novità Brivolta")) << c.what;
    }
}

TEST(NewsPage, OnlyPlainAddressesAreOpened)
{
    // The accepted address has no scheme, and its query characters are no obstacle. The refused
    // ones are empty or hold a blank, a tab, a line feed or the delete character 0x7F.
    EXPECT_TRUE(IsSafeNewsLink("www.velmora.it/notizie?id=6"));
    EXPECT_FALSE(IsSafeNewsLink(""));
    EXPECT_FALSE(IsSafeNewsLink("www.velmora.it/a b"));
    EXPECT_FALSE(IsSafeNewsLink("www.velmora.it/\tb"));
    EXPECT_FALSE(IsSafeNewsLink("www.velmora.it/\nb"));
    EXPECT_FALSE(IsSafeNewsLink(wxString("www.velmora.it/") + wxUniChar(0x7F)));
}

TEST(UsageStatistics, ValuesOfTheRequest)
{
    EXPECT_EQ(usage::VolumeText(""), "100-");
    testenv::TempDir folder("stat");
    struct statvfs info {};
    ASSERT_EQ(statvfs(folder.path().c_str(), &info), 0);
    // The id is the file system's number in unsigned decimal after the prefix. A file system that
    // reports 0 leaves the bare prefix, the same result as an empty path.
    const wxString expected = info.f_fsid ? wxString::Format("100-%lu", static_cast<unsigned long>(info.f_fsid))
                                          : wxString("100-");
    EXPECT_EQ(usage::VolumeText(folder.path().string()), expected);
    // A folder that is not there gives no id.
    EXPECT_EQ(usage::VolumeText((folder.path() / "nessuna").string()), "100-");

    // The first "model name" line wins, so the second processor's "Altro" is ignored. The blanks
    // around the value go, those inside it stay.
    EXPECT_EQ(usage::ProcessorName("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t:  Intel(R) Core(TM) "
                                   "i5-8250U CPU @ 1.60GHz \nflags\t: fpu\n\nprocessor\t: 1\nmodel name\t: Altro\n"),
              "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    EXPECT_EQ(usage::ProcessorName("processor\t: 0\nHardware\t: BCM2835\n"), "");
    EXPECT_EQ(usage::ProcessorName(""), "");

    // The host ends in a slash here and has none in the next call, yet both addresses have a
    // single slash before "develop". The two counts, 25 and 3, go to n1 and n2 in that order.
    EXPECT_EQ(usage::RequestAddress("https://stat.example.test/", "100-1234", 25, 3, "Debian GNU/Linux 12 (bookworm)",
                                    "Intel(R) Core(TM) i5 @ 1.60GHz"),
              "https://stat.example.test/develop/users.php?hd=100-1234&id=2&lang=1&n1=25&n2=3"
              "&so=Debian%20GNU%2FLinux%2012%20%28bookworm%29&prox=Intel%28R%29%20Core%28TM%29%20i5%20%40%201.60GHz");
    // Nothing of a value can add a key of its own to the query.
    EXPECT_EQ(usage::RequestAddress("https://s", "100-", 0, 0, "a&n1=9", "x=y#z"),
              "https://s/develop/users.php?hd=100-&id=2&lang=1&n1=0&n2=0&so=a%26n1%3D9&prox=x%3Dy%23z");
}

} // namespace
