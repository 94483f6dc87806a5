#include "utl/ListObject.h"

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
