// A recording xdg-email placed first on PATH: each run appends its arguments, one a line,
// and a line "--" to a log, then exits with the status the test asks for.
#pragma once

#include "TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace exportdlgtest {

class MailStub {
public:
    explicit MailStub(int status = 0)
    {
        const auto script = m_dir.path() / "xdg-email";
        testenv::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + Log().string() +
                                       "'; done\necho -- >> '" + Log().string() + "'\nexit " +
                                       std::to_string(status) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (m_dir.path().string() + ":" + m_oldPath).c_str(), 1);
    }
    ~MailStub() { setenv("PATH", m_oldPath.c_str(), 1); }

    // The arguments of every run, each run ending with "--".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(Log()))
            return lines;
        const std::string text = testenv::ReadFile(Log());
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    std::filesystem::path Log() const { return m_dir.path() / "calls.log"; }

    testenv::TempDir m_dir{"mailstub"};
    std::string m_oldPath;
};

} // namespace exportdlgtest
