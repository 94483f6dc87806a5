/*
 * Saves and restores the column descriptors of a list through an archive. LoadListLayoutFile
 * passes the opened archive to ReadListLayout, which reads a count and then that many CListObject
 * elements. The two halves of Serialize must keep the same field order and sizes.
 */
#include "utl/ListObject.h"

#include "win/archive.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Versionable, so that a later layout can still read the files of this one.
IMPLEMENT_SERIAL(CListObject, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr UINT kSchema = 1;
}

void CListObject::SetFilterText(const wxString& text)
{
    m_strFilterText = text.Left(kMaxFilterText);
}

void CListObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The field is public, so text set without SetFilterText is cut here too.
        ar << m_strTitle << m_strFilter << m_strFilterText.Left(kMaxFilterText);
        ar.WriteDWord(m_nOrder);
        ar.WriteLong(m_nSort);
        ar.WriteDWord(m_nWidth);
        ar.WriteByte(m_bVisible ? 1 : 0);
        ar.WriteByte(m_bFilterActive ? 1 : 0);
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    // A schema of -1, MFC's mark for an unknown one, is read as schema 1; 2 throws before any
    // field changes.
    if (schema != kSchema && schema != static_cast<UINT>(-1))
        throw CArchiveException(CArchiveException::badSchema, ar.GetFileName(),
                                wxString::Format("CListObject schema %u", schema));
    wxString filterText;
    ar >> m_strTitle >> m_strFilter >> filterText;
    SetFilterText(filterText);
    m_nOrder = ar.ReadDWord();
    m_nSort = ar.ReadLong();
    // The comparison is unsigned: 20000 and 0xFFFFFFFF both become 8192.
    m_nWidth = std::min<UINT>(ar.ReadDWord(), kMaxWidth);
    m_bVisible = ar.ReadByte() != 0;
    m_bFilterActive = ar.ReadByte() != 0;
}

void ReadListLayout(CArchive& ar, CObArray& layout)
{
    std::vector<std::unique_ptr<CListObject>> read;
    for (std::uint64_t n = ar.ReadCount(); n > 0; --n) {
        // Each element is a new object of its own, taken over at once so that a failure
        // further on frees it.
        std::unique_ptr<CListObject> column(static_cast<CListObject*>(ar.ReadOwnedObject(RUNTIME_CLASS(CListObject))));
        if (!column)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(), "a layout without a column");
        read.push_back(std::move(column));
    }
    // Reached only after every column was read, so an exception above leaves the array untouched.
    for (auto& column : read)
        layout.Add(column.release());
}

bool LoadListLayoutFile(const wxString& strPath, CObArray& layout, wxString* pError)
{
    return ArchiveLoadFile(strPath, [&](CArchive& ar) { ReadListLayout(ar, layout); }, pError);
}
