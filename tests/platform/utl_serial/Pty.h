// A pseudo-terminal pair: the program under test opens the device end (its name) as a serial
// port, the test plays the device on the other end.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

class Pty {
public:
    Pty()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_name = name;
    }
    ~Pty()
    {
        if (m_master >= 0)
            close(m_master);
        if (m_slave >= 0)
            close(m_slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool Ok() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; } // kept open: its settings are the port's

    void Send(const std::string& bytes) const { ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // The bytes sent that wait at the device end for the port to read them (-1 when unknown).
    int Waiting() const
    {
        int count = 0;
        return ioctl(m_slave, FIONREAD, &count) == 0 ? count : -1;
    }
    // Waits until at least `count` bytes wait there: a byte written here reaches the device end
    // a moment after the write, through the kernel's queue. False when they never did.
    bool WaitArrived(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Waiting() < count) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // What the port wrote, waiting up to the given time for the first byte.
    std::string Receive(int timeoutMs = 1000) const
    {
        std::string got;
        pollfd p{m_master, POLLIN, 0};
        while (poll(&p, 1, got.empty() ? timeoutMs : 50) > 0) {
            char buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_name;
};
