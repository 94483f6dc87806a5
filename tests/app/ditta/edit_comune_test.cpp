// The town and postcode completion on both engines: what the user types is a prefix, never a
// pattern, and a text that begins no town leaves the postcode and province as they are.
#include "core/EditComune.h"
#include "core/schema/Schema.h"

#include "Gui.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cwchar>
#include <memory>

namespace {

// Parameter buffers for inserting one Comuni row. Each array has one element more than the longest
// text copied into it and starts zeroed, so a text that fills it is still terminated. BindColumns
// stays empty because an INSERT returns no rows.
struct _CTownAccessor {
    wchar_t m_Comune[41]{};
    wchar_t m_Provincia[3]{};
    wchar_t m_CAP[6]{};
    void BindColumns(db::ColumnMap&) {}
    // Parameters are positional: this order has to match the column list and the three question
    // marks of the INSERT in SetUp, or a town would be stored under the wrong column.
    void BindParameters(db::ParamMap& map)
    {
        map.Param(m_Comune);
        map.Param(m_Provincia);
        map.Param(m_CAP);
    }
};

class EditComuneTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            m_scratch = std::make_unique<testenv::ScratchPgDatabase>();
            const testenv::PgServer s = testenv::PgServerInfo();
            m_connection = db::ServerConnectionString(db::FromUtf8(m_scratch->name()),
                                                      db::FromUtf8(s.host + "," + s.port), db::FromUtf8(s.user),
                                                      db::FromUtf8(s.password));
        } else {
            const std::string file = (m_dir / "Brivolta.mdb").string();
            // SQLite takes a zero-length file as an empty database, so the schema below is created
            // from nothing.
            testenv::WriteFile(file, "");
            m_connection = db::JetConnectionString(db::FromUtf8(file));
        }
        ASSERT_EQ(m_dataSource.OpenFromInitializationString(m_connection.c_str()), S_OK);
        ASSERT_EQ(m_session.Open(m_dataSource), S_OK);
        for (const std::string& sql : schema::CreateSchemaSql(GetParam()))
            ASSERT_EQ(m_session.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
        // Roma and Rovigo share the prefix "Ro", so typing "ro" also checks which of the two wins.
        // The last three names contain the LIKE wildcards and a backslash as ordinary characters.
        const wchar_t* towns[][3] = {
            {L"Roma", L"RM", L"00100"},
            {L"Rovigo", L"RO", L"45100"},
            {L"A_B", L"AB", L"11111"},
            {L"C%D", L"CD", L"22222"},
            {L"E\\F", L"EF", L"33333"},
        };
        for (const auto& t : towns) {
            // A new command for each row starts with zeroed buffers, which matters because wcsncpy
            // adds no terminator when the source reaches the count.
            db::CCommand<db::CAccessor<_CTownAccessor>> insert;
            std::wcsncpy(insert.m_Comune, t[0], 40);
            std::wcsncpy(insert.m_Provincia, t[1], 2);
            std::wcsncpy(insert.m_CAP, t[2], 5);
            ASSERT_EQ(insert.Open(m_session, L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES (?, ?, ?)"), S_OK);
        }

        m_frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        m_town = new CEditComune(m_frame, wxID_ANY);
        m_cap = new CEditComune(m_frame, wxID_ANY);
        m_province = new wxTextCtrl(m_frame, wxID_ANY);
        // The two edits point at each other and share the province box and the session, so a
        // completion in either one can fill the other two fields.
        m_town->m_pPartner = m_cap;
        m_cap->m_pPartner = m_town;
        m_town->m_pProvince = m_cap->m_pProvince = m_province;
        m_town->m_session = m_cap->m_session = m_session;
        m_cap->m_nMode = CEditComune::MODE_CAP;
        m_frame->Show();
    }

    void TearDown() override
    {
        // The frame is still null when an assertion ended SetUp early. Destroy only schedules the
        // deletion of a top-level window, so the events are pumped afterwards to let it happen
        // before the next test.
        if (m_frame)
            m_frame->Destroy();
        testenv::PumpEvents();
    }

    // What the user has in the three edits, then typing `typed` into one of them.
    void Type(CEditComune* edit, const wxString& typed)
    {
        // These starting values match no inserted town, so a field that was wrongly filled can be
        // told from one left alone. ChangeValue sends no text event, which leaves the explicit
        // Complete call as the trigger.
        m_town->ChangeValue("Città");
        m_cap->ChangeValue("12345");
        m_province->ChangeValue("XX");
        edit->ChangeValue(typed);
        // The caret goes to the end, where it would be after real typing.
        edit->SetInsertionPointEnd();
        edit->Complete();
    }

    testenv::TempDir m_dir{"comuni"};
    std::unique_ptr<testenv::ScratchPgDatabase> m_scratch;
    std::wstring m_connection;
    db::CDataSource m_dataSource;
    db::CSession m_session;
    wxFrame* m_frame = nullptr;
    CEditComune* m_town = nullptr;
    CEditComune* m_cap = nullptr;
    wxTextCtrl* m_province = nullptr;
};

TEST_P(EditComuneTest, WildcardsTypedAreCharactersAndNoMatchChangesNothing)
{
    // As a pattern, "0_1" would match the start of 00100 and "%5" would match 45100, so both
    // postcode cases fail if the typed text is not escaped. The lower-case entries also check that
    // the prefix ignores case.
    const struct {
        bool cap;
        const char* typed;
        const char* town; // expected; nullptr: as typed, with postcode and province untouched
        const char* postcode;
        const char* province;
    } cases[] = {
        {false, "ro", "Roma", "00100", "RM"},
        {false, "a_", "A_B", "11111", "AB"},
        {false, "c%", "C%D", "22222", "CD"},
        {false, "e\\", "E\\F", "33333", "EF"},
        {false, "R_", nullptr, nullptr, nullptr},  // "_" would match any letter
        {false, "%ma", nullptr, nullptr, nullptr}, // "%" would match Roma
        {false, "_", nullptr, nullptr, nullptr},
        {false, "\\", nullptr, nullptr, nullptr},
        {false, "Romx", nullptr, nullptr, nullptr},
        {true, "001", "Roma", "00100", "RM"},
        {true, "0_1", nullptr, nullptr, nullptr},
        {true, "%5", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CEditComune* edit = c.cap ? m_cap : m_town;
        Type(edit, wxString::FromUTF8(c.typed));
        if (c.town) {
            EXPECT_EQ(m_town->GetValue(), c.town);
            EXPECT_EQ(m_cap->GetValue(), c.postcode);
            EXPECT_EQ(m_province->GetValue(), c.province);
        } else {
            EXPECT_EQ(edit->GetValue(), wxString::FromUTF8(c.typed));
            // The partner is the edit that was not typed into: the town keeps its starting text
            // when the postcode was typed, and the postcode keeps 12345 when the town was typed.
            EXPECT_EQ((c.cap ? m_town : m_cap)->GetValue(), c.cap ? wxString::FromUTF8("Città") : wxString("12345"));
            EXPECT_EQ(m_province->GetValue(), "XX");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EditComuneTest, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& info) {
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
