// A command of several statements, all or nothing: a savepoint of the session's transaction
// around it, so that a failure half-way undoes its own statements and nothing else of the
// transaction. With no transaction open the guard runs the command in one of its own.
//
//     CSavepoint guard(session);
//     if (FAILED(hr = guard.Start())) ...
//     ... statements; on a failure return (the destructor rolls back) ...
//     hr = guard.Release();
#pragma once

#include "db/Session.h"

#include <functional>
#include <string>

namespace db {

class CSavepoint {
public:
    explicit CSavepoint(CSession& session);
    ~CSavepoint();
    CSavepoint(const CSavepoint&) = delete;
    CSavepoint& operator=(const CSavepoint&) = delete;

    // Sets the savepoint, or begins the guard's own transaction (read committed).
    HRESULT Start();
    // Keeps the work: releases the savepoint, or commits the own transaction.
    HRESULT Release();
    // Undoes the work since Start and ends the guard.
    HRESULT Rollback();
    bool IsActive() const { return m_active; }

private:
    CSession m_session;
    std::string m_name;   // empty when the guard runs its own transaction
    bool m_active = false;
};

// Runs command inside a CSavepoint: kept when it returns a success code, undone on a
// failure. Returns command's code, or the guard's own failure.
HRESULT RunInSavepoint(CSession& session, const std::function<HRESULT()>& command);

} // namespace db
