// The column layout files: defaults, the files of earlier releases, damaged files.
#include "plants/ColumnLayouts.h"
#include "utl/ListObject.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The cast is unchecked, so the array must hold column descriptors and i must be within its size.
CListObject* At(const CObArray& a, int i)
{
    return static_cast<CListObject*>(a[i]);
}

// Frees the descriptors when the scope ends, also when a failed ASSERT returns from the test
// early.
struct Owned {
    CObArray a;
    ~Owned() { layouts::Free(a); }
};

// Titles come in array order; m_nOrder is not consulted.
std::vector<wxString> ShownTitles(const CObArray& a)
{
    std::vector<wxString> titles;
    for (int i = 0; i < a.GetSize(); ++i)
        if (At(a, i)->m_bVisible)
            titles.push_back(At(a, i)->m_strTitle);
    return titles;
}

void ExpectEqual(const CObArray& a, const CObArray& b)
{
    // Stops here when the sizes differ, because the loop would index past the shorter array.
    // ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) {
        const CListObject* x = At(a, i);
        const CListObject* y = At(b, i);
        EXPECT_EQ(x->m_strTitle, y->m_strTitle) << i;
        EXPECT_EQ(x->m_strFilter, y->m_strFilter) << i;
        EXPECT_EQ(x->m_strFilterText, y->m_strFilterText) << i;
        EXPECT_EQ(x->m_nOrder, y->m_nOrder) << i;
        EXPECT_EQ(x->m_nSort, y->m_nSort) << i;
        EXPECT_EQ(x->m_nWidth, y->m_nWidth) << i;
        EXPECT_EQ(x->m_bVisible, y->m_bVisible) << i;
        EXPECT_EQ(x->m_bFilterActive, y->m_bFilterActive) << i;
    }
}

// The bytes the class library writes for an object array of column descriptors, built by
// hand: count, the class record on the first element, class references after it.
class LayoutBytes {
public:
    // The count is written at once and not checked against the later Column calls; a whole file
    // needs exactly that many.
    explicit LayoutBytes(int count) { Word(static_cast<std::uint16_t>(count)); }
    void Column(const std::wstring& title, std::uint32_t order, std::int32_t sort, std::uint32_t width, bool shown)
    {
        if (m_first) {
            Word(0xFFFF);
            Word(1);
            const std::string name = "CListObject";
            Word(static_cast<std::uint16_t>(name.size()));
            m_bytes += name;
            m_first = false;
        } else {
            // Refers back to the class record written with the first column, so the name appears
            // once in the file.
            Word(0x8001);
        }
        // Fields have no names in the file and are told apart by position alone: three strings,
        // three 32-bit numbers, two single bytes. Changing their order or width would make the
        // loader misread everything after.
        Wide(title);
        Wide(L"");
        Wide(L"");
        Dword(order);
        Dword(static_cast<std::uint32_t>(sort));
        Dword(width);
        m_bytes += static_cast<char>(shown ? 1 : 0);
        m_bytes += static_cast<char>(0);
    }
    const std::string& bytes() const { return m_bytes; }

private:
    // Low byte first, whatever the machine: 0x8001 is written as 01 80. Dword builds on this with
    // the low word first, so a width of 120 becomes 78 00 00 00.
    void Word(std::uint16_t v)
    {
        m_bytes += static_cast<char>(v & 0xFF);
        m_bytes += static_cast<char>(v >> 8);
    }
    void Dword(std::uint32_t v)
    {
        Word(static_cast<std::uint16_t>(v & 0xFFFF));
        Word(static_cast<std::uint16_t>(v >> 16));
    }
    // A three-byte marker, a length in characters and then 16-bit units: "X" gives FF FE FF 01 58
    // 00. The length has a single byte, so titles must stay short.
    void Wide(const std::wstring& s)
    {
        m_bytes += static_cast<char>(0xFF);
        Word(0xFFFE);
        m_bytes += static_cast<char>(s.size());
        for (wchar_t c : s)
            Word(static_cast<std::uint16_t>(c));
    }
    std::string m_bytes;
    bool m_first = true;
};

