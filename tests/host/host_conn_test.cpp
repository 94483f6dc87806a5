// The host offers the connection dialog by name.
#include <gtest/gtest.h>
#include "BuildPaths.h"

#include <cstdio>
#include <string>

TEST(HostConnessione, TheDialogIsOfferedByName)
{
    std::FILE* list = ::popen((std::string(buildpaths::HostProgram()) + " --list").c_str(), "r");
    ASSERT_TRUE(list);
    std::string names;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, list))
        names += buffer;
    // A missing host program still gives a valid pipe, so it shows only here, as a non-zero
    // status.
    EXPECT_EQ(::pclose(list), 0);
    // The newline keeps a longer name that merely starts this way from matching.
    EXPECT_NE(names.find("connessione\n"), std::string::npos) << names;
}
