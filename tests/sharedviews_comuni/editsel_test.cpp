// The type-ahead town and bank edit in a real window, on both engines: completion with the
// tail selected, companions, no match, typed text that is plain text, the pause after a key,
// and the left Shift state the control remembers.
#include "SharedSchema.h"

#include "EditSel.h"
#include "Gui.h"

#include <wx/frame.h>

namespace {

using shvwtest::SharedDbTest;

// The lookups run in one edit, and the other controls receive the rest of the record found. They
// are not linked here: each test sets the companion pointers it needs, since the same control
// shows different columns for different searches.
class EditSelTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "comuni", wxPoint(200, 200), wxSize(500, 200));
        edit = new CEditSel(frame, 1001, wxString(), wxPoint(0, 0), wxSize(200, -1));
        companion = new CEditSel(frame, 1002, wxString(), wxPoint(0, 40), wxSize(200, -1));
        second = new CEditSel(frame, 1003, wxString(), wxPoint(0, 80), wxSize(200, -1));
        third = new CEditSel(frame, 1004, wxString(), wxPoint(0, 120), wxSize(200, -1));
        for (int i = 0; i < 3; ++i)
            plain[i] = new wxTextCtrl(frame, 1010 + i, wxString(), wxPoint(250, 40 * i));
        for (CEditSel* e : {edit, companion, second, third})
            e->SetSession(m_session);
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // The frame is still null when SetUp skipped the test. Destroy only schedules the deletion
        // of a top-level window, so the events are pumped to carry it out, together with the child
        // edits, before the base class tears down the session they were given.
        if (frame)
            frame->Destroy();
        testenv::PumpEvents();
        SharedDbTest::TearDown();
    }

    // The name is pasted between quotes, so an apostrophe in it must be passed doubled:
    // "Sant''Angelo" is stored as "Sant'Angelo".
    long Comune(const wchar_t* nome, const wchar_t* cap, const wchar_t* prov)
    {
        return Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione",
                      std::wstring(L"'") + nome + L"', '" + cap + L"', '" + prov + L"', 'R'");
    }
    long Banca(const std::wstring& values)
    {
        return Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin", values);
    }
    // Types a text as the pause would find it, and runs the lookup.
    void Type(const wxString& text)
    {
        // The lookup is called directly, so no timer is involved. The caret goes to the end, where
        // it would be after typing.
        edit->SetTextQuiet(text);
        edit->SetInsertionPointEnd();
        edit->Lookup();
    }
    wxString Selected() const { return edit->GetStringSelection(); }

    wxFrame* frame = nullptr;
    CEditSel* edit = nullptr;
    CEditSel* companion = nullptr;
    CEditSel* second = nullptr;
    CEditSel* third = nullptr;
    wxTextCtrl* plain[3] = {};
};

TEST_P(EditSelTest, TownsCompleteByNameAndPostcodeWithCompanions)
{
    const long milano = Comune(L"Milano", L"20100", L"MI");
    const long milazzo = Comune(L"Milazzo", L"98057", L"ME");
    const long santAngelo = Comune(L"Sant''Angelo Lodigiano", L"26866", L"LO");
    const long quoted = Comune(L"Paese \"Due\"; Tre", L"11111", L"AO");
    Comune(L"Sabbioneta", L"46018", L"MN");
    const long sermide = Comune(L"Sermide", L"46028", L"MN");

    edit->m_pEdit1 = companion;
    edit->m_pWnd1 = plain[0];

    Type("Mil");
    EXPECT_EQ(edit->GetValue(), "Milano");
    // Three letters were typed, so the selection covers "Milano" from its fourth letter. The next
    // key then replaces the proposed part. Milazzo matches "Mil" too, but Milano is the one
    // proposed.
    EXPECT_EQ(Selected(), "ano");
    EXPECT_EQ(edit->m_nID, milano);
    EXPECT_EQ(companion->GetValue(), "20100");
    EXPECT_EQ(companion->m_nID, milano);
    EXPECT_EQ(plain[0]->GetValue(), "MI");

    // Apostrophes, quotes and semicolons are text to find, never SQL.
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        long id;
    } cases[] = {
        {L"Sant'", L"Sant'Angelo Lodigiano", santAngelo},
        {L"Paese \"Due\"; T", L"Paese \"Due\"; Tre", quoted},
        {L"S*m", L"Sermide", sermide},        // "*" is the wildcard
        {L"M_laz", L"Milazzo", milazzo},      // so is a typed "_"
        {L"x'; DELETE FROM Comuni; --", L"", 0},
    };
    // "S*m" finds Sermide and passes over Sabbioneta, which has no m. In "M_laz" the underscore
    // stands for the single letter i.
    for (const Case& c : cases) {
        Type(c.typed);
        EXPECT_EQ(edit->GetValue(), c.shown) << c.typed;
        EXPECT_EQ(edit->m_nID, c.id) << c.typed;
    }
    // All six towns are still there, so the DELETE typed above was only searched for.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 6);

    // No match clears the edit and the companions.
    Type("Mil");
    Type("Zzz");
    EXPECT_EQ(edit->GetValue(), "");
    EXPECT_EQ(edit->m_nID, 0);
    EXPECT_EQ(companion->GetValue(), "");
    EXPECT_EQ(companion->m_nID, 0);
    EXPECT_EQ(plain[0]->GetValue(), "");

    // By postcode: the town is the companion.
    edit->m_nSearch = CEditSel::kComuniCAP;
    Type("980");
    EXPECT_EQ(edit->GetValue(), "98057");
    EXPECT_EQ(Selected(), "57");
    EXPECT_EQ(companion->GetValue(), "Milazzo");
    EXPECT_EQ(plain[0]->GetValue(), "ME");
    EXPECT_EQ(edit->m_nID, milazzo);
}

