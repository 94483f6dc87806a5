// The libpq keywords and values for a connection. They are handed to libpq as two arrays,
// never as one "key=value ..." text, so no value (a password with blanks, quotes or
// "dbname=") can add or change a keyword.
#pragma once

#include "db/Provider.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

class PgConnectOptions {
public:
    explicit PgConnectOptions(const ConnectParams& params);
    ~PgConnectOptions(); // overwrites the password before the memory is freed
    PgConnectOptions(const PgConnectOptions&) = delete;
    PgConnectOptions& operator=(const PgConnectOptions&) = delete;

    // Null-terminated arrays for PQconnectStartParams (valid while this object lives).
    const char* const* keywords() const { return m_keywordPtrs.data(); }
    const char* const* values() const { return m_valuePtrs.data(); }

    // The value given for a keyword, or "" when it is not given.
    std::string Value(std::string_view keyword) const;
    bool Has(std::string_view keyword) const;

private:
    static constexpr size_t kMaxKeywords = 16;
    void Add(const char* keyword, std::string value);

    std::vector<std::string> m_keywords;
    std::vector<std::string> m_values;
    std::vector<const char*> m_keywordPtrs;
    std::vector<const char*> m_valuePtrs;
};

// How long a connection whose other end went silent (a workstation that died or lost its
// network, a server out of reach) lives on: each side probes an idle link and gives it up once
// that long has passed without an answer, so that the server ends a dead workstation's session,
// and with it every lock the session held, within about that time. 60 seconds unless set; taken
// by the connections opened after it is set.
void SetPgDeadLinkSeconds(int seconds);
int PgDeadLinkSeconds();

// The database a connection without a catalog opens: the server's maintenance database,
// from which databases are listed, created and dropped.
constexpr const char* kPgMaintenanceDatabase = "postgres";

} // namespace db
