// The shared causal model: the code proposal, the duplicate check, the series of a space, the
// reader settings and the category tree's check propagation.
#include "CausaliFixture.h"

#include "Gui.h"
#include "tables/CausaleModel.h"
#include "tables/CheckTree.h"
#include "tables/ReaderSettings.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>

namespace causalitest {
namespace {

// Pure table test, no database: the second argument is the number the new code should carry, and
// the first is only the pattern it is written into. The database test below passes through the
// same rule with one more than the count of matching causals, so three codes up to RF003 give 4
// and RF004.
TEST(CausaleCode, TheProposalFollowsTheGreatestCodeWithTheCount)
{
    // `n` is the number to write, not the count of existing codes.
    struct Case {
        const wchar_t* highest;
        long n;
        const wchar_t* expected;
    };
    // The number starts at the first digit 1-9, and the zeros before it are padding. RF009 with 10
    // needs one digit more, so one padding zero goes and RF010 keeps the length of five. R99 has
    // no padding, so R100 is one character longer. ABC and R00 have no such digit and come back
    // unchanged.
    const Case cases[] = {
        {L"RF003", 4, L"RF004"},   // the next number in place
        {L"RF009", 10, L"RF010"},  // the carry drops a zero of the prefix
        {L"RF005", 3, L"RF003"},   // the count decides, not the greatest number
        {L"CM001A", 2, L"CM002A"}, // a suffix after the number stays
        {L"X0009", 10, L"X0010"},
        {L"R99", 100, L"R100"},    // no zero to give way: the code grows
        {L"A1B2", 5, L"A5B2"},     // only the first number changes
        {L"ABC", 2, L"ABC"},       // no digit 1-9: the code itself
        {L"R00", 2, L"R00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCausaleCode(c.highest, c.n), c.expected) << c.highest << " " << c.n;
    // A text that is empty or starts with 1-9 gets no proposal, while "0" does: the same split
    // between 0 and 1-9 as in the number search above.
    for (const wchar_t* text : {L"1", L"9A", L""})
        EXPECT_FALSE(MayProposeCausaleCode(text)) << text;
    for (const wchar_t* text : {L"0", L"A", L"*"})
        EXPECT_TRUE(MayProposeCausaleCode(text)) << text;
}

// Adds nothing to the shared fixture. The separate name makes it a parameterised suite of its own,
// which the macro further down instantiates.
class CausaleModelTest : public CausaliTest {};

TEST_P(CausaleModelTest, ProposalsCountTheCompanysCausalsOfTheKind)
{
    // Three warehouse causals of company 1: typing R must give number 4.
    for (const wchar_t* code : {L"RF001", L"RF002", L"RF003"})
        AddCausale(1, code, CAUSALE_MAGAZZINO);
    // Same prefix, other kind. Counted by mistake with the warehouse causals, it would make the
    // proposal RF005 instead of RF004; for its own kind it is the only one, so the number is 2.
    AddCausale(1, L"RF009", CAUSALE_AUTOMEZZI);
    // Same prefix and kind in company 2. It too would push the proposal to RF005 if the company
    // were ignored.
    AddCausale(2, L"RF004", CAUSALE_MAGAZZINO);
    // Codes with a gap: two causals give number 3, written into the greatest code PA005, hence
    // PA003 and not PA006.
    AddCausale(1, L"PA001", CAUSALE_MAGAZZINO);
    AddCausale(1, L"PA005", CAUSALE_MAGAZZINO);
    struct Case {
        short kind;
        const wchar_t* typed;
        const wchar_t* expected;
    };
    // The star stands for any start, so *F finds the RF codes. An underscore read as the wildcard
    // of SQL LIKE would match RF001 and propose RF004; the empty result shows it is taken
    // literally. The quote must not break the statement either. No match, or a text that may not
    // be proposed for, gives an empty string.
    const Case cases[] = {
        {CAUSALE_MAGAZZINO, L"R", L"RF004"}, {CAUSALE_AUTOMEZZI, L"R", L"RF002"},
        {CAUSALE_MAGAZZINO, L"P", L"PA003"}, {CAUSALE_MAGAZZINO, L"*F", L"RF004"},
        {CAUSALE_MAGAZZINO, L"1", L""},      {CAUSALE_MAGAZZINO, L"Z", L""},
        {CAUSALE_MAGAZZINO, L"R'", L""},     {CAUSALE_MAGAZZINO, L"R_", L""},
        {CAUSALE_FATTURA, L"R", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeCausaleCode(m_session, 1, c.kind, c.typed), c.expected) << c.typed << " " << c.kind;
}

TEST_P(CausaleModelTest, ACodeIsUniqueWithinTheCompanyWhateverTheKind)
{
    // Its id is kept because the check leaves out the causal being edited.
    const long auto3 = AddCausale(1, L"AB", CAUSALE_AUTOMEZZI);
    AddCausale(2, L"XY", CAUSALE_MAGAZZINO);
    const long mine = AddCausale(1, L"MINE", CAUSALE_MAGAZZINO);
    struct Case {
        const wchar_t* code;
        long id;
        bool repeated;
    };
    // AB is taken for `mine` but not for its own holder, XY belongs only to company 2, and D'A
    // checks that a quote in the code still gives a valid query.
    const Case cases[] = {{L"AB", mine, true}, {L"AB", auto3, false}, {L"XY", mine, false}, {L"D'A", mine, false}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that returns S_OK without
        // writing the result fails.
        bool repeated = !c.repeated;
        EXPECT_EQ(IsCausaleCodeRepeated(m_session, c.code, c.id, 1, repeated), S_OK) << c.code;
        EXPECT_EQ(repeated, c.repeated) << c.code;
    }
}

TEST_P(CausaleModelTest, SeriesOfTheSpaceAndTheNextFreeOne)
{
    AddCausale(1, L"M1", CAUSALE_MAGAZZINO, 1, L"Vendita");
    // This causal plays the one being edited in the first fill below. Its series is also the
    // highest of the shared space.
    const long highest = AddCausale(1, L"A3", CAUSALE_AUTOMEZZI, 3, L"Gasolio");
    AddCausale(1, L"F5", CAUSALE_FATTURA, 5, L"Fattura");
    AddCausale(2, L"M7", CAUSALE_MAGAZZINO, 7, L"Altra ditta");
    // Series 0 is the standard one: it gets no numbered entry of its own and no line in the list.
    AddCausale(1, L"M0", CAUSALE_MAGAZZINO, 0, L"Standard");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* combo = new wxChoice(frame, wxID_ANY);
    auto* list = new wxListBox(frame, wxID_ANY);
    // The edited causal A3 is left out of the list, but its series 3 stays in the choice so that
    // it can remain selected.
    ASSERT_EQ(FillCausaleNumbering(m_session, 1, CAUSALE_MAGAZZINO, highest, *combo, *list), S_OK);
    EXPECT_EQ(combo->GetStrings(), wxSplit(L"Standard|Numerazione 1|Numerazione 3|Nuova Numerazione", '|'));
    // The position counts from zero, with "Standard" at 0, so series 3 sits at 2.
    EXPECT_EQ(FindNumberingEntry(*combo, 3), 2);
    EXPECT_EQ(list->GetStrings(), wxSplit(L"[Numerazione 1] [M1] Vendita", '|'));
    // The same controls are filled again, so leftovers of the first fill would show. With 0 as the
    // edited causal nothing is left out and F5 is listed.
    ASSERT_EQ(FillCausaleNumbering(m_session, 1, CAUSALE_FATTURA, 0, *combo, *list), S_OK);
    EXPECT_EQ(combo->GetStrings(), wxSplit(L"Standard|Numerazione 5|Nuova Numerazione", '|'));
    EXPECT_EQ(list->GetStrings(), wxSplit(L"[Numerazione 5] [F5] Fattura", '|'));
    // The frame owns both controls; neither may be used after this.
    frame->Destroy();

    short next = 0;
    // Kinds 1 and 3 share a space, also when the edited causal holds the highest series.
    ASSERT_EQ(NextCausaleNumbering(m_session, 1, CAUSALE_MAGAZZINO, next), S_OK);
    // Highest series 3 plus one. Company 2's series 7 would give 8 if it were counted.
    EXPECT_EQ(next, 4);
    ASSERT_EQ(NextCausaleNumbering(m_session, 1, CAUSALE_AUTOMEZZI, next), S_OK);
    EXPECT_EQ(next, 4);
    ASSERT_EQ(NextCausaleNumbering(m_session, 1, CAUSALE_FATTURA, next), S_OK);
    // The accounting causals have their own space: 5 plus one.
    EXPECT_EQ(next, 6);
    ASSERT_EQ(NextCausaleNumbering(m_session, 3, CAUSALE_FATTURA, next), S_OK);
    // A company without causals starts at 1.
    EXPECT_EQ(next, 1);
}

SHVW_ENGINES(CausaleModelTest);

TEST(ReaderSettings, TheHostsGroupWithAnEmptyPortMeansNoReader)
{
    // The process id in the name keeps test runs in parallel from sharing a profile directory.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("causali-reader-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied now, because setenv may invalidate the pointer from getenv. Afterwards `before`
    // serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    // The name is global to the process and selects the profile group, so it is put back at the
    // end for the tests that follow.
    const wxString appName = wxTheApp->GetAppName();

    wxTheApp->SetAppName("Zorbenta");
    EXPECT_FALSE(IsReaderPortMissing()); // no group: nothing known
    // An empty port written to the group counts as "no reader", unlike a group that isn't there.
    CProfile::OpenUser("Velmora", "Caspilo")->WriteProfileString("Hardware\\LetCodBarre", "Port", "");
    EXPECT_FALSE(IsReaderPortMissing()); // another host's group
    wxTheApp->SetAppName("Caspilo");
    EXPECT_EQ(ReaderSettingsKey(), L"Software\\Velmora\\Caspilo\\Hardware\\LetCodBarre");
    EXPECT_TRUE(IsReaderPortMissing());
    CProfile::OpenUser("Velmora", "Caspilo")->WriteProfileString("Hardware\\LetCodBarre", "Port", "/dev/ttyUSB0");
    EXPECT_FALSE(IsReaderPortMissing());
    // An unknown host name falls back to the Zorbenta group, not to the group whose name it begins
    // with.
    wxTheApp->SetAppName("Caspilo2"); // only the exact name has its own group
    EXPECT_EQ(ReaderSettingsKey(), L"Software\\Velmora\\Zorbenta\\Hardware\\LetCodBarre");

    // The checks above are all EXPECT, which doesn't return on failure, so this restoring part is
    // reached even when one fails.
    wxTheApp->SetAppName(appName);
    if (before)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
}

// "A[B[C],D],E" with the checked items in capitals of `checked`.
wxString Checked(wxTreeCtrl& tree, const wxTreeItemId& parent)
{
    // Writes all the children of `parent` first and descends only afterwards, so siblings stand
    // together: A and E, then A's B and D, then B's C.
    wxString text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
        if (IsTreeItemChecked(tree, child))
            text += tree.GetItemText(child);
        else
            text += tree.GetItemText(child).Lower();
    // The second walk starts over and needs a cookie of its own, since the first was used up by
    // the loop above.
    wxTreeItemIdValue cookie2;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie2); child.IsOk(); child = tree.GetNextChild(parent, cookie2))
        text += Checked(tree, child);
    return text;
}

TEST(CheckTree, AClickPropagatesDownAndUp)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    // The control doesn't take ownership of a list given with SetStateImageList, so `images` must
    // live as long as the tree can use it.
    auto images = CreateCheckStateImages(tree);
    tree->SetStateImageList(images.get());
    const wxTreeItemId root = tree->AddRoot("");
    const wxTreeItemId a = tree->AppendItem(root, "A");
    const wxTreeItemId b = tree->AppendItem(a, "B");
    const wxTreeItemId c = tree->AppendItem(b, "C");
    const wxTreeItemId d = tree->AppendItem(a, "D");
    const wxTreeItemId e = tree->AppendItem(root, "E");
    // All five get an explicit unchecked state, so the first toggle has a known start.
    for (const wxTreeItemId& item : {a, b, c, d, e})
        SetTreeItemChecked(*tree, item, false);
    // Walk: A's children, then B's, then D's: "aebdc" lists A,E,B,D,C.
    ToggleTreeItemCheck(*tree, c); // a grandchild checks its parent and grandparent
    EXPECT_EQ(Checked(*tree, root), "AeBdC");
    ToggleTreeItemCheck(*tree, c); // the only checked child unchecked: its ancestors follow
    EXPECT_EQ(Checked(*tree, root), "aebdc");
    // Gives A a second checked branch, so the next two toggles can show that unchecking climbs
    // only as far as a parent with no checked child left.
    ToggleTreeItemCheck(*tree, d);
    ToggleTreeItemCheck(*tree, c);
    ToggleTreeItemCheck(*tree, c); // B has no checked child left, A still has D
    EXPECT_EQ(Checked(*tree, root), "AebDc");
    ToggleTreeItemCheck(*tree, a); // A unchecked: every descendant follows
    EXPECT_EQ(Checked(*tree, root), "aebdc");
    // Checking goes down as well, to B, C and D, while the sibling E isn't touched.
    ToggleTreeItemCheck(*tree, a);
    EXPECT_EQ(Checked(*tree, root), "AeBDC");
    // Detached before `images` goes out of scope, as the frame's deletion may come later than this
    // call.
    tree->SetStateImageList(nullptr);
    frame->Destroy();
    // Destroying a top-level window is deferred; running the events lets the deletion happen
    // within this test.
    testenv::PumpEvents();
}

} // namespace
} // namespace causalitest
