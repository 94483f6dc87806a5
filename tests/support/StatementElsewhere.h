// Another workstation's statement, committed at once: a process of its own on an SQLite file (as
// the office's other computer would be), a session of its own on a server.
#pragma once

#include "OtherWorkstation.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace testenv {

inline ::testing::AssertionResult RunElsewhere(db::Engine engine, const std::filesystem::path& file,
                                               db::CDataSource& source, const std::wstring& sql)
{
    if (engine == db::Engine::SQLite) {
        OtherWorkstation other(file.string());
        if (other.Run(db::ToUtf8(sql) + ";", std::chrono::seconds(5)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << db::ToUtf8(sql);
    }
    db::CSession other;
    if (other.Open(source) != S_OK)
        return ::testing::AssertionFailure() << "no session for another workstation";
    if (other.Execute(sql.c_str()) == S_OK)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << db::ToUtf8(sql) << ": "
                                         << (other.GetErrorRecords().empty() ? std::string()
                                                                              : other.GetErrorRecords().front().message);
}

} // namespace testenv
