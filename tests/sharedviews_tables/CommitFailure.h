// A commit made to fail, as a check deferred to the commit fails it: a table whose rows must name
// another row of it, the check deferred, and a row naming none written inside the transaction.
// PostgreSQL ends the transaction with the failed commit; SQLite keeps it open.
#pragma once

#include "db/Session.h"

#include <gtest/gtest.h>

#include <string>

namespace tablestest {

// Before the transaction starts.
inline ::testing::AssertionResult ArmCommitFailure(db::CSession& session)
{
    if (session.GetEngine() == db::Engine::SQLite && session.Execute(L"PRAGMA foreign_keys = ON") != S_OK)
        return ::testing::AssertionFailure() << "foreign keys";
    if (session.Execute(L"CREATE TABLE Probe (ID integer PRIMARY KEY, Ref integer REFERENCES Probe (ID) "
                        L"DEFERRABLE INITIALLY DEFERRED)") != S_OK)
        return ::testing::AssertionFailure() << "probe table";
    return ::testing::AssertionSuccess();
}

// Inside the transaction: its commit will fail.
inline ::testing::AssertionResult BreakCommit(db::CSession& session)
{
    if (session.Execute(L"INSERT INTO Probe (ID, Ref) VALUES (1, 99)") != S_OK)
        return ::testing::AssertionFailure() << "dangling row";
    return ::testing::AssertionSuccess();
}

// The same for a dialog that keeps its work in a draft (SQLite), which reaches the file only in
// the short transaction of OK: a trigger on the shared table leaves the dangling row there when
// the write-back changes a row of it. Elsewhere as BreakCommit.
inline ::testing::AssertionResult BreakLanding(db::CSession& session, const std::wstring& table, bool drafted)
{
    if (!drafted)
        return BreakCommit(session);
    const std::wstring sql = L"CREATE TRIGGER main.ProbeLanding AFTER UPDATE ON " + table +
                             L" BEGIN INSERT INTO Probe (ID, Ref) VALUES (1, 99); END";
    if (session.Execute(sql.c_str()) != S_OK)
        return ::testing::AssertionFailure() << "landing trigger";
    return ::testing::AssertionSuccess();
}

inline void DisarmCommitFailure(db::CSession& session)
{
    if (session.GetEngine() == db::Engine::SQLite)
        session.Execute(L"PRAGMA foreign_keys = OFF");
}

} // namespace tablestest
