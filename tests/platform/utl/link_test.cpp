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
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeLinkUrl(c.address).utf8_string(), c.url) << c.address;
    EXPECT_FALSE(OpenLink("   ", 5));
}
