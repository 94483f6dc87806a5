/*
 * Reads and writes the binary property set format of OLE: a header, a table of sections, and in
 * each section a table of properties followed by their values. CPropertySet owns its sections, and
 * each section owns its properties and a dictionary of names. Writing goes through CPropWriter,
 * which reserves each table as zeros and seeks back to fill it once the offsets are known. Reading
 * goes through CPropReader, which refuses to pass the end of its bytes, and the first false ends
 * the whole read. In between, a property keeps its value as raw bytes, laid out as FormOf tells
 * for its type.
 */
#include "PropertySet.h"

#include "win/archive.h"

#include <algorithm>
#include <cstring>

const FMTID FMTID_SummaryInformation = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                        0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

// ---- byte buffers ---------------------------------------------------------------------------

void CPropWriter::Put(const void* p, std::size_t n)
{
    // The buffer grows only when the write passes its end. After a seek back the same call
    // overwrites bytes in place, which is how the tables and sizes get filled in.
    if (m_pos + n > m_bytes.size())
        m_bytes.resize(m_pos + n);
    if (n)
        std::memcpy(m_bytes.data() + m_pos, p, n);
    m_pos += n;
}

void CPropWriter::PadTo4()
{
    static const BYTE zeros[4] = {};
    // The outer remainder makes an aligned position add nothing: at 10 it adds 2 bytes, at 8 it
    // adds 0 rather than 4. The position counts from the start of the whole buffer.
    Put(zeros, (4 - m_pos % 4) % 4);
}

bool CPropReader::Get(void* dst, std::size_t n)
{
    // Comparing with what is left, rather than adding n to the position, can't overflow. A refused
    // read leaves the position where it was.
    if (n > Left())
        return false;
    if (n)
        std::memcpy(dst, m_p + m_pos, n);
    m_pos += n;
    return true;
}

bool CPropReader::Seek(std::size_t pos)
{
    // The end itself is a valid position; a read of one or more bytes from there fails.
    if (pos > m_n)
        return false;
    m_pos = pos;
    return true;
}

// ---- the value forms of the types -------------------------------------------------------------

