// Every window class that writes rows other workstations share is in shvw::WritingWindows(), and
// every entry names a window that exists and writes, with tables and columns the schemas have.
// The windows are found by reading the sources (SourceScan.h), so that a new window that writes
// fails here until it joins the list, with its protections.
#include "BuildPaths.h"
#include "SourceScan.h"
#include "WritingWindows.h"
#include "core/WritingWindows.h"
#include "core/schema/Schema.h"
#include "data/schema/SharedSchema.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Windows that write but whose rows no other workstation can share: each with why.
const std::map<std::string, std::string> kExempt = {
    {"CSQLConnDlg", "fills the database it has just made on the server, which no workstation uses yet"},
    {"CConnDlg", "fills the database it has just made (base tables copied), which no workstation uses yet"},
};

std::string Unqualified(const std::string& name)
{
    const std::size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}

class WritingWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramWritingWindows();
        s_windows = new std::map<std::string, wwscan::WindowClass>(
            wwscan::ScanWindows(buildpaths::SourceDir(), {"sharedviews", "app"}, {"sharedcontrols", "platform"}));
    }
    static void TearDownTestSuite()
    {
        delete s_windows;
        s_windows = nullptr;
    }
    static std::set<std::string> Listed()
    {
        std::set<std::string> names;
        for (const shvw::WritingWindow& window : shvw::WritingWindows())
            names.insert(Unqualified(window.Name()));
        return names;
    }
    static std::map<std::string, wwscan::WindowClass>* s_windows;
};

std::map<std::string, wwscan::WindowClass>* WritingWindowsTest::s_windows = nullptr;

TEST_F(WritingWindowsTest, EveryWindowThatWritesIsListed)
{
    const std::set<std::string> listed = Listed();
    for (const auto& [name, window] : *s_windows) {
        if (!window.MustBeListed() || kExempt.count(name))
            continue;
        EXPECT_TRUE(listed.count(name)) << name << " writes shared rows (" << window.Why()
                                        << ") but is not in shvw::WritingWindows(): list it with what it writes, "
                                           "shows, chooses and deletes";
    }
}

TEST_F(WritingWindowsTest, EveryListedWindowExistsAndWrites)
{
    for (const std::string& name : Listed()) {
        const auto it = s_windows->find(name);
        if (it == s_windows->end()) {
            ADD_FAILURE() << name << " is listed in shvw::WritingWindows() but no window class of that name exists";
            continue;
        }
        EXPECT_TRUE(it->second.Writes()) << name << " is listed but no write was found in its sources";
    }
    for (const auto& [name, why] : kExempt) {
        const auto it = s_windows->find(name);
        EXPECT_TRUE(it != s_windows->end() && it->second.Writes()) << "the exemption of " << name << " is stale";
        EXPECT_FALSE(Listed().count(name)) << name << " is both listed and exempt";
    }
}

// The patterns themselves, on small texts: what is a write and what is not.
TEST(WritingWindowsScan, SqlWritesInLiterals)
{
    struct Case {
        const char* text;
        std::size_t writes;
    };
    const Case cases[] = {
        {R"c(x = L"INSERT INTO Banche (Nome) VALUES(?)";)c", 1},
        {R"c(q = "UPDATE Interventi " "SET IDGruppo = ? WHERE IDIntervento = ?";)c", 1},
        {R"c(q = "delete from Varianti where IDVariante = ?";)c", 1},
        {R"c(q = "SELECT * FROM Banche WHERE IDBanca = ?"; // INSERT INTO in a comment)c", 0},
        {R"c(/* DELETE FROM X */ q = "SELECT Nome FROM Comuni";)c", 0},
        {R"c(s = "Aggiorna (UPDATE) SET di valori";)c", 0},
    };
    for (const Case& c : cases) {
        std::string code, literals;
        wwscan::SplitLiterals(c.text, code, literals);
        EXPECT_EQ(wwscan::SqlWrites(literals, 0, literals.size()).size(), c.writes) << c.text;
    }
}

// Every table and column the list names is in the shared database's schema or the program's.
TEST_F(WritingWindowsTest, TablesAndColumnsAreTheSchemas)
{
    // A table of that name in either schema (both have an Articoli, a UnMis, a Comuni…), with
    // the column in one of them.
    const auto check = [&](const std::string& window, const std::string& t, const std::string& column) {
        const db::TableDef* shared = shschema::FindTable(t);
        const db::TableDef* main = db::FindTable(schema::MainSchema(), t);
        if (!shared && !main) {
            ADD_FAILURE() << window << ": no table " << t << " in the schemas";
            return;
        }
        if (!column.empty()) {
            EXPECT_TRUE((shared && shared->Column(column)) || (main && main->Column(column)))
                << window << ": no column " << t << "." << column;
        }
    };
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        const std::string name = window.Name();
        for (const shvw::WrittenTable& written : window.writes) {
            check(name, written.table, "");
            for (const std::string& column : written.columns)
                check(name, written.table, column);
        }
        for (const std::string& shown : window.shows)
            check(name, shown, "");
        for (const shvw::ChosenRow& chosen : window.chooses) {
            check(name, chosen.table, chosen.column);
            check(name, chosen.from, "");
        }
        for (const shvw::DeletedTable& deleted : window.deletes) {
            check(name, deleted.table, deleted.key);
            for (const shvw::UseOf& use : deleted.usedBy)
                check(name, use.table, use.column);
        }
    }
}

} // namespace
