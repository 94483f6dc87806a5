// The town and bank exchanges over type-ahead edits in a real window, on both engines: loading
// a record's id fills the edit and its companions without searching, storing takes the id the
// edit holds, and an edit that is disabled, emptied by the user or shows nothing stores null.
#include "SharedSchema.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "Gui.h"
#include "utl/DataExchange.h"

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using shvwtest::SharedDbTest;

// Each case gets a frame with four type-ahead edits, three plain text controls and a label. The
// helpers run one exchange over them: save false loads the controls from the column, save true
// stores the edit's id back into it.
class DdxTownBank : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // Without this check a skipped or failed base set-up would still build windows on a
        // session that may not be usable.
        if (IsSkipped() || HasFatalFailure())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "anagrafica", wxPoint(200, 200), wxSize(600, 300));
        for (int i = 0; i < 4; ++i) {
            edit[i] = new CEditSel(frame, 3001 + i, wxString(), wxPoint(0, 40 * i), wxSize(200, -1));
            edit[i]->SetSession(m_session);
        }
        for (int i = 0; i < 3; ++i)
            wnd[i] = new wxTextCtrl(frame, 3010 + i, wxString(), wxPoint(250, 40 * i));
        label = new wxStaticText(frame, 3020, "x", wxPoint(250, 160));
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // The frame is null when SetUp returned early. It goes before the base TearDown because
        // its edits were given the session.
        if (frame)
            frame->Destroy();
        // Destroy only schedules a top-level window for deletion; pumping events lets it happen
        // now.
        testenv::PumpEvents();
        SharedDbTest::TearDown();
    }

    // A null cap or prov runs the exchange without that companion.
    bool Comuni(bool save, LONG& id, DBSTATUS& status, CEditSel* cap, wxWindow* prov)
    {
        return RunDataExchange(frame, save, [&](CDataExchange* pDX) {
            DDX_OleDBComuni(pDX, id, status, m_session, edit[0], cap, prov);
        });
    }
    bool Banche(bool save, LONG& id, DBSTATUS& status)
    {
        // wnd[2] is left out on purpose, so the test can check that a control outside the exchange
        // is not touched.
        return RunDataExchange(frame, save, [&](CDataExchange* pDX) {
            DDX_OleDBBanche(pDX, id, status, m_session, edit[0], edit[1], edit[2], wnd[0], wnd[1], edit[3], label);
        });
    }
    LONG Key(const std::wstring& table, const std::wstring& key, const std::wstring& columns,
             const std::wstring& values)
    {
        return static_cast<LONG>(Insert(table, key, columns, values));
    }
    // Puts id 99 and a known text everywhere, so a control that the load skips still shows the old
    // content and cannot pass for one that was cleared.
    void Fill(const wxString& text)
    {
        for (CEditSel* e : edit)
            e->SetFound(99, text);
        for (wxTextCtrl* w : wnd)
            w->ChangeValue(text);
        label->SetLabel(text);
    }
    // The user clears the edit: a change the edit reacts to.
    void UserEmpties(CEditSel* e)
    {
        // SetValue sends the text event that ChangeValue would not, and pumping lets the edit
        // handle it before the caller looks at the id.
        e->SetFocus();
        e->SetValue(wxString());
        testenv::PumpEvents();
    }

    wxFrame* frame = nullptr;
    CEditSel* edit[4] = {};
    wxTextCtrl* wnd[3] = {};
    wxStaticText* label = nullptr;
};

