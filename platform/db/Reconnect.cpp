#include "db/Reconnect.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace db {

namespace {

// The next word of `text` from `at` (letters, digits, underscores and dots), upper-cased;
// `at` moves past it and the blanks after it.
std::string NextWord(std::string_view text, std::size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    std::string word;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' || text[at] == '.'))
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++]))));
    return word;
}

std::mutex g_hookMutex;
std::function<void()> g_commitSent;
std::function<void()> g_commitSending;

void RunHook(const std::function<void()>& hook)
{
    std::function<void()> copy;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        copy = hook;
    }
    if (copy)
        copy();
}

} // namespace

void SessionSettings::Note(std::string_view sql)
{
    std::size_t at = 0;
    if (NextWord(sql, at) != "SET")
        return;
    std::string name = NextWord(sql, at);
    if (name == "SESSION")
        name = NextWord(sql, at);
    // A transaction's own settings, and those that end with it, go with it; the server's own
    // outlive the session.
    if (name.empty() || name == "TRANSACTION" || name == "LOCAL" || name == "CONSTRAINTS" || name == "GLOBAL")
        return;
    const auto found = std::find_if(m_set.begin(), m_set.end(), [&](const auto& s) { return s.first == name; });
    if (found != m_set.end())
        found->second = std::string(sql);
    else
        m_set.emplace_back(std::move(name), std::string(sql));
}

std::vector<std::string> SessionSettings::Statements() const
{
    std::vector<std::string> out;
    for (const auto& s : m_set)
        out.push_back(s.second);
    return out;
}

void SetCommitSentHook(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_commitSent = std::move(hook);
}

void RunCommitSentHook()
{
    RunHook(g_commitSent);
}

void SetCommitSendingHook(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_commitSending = std::move(hook);
}

void RunCommitSendingHook()
{
    RunHook(g_commitSending);
}

} // namespace db
