// Two workstations on the server doing their work at once, each on a session of its own inside a
// transaction: the first keeps its transaction open a while after its work, and the second starts
// once the first's work is done, so that wherever the two meet the second waits for the first's
// commit.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testenv {

// The result of each workstation: its work's, or E_FAIL when it could not start or commit.
inline std::array<HRESULT, 2> RunTwoWorkstations(db::CDataSource& source,
                                                 const std::function<HRESULT(int which, db::CSession& session)>& work)
{
    std::atomic<bool> firstDone{false};
    std::array<HRESULT, 2> results{E_FAIL, E_FAIL};
    const auto workstation = [&](int which) {
        db::CSession session;
        if (session.Open(source) == S_OK && session.StartTransaction() == S_OK)
            results[which] = work(which, session);
        if (which == 0)
            firstDone = true;
        if (FAILED(results[which]))
            return;
        if (which == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (session.Commit() != S_OK)
            results[which] = E_FAIL;
    };
    std::thread first(workstation, 0);
    while (!firstDone.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::thread second(workstation, 1);
    first.join();
    second.join();
    return results;
}

// Another workstation does its work on a thread, in a transaction of its own; once that work is
// done, `mine` runs here (on the calling thread: a modal sheet, say) while the other keeps its
// transaction a while before the commit. The other's result: its work's, or E_FAIL when it could
// not start or commit.
inline HRESULT WhileAnotherWorkstationHolds(db::CDataSource& source, const std::function<HRESULT(db::CSession&)>& work,
                                            const std::function<void()>& mine)
{
    std::atomic<bool> done{false};
    HRESULT result = E_FAIL;
    std::thread other([&] {
        db::CSession session;
        if (session.Open(source) == S_OK && session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) == S_OK)
            result = work(session);
        done = true;
        if (FAILED(result)) {
            if (session.IsTransactionActive())
                session.Abort();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (session.Commit() != S_OK)
            result = E_FAIL;
    });
    while (!done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mine();
    other.join();
    return result;
}

} // namespace testenv