TEST(ColumnLayouts, DefaultsOfTheFiveLists)
{
    Owned plants, frigo, parts;
    layouts::FillDefaults(layouts::Impianti, plants.a);
    layouts::Complete(layouts::Impianti, plants.a);
    ASSERT_EQ(plants.a.GetSize(), 38);
    EXPECT_EQ(ShownTitles(plants.a),
              (std::vector<wxString>{"Nome Titolare", "Cognome Titolare", "Rag.Soc. Titolare", "C.A.P. Titolare",
                                     "Comune Titolare", "Provincia Titolare", "Telefono Titolare", "Matricola Caldaia",
                                     "Modello Caldaia", "Codice Impianto"}));
    for (int i = 0; i < 38; ++i) {
        const CListObject* c = At(plants.a, i);
        EXPECT_EQ(c->m_nOrder, static_cast<UINT>(i));
        EXPECT_EQ(c->m_nWidth, i == 26 ? 100u : 150u) << i;
        // The first column starts as the ascending sort key (2); other shown columns hold 0 and
        // hidden ones -1.
        EXPECT_EQ(c->m_nSort, i == 0 ? 2 : (c->m_bVisible ? 0 : -1)) << i;
    }
    EXPECT_EQ(At(plants.a, 37)->m_strTitle, "Data Accensione");

    layouts::FillDefaults(layouts::Frigo, frigo.a);
    layouts::Complete(layouts::Frigo, frigo.a);
    EXPECT_EQ(ShownTitles(frigo.a), (std::vector<wxString>{"Nome Titolare", "Cognome Titolare", "Rag.Soc. Titolare"}));
    EXPECT_EQ(At(frigo.a, 23)->m_strTitle, "Num. Circuiti");

    layouts::FillDefaults(layouts::Magazzino, parts.a);
    ASSERT_EQ(parts.a.GetSize(), 10);
    EXPECT_EQ(ShownTitles(parts.a), (std::vector<wxString>{"Codice", "Descrizione", "Giacenza"}));
    EXPECT_EQ(At(parts.a, 0)->m_nSort, 2);
    EXPECT_EQ(At(parts.a, 5)->m_nWidth, 150u);
}

TEST(ColumnLayouts, SavedLayoutsLoadBackEqual)
{
    testenv::TempDir dir;
    for (int w = 0; w < layouts::Count; ++w) {
        const auto which = static_cast<layouts::Which>(w);
        Owned saved, loaded;
        layouts::FillDefaults(which, saved.a);
        At(saved.a, 1)->m_nWidth = 222;
        At(saved.a, 1)->SetFilterText("ro*si");
        At(saved.a, 1)->m_strFilter = "CognomeTit LIKE 'ro%si%'";
        At(saved.a, 1)->m_bFilterActive = true;
        At(saved.a, 2)->m_bVisible = false; // hidden by the user: comes back hidden and unsorted
        // Completed after the edits, so the array saved already has the form a load should return.
        // ExpectEqual can then compare every field, including the -1 sort of the column just
        // hidden.
        layouts::Complete(which, saved.a);
        const wxString path = (dir / layouts::FileName(which).ToStdString()).string();
        ASSERT_TRUE(layouts::Save(path, saved.a));
        EXPECT_EQ(layouts::Load(path, which, loaded.a), layouts::LoadResult::Loaded);
        ExpectEqual(saved.a, loaded.a);
        EXPECT_EQ(At(loaded.a, 2)->m_nSort, -1);
    }
}

// The shipped file and the defaults in code must agree field by field, so a change to the default
// columns has to reach that file too. Complete is called on the defaults alone: Load must return a
// completed layout by itself.
TEST(ColumnLayouts, ShippedDefaultLoadsAsTheDefaults)
{
    const auto shipped = testenv::BinaryDir() / "share" / "brivolta" / "Settings.dat";
    ASSERT_TRUE(wxFileName::FileExists(shipped.string())) << shipped;
    Owned loaded, defaults;
    EXPECT_EQ(layouts::Load(shipped.string(), layouts::Impianti, loaded.a), layouts::LoadResult::Loaded);
    layouts::FillDefaults(layouts::Impianti, defaults.a);
    layouts::Complete(layouts::Impianti, defaults.a);
    ExpectEqual(defaults.a, loaded.a);
}

