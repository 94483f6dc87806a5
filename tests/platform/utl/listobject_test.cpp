#include "utl/ListObject.h"

#include "TestEnv.h"
#include "utl/Filter.h"
#include "win/archive.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::string S(const wxString& s)
{
    return s.utf8_string();
}

// Frees the descriptors an array holds (arrays do not own their elements).
struct OwnedArray {
    CObArray array;
    ~OwnedArray()
    {
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            delete array[i];
    }
};

// What an archive writes, through a stream as the layout files are written.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    wxMemoryOutputStream out;
    {
        CArchive ar(out);
        write(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

TEST(ListObject, NewOneIsHiddenUnsortedUnfiltered)
{
    const CListObject o;
    EXPECT_FALSE(o.m_bVisible);
    EXPECT_EQ(o.m_nSort, -1); // hidden, and unsorted in both sort conventions
    EXPECT_FALSE(o.m_bFilterActive);
    EXPECT_TRUE(o.m_strFilter.empty());
    EXPECT_TRUE(o.m_strFilterText.empty());
    EXPECT_EQ(o.m_nOrder, 0u);
    EXPECT_GT(o.m_nWidth, 0u);
}

TEST(ListObject, LayoutRoundTripsThroughTheArchive)
{
    OwnedArray saved;
    for (int i = 0; i < 3; ++i) {
        auto* o = new CListObject(wxString::FromUTF8("Città ") + wxString::Format("%d", i));
        o->m_nOrder = 2 - i;
        o->m_nSort = i - 1;
        o->m_nWidth = 150 + i;
        o->m_bVisible = i != 1;
        o->m_bFilterActive = i == 2;
        o->m_strFilter = "Impianti.Comune LIKE 'D''Ami%'";
        o->SetFilterText(wxString::FromUTF8("COMPRESO tra #1.234,50# e #€ 2.000,00#"));
        saved.array.Add(o);
    }
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { saved.array.Serialize(ar); });

    OwnedArray loaded;
    CArchive ar(bytes.data(), bytes.size());
    loaded.array.Serialize(ar);
    ASSERT_EQ(loaded.array.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto* a = static_cast<const CListObject*>(saved.array[i]);
        const auto* b = dynamic_cast<const CListObject*>(loaded.array[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(S(b->m_strTitle), S(a->m_strTitle));
        EXPECT_EQ(S(b->m_strFilter), S(a->m_strFilter));
        EXPECT_EQ(S(b->m_strFilterText), S(a->m_strFilterText));
        EXPECT_EQ(b->m_nOrder, a->m_nOrder);
        EXPECT_EQ(b->m_nSort, a->m_nSort);
        EXPECT_EQ(b->m_nWidth, a->m_nWidth);
        EXPECT_EQ(b->m_bVisible, a->m_bVisible);
        EXPECT_EQ(b->m_bFilterActive, a->m_bFilterActive);
    }
}

// A stored width near the limits of 32 bits (a damaged or hand-made layout) is read as the
// widest a column may be, so that a list adding its columns up never wraps.
TEST(ListObject, WidthsBeyondAnyScreenAreReadAsTheMaximum)
{
    OwnedArray saved;
    for (const UINT width : {UINT{0}, UINT{640}, CListObject::kMaxWidth, CListObject::kMaxWidth + 1, UINT{0x7FFFFFF0},
                             UINT{0xFFFFFFFF}}) {
        auto* o = new CListObject("Colonna");
        o->m_nWidth = width;
        saved.array.Add(o);
    }
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { saved.array.Serialize(ar); });
    OwnedArray loaded;
    CArchive ar(bytes.data(), bytes.size());
    ReadListLayout(ar, loaded.array);
    ASSERT_EQ(loaded.array.GetSize(), 6);
    const UINT expected[] = {0, 640, CListObject::kMaxWidth, CListObject::kMaxWidth, CListObject::kMaxWidth,
                             CListObject::kMaxWidth};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<const CListObject*>(loaded.array[i])->m_nWidth, expected[i]) << i;
}

TEST(ListObject, FilterTextKeepsAtMost127Characters)
{
    CListObject o;
    o.SetFilterText(wxString('a', 200));
    EXPECT_EQ(o.m_strFilterText.length(), 127u);

    // A longer text put straight into the member is cut when stored, and when read.
    o.m_strFilterText = wxString('b', 200);
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar << static_cast<const CObject*>(&o); });
    CArchive in(bytes.data(), bytes.size());
    CListObject* back = nullptr;
    in >> back;
    std::unique_ptr<CListObject> owned(back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strFilterText.length(), 127u);
}

TEST(ListObject, DamagedFileIsRefusedNotMisread)
{
    OwnedArray saved;
    saved.array.Add(new CListObject("Codice"));
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { saved.array.Serialize(ar); });
    // Cut short: the archive's end-of-file error.
    std::vector<BYTE> shortBytes(bytes.begin(), bytes.end() - 3);
    {
        OwnedArray loaded;
        CArchive ar(shortBytes.data(), shortBytes.size());
        EXPECT_THROW(loaded.array.Serialize(ar), CArchiveException);
    }
    // Another schema number in the class record: refused, not read as ours.
    std::vector<BYTE> otherSchema = bytes;
    // count WORD, new-class tag WORD 0xFFFF, then the schema WORD
    ASSERT_EQ(otherSchema[2], 0xFF);
    ASSERT_EQ(otherSchema[3], 0xFF);
    otherSchema[4] = 7;
    {
        OwnedArray loaded;
        CArchive ar(otherSchema.data(), otherSchema.size());
        try {
            loaded.array.Serialize(ar);
            FAIL() << "schema 7 was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        }
    }
}

