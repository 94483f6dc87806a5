// A modem for the telephony tests, played on the far end of a pseudo-terminal.
#pragma once

#include "Pty.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A modem on the far end of a pseudo-terminal: echoes each command line, as modems do, and
// answers it with the reply the test chooses ("" for silence).
class FakeModem {
public:
    using Answer = std::function<std::string(const std::string& command)>;

    explicit FakeModem(Answer answer = [](const std::string&) { return std::string("OK"); })
        : m_answer(std::move(answer)), m_thread([this] { Run(); })
    {
    }
    ~FakeModem()
    {
        m_stop = true;
        m_thread.join();
    }

    std::string Port() const { return m_pty.Name(); }
    // Holds the reply to this command back until Release (or the end of the test), as a
    // modem that takes its time.
    void Hold(const std::string& command)
    {
        std::lock_guard lock(m_mutex);
        m_held = command;
    }
    void Release() { m_released = true; }
    std::vector<std::string> Commands()
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    void Run()
    {
        std::string line;
        while (!m_stop) {
            pollfd p{m_pty.Master(), POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char c;
            if (read(m_pty.Master(), &c, 1) != 1)
                continue;
            if (c != '\r') {
                line += c;
                continue;
            }
            bool held;
            {
                std::lock_guard lock(m_mutex);
                m_commands.push_back(line);
                held = line == m_held;
            }
            while (held && !m_released && !m_stop)
                poll(nullptr, 0, 5);
            const std::string reply = m_answer(line);
            std::string out = line + "\r";
            if (!reply.empty())
                out += "\r\n" + reply + "\r\n";
            [[maybe_unused]] ssize_t n = write(m_pty.Master(), out.data(), out.size());
            line.clear();
        }
    }

    Pty m_pty;
    Answer m_answer;
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::string m_held;
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