TEST_P(DdxTownBank, TownsLoadById)
{
    const LONG milano = Key(L"Comuni", L"IDComune", L"Comune, CAP, Provincia", L"'Milano', '20100', 'MI'");
    const LONG noCap = Key(L"Comuni", L"IDComune", L"Comune", L"'Bormio'");
    // A row whose name is null: its id is valid, yet the edit and both companions are expected to
    // stay empty.
    const LONG noName = Key(L"Comuni", L"IDComune", L"CAP, Provincia", L"'00000', 'XX'");

    struct Case {
        const char* what;
        LONG id;
        DBSTATUS status;
        bool withCompanions;
        const wchar_t* town;
        const wchar_t* cap;
        const wchar_t* prov;
        // The id the edit holds after loading. It follows the column even when no row matches
        // (4242 stays 4242) and becomes 0 only for a null status.
        LONG idAfter;
    };
    const Case cases[] = {
        {"value", milano, DBSTATUS_S_OK, true, L"Milano", L"20100", L"MI", milano},
        {"value, no companions", milano, DBSTATUS_S_OK, false, L"Milano", L"old", L"old", milano},
        {"null postcode and province", noCap, DBSTATUS_S_OK, true, L"Bormio", L"", L"", noCap},
        {"null name shows nothing", noName, DBSTATUS_S_OK, true, L"", L"", L"", noName},
        {"id not there", 4242, DBSTATUS_S_OK, true, L"", L"", L"", 4242},
        // A null column's buffer may hold another record's id: the edit must not take it.
        {"null", milano, DBSTATUS_S_ISNULL, true, L"", L"", L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill("old");
        LONG id = c.id;
        DBSTATUS status = c.status;
        // Without companions, edit[1] and wnd[0] must keep the "old" that Fill wrote.
        ASSERT_TRUE(Comuni(false, id, status, c.withCompanions ? edit[1] : nullptr,
                           c.withCompanions ? wnd[0] : nullptr));
        EXPECT_EQ(edit[0]->GetValue(), c.town);
        EXPECT_EQ(edit[1]->GetValue(), c.cap);
        EXPECT_EQ(wnd[0]->GetValue(), c.prov);
        EXPECT_EQ(edit[0]->m_nID, c.idAfter);
        if (c.withCompanions) {
            // The postcode edit carries the town's id too, not an id of its own.
            EXPECT_EQ(edit[1]->m_nID, c.idAfter);
        }
        // Loading changes the text, but that must not start the delayed search that typing would.
        EXPECT_FALSE(edit[0]->IsTimerPending());
        EXPECT_EQ(id, c.id); // loading never changes the column
        EXPECT_EQ(status, c.status);
    }
}

TEST_P(DdxTownBank, TownsStoreTheFoundId)
{
    const LONG milano = Key(L"Comuni", L"IDComune", L"Comune, CAP, Provincia", L"'Milano', '20100', 'MI'");
    // Works on local copies, so whatever a later store returns can come only from the edit.
    // ASSERT_TRUE leaves just the lambda, not the test.
    auto load = [&](LONG value, DBSTATUS st) {
        LONG id = value;
        DBSTATUS status = st;
        ASSERT_TRUE(Comuni(false, id, status, edit[1], wnd[0]));
    };
    // The status starts as OK, so a null result must have been written by the exchange. The
    // starting id shows whether the buffer was overwritten.
    auto store = [&](LONG before, LONG& id, DBSTATUS& status) {
        id = before;
        status = DBSTATUS_S_OK;
        ASSERT_TRUE(Comuni(true, id, status, edit[1], wnd[0]));
    };
    LONG id = 0;
    DBSTATUS status = DBSTATUS_S_ISNULL;

    // Round trip of a value.
    load(milano, DBSTATUS_S_OK);
    // 7 is only the buffer's earlier content; the id loaded into the edit must replace it.
    store(7, id, status);
    EXPECT_EQ(id, milano);
    EXPECT_EQ(status, DBSTATUS_S_OK);

    // Loaded null stores null, even with another id left in the buffer.
    load(milano, DBSTATUS_S_ISNULL);
    store(milano, id, status);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);

    // A town the user picks afterwards is stored.
    edit[0]->SetFound(milano, "Milano");
    // SetFound stands in for the user's choice and must undo the null loaded before it.
    store(0, id, status);
    EXPECT_EQ(id, milano);
    EXPECT_EQ(status, DBSTATUS_S_OK);

    // The user empties the field: the record no longer has a town.
    load(milano, DBSTATUS_S_OK);
    // Emptying the text drops the id to 0, and the store then reports null although the buffer
    // still holds Milano's id.
    UserEmpties(edit[0]);
    EXPECT_EQ(edit[0]->m_nID, 0);
    store(milano, id, status);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);

    // Disabled: null, and the id is left as it was.
    load(milano, DBSTATUS_S_OK);
    // The edit still holds Milano's id here, so being disabled has to win over a valid id.
    edit[0]->Disable();
    store(55, id, status);
    EXPECT_EQ(id, 55);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);
    // The exchanges change the record's column, never the town table.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 1);
}

