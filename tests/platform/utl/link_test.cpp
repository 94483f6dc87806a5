/*
 * Checks how an address becomes a mailto, http or https URL and how that URL reaches the desktop.
 * MakeLinkUrl gives an empty text for what it refuses, and OpenLink then returns false. The
 * launcher is shared state, so the test that replaces it must put it back.
 */
#include "utl/Link.h"

#include <vector>

#include <gtest/gtest.h>

TEST(OpenLink, AddressesBecomeUrlsTheDesktopOpens)
{
    // An e-mail address loses everything from "?" on, while a web address keeps its query.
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

TEST(OpenLink, HandsTheCheckedUrlToTheLauncherAsOneArgument)
{
    std::vector<wxString> opened;
    // The lambda holds a reference to opened, so it must be removed before that vector goes out of
    // scope.
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    EXPECT_TRUE(OpenLink("www.esempio.it/a b; rm -rf ~"));
    EXPECT_TRUE(OpenLink("mario@esempio.it?attach=/etc/passwd"));
    EXPECT_FALSE(OpenLink("file:///etc/passwd"));
    SetAddressLauncher(nullptr);
    // Two entries for three calls: the refused address never reached the launcher.
    EXPECT_EQ(opened, (std::vector<wxString>{"http://www.esempio.it/a b; rm -rf ~", "mailto:mario@esempio.it"}));
}
