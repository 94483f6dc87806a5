// Fixtures of the options tests: small SQLite databases in the program's layout, a look
// into the test server as its administrator, and a driver for the modal windows under test.
#pragma once

#include "core/schema/Schema.h"
#include "MessageBoxHook.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>; // null reads as "<null>"

// Runs SQL on an SQLite file (created when missing); fails the test on an error.
void SqliteExec(const std::filesystem::path& file, const std::vector<std::string>& statements);
// A database file with the given tables at the current version.
void MakeSqliteDatabase(const std::filesystem::path& file, const std::vector<schema::TableDef>& tables);

// Queries on the test server's cluster as its administrator (database "postgres" unless given).
Rows PgAdminQuery(const std::string& sql, const std::string& database = "postgres");
// Runs a statement as the administrator; the error text, empty on success.
std::string PgAdminExec(const std::string& sql, const std::string& database = "postgres");
// "host,port" of the test server, as the connection dialog takes it.
std::string PgServerText();

// Lets the next modal dialog of type D show for real and, once its loop runs, calls `drive`,
// then presses the button it returns (wxID_NONE: none) and ends the dialog with Cancel if it
// is still up. Other dialogs go to `others` (message boxes to the hook's answers).
template <class D>
void DriveModal(testenv::MessageBoxHook& hook, std::function<int(D&)> drive,
                std::function<int(wxDialog*)> others = nullptr);
void PressButton(wxWindow* dialog, int id);

template <class D>
void DriveModal(testenv::MessageBoxHook& hook, std::function<int(D&)> drive, std::function<int(wxDialog*)> others)
{
    hook.onDialog = [drive, others](wxDialog* dialog) -> int {
        if (auto* target = dynamic_cast<D*>(dialog)) {
            wxTheApp->CallAfter([target, drive] {
                const int button = drive(*target);
                if (button != wxID_NONE)
                    PressButton(target, button);
                if (target->IsModal())
                    target->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        }
        return others ? others(dialog) : static_cast<int>(wxID_CANCEL);
    };
}
