// What a connection to a server keeps so that it can be opened again once it was lost (the
// server restarted, stopped or out of reach): the settings the program gave the session since it
// was opened, given again to the new one; and, for tests, a hook between a commit sent to the
// server and its answer read, where a test stops the server so that the answer is lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

class SessionSettings {
public:
    // Notes `sql` when it sets a setting of the session for the statements after it (SET
    // [SESSION] name ..., not a transaction's own): the last one of each name is kept.
    void Note(std::string_view sql);
    // The settings noted, in the order they were first set.
    std::vector<std::string> Statements() const;

private:
    std::vector<std::pair<std::string, std::string>> m_set; // the setting's name, its statement
};

// Runs `hook` on the thread that commits, once a commit has been sent and before its answer is
// read (null: nothing). For tests only.
void SetCommitSentHook(std::function<void()> hook);
void RunCommitSentHook();
// Runs `hook` on the thread that commits just before a commit is sent (null: nothing), where a
// test stops the server so that the commit never reaches it. For tests only.
void SetCommitSendingHook(std::function<void()> hook);
void RunCommitSendingHook();

} // namespace db