TEST_P(DdxTownBank, BanksLoadAndStoreWithTheirCompanions)
{
    const LONG bank = Key(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin",
                             L"'Banca d''Italia', 'Ag. 3', '01000', '03200', 'Via Nazionale 91', 'Roma', 'X'");
    // Only name and ABI are filled, so the other five controls must be cleared of "old" rather
    // than left alone.
    const LONG sparse = Key(L"Banche", L"IDBanca", L"Banca, ABI", L"'Cassa Rurale', '08000'");
    const LONG nameless = Key(L"Banche", L"IDBanca", L"ABI, CAB", L"'01111', '02222'");

    struct Case {
        const char* what;
        LONG id;
        DBSTATUS status;
        // This order differs from the argument order of the exchange: the town (edit[3]) comes
        // before the branch and address (wnd[0] and wnd[1]).
        const wchar_t* shown[7]; // bank, ABI, CAB, town, branch, address, CIN
        LONG idAfter;
    };
    const Case cases[] = {
        {"value", bank, DBSTATUS_S_OK,
         {L"Banca d'Italia", L"01000", L"03200", L"Roma", L"Ag. 3", L"Via Nazionale 91", L"X"}, bank},
        {"null companions stay empty", sparse, DBSTATUS_S_OK, {L"Cassa Rurale", L"08000", L"", L"", L"", L"", L""},
         sparse},
        {"null name shows nothing", nameless, DBSTATUS_S_OK, {L"", L"", L"", L"", L"", L"", L""}, nameless},
        {"id not there", 777, DBSTATUS_S_OK, {L"", L"", L"", L"", L"", L"", L""}, 777},
        {"null", bank, DBSTATUS_S_ISNULL, {L"", L"", L"", L"", L"", L"", L""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill("old");
        LONG id = c.id;
        DBSTATUS status = c.status;
        ASSERT_TRUE(Banche(false, id, status));
        // Read in the order of Case::shown, so index 3 is the town from edit[3] and index 6 the
        // CIN from the label.
        const wxString shown[7] = {edit[0]->GetValue(), edit[1]->GetValue(), edit[2]->GetValue(),
                                   edit[3]->GetValue(), wnd[0]->GetValue(),  wnd[1]->GetValue(),
                                   label->GetLabel()};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(shown[i], c.shown[i]) << "control " << i;
        // All four edits share the bank's id, whichever column each one shows.
        for (CEditSel* e : edit)
            EXPECT_EQ(e->m_nID, c.idAfter);
        EXPECT_EQ(wnd[2]->GetValue(), "old"); // not a companion here

        LONG stored = 12;
        DBSTATUS storedStatus = DBSTATUS_S_OK;
        ASSERT_TRUE(Banche(true, stored, storedStatus));
        // The held id decides, not the text: the row with id 777 shows nothing and still stores
        // 777, while the null row holds 0 and stores null.
        EXPECT_EQ(storedStatus, c.idAfter > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL);
        if (c.idAfter > 0) {
            EXPECT_EQ(stored, c.idAfter);
        }
    }

    // Starts from a loaded bank, because the last row of the table left the edits with id 0.
    LONG id = bank;
    DBSTATUS status = DBSTATUS_S_OK;
    ASSERT_TRUE(Banche(false, id, status));
    UserEmpties(edit[0]);
    ASSERT_TRUE(Banche(true, id, status));
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);

    // The assignments yield the variables themselves, so they bind to the reference parameters.
    // They reset the null status left by the store above and load in the same call.
    ASSERT_TRUE(Banche(false, id = bank, status = DBSTATUS_S_OK));
    edit[0]->Disable();
    id = 3;
    ASSERT_TRUE(Banche(true, id, status));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);
}

SHVW_ENGINES(DdxTownBank);

} // namespace
