// The companies dialog by name: it runs on the host's session with the host's company active
// and hands it back after OK; a new database's first company comes seeded.
#include <gtest/gtest.h>
#include "BuildPaths.h"

#include <cstdio>
#include <string>

namespace {

std::string RunHostCommand(const std::string& arguments, int& code)
{
    std::string command(buildpaths::HostProgram());
    command.append(" ").append(arguments).append(" 2>&1");
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return std::string();
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    code = ::pclose(out);
    return text;
}

TEST(HostDitte, OkHandsBackTheActiveCompany)
{
    int code = -1;
    const std::string out = RunHostCommand("ditte --engine sqlite --new --set ok=1", code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("ditta 1 Ditta di Prova\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result OK\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ditta attiva 1\n"), std::string::npos) << out;
}

} // namespace
