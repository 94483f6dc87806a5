// Another workstation holding a row in a transaction of its own (on SQLite, the file's write
// lock), on a session of its own, until the test lets it go.
#pragma once

#include "MessageBoxHook.h"
#include "db/Session.h"

#include <string>

namespace testenv {

class HeldRow {
public:
    // Begins the other session's transaction and runs `update` in it.
    HeldRow(db::CSession& other, const std::string& update) : m_other(other)
    {
        m_held = m_other.StartTransaction() == S_OK && SUCCEEDED(m_other.GetConnection()->Execute(update));
    }
    ~HeldRow()
    {
        if (m_hook)
            m_hook->onMessage = nullptr;
        Release();
    }
    HeldRow(const HeldRow&) = delete;
    HeldRow& operator=(const HeldRow&) = delete;

    bool IsHeld() const { return m_held; }
    // Commits the other session's transaction: the row is free again.
    void Release()
    {
        if (m_other.IsTransactionActive())
            m_other.Commit();
    }

    // Lets the row go once `hook` shows `message` (another workstation's lock told, say);
    // Seen counts the times it was shown (the hook's onMessage is this object's while it lives).
    void ReleaseAt(MessageBoxHook& hook, const wxString& message)
    {
        m_hook = &hook;
        hook.onMessage = [this, message](const wxString& shown) {
            if (shown == message && ++m_seen == 1)
                Release();
        };
    }
    int Seen() const { return m_seen; }

private:
    db::CSession& m_other;
    bool m_held = false;
    int m_seen = 0;
    MessageBoxHook* m_hook = nullptr;
};

} // namespace testenv