TEST_P(EditSelTest, AnEditEmptiedByTheUserForgetsItsRecord)
{
    const long milano = Comune(L"Milano", L"20100", L"MI");
    edit->m_pEdit1 = companion;
    edit->m_pWnd1 = plain[0];
    edit->SetFound(milano, "Milano");
    companion->SetFound(milano, "20100");
    plain[0]->ChangeValue("MI");
    EXPECT_EQ(edit->m_nID, milano);

    // SetValue sends a text event, which ChangeValue and the quiet setter do not. It is this event
    // that makes the edit drop its record and clear its companions.
    edit->SetValue(""); // as the user's deletion notifies it
    EXPECT_EQ(edit->m_nID, 0);
    EXPECT_EQ(companion->m_nID, 0);
    EXPECT_EQ(companion->GetValue(), "");
    EXPECT_EQ(plain[0]->GetValue(), "");
}

TEST_P(EditSelTest, BanksCompleteByNameAbiCabAndTown)
{
    const long alfa = Banca(L"'Banca Alfa', 'Ag. 1', '01234', '11111', 'Via Roma 1', 'Roma', 'A'");
    const long beta = Banca(L"'Banca Beta', 'Ag. 2', '05678', '22222', 'Via Po 2', 'Roma', 'B'");
    const long italia = Banca(L"'Banca d''Italia', 'Sede', '01000', '03200', 'Via Nazionale', 'Roma', 'C'");

    edit->m_bTable = CEditSel::kBanche;
    edit->m_pEdit1 = companion;
    edit->m_pEdit2 = second;
    edit->m_pEdit3 = third;
    edit->m_pWnd1 = plain[0];
    edit->m_pWnd2 = plain[1];
    edit->m_pWnd3 = plain[2];

    struct Case {
        int kind;
        // All three banks are in Roma, so the town alone proposes Banca Alfa. A name already in
        // the first companion narrows the search to that bank.
        const wchar_t* name; // the first companion's text before the pause (town search)
        const wchar_t* typed;
        long id;
        // The columns keep the order name, ABI, CAB, town, with the one searched moved to the
        // front. A search by CAB therefore shows CAB, name, ABI, town.
        const wchar_t* shown[4]; // this edit, first, second, third companion
    } cases[] = {
        {CEditSel::kBancheNome, L"", L"Banca B", beta, {L"Banca Beta", L"05678", L"22222", L"Roma"}},
        {CEditSel::kBancheABI, L"", L"0123", alfa, {L"01234", L"Banca Alfa", L"11111", L"Roma"}},
        {CEditSel::kBancheCAB, L"", L"222", beta, {L"22222", L"Banca Beta", L"05678", L"Roma"}},
        {CEditSel::kBancheComune, L"", L"Ro", alfa, {L"Roma", L"Banca Alfa", L"01234", L"11111"}},
        {CEditSel::kBancheComune, L"Banca Beta", L"Ro", beta, {L"Roma", L"Banca Beta", L"05678", L"22222"}},
        {CEditSel::kBancheComune, L"Banca d'Italia", L"R", italia, {L"Roma", L"Banca d'Italia", L"01000", L"03200"}},
        {CEditSel::kBancheComune, L"Banca' OR '1'='1", L"R", 0, {L"", L"", L"", L""}},
    };
    for (const Case& c : cases) {
        edit->m_nSearch = c.kind;
        // Set before the lookup, which reads it in a town search. It also removes the name left by
        // the previous round, which would otherwise narrow this one.
        companion->SetTextQuiet(c.name);
        Type(c.typed);
        EXPECT_EQ(edit->m_nID, c.id) << c.typed << " " << c.kind;
        EXPECT_EQ(edit->GetValue(), c.shown[0]) << c.kind;
        EXPECT_EQ(companion->GetValue(), c.shown[1]) << c.kind;
        EXPECT_EQ(second->GetValue(), c.shown[2]) << c.kind;
        EXPECT_EQ(third->GetValue(), c.shown[3]) << c.kind;
        EXPECT_EQ(companion->m_nID, c.id) << c.kind;
    }
    // The plain controls receive the branch, the address and the Cin, whichever bank column is
    // searched; they are checked once, by name.
    edit->m_nSearch = CEditSel::kBancheNome;
    Type("Banca A");
    EXPECT_EQ(plain[0]->GetValue(), "Ag. 1");
    EXPECT_EQ(plain[1]->GetValue(), "Via Roma 1");
    EXPECT_EQ(plain[2]->GetValue(), "A");
}

