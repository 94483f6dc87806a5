// The display a test process opens its windows on. The test command gives each test a display
// of its own for as long as it runs (CTest's "displays" resource, scripts/displays.sh), so that
// no window of another test takes its focus, its pointer or its selection. A suite that drives
// the keyboard or the pointer and is run without one (by hand, from ctest without the resource
// file) starts a display of its own instead; any other suite stays on $DISPLAY.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace testenv {

// The display CTest allocated to this test ("id:7,slots:1" names display :7), empty when none.
inline std::string AllocatedDisplay()
{
    const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    if (!count || std::atoi(count) < 1)
        return {};
    const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (!group)
        return {};
    const std::string text = group;
    const auto from = text.find("id:");
    if (from == std::string::npos)
        return {};
    const auto to = text.find(',', from);
    return ":" + text.substr(from + 3, to == std::string::npos ? std::string::npos : to - from - 3);
}

// An Xvfb server of this process, ended with it.
class OwnDisplay {
public:
    OwnDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        std::string program = "Xvfb", displayFd = "-displayfd", fd = std::to_string(fds[1]), screen = "-screen",
                    zero = "0", size = "1280x1024x24", nolisten = "-nolisten", tcp = "tcp";
        std::vector<char*> argv{program.data(), displayFd.data(), fd.data(),       screen.data(), zero.data(),
                                size.data(),    nolisten.data(),  tcp.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients; end of file when it failed.
        std::string number;
        char c = 0;
        while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (m_pid > 0 && !number.empty())
            m_name = ":" + number;
    }
    ~OwnDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

// Points $DISPLAY at the test's display: the allocated one, else (for a suite that drives the
// display, BRIVOLTA_TEST_OWN_DISPLAY set) one started for this process and kept in `own`.
inline void UseTestDisplay(std::unique_ptr<OwnDisplay>& own)
{
    std::string display = AllocatedDisplay();
    if (display.empty() && std::getenv("BRIVOLTA_TEST_OWN_DISPLAY")) {
        own = std::make_unique<OwnDisplay>();
        display = own->Name();
    }
    if (!display.empty())
        ::setenv("DISPLAY", display.c_str(), 1);
    // No window of ours draws with OpenGL, yet the toolkit opens the GL library when it opens the
    // display, to choose its visuals; the software renderer then moves the process onto every
    // CPU in turn to learn their layout, which costs each test process up to a second when the
    // run keeps every core busy (and steps outside the cores it was given).
    ::setenv("GDK_GL", "disable", 0);
    // Nor does a test read the screen through the accessibility bus: looking for it, the toolkit
    // has the message-bus library start a bus of its own for the display, which fails here after
    // half a second of every test process's start.
    ::setenv("NO_AT_BRIDGE", "1", 0);
    // The display is given to this process: a test program it starts again (on a screen of
    // another depth, say) takes the DISPLAY it is started with.
    ::unsetenv("CTEST_RESOURCE_GROUP_COUNT");
}

} // namespace testenv