TEST(ColumnLayouts, EarlierReleaseFilesGainTheNewColumnsHidden)
{
    testenv::TempDir dir;
    // All are shorter than the present 38 columns. With 0 the file is just the count, without a
    // class record, and must still load, with every column hidden rather than with the usual
    // defaults shown.
    for (int count : {34, 36, 20, 0}) {
        LayoutBytes file(count);
        for (int i = 0; i < count; ++i)
            file.Column(L"Colonna " + std::to_wstring(i), static_cast<std::uint32_t>(i), i == 1 ? 1 : 0, 120, i < 3);
        const auto path = dir / ("Settings" + std::to_string(count) + ".dat");
        testenv::WriteFile(path, file.bytes());
        Owned loaded;
        EXPECT_EQ(layouts::Load(path.string(), layouts::Impianti, loaded.a), layouts::LoadResult::Loaded) << count;
        ASSERT_EQ(loaded.a.GetSize(), 38) << count;
        // The empty file has no column 1 of its own to compare.
        if (count > 1) {
            EXPECT_EQ(At(loaded.a, 1)->m_strTitle, "Colonna 1");
            EXPECT_EQ(At(loaded.a, 1)->m_nSort, 1);
            EXPECT_EQ(At(loaded.a, 1)->m_nWidth, 120u);
        }
        for (int i = count; i < 38; ++i) {
            EXPECT_FALSE(At(loaded.a, i)->m_bVisible) << count << " " << i;
            EXPECT_EQ(At(loaded.a, i)->m_nSort, -1) << count << " " << i;
        }
        // Only the file of 36 columns reaches index 34, so its own title is kept there. The file
        // of 34 ends at index 33, and the title comes from the built-in columns, as with the
        // shorter ones.
        EXPECT_EQ(At(loaded.a, 34)->m_strTitle, count > 34 ? "Colonna 34" : "Indirizzo Proprietario");
        EXPECT_EQ(At(loaded.a, 37)->m_strTitle, "Data Accensione");
    }
}

TEST(ColumnLayouts, DamagedFileIsKeptAsideAndDefaultsUsed)
{
    testenv::TempDir dir;
    LayoutBytes whole(38);
    for (int i = 0; i < 38; ++i)
        whole.Column(L"X", static_cast<std::uint32_t>(i), 0, 100, true);
    // The 1157 bytes are cut to 578, which ends inside the nineteenth column while the count still
    // promises 38.
    const std::string truncated = whole.bytes().substr(0, whole.bytes().size() / 2);
    const auto path = dir / "Settings.dat";
    // Both rounds share one folder: the second finds the first kept name taken and must pick the
    // next, leaving the earlier copy in place. The file is written anew each time because Load
    // moves it away.
    for (const char* expected : {"Settings.dat.damaged", "Settings.dat.damaged-2"}) {
        testenv::WriteFile(path, truncated);
        Owned loaded;
        wxString keptAs;
        EXPECT_EQ(layouts::Load(path.string(), layouts::Impianti, loaded.a, &keptAs), layouts::LoadResult::KeptAside);
        EXPECT_EQ(keptAs, (dir / expected).string());
        EXPECT_EQ(testenv::ReadFile(dir / expected), truncated);
        EXPECT_FALSE(wxFileName::FileExists(path.string()));
        ASSERT_EQ(loaded.a.GetSize(), 38);
        // The cut file still had readable columns titled "X". Finding the default title shows that
        // they were dropped, not mixed with the defaults.
        EXPECT_EQ(At(loaded.a, 0)->m_strTitle, "Nome Titolare");
        EXPECT_EQ(At(loaded.a, 0)->m_nSort, 2);
    }
}

} // namespace