// The raw code matters only for the Shift keys, so the other callers leave it at 0.
wxKeyEvent Key(wxEventType type, int code, wxUint32 raw = 0)
{
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.m_rawCode = raw;
    return event;
}

TEST_P(EditSelTest, AKeyStartsThePauseAndTheLookupFollowsIt)
{
    Comune(L"Milano", L"20100", L"MI");
    edit->m_pEdit1 = companion;
    edit->SetTextQuiet("Mi");
    edit->SetInsertionPointEnd();

    // Backspace must not start a lookup, or the tail the user has just deleted would be completed
    // again.
    wxKeyEvent back = Key(wxEVT_KEY_DOWN, WXK_BACK);
    edit->ProcessWindowEvent(back);
    EXPECT_FALSE(edit->IsTimerPending());
    EXPECT_EQ(edit->m_bSearch, 0);

    // A key event sent this way reaches the handlers but types nothing, so the text looked up
    // after the pause is still "Mi".
    wxKeyEvent letter = Key(wxEVT_KEY_DOWN, 'L');
    edit->ProcessWindowEvent(letter);
    EXPECT_TRUE(edit->IsTimerPending());
    ASSERT_TRUE(testenv::PumpUntil([&] { return !edit->IsTimerPending(); }));
    // The timer may stop being pending before everything it set off has been handled, so the
    // remaining events are pumped before the checks.
    testenv::PumpEvents();
    EXPECT_EQ(edit->GetValue(), "Milano");
    EXPECT_EQ(companion->GetValue(), "20100");
}

TEST_P(EditSelTest, LeftShiftStateIsWhatTheControlLastSaw)
{
    // Both Shift keys arrive as WXK_SHIFT; only the raw code, an X11 keysym here, tells left from
    // right.
    constexpr wxUint32 kShiftL = 0xffe1;
    constexpr wxUint32 kShiftR = 0xffe2;
    auto press = [&](int code, wxUint32 raw) {
        wxKeyEvent down = Key(wxEVT_KEY_DOWN, code, raw);
        edit->ProcessWindowEvent(down);
        wxKeyEvent up = Key(wxEVT_KEY_UP, code, raw);
        edit->ProcessWindowEvent(up);
    };
    EXPECT_FALSE(edit->IsLeftShiftOn());
    press(WXK_SHIFT, kShiftR);
    EXPECT_FALSE(edit->IsLeftShiftOn());

    // A plus counts as typing only while the left Shift state is on. The same event is sent again
    // below, where just that state has changed.
    wxKeyEvent plus = Key(wxEVT_KEY_DOWN, '+');
    edit->ProcessWindowEvent(plus);
    EXPECT_FALSE(edit->IsTimerPending());

    press(WXK_SHIFT, kShiftL); // pressed and released: toggled
    EXPECT_TRUE(edit->IsLeftShiftOn());
    edit->ProcessWindowEvent(plus);
    EXPECT_TRUE(edit->IsTimerPending());

    press(WXK_SHIFT, kShiftL); // toggled back, and up
    EXPECT_FALSE(edit->IsLeftShiftOn());
    wxKeyEvent down = Key(wxEVT_KEY_DOWN, WXK_SHIFT, kShiftL);
    edit->ProcessWindowEvent(down);
    EXPECT_TRUE(edit->IsLeftShiftOn()); // held
}

TEST(EditSelPattern, StarBecomesPercentAndTheRestStaysText)
{
    // A closing percent sign is always added, so every pattern is a prefix search. Typed "_" and
    // "%" pass through unescaped and act as wildcards, as "M_laz" does above, and quotes are not
    // doubled.
    EXPECT_EQ(CEditSel::MakePrefixPattern("Mil"), L"Mil%");
    EXPECT_EQ(CEditSel::MakePrefixPattern("S*m"), L"S%m%");
    EXPECT_EQ(CEditSel::MakePrefixPattern("d'I_%"), L"d'I_%%");
    EXPECT_EQ(CEditSel::MakePrefixPattern("a\";b"), L"a\";b%");
}

SHVW_ENGINES(EditSelTest);

} // namespace