namespace {

std::vector<BYTE> LayoutOf(std::initializer_list<const char*> titles)
{
    OwnedArray layout;
    for (const char* title : titles)
        layout.array.Add(new CListObject(title));
    return Store([&](CArchive& ar) { layout.array.Serialize(ar); });
}

int CauseOfReading(const std::vector<BYTE>& bytes, CObArray& layout)
{
    try {
        CArchive ar(bytes.data(), bytes.size());
        ReadListLayout(ar, layout);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

} // namespace

// A crafted or damaged layout whose second column refers back to the first: read as the
// object array reads it, both elements are one descriptor, and an owner that deletes each
// element frees it twice. The layout reader takes it for what it is, a damaged file.
TEST(ListObject, EachColumnOfALayoutHasOneOwner)
{
    std::vector<BYTE> bytes = LayoutOf({"Codice"});
    ASSERT_EQ(bytes[0], 1); // the count WORD
    bytes[0] = 2;
    bytes.push_back(2); // object index 2: class 1, then the first column
    bytes.push_back(0);
    {
        CObArray plain;
        CArchive ar(bytes.data(), bytes.size());
        plain.Serialize(ar);
        ASSERT_EQ(plain.GetSize(), 2);
        EXPECT_EQ(plain[0], plain[1]);
        delete plain[0];
    }
    OwnedArray layout;
    EXPECT_EQ(CauseOfReading(bytes, layout.array), CArchiveException::badIndex);
    EXPECT_EQ(layout.array.GetSize(), 0);

    // A missing column, and an element of another class, are damage too.
    std::vector<BYTE> withNull = LayoutOf({"Codice"});
    withNull[0] = 2;
    withNull.push_back(0);
    withNull.push_back(0);
    EXPECT_EQ(CauseOfReading(withNull, layout.array), CArchiveException::badIndex);
    const std::vector<BYTE> nested = Store([](CArchive& ar) {
        CObArray outer, inner;
        outer.Add(&inner);
        outer.Serialize(ar);
    });
    EXPECT_EQ(CauseOfReading(nested, layout.array), CArchiveException::badClass);
    EXPECT_EQ(layout.array.GetSize(), 0);

    const std::vector<BYTE> good = LayoutOf({"Codice", "Nome", "Comune"});
    EXPECT_EQ(CauseOfReading(good, layout.array), CArchiveException::none);
    ASSERT_EQ(layout.array.GetSize(), 3);
    EXPECT_EQ(S(static_cast<CListObject*>(layout.array[2])->m_strTitle), "Comune");
}

// The file form: a damaged or cut layout gives no columns at all, so that the list shows its
// default layout.
TEST(ListObject, ADamagedLayoutFileLoadsAsNoLayout)
{
    testenv::TempDir dir("layout");
    const std::vector<BYTE> good = LayoutOf({"Codice", "Nome"});
    const auto write = [&](const std::vector<BYTE>& bytes) {
        testenv::WriteFile(dir / "Settings.dat", std::string(bytes.begin(), bytes.end()));
    };
    OwnedArray layout;
    wxString error;
    EXPECT_FALSE(LoadListLayoutFile((dir / "Settings.dat").string(), layout.array, &error));
    EXPECT_FALSE(error.empty());

    for (size_t cut = 0; cut < good.size(); ++cut) {
        write(std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_FALSE(LoadListLayoutFile((dir / "Settings.dat").string(), layout.array)) << cut;
        EXPECT_EQ(layout.array.GetSize(), 0) << cut;
    }
    write(good);
    EXPECT_TRUE(LoadListLayoutFile((dir / "Settings.dat").string(), layout.array, &error)) << error;
    EXPECT_EQ(layout.array.GetSize(), 2);
}

// The stored filter condition is SQL text that a file can carry from anyone. It comes back
// as it was written (the file keeps its form), and the typed filter a list builds its
// query from is the filter text alone: the same whatever the condition holds.
TEST(ListObject, TheStoredConditionChangesNoFilter)
{
    const wxString filterText = "MAGGIORE di #10#";
    const wxString hostile[] = {"", "1=1) OR (1=1", "0=1; DROP TABLE Impianti; --", "IDImpianto IN (SELECT 1)"};
    for (const wxString& condition : hostile) {
        SCOPED_TRACE(S(condition));
        OwnedArray saved;
        auto* column = new CListObject("Anno");
        column->m_bVisible = true;
        column->m_bFilterActive = true;
        column->m_strFilter = condition;
        column->SetFilterText(filterText);
        saved.array.Add(column);
        const std::vector<BYTE> bytes = Store([&](CArchive& ar) { saved.array.Serialize(ar); });

        OwnedArray loaded;
        CArchive ar(bytes.data(), bytes.size());
        ReadListLayout(ar, loaded.array);
        ASSERT_EQ(loaded.array.GetSize(), 1);
        const auto* back = static_cast<const CListObject*>(loaded.array[0]);
        EXPECT_EQ(S(back->m_strFilter), S(condition));
        EXPECT_EQ(Store([&](CArchive& out) { loaded.array.Serialize(out); }), bytes);

        FILTER_OP op;
        FilterValue first, second;
        ASSERT_TRUE(ParseFilterText(back->m_strFilterText, FILTER_INTEGER, op, first, second));
        EXPECT_EQ(op, FILTER_GREATER);
        EXPECT_EQ(first.lVal, 10);
        EXPECT_TRUE(second.IsEmpty());
    }
}
