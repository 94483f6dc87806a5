// What the suites of two host processes on one database share: the documents' fixture on a
// database of the cluster or a copy of the SQLite model, the hosts' arguments on it, and two
// hosts run side by side, the first held before Finish until the other has gone on.
#pragma once

#include "DocumentsFixture.h"
#include "HostModelDb.h"

#include "framework/BoundQuery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hosttest {

// The text after `prefix` on the line that starts with it ("" when there is none).
inline std::string After(const std::string& out, const std::string& prefix)
{
    const size_t at = out.find("\n" + prefix);
    if (at == std::string::npos)
        return out.rfind(prefix, 0) == 0 ? out.substr(prefix.size(), out.find('\n') - prefix.size()) : std::string();
    const size_t from = at + 1 + prefix.size();
    return out.substr(from, out.find('\n', from) - from);
}

// A database that two hosts share, with the documents' fixture built on it: a database of the
// cluster made from the host's model, joined with --db, or a new copy of the SQLite model.
class SharedDatabase {
public:
    explicit SharedDatabase(bool server) : server(server), m_db(server) {}

    ::testing::AssertionResult Build()
    {
        if (auto opened = m_db.Open(); !opened)
            return opened;
        std::string error;
        if (!fixture.Build(m_db.session(), error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }

    // A host on this database and the fixture's company, in `year`.
    std::vector<std::string> Args(int year, std::vector<std::string> more) const
    {
        std::vector<std::string> all = m_db.EngineArgs();
        const std::string y = std::to_string(year);
        all.insert(all.end(), {"--ditta", std::to_string(fixture.ditta), "--dal", "01/01/" + y, "--al", "31/12/" + y,
                               "--set", "quit=1"});
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    long long Count(const std::wstring& from, const std::vector<SqlParam>& values)
    {
        shvw::CBoundQuery query;
        std::int64_t n = -1;
        if (shvw::OpenBound(query, m_db.session(), (L"SELECT COUNT(*) FROM " + from).c_str(), values) == S_OK &&
            query.MoveFirst() == S_OK)
            query.GetValue(1, n);
        return n;
    }

    db::CSession& session() { return m_db.session(); }

    const bool server;
    testenv::DocumentsFixture fixture;

private:
    hosttest::ModelDatabase m_db;
};

// Two workstations creating a document each: the first host stops before Finish until the test
// lets it go on, and the second runs to its end meanwhile, since the first's open sheet holds no
// lock another workstation waits for (on the server its transaction holds none yet; on one SQLite
// file its pages write into a draft of their own until Finish).
inline std::pair<HostRun, HostRun> TwoWorkstations(std::vector<std::string> first, const std::vector<std::string>& second)
{
    testenv::TempDir dir("postazioni");
    const std::string pause = (dir.path() / "primo").string();
    first.insert(first.end(), {"--set", "pausa=" + pause});
    HostRun one, two;
    std::thread waiting([&] { one = RunHost(first); });
    for (int i = 0; i < 1200 && !std::filesystem::exists(pause + ".pronto"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (std::filesystem::exists(pause + ".pronto"))
        two = RunHost(second);
    std::ofstream(pause + ".via").close();
    waiting.join();
    return {one, two};
}

} // namespace hosttest
