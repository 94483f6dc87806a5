#include "db/PgConnectOptions.h"

#include "db/ConnectionString.h"

#include <algorithm>
#include <atomic>

namespace db {

namespace {

std::atomic<int> g_deadLinkSeconds{60};

} // namespace

void SetPgDeadLinkSeconds(int seconds)
{
    g_deadLinkSeconds = std::max(seconds, 3);
}

int PgDeadLinkSeconds()
{
    return g_deadLinkSeconds;
}

PgConnectOptions::PgConnectOptions(const ConnectParams& p)
{
    // Room for every keyword up front: a reallocation would leave a copy of the password behind.
    m_keywords.reserve(kMaxKeywords);
    m_values.reserve(kMaxKeywords);
    std::string host = p.host, port = p.port;
    if (port.empty())
        SplitServerAddress(p.host, host, port);
    if (!host.empty())
        Add("host", host);
    if (!port.empty())
        Add("port", port);
    Add("dbname", p.database.empty() ? kPgMaintenanceDatabase : p.database);
    // With integrated security the operating-system user logs in (peer authentication,
    // ~/.pgpass or PGPASSWORD), as Windows authentication does on the other server.
    if (!p.integratedSecurity) {
        if (!p.user.empty())
            Add("user", p.user);
        if (!p.password.empty())
            Add("password", p.password);
    }
    Add("client_encoding", "UTF8");
    // A dead link bounded on both sides. Without it the server keeps a vanished workstation's
    // session, open transaction and locks for as long as the operating system's keepalive takes
    // (over two hours), and every other workstation waits for them. The link is probed after half
    // the bound without traffic, three times in the other half; unacknowledged data gives up at
    // the bound too. Here for this program's end (a server out of reach is noticed), and below as
    // the server's settings for its end of the session.
    const int bound = PgDeadLinkSeconds();
    const int idle = bound / 2;
    const int interval = std::max((bound - idle) / 3, 1);
    const std::string userTimeout = std::to_string(bound * 1000);
    Add("keepalives", "1");
    Add("keepalives_idle", std::to_string(idle));
    Add("keepalives_interval", std::to_string(interval));
    Add("keepalives_count", "3");
    Add("tcp_user_timeout", userTimeout);
    // Timestamps in the ISO form that the value conversions read.
    // No JIT compiling of plans: the server compiles every statement whose estimate passes its
    // threshold (a list's statement over a large table does), and that compiling, in each
    // parallel worker too, costs more than the interactive statement it is meant to speed up
    // (the due list over a million visits: 1.5 s without, 2.2 s with).
    // No parallel workers either: starting one costs more than the short statements of an
    // interactive program gain from it, and under load far more (the refuellings of a van, 20 ms
    // alone, took 140-400 ms with one worker; the due list's test plants, 44 ms of scanning,
    // 370-800 ms).
    // Every statement planned for its own values: a kept statement otherwise gets, from its
    // sixth run on, a plan made without them, and a list's count or first page over a year of a
    // million invoices then ran two to nine times as long as with its values (the period and a
    // typed description decide whether an index range or a walk in key order is cheaper).
    std::string options =
        "-c DateStyle=ISO,YMD -c jit=off -c max_parallel_workers_per_gather=0 -c plan_cache_mode=force_custom_plan";
    options += " -c tcp_keepalives_idle=" + std::to_string(idle) + " -c tcp_keepalives_interval=" +
               std::to_string(interval) + " -c tcp_keepalives_count=3 -c tcp_user_timeout=" + userTimeout;
    if (p.readOnly)
        options += " -c default_transaction_read_only=on";
    Add("options", options);
    m_keywordPtrs.push_back(nullptr);
    m_valuePtrs.push_back(nullptr);
}

PgConnectOptions::~PgConnectOptions()
{
    for (size_t i = 0; i < m_keywords.size(); ++i) {
        if (m_keywords[i] == "password") {
            volatile char* c = m_values[i].data();
            for (size_t k = 0; k < m_values[i].size(); ++k)
                c[k] = 0;
        }
    }
}

void PgConnectOptions::Add(const char* keyword, std::string value)
{
    if (m_values.size() == kMaxKeywords)
        return; // never reached: the constructor adds fewer
    m_keywords.emplace_back(keyword);
    m_values.push_back(std::move(value));
    // The strings never move again: the pointer arrays are rebuilt from scratch.
    m_keywordPtrs.clear();
    m_valuePtrs.clear();
    for (size_t i = 0; i < m_keywords.size(); ++i) {
        m_keywordPtrs.push_back(m_keywords[i].c_str());
        m_valuePtrs.push_back(m_values[i].c_str());
    }
}

std::string PgConnectOptions::Value(std::string_view keyword) const
{
    for (size_t i = 0; i < m_keywords.size(); ++i)
        if (m_keywords[i] == keyword)
            return m_values[i];
    return {};
}

bool PgConnectOptions::Has(std::string_view keyword) const
{
    return std::find(m_keywords.begin(), m_keywords.end(), keyword) != m_keywords.end();
}

} // namespace db
