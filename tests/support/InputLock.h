// For tests that drive the mouse and keyboard of the shared (Xvfb) display: test cases run in
// parallel processes on one display, and two of them moving the one pointer at once would
// click into each other's windows. Holding this lock for the case serialises them.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testenv {

class DisplayInputLock {
public:
    DisplayInputLock()
    {
        const char* display = std::getenv("DISPLAY");
        std::string tag = display ? display : "none";
        for (char& c : tag)
            if (c == '/' || c == ':')
                c = '_';
        std::string path = "/tmp/brivolta-input-" + std::to_string(getuid()) + "-" + tag + ".lock";
        m_fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~DisplayInputLock()
    {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
            close(m_fd);
        }
    }
    DisplayInputLock(const DisplayInputLock&) = delete;
    DisplayInputLock& operator=(const DisplayInputLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace testenv