namespace {

// Narrow and Blob are a DWORD byte count and then the bytes; Wide is a DWORD count of UTF-16 units
// and then the units. WideAsNarrow is kept in memory like Wide but stands in the stream as code
// page 1252 text. None has no bytes at all, and Unknown makes the callers refuse the type.
enum class Form { None, Fixed, Narrow, Wide, WideAsNarrow, Blob, Unknown };

// How an element of the type is kept, and its size for the fixed ones.
Form FormOf(DWORD type, std::size_t& fixedSize)
{
    fixedSize = 0;
    // The vector flag is masked off, so a vector gets the form of its elements; the callers handle
    // the count in front of them.
    switch (type & ~VT_VECTOR) {
    case VT_EMPTY:
    case VT_VARIANT: return Form::None;
    case VT_I2:
    case VT_BOOL: fixedSize = 2; return Form::Fixed;
    case VT_I4:
    case VT_R4: fixedSize = 4; return Form::Fixed;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_FILETIME: fixedSize = 8; return Form::Fixed;
    case VT_CLSID: fixedSize = 16; return Form::Fixed;
    case VT_LPSTR: return Form::Narrow;
    case VT_LPWSTR: return Form::Wide;
    case VT_BSTR:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
    case VT_VERSIONED_STREAM:
    case VT_TYPE_74: return Form::WideAsNarrow;
    case VT_BLOB:
    case VT_BLOB_OBJECT:
    case VT_CF:
    case VT_TYPE_75: return Form::Blob;
    default: return Form::Unknown;
    }
}

void Append(std::vector<BYTE>& v, const void* p, std::size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    v.insert(v.end(), b, b + n);
}

void AppendDWord(std::vector<BYTE>& v, DWORD d)
{
    Append(v, &d, 4);
}

DWORD DWordAt(const std::vector<BYTE>& v, std::size_t pos)
{
    // A value too short to hold the DWORD reads as 0, which the callers take as an empty count.
    DWORD d = 0;
    if (pos + 4 <= v.size())
        std::memcpy(&d, v.data() + pos, 4);
    return d;
}

// UTF-16 units (count then units in `v` from pos) as text.
wxString WideAt(const std::vector<BYTE>& v, std::size_t pos, DWORD count)
{
    // Stops at the first NUL, after `count` units or at the end of the bytes, whichever comes
    // first, so the terminator never becomes part of the text.
    std::u16string s;
    for (DWORD i = 0; i < count && pos + 2 * i + 2 <= v.size(); ++i) {
        char16_t c;
        std::memcpy(&c, v.data() + pos + 2 * i, 2);
        if (c == 0)
            break;
        s.push_back(c);
    }
    return wxString(reinterpret_cast<const wchar_t*>(std::wstring(s.begin(), s.end()).c_str()));
}

void AppendWide(std::vector<BYTE>& v, const wxString& text)
{
    std::u16string units;
    for (wxUniChar c : text) {
        const unsigned cp = c.GetValue();
        // A character above 0xFFFF takes two units. For 0x1F600 the rest is 0xF600, whose upper
        // bits (0x3D) give 0xD83D and whose lower ten (0x200) give 0xDE00.
        if (cp > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    // The count includes the terminating NUL: "ab" is stored as 3 and then three units.
    AppendDWord(v, static_cast<DWORD>(units.size() + 1));
    Append(v, units.data(), units.size() * 2);
    const char16_t nul = 0;
    Append(v, &nul, 2);
}

// Writes one element kept at `pos` of the value; returns the position after it.
std::size_t WriteElement(CPropWriter& out, Form form, std::size_t fixedSize, const std::vector<BYTE>& v, std::size_t pos)
{
    switch (form) {
    case Form::Fixed:
        out.Put(v.data() + pos, fixedSize);
        return pos + fixedSize;
    case Form::Narrow:
    case Form::Blob: {
        const DWORD n = DWordAt(v, pos);
        out.Put(v.data() + pos, 4 + n);
        return pos + 4 + n;
    }
    case Form::Wide: {
        const DWORD n = DWordAt(v, pos);
        out.Put(v.data() + pos, 4 + 2 * std::size_t(n));
        return pos + 4 + 2 * std::size_t(n);
    }
    case Form::WideAsNarrow: {
        // The position returned moves over the wide form in `v`, not over what was written. For
        // "ab" that is 4 + 6 bytes in the value, against 4 + 3 in the stream.
        const DWORD n = DWordAt(v, pos);
        std::string bytes = ToCp1252(WideAt(v, pos + 4, n));
        bytes.push_back('\0');
        out.PutDWord(static_cast<DWORD>(bytes.size()));
        out.Put(bytes.data(), bytes.size());
        return pos + 4 + 2 * std::size_t(n);
    }
    default: return pos;
    }
}

// Reads one element into `v`; false when the bytes are short.
bool ReadElement(CPropReader& in, Form form, std::size_t fixedSize, std::vector<BYTE>& v)
{
    switch (form) {
    case Form::None: return true;
    case Form::Fixed: {
        // Sixteen bytes suffice for the largest fixed size FormOf gives, that of VT_CLSID.
        BYTE buf[16];
        if (!in.Get(buf, fixedSize))
            return false;
        Append(v, buf, fixedSize);
        return true;
    }
    case Form::Narrow:
    case Form::Blob:
    case Form::Wide:
    case Form::WideAsNarrow: {
        DWORD n = 0;
        if (!in.GetDWord(n))
            return false;
        // Wide counts units of two bytes, the other forms count bytes. The length is checked
        // against the remaining input before the buffer is allocated, so a damaged count fails
        // here and the Get below can't run short.
        const std::size_t bytes = form == Form::Wide ? 2 * std::size_t(n) : n;
        if (bytes > in.Left())
            return false;
        std::vector<BYTE> data(bytes);
        in.Get(data.data(), bytes);
        if (form == Form::WideAsNarrow) {
            // Text is cut at its first NUL before decoding, because AppendWide adds a terminator
            // and a count of its own.
            std::string narrow(data.begin(), data.end());
            narrow = narrow.substr(0, narrow.find('\0'));
            AppendWide(v, DecodeCp1252(narrow));
        } else {
            AppendDWord(v, n);
            Append(v, data.data(), data.size());
        }
        return true;
    }
    default: return false;
    }
}

} // namespace

// ---- CProperty --------------------------------------------------------------------------------

bool CProperty::Set(DWORD type, const std::vector<BYTE>& value)
{
    // A type without a known form is refused, and the property keeps its former type and value.
    std::size_t fixed;
    if (FormOf(type, fixed) == Form::Unknown)
        return false;
    m_dwType = type;
    m_value = value;
    return true;
}

bool CProperty::WriteTo(CPropWriter& out) const
{
    // The stream gets the type, the element count if it is a vector, then the elements without
    // gaps; only the property as a whole is padded. A VT_LPSTR "Ab" takes 4 + 4 + 3 bytes and,
    // from an aligned start, one byte of padding.
    std::size_t fixed;
    const Form form = FormOf(m_dwType, fixed);
    if (form == Form::Unknown)
        return false;
    out.PutDWord(m_dwType);
    std::size_t pos = 0;
    DWORD count = 1;
    if (m_dwType & VT_VECTOR) {
        count = DWordAt(m_value, 0);
        out.PutDWord(count);
        pos = 4;
    }
    // An empty value, as VT_EMPTY has, leaves the loop at once, so only the type is written.
    for (DWORD i = 0; i < count && pos < m_value.size(); ++i)
        pos = WriteElement(out, form, fixed, m_value, pos);
    out.PadTo4();
    return true;
}

bool CProperty::ReadFrom(CPropReader& in, DWORD id)
{
    // The padding after the value isn't consumed, since the section finds each property by its
    // offset. After a false return the object may be half filled, and CPropertySection::ReadFrom
    // drops it.
    m_dwPropID = id;
    m_value.clear();
    if (!in.GetDWord(m_dwType))
        return false;
    std::size_t fixed;
    const Form form = FormOf(m_dwType, fixed);
    if (form == Form::Unknown)
        return false;
    DWORD count = 1;
    if (m_dwType & VT_VECTOR) {
        if (!in.GetDWord(count))
            return false;
        // Every element but an empty one takes at least four bytes (two for a short).
        const std::size_t least = form == Form::None ? 0 : (form == Form::Fixed ? fixed : 4);
        // Tested before the loop, so a damaged count can't make it run on: 1000 elements of VT_I4
        // need 4000 bytes left. Elements without bytes offer no such bound, so for them only a
        // count of 0 passes.
        if (form == Form::None ? count != 0 : std::size_t(count) * least > in.Left())
            return false;
        AppendDWord(m_value, count);
    }
    for (DWORD i = 0; i < count; ++i)
        if (!ReadElement(in, form, fixed, m_value))
            return false;
    return true;
}

// ---- CPropertySection -------------------------------------------------------------------------

bool CPropertySection::Set(DWORD id, DWORD type, const void* value, std::size_t size)
{
    // The caller gives the bare value, and the count and terminator are added here. `size` is in
    // bytes and leaves out the terminator: six bytes of wide text are three units, stored with a
    // count of 4. Vectors are refused, and a fixed type must come in its exact size.
    std::size_t fixed;
    const Form form = FormOf(type, fixed);
    if (form == Form::Unknown || (type & VT_VECTOR))
        return false;
    std::vector<BYTE> v;
    switch (form) {
    case Form::Fixed:
        if (size != fixed)
            return false;
        Append(v, value, size);
        break;
    case Form::Narrow:
        AppendDWord(v, static_cast<DWORD>(size + 1));
        Append(v, value, size);
        v.push_back(0);
        break;
    case Form::Wide:
    case Form::WideAsNarrow: {
        AppendDWord(v, static_cast<DWORD>(size / 2 + 1));
        Append(v, value, size / 2 * 2);
        v.push_back(0);
        v.push_back(0);
        break;
    }
    case Form::Blob:
        AppendDWord(v, static_cast<DWORD>(size));
        Append(v, value, size);
        break;
    default: break;
    }
    for (auto& p : m_properties) {
        if (p->GetID() == id)
            return p->Set(p->GetType(), v);
    }
    auto p = std::make_unique<CProperty>(id, type);
    if (!p->Set(type, v))
        return false;
    m_properties.push_back(std::move(p));
    return true;
}

const CProperty* CPropertySection::Get(DWORD id) const
{
    for (const auto& p : m_properties)
        if (p->GetID() == id)
            return p.get();
    return nullptr;
}

std::optional<std::string> CPropertySection::GetString(DWORD id) const
{
    // Only VT_LPSTR gives a result. The bytes are returned undecoded and end before the first NUL.
    const CProperty* p = Get(id);
    if (!p || p->GetType() != VT_LPSTR)
        return std::nullopt;
    const auto& v = p->GetValue();
    const DWORD n = std::min<DWORD>(DWordAt(v, 0), v.size() >= 4 ? static_cast<DWORD>(v.size() - 4) : 0);
    std::string s(v.begin() + 4, v.begin() + 4 + n);
    return s.substr(0, s.find('\0'));
}

std::optional<std::uint64_t> CPropertySection::GetNumber(DWORD id) const
{
    const CProperty* p = Get(id);
    if (!p)
        return std::nullopt;
    const auto& v = p->GetValue();
    // Starting from zero leaves the upper bytes clear when a short type fills only the low ones.
    // There is no sign extension: a VT_I2 of -1 comes back as 65535, so a caller that expects a
    // negative number has to cast.
    std::uint64_t n = 0;
    switch (p->GetType()) {
    case VT_I2: if (v.size() < 2) return std::nullopt; std::memcpy(&n, v.data(), 2); return n;
    case VT_I4: if (v.size() < 4) return std::nullopt; std::memcpy(&n, v.data(), 4); return n;
    case VT_I8:
    case VT_FILETIME: if (v.size() < 8) return std::nullopt; std::memcpy(&n, v.data(), 8); return n;
    default: return std::nullopt;
    }
}

void CPropertySection::SetName(const wxString& name, DWORD id)
{
    // Names are stored in lower case, and so are also written that way.
    m_names.emplace(name.Lower(), id);
}

bool CPropertySection::WriteTo(CPropWriter& out)
{
    // Property 0 stands for the dictionary. It is added when absent, since the loop below writes
    // the names only on meeting it.
    if (!Get(0))
        m_properties.push_back(std::make_unique<CProperty>(0, VT_EMPTY));
    // The section's size, its count and a table of id and offset pairs come first, then the
    // bodies. Offsets count from `start`, not from the beginning of the stream: with two
    // properties the first body lies at 8 + 2 * 8 = 24.
    const std::size_t start = out.Tell();
    m_dwCount = static_cast<DWORD>(m_properties.size());
    out.PutDWord(0);
    out.PutDWord(m_dwCount);
    const std::size_t table = out.Tell();
    const std::vector<BYTE> zeros(8 * std::size_t(m_dwCount));
    out.Put(zeros.data(), zeros.size());
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        const CProperty& p = *m_properties[i];
        const std::size_t at = out.Tell();
        out.Seek(table + 8 * i);
        out.PutDWord(p.GetID());
        out.PutDWord(static_cast<DWORD>(at - start));
        // Back to the end before the body is written; otherwise it would overwrite the table.
        out.SeekEnd();
        if (p.GetID() != 0) {
            if (!p.WriteTo(out))
                return false;
            continue;
        }
        // The dictionary: the section's own name as entry 0, then the names; not padded.
        auto writeEntry = [&out](DWORD id, const wxString& name) {
            // At most 254 bytes and the NUL, and the length written counts the NUL too.
            std::string bytes = ToCp1252(name).substr(0, 254);
            bytes.push_back('\0');
            out.PutDWord(id);
            out.PutDWord(static_cast<DWORD>(bytes.size()));
            out.Put(bytes.data(), bytes.size());
        };
        out.PutDWord(static_cast<DWORD>(m_names.size() + 1));
        writeEntry(0, m_strSectionName);
        for (const auto& [name, id] : m_names)
            writeEntry(id, name);
    }
    // The size is known only now, so it replaces the 0 put at the start of the section.
    const std::size_t end = out.Tell();
    m_dwSize = static_cast<DWORD>(end - start);
    out.Seek(start);
    out.PutDWord(m_dwSize);
    out.PutDWord(m_dwCount);
    out.SeekEnd();
    return true;
}

bool CPropertySection::ReadFrom(CPropReader& in, std::size_t start)
{
    m_properties.clear();
    m_names.clear();
    m_strSectionName.clear();
    if (!in.Seek(start) || !in.GetDWord(m_dwSize) || !in.GetDWord(m_dwCount))
        return false;
    if (std::size_t(m_dwCount) * 8 > in.Left())
        return false;
    // The whole table is read before the first body, because each body moves the reader to its own
    // offset.
    std::vector<std::pair<DWORD, DWORD>> table(m_dwCount);
    for (auto& [id, offset] : table)
        if (!in.GetDWord(id) || !in.GetDWord(offset))
            return false;
    for (const auto& [id, offset] : table) {
        if (!in.Seek(start + offset))
            return false;
        if (id != 0) {
            auto p = std::make_unique<CProperty>();
            if (!p->ReadFrom(in, id))
                return false;
            m_properties.push_back(std::move(p));
            continue;
        }
        DWORD entries = 0;
        // An entry takes at least 8 bytes, its id and its length, which bounds the entry count
        // before the loop starts.
        if (!in.GetDWord(entries) || std::size_t(entries) * 8 > in.Left())
            return false;
        for (DWORD e = 0; e < entries; ++e) {
            DWORD nameId = 0, length = 0;
            if (!in.GetDWord(nameId) || !in.GetDWord(length) || length > in.Left())
                return false;
            std::string bytes(length, '\0');
            in.Get(bytes.data(), length);
            const wxString name = DecodeCp1252(bytes.substr(0, bytes.find('\0'))).Left(256);
            if (nameId == 0)
                m_strSectionName = name;
            else
                SetName(name, nameId);
        }
        // The names now live in m_names. This empty property only marks the place, so that a later
        // WriteTo finds id 0 and puts the dictionary there.
        m_properties.push_back(std::make_unique<CProperty>(0, VT_EMPTY));
    }
    return true;
}

// ---- CPropertySet -----------------------------------------------------------------------------

CPropertySet::CPropertySet()
{
    // Platform 2 in the high word, the system's version (10.0) in the low word.
    m_dwOSVer = 0x0002000A;
}

CPropertySection* CPropertySet::AddSection(const FMTID& fmtid)
{
    // A format id gets one section here: asking again returns the existing one. The set keeps
    // ownership, and the pointer survives further additions but not a ReadFrom, which clears the
    // sections.
    if (CPropertySection* s = GetSection(fmtid))
        return s;
    m_sections.push_back(std::make_unique<CPropertySection>(fmtid));
    return m_sections.back().get();
}

CPropertySection* CPropertySet::GetSection(const FMTID& fmtid) const
{
    for (const auto& s : m_sections)
        if (s->GetFormatID() == fmtid)
            return s.get();
    return nullptr;
}

bool CPropertySet::WriteTo(std::vector<BYTE>& bytes)
{
    CPropWriter out;
    out.PutWord(m_wByteOrder);
    out.PutWord(m_wFormat);
    out.PutDWord(m_dwOSVer);
    out.Put(m_clsid.data(), m_clsid.size());
    out.PutDWord(static_cast<DWORD>(m_sections.size()));
    const std::size_t table = out.Tell();
    // A table row is 20 bytes: a 16-byte format id and a DWORD offset, this time counted from the
    // start of the stream. With a 16-byte class id the header takes 28 bytes, so the body of a
    // lone section starts at 48.
    const std::vector<BYTE> zeros(20 * m_sections.size());
    out.Put(zeros.data(), zeros.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const std::size_t at = out.Tell();
        out.Seek(table + 20 * i);
        out.Put(m_sections[i]->GetFormatID().data(), 16);
        out.PutDWord(static_cast<DWORD>(at));
        out.SeekEnd();
        if (!m_sections[i]->WriteTo(out))
            return false;
    }
    // The caller's bytes are replaced only here, after every section has been written; a failure
    // leaves them alone.
    bytes = std::move(out.Bytes());
    return true;
}

bool CPropertySet::ReadFrom(const std::vector<BYTE>& bytes)
{
    // The old sections go first, so a failed read leaves the set without sections, though the
    // header fields may already have changed.
    m_sections.clear();
    CPropReader in(bytes.data(), bytes.size());
    DWORD count = 0;
    if (!in.GetWord(m_wByteOrder) || !in.GetWord(m_wFormat) || !in.GetDWord(m_dwOSVer) ||
        !in.Get(m_clsid.data(), m_clsid.size()) || !in.GetDWord(count))
        return false;
    // The mark 0xFFFE must match, and the section count must fit the bytes left, before the table
    // is allocated.
    if (m_wByteOrder != 0xFFFE || std::size_t(count) * 20 > in.Left())
        return false;
    std::vector<std::pair<FMTID, DWORD>> table(count);
    for (auto& [fmtid, offset] : table)
        if (!in.Get(fmtid.data(), fmtid.size()) || !in.GetDWord(offset))
            return false;
    for (const auto& [fmtid, offset] : table) {
        auto section = std::make_unique<CPropertySection>(fmtid);
        if (!section->ReadFrom(in, offset)) {
            m_sections.clear();
            return false;
        }
        m_sections.push_back(std::move(section));
    }
    return true;
}
