#include "LockWaiters.h"

#include "PgLocks.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace testenv {

namespace {

// The engine sleeps through its default file system layer (a connection's busy wait calls
// sqlite3_sleep, which takes the default one at each call): a copy of that layer, made the
// default, counts the sleeps by thread and sleeps as the original does.
struct SleepCount {
    std::mutex mutex;
    std::map<std::thread::id, long> byThread;
    sqlite3_vfs original{};
    sqlite3_vfs counting{};
};

SleepCount& Sleeps()
{
    static SleepCount count;
    return count;
}

int CountingSleep(sqlite3_vfs*, int microseconds)
{
    SleepCount& count = Sleeps();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        ++count.byThread[std::this_thread::get_id()];
    }
    return count.original.xSleep(&count.original, microseconds);
}

void CountSleeps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SleepCount& count = Sleeps();
        sqlite3_vfs* current = sqlite3_vfs_find(nullptr);
        if (!current)
            return;
        count.original = *current;
        count.counting = *current;
        count.counting.zName = "brivolta-test-sleeps";
        count.counting.xSleep = CountingSleep;
        sqlite3_vfs_register(&count.counting, 1);
    });
}

} // namespace

long SqliteSleepsBesides(std::thread::id thread)
{
    SleepCount& count = Sleeps();
    std::lock_guard<std::mutex> lock(count.mutex);
    long sleeps = 0;
    for (const auto& [id, n] : count.byThread)
        if (id != thread)
            sleeps += n;
    return sleeps;
}

LockWaiters::LockWaiters(db::CDataSource& source, db::CSession& holder)
    : m_engine(holder.GetEngine())
    , m_holderThread(std::this_thread::get_id())
{
    if (m_engine == db::Engine::SQLite) {
        CountSleeps();
        m_sleepsBefore = SqliteSleepsBesides(m_holderThread);
    } else if (m_watcher.Open(source) == S_OK) {
        m_backend = BackendOf(holder);
    }
}

bool LockWaiters::Any()
{
    if (m_engine == db::Engine::SQLite)
        return SqliteSleepsBesides(m_holderThread) > m_sleepsBefore;
    return m_backend > 0 && WaitedForBy(m_watcher, m_backend);
}

} // namespace testenv
