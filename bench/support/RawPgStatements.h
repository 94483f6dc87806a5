// A baseline's own statements on the server (RawPg.h), each text prepared once on its first run,
// as a careful client of the server would; values given as a list binds them (SqlParam)
// or as their texts. The first failure is kept: a baseline that failed did less than its work.
#pragma once

#include "RawServerList.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {

class PgStatements {
public:
    explicit PgStatements(const RawPg& pg) : m_pg(pg) {}

    PgRows Run(const std::string& sql, const std::vector<PgValue>& values = {})
    {
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            it = m_prepared.emplace(sql, m_pg.Prepare(sql)).first;
            if (!it->second.Ok() && m_failure.empty())
                m_failure = "cannot prepare: " + sql;
        }
        return Checked(it->second.Run(values));
    }
    PgRows Run(const std::string& sql, const std::vector<SqlParam>& params) { return Run(sql, PgParams(params)); }

    // Parsed and planned for the values at each run (an unnamed statement), as a client that
    // opens its query anew each time does.
    PgRows Once(const std::string& sql, const std::vector<PgValue>& values = {}) { return Checked(m_pg.Exec(sql, values)); }

    const std::string& Failure() const { return m_failure; }

private:
    PgRows Checked(PgRows r)
    {
        if (!r.Ok() && m_failure.empty())
            m_failure = r.Error();
        return r;
    }

    const RawPg& m_pg;
    std::map<std::string, RawPg::Prepared> m_prepared;
    std::string m_failure;
};

// A decimal as the server writes it ("-12.3400") in ten-thousandths, rounded half away from
// zero beyond the fourth place.
inline std::int64_t PgTenThousandths(const char* text)
{
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    std::int64_t whole = 0;
    while (*text >= '0' && *text <= '9')
        whole = whole * 10 + (*text++ - '0');
    std::int64_t part = 0;
    int digits = 0;
    bool up = false;
    if (*text == '.') {
        ++text;
        while (*text >= '0' && *text <= '9') {
            if (digits < 4)
                part = part * 10 + (*text - '0');
            else if (digits == 4)
                up = *text >= '5';
            ++digits;
            ++text;
        }
    }
    for (; digits < 4; ++digits)
        part *= 10;
    const std::int64_t v = whole * 10000 + part + (up ? 1 : 0);
    return negative ? -v : v;
}

} // namespace bench
