// Two workstations doing their work at once, each on a session of its own inside a transaction:
// the first keeps its transaction open after its work until the second is seen waiting for it
// (or has ended without meeting it), so that wherever the two meet the second waits for the
// first's commit.
#pragma once

#include "LockWaiters.h"

#include "db/DataSource.h"
#include "db/Session.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace testenv {

// Waits on the holder's thread until another workstation waits for the holder or `otherDone`.
inline void UntilWaitedForOrDone(LockWaiters& waiters, const std::atomic<bool>& otherDone)
{
    while (!otherDone.load() && !waiters.Any())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The result of each workstation: its work's, or E_FAIL when it could not start or commit.
inline std::array<HRESULT, 2> RunTwoWorkstations(db::CDataSource& source,
                                                 const std::function<HRESULT(int which, db::CSession& session)>& work)
{
    std::atomic<bool> firstDone{false}, secondDone{false};
    std::optional<LockWaiters> waiters;
    std::array<HRESULT, 2> results{E_FAIL, E_FAIL};
    const auto workstation = [&](int which) {
        db::CSession session;
        if (session.Open(source) == S_OK && session.StartTransaction() == S_OK)
            results[which] = work(which, session);
        if (which == 0 && SUCCEEDED(results[which]))
            waiters.emplace(source, session);
        if (which == 0)
            firstDone = true;
        if (SUCCEEDED(results[which])) {
            if (which == 0)
                UntilWaitedForOrDone(*waiters, secondDone);
            if (session.Commit() != S_OK)
                results[which] = E_FAIL;
        }
        if (which == 1)
            secondDone = true;
    };
    std::thread first(workstation, 0);
    while (!firstDone.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::thread second(workstation, 1);
    first.join();
    second.join();
    return results;
}

// Another workstation does its work on a thread, in a transaction of its own; once that work is
// done, `mine` runs here (on the calling thread: a modal sheet, say) while the other keeps its
// transaction until this one is seen waiting for it (or `mine` has ended without meeting it).
// The other's result: its work's, or E_FAIL when it could not start or commit.
inline HRESULT WhileAnotherWorkstationHolds(db::CDataSource& source, const std::function<HRESULT(db::CSession&)>& work,
                                            const std::function<void()>& mine)
{
    std::atomic<bool> done{false}, mineDone{false};
    HRESULT result = E_FAIL;
    std::thread other([&] {
        db::CSession session;
        if (session.Open(source) == S_OK && session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) == S_OK)
            result = work(session);
        if (FAILED(result)) {
            if (session.IsTransactionActive())
                session.Abort();
            done = true;
            return;
        }
        LockWaiters waiters(source, session);
        done = true;
        UntilWaitedForOrDone(waiters, mineDone);
        if (session.Commit() != S_OK)
            result = E_FAIL;
    });
    while (!done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    mine();
    mineDone = true;
    other.join();
    return result;
}

} // namespace testenv
