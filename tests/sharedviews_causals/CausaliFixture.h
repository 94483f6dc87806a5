// What the causal tests share: the engines' fixture with the message-box hook, causals written
// straight into the tables, an editor run through the caller's protocol with a script, the rows
// of a query as text, and a trigger that makes one write fail.
#pragma once

#include "SharedSchema.h"

#include "MessageBoxHook.h"
#include "tables/CausaleProtocol.h"

#include <functional>
#include <string>

namespace causalitest {

class CausaliTest : public shvwtest::SharedDbTest {
protected:
    // The profiles go to a folder of the test's own, so that no reader group of the machine's
    // user is read.
    void SetUp() override;
    void TearDown() override;

    long AddCausale(long company, const wchar_t* code, short kind, short series = 0,
                    const wchar_t* text = L"Causale");
    long AddCategory(long company, const wchar_t* text, long parent = 0);

    // Runs the protocol; `drive` runs while the editor D is up and must end it (else it is
    // cancelled).
    template <class D>
    int Edit(CausaleEdit& edit, std::function<void(D&)> drive, wxWindow* parent = nullptr)
    {
        testenv::DriveNextModal<D>(hook, std::move(drive));
        return EditCausale(parent, m_session, 1, edit);
    }

    // The rows of a query, each row's columns joined by ':' (null as '-'), rows sorted and joined
    // by ' ', so that both engines agree.
    std::wstring Rows(const wchar_t* sql);
    // Every row of the causal's tables, for "nothing changed" checks.
    std::wstring Everything();
    // A trigger refusing every insert and update of `table`.
    ::testing::AssertionResult RefuseWrites(const wchar_t* table);

    testenv::MessageBoxHook hook;

private:
    std::string m_configHome;
    std::string m_savedConfigHome;
    bool m_hadConfigHome = false;
};

} // namespace causalitest
