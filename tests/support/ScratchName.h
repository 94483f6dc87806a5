#pragma once
// The name of a scratch database on a test server. A process id alone is not enough: the
// machine hands ids out again within one run, and a database left by a process that was killed
// (the crash tests kill workstations mid-save) would then meet a later process of the same id.
#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

namespace testenv {

inline std::string ScratchDatabaseName()
{
    static const unsigned long long nonce = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) | device();
    }();
    static std::atomic<int> counter{0};
    return "t_" + std::to_string(getpid()) + "_" + std::to_string(nonce % 1000000007ULL) + "_" +
           std::to_string(counter++);
}

} // namespace testenv
