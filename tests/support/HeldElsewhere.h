// Another workstation's session holding rows in its open transaction while a save of the test's
// runs: at the save loop's first word that it waited, the other lets go, and "Riprova" is
// answered, so that the save is seen to wait, offer Riprova in Italian and store after.
#pragma once

#include "MessageBoxHook.h"
#include "SaveRetry.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <string>

namespace testenv {

class HeldElsewhere {
public:
    HeldElsewhere(MessageBoxHook& hook, db::CDataSource& source) : m_hook(hook)
    {
        EXPECT_EQ(m_other.Open(source), S_OK);
        hook.onMessage = [this](const wxString& message) {
            if (message == saveretry::BusyMessage() && ++m_busy == 1) {
                EXPECT_EQ(m_other.Abort(), S_OK);
            }
        };
        hook.Answer(wxID_OK); // Riprova
    }
    ~HeldElsewhere()
    {
        m_hook.onMessage = nullptr;
        if (m_other.IsTransactionActive())
            m_other.Abort();
    }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;

    // Takes the rows `update` writes, held until the first wait is told.
    ::testing::AssertionResult Hold(const std::wstring& update)
    {
        if (m_other.StartTransaction() != S_OK)
            return ::testing::AssertionFailure() << "no transaction";
        if (m_other.Execute(update.c_str()) != S_OK)
            return ::testing::AssertionFailure() << "the update failed";
        return ::testing::AssertionSuccess();
    }
    // How often a wait was told.
    int Busy() const { return m_busy; }

private:
    MessageBoxHook& m_hook;
    db::CSession m_other;
    int m_busy = 0;
};

} // namespace testenv
