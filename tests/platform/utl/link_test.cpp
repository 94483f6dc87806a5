#include "utl/Link.h"

#include <gtest/gtest.h>

TEST(OpenLink, AddressesBecomeUrlsTheDesktopOpens)
{
    struct Case {
        const char* address;
        const char* url;
    } cases[] = {
        {"  mario.rossi@example.it ", "mailto:mario.rossi@example.it"},
        {"mailto://mario@example.it", "mailto:mario@example.it"}, // slashes some callers add
        {"MAILTO:mario@example.it", "mailto:mario@example.it"},
        {"www.example.it", "http://www.example.it"},
        {"http://www.example.it/a?b=1", "http://www.example.it/a?b=1"},
        {"https://example.it", "https://example.it"},
        {"", ""},
        {"   ", ""},
        {"www.example.it/?u=http://x", "http://www.example.it/?u=http://x"}, // "://" past the host
        // Addresses that are no e-mail or web address are never handed to the desktop.
        {"file:///home/mario/avvia.desktop", ""},
        {"FILE:///etc/passwd#http://", ""},
        {"smb://server/share", ""},
        {"ftp://ftp.example.it", ""},
        {"mailto://mario@example.it?attach=/home/mario/.ssh/id_rsa", "mailto:mario@example.it"},
        {"mario@example.it?attach=~/.ssh/id_rsa", "mailto:mario@example.it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeLinkUrl(c.address).utf8_string(), c.url) << c.address;
    EXPECT_FALSE(OpenLink("   ", 5));
    EXPECT_FALSE(OpenLink("file:///home/mario/avvia.desktop", 5));
}
