// OLE property sets in their published serialisation: a header, a table of sections, and in
// each section a table of typed properties plus the name dictionary (property 0). The summary
// information (SummInfo.h) keeps its values in one; writing and reading go through a byte
// buffer, and reading checks every count and offset against the bytes it has.
#pragma once

#include "win/object.h"
#include "win/types.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using FMTID = std::array<BYTE, 16>;

// The variant type codes a property may have; 0x1000 marks a vector.
enum : DWORD {
    VT_EMPTY = 0, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7, VT_BSTR = 8,
    VT_BOOL = 11, VT_VARIANT = 12, VT_I8 = 20, VT_LPSTR = 30, VT_LPWSTR = 31, VT_FILETIME = 64,
    VT_BLOB = 65, VT_STREAM = 66, VT_STORAGE = 67, VT_STREAMED_OBJECT = 68, VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70, VT_CF = 71, VT_CLSID = 72, VT_VERSIONED_STREAM = 73, VT_TYPE_74 = 74,
    VT_TYPE_75 = 75, VT_VECTOR = 0x1000
};

// A byte buffer written at a position that can move back (the tables are filled afterwards).
class CPropWriter {
public:
    void Put(const void* p, std::size_t n);
    void PutDWord(DWORD v) { Put(&v, 4); }
    void PutWord(WORD v) { Put(&v, 2); }
    void PadTo4();
    std::size_t Tell() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos; }
    void SeekEnd() { m_pos = m_bytes.size(); }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
    std::size_t m_pos = 0;
};

// Reading from a byte buffer; every read fails (false) rather than going past the end.
class CPropReader {
public:
    CPropReader(const BYTE* p, std::size_t n) : m_p(p), m_n(n) {}
    bool Get(void* dst, std::size_t n);
    bool GetDWord(DWORD& v) { return Get(&v, 4); }
    bool GetWord(WORD& v) { return Get(&v, 2); }
    bool Seek(std::size_t pos);
    std::size_t Tell() const { return m_pos; }
    std::size_t Left() const { return m_n - m_pos; }

private:
    const BYTE* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

class CProperty : public CObject {
public:
    CProperty() = default;
    CProperty(DWORD id, DWORD type) : m_dwPropID(id), m_dwType(type) {}

    // The value from its in-memory form (see SetValue in CPropertySection); false for a
    // type that is not known.
    bool Set(DWORD type, const std::vector<BYTE>& value);
    DWORD GetID() const { return m_dwPropID; }
    DWORD GetType() const { return m_dwType; }
    const std::vector<BYTE>& GetValue() const { return m_value; }

    bool WriteTo(CPropWriter& out) const;
    bool ReadFrom(CPropReader& in, DWORD id);

private:
    DWORD m_dwPropID = 0;
    DWORD m_dwType = VT_EMPTY;
    // Laid out as the type says: for a vector a count first; strings with their count
    // (bytes for narrow, characters for wide, terminator included), blobs with their size.
    std::vector<BYTE> m_value;
};

class CPropertySection : public CObject {
public:
    CPropertySection() = default;
    explicit CPropertySection(const FMTID& fmtid) : m_fmtid(fmtid) {}

    const FMTID& GetFormatID() const { return m_fmtid; }

    // Replaces the value of the property (keeping its place and type) or appends it. `value`
    // is the element form: a narrow string's bytes without terminator, a wide string's UTF-16
    // units without terminator, a scalar's bytes; false for an unknown type.
    bool Set(DWORD id, DWORD type, const void* value, std::size_t size);
    bool SetString(DWORD id, const std::string& bytes) { return Set(id, VT_LPSTR, bytes.data(), bytes.size()); }
    // The property, or null.
    const CProperty* Get(DWORD id) const;
    // A narrow string property's bytes (without terminator), or nothing.
    std::optional<std::string> GetString(DWORD id) const;
    std::optional<std::uint64_t> GetNumber(DWORD id) const;

    // Enters a name (lower-cased); a name already there keeps its id.
    void SetName(const wxString& name, DWORD id);
    const std::map<wxString, DWORD>& GetNames() const { return m_names; }
    void SetSectionName(const wxString& name) { m_strSectionName = name; }
    const wxString& GetSectionName() const { return m_strSectionName; }
    const std::vector<std::unique_ptr<CProperty>>& GetProperties() const { return m_properties; }

    bool WriteTo(CPropWriter& out);
    bool ReadFrom(CPropReader& in, std::size_t start);

private:
    FMTID m_fmtid{};
    DWORD m_dwSize = 0;
    DWORD m_dwCount = 0;
    std::vector<std::unique_ptr<CProperty>> m_properties;
    std::map<wxString, DWORD> m_names;
    wxString m_strSectionName;
};

class CPropertySet : public CObject {
public:
    CPropertySet();

    void SetClassID(const FMTID& clsid) { m_clsid = clsid; }
    const FMTID& GetClassID() const { return m_clsid; }
    // The section of the format, appended when missing.
    CPropertySection* AddSection(const FMTID& fmtid);
    CPropertySection* GetSection(const FMTID& fmtid) const;
    std::size_t GetSectionCount() const { return m_sections.size(); }

    bool WriteTo(std::vector<BYTE>& out);
    // Replaces the sections with those of the bytes; false (sections emptied) when they are
    // damaged.
    bool ReadFrom(const std::vector<BYTE>& bytes);

    WORD m_wByteOrder = 0xFFFE;
    WORD m_wFormat = 0;
    DWORD m_dwOSVer;

private:
    FMTID m_clsid{};
    std::vector<std::unique_ptr<CPropertySection>> m_sections;
};

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9}, in its stored byte order.
extern const FMTID FMTID_SummaryInformation;
