/*
 * Gives each causal test a private profile folder and a database it can fill and compare as text.
 * SetUp and TearDown bracket a test: the base fixture comes up first and goes down last, and the
 * environment variable changed in between is put back. The Add helpers write rows directly and
 * return their ids, which tests use to link further rows. Rows turns a query into one comparable
 * string, Everything joins several of these into a snapshot, and RefuseWrites plants triggers so
 * that a test can check a failed save against that snapshot.
 */
#include "CausaliFixture.h"

#include "framework/BoundQuery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace causalitest {

void CausaliTest::SetUp()
{
    SharedDbTest::SetUp();
    // A dialog that no script was armed for is answered with Cancel, so a test does not hang on
    // it.
    hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // An unset variable and an empty one are told apart, because TearDown must unset the first and
    // restore the second.
    m_hadConfigHome = before != nullptr;
    m_savedConfigHome = before ? before : "";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would split the folder name:
    // "A/Suite.Test/0" becomes "A_Suite.Test_0".
    std::replace(name.begin(), name.end(), '/', '_');
    m_configHome = (std::filesystem::temp_directory_path() / ("causali-" + std::to_string(::getpid()) + "-" + name)).string();
    std::filesystem::remove_all(m_configHome);
    std::filesystem::create_directories(m_configHome);
    ::setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
}

void CausaliTest::TearDown()
{
    if (m_hadConfigHome)
        ::setenv("XDG_CONFIG_HOME", m_savedConfigHome.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(m_configHome);
    SharedDbTest::TearDown();
}

long CausaliTest::AddCausale(long company, const wchar_t* code, short kind, short series, const wchar_t* text)
{
    // The values follow the column list, not the parameter order. Texts are pasted between quotes,
    // so they must not contain an apostrophe.
    return Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                  wxString::Format(L"'%s', '%s', %ld, %d, %d", code, text, company, series, kind).ToStdWstring());
}

long CausaliTest::AddCategory(long company, const wchar_t* text, long parent)
{
    return Insert(L"FamArt", L"IDFamArt", L"Descrizione, IDDitta, IDParent",
                  wxString::Format(L"'%s', %ld, %ld", text, company, parent).ToStdWstring());
}

std::wstring CausaliTest::Rows(const wchar_t* sql)
{
    shvw::CBoundQuery query;
    // A failed query returns a text that no expected row list equals, so the comparison in the
    // test shows it.
    if (shvw::OpenBound(query, m_session, sql, {}) != S_OK)
        return L"query failed";
    std::vector<std::wstring> rows;
    const DBORDINAL columns = query.GetColumnCount();
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::wstring row;
        for (DBORDINAL c = 1; c <= columns; ++c) {
            std::wstring value;
            if (query.GetValue(c, value) != DBSTATUS_S_OK)
                value = L"-";
            row += (c > 1 ? L":" : L"") + value;
        }
        rows.push_back(row);
    }
    // Sorting is by text, so "10" comes before "9". Rows (2, x) and (1, null) give "1:- 2:x"; no
    // rows give an empty string.
    std::sort(rows.begin(), rows.end());
    std::wstring text;
    for (const std::wstring& row : rows)
        text += (text.empty() ? L"" : L" ") + row;
    return text;
}

std::wstring CausaliTest::Everything()
{
    // CauFatt and CauConti are not part of this snapshot; a test that depends on them has to query
    // them as well.
    return L"Causali " + Rows(L"SELECT IDCausale, Codice, Descrizione, Numerazione, Tipo FROM Causali") + L" | CauMag " +
           Rows(L"SELECT IDCausale, TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt, Lettore FROM CauMag") +
           L" | CauAuto " + Rows(L"SELECT IDCausale, MagFor, IDMagFor, IDReparto, Fatturare FROM CauAuto") +
           L" | TypeInMov " + Rows(L"SELECT IDCausale, Tipo FROM TypeInMov") + L" | CatInMov " +
           Rows(L"SELECT IDCausale, IDFamArt FROM CatInMov");
}

::testing::AssertionResult CausaliTest::RefuseWrites(const wchar_t* table)
{
    const std::wstring name(table);
    if (GetParam() == db::Engine::PostgreSQL) {
        if (m_session.Execute(L"CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                              L"'refused'; END $$ LANGUAGE plpgsql") != S_OK)
            return ::testing::AssertionFailure() << "function";
        const std::wstring trigger = L"CREATE TRIGGER refuse_" + name + L" BEFORE INSERT OR UPDATE ON " + name +
                                     L" FOR EACH ROW EXECUTE FUNCTION refuse_write()";
        if (m_session.Execute(trigger.c_str()) != S_OK)
            return ::testing::AssertionFailure() << "trigger";
        return ::testing::AssertionSuccess();
    }
    // A SQLite trigger covers a single event, so two are needed where PostgreSQL takes one.
    // Deletes still pass on both.
    for (const wchar_t* when : {L"INSERT", L"UPDATE"}) {
        const std::wstring trigger = L"CREATE TRIGGER refuse_" + name + L"_" + when + L" BEFORE " + when + L" ON " +
                                     name + L" BEGIN SELECT RAISE(ABORT, 'refused'); END";
        if (m_session.Execute(trigger.c_str()) != S_OK)
            return ::testing::AssertionFailure() << "trigger " << wxString(when);
    }
    return ::testing::AssertionSuccess();
}

} // namespace causalitest
