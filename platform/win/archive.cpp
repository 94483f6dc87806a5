/*
 * Stores and loads binary data in the layout of MFC's CArchive: little-endian numbers,
 * length-prefixed strings and graphs of CObject instances. Bytes pass through Read and PutBytes,
 * which serve a buffered stream or a memory block, and the typed calls build on these two. Classes
 * and objects share one running index, kept in m_storeMap when storing and m_loadArray when
 * loading, so a repeated pointer is written as a number. The loading side must therefore make the
 * same calls in the same order as the storing side. Failures are thrown as CArchiveException; the
 * two whole-file functions at the end turn them into a false result and a text.
 */
#include "win/archive.h"

#include "win/currency.h"
#include "win/durable.h"
#include "win/oledate.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The first WORD of a record tells what follows: 0 is a null pointer, 0xFFFF a class described in
// place, the top bit marks a reference to a known class, and a plain number refers to a known
// object. 0x7FFF announces that the index follows as a DWORD, where kBigClassTag takes over the
// part of the top bit.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
// Far below kBigClassTag, so an index can never set the class bit of a DWORD tag.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// ReadClass sizes its name buffer from this limit, and WriteClass refuses longer names so that
// what it writes can be read back.
constexpr std::size_t kMaxClassNameLength = 63;

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows converts them.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Bytes outside 0x80..0x9F have the same number in Unicode, so the table is needed for that range
// alone: byte 0x80 becomes U+20AC, while 0xE9 stays U+00E9.
wxString DecodeCp1252(const std::string& bytes)
{
    std::wstring w;
    w.reserve(bytes.size());
    for (unsigned char b : bytes)
        w.push_back(static_cast<wchar_t>(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b));
    return wxString(w);
}

namespace {

// Inverse of DecodeCp1252. Every byte value survives decoding and encoding again, including the
// five undefined ones, because the table holds them as themselves. A character that the code page
// lacks becomes a question mark, so this direction can lose text.
char EncodeCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string ToCp1252(const wxString& s)
{
    std::string out;
    out.reserve(s.length());
    for (wxUniChar c : s)
        out.push_back(EncodeCp1252(static_cast<char32_t>(c.GetValue())));
    return out;
}

namespace {

// The result counts UTF-16 units, which is what the wide string length in the archive means; a
// character above U+FFFF takes two.
std::u16string ToUtf16(const wxString& s)
{
    std::u16string out;
    out.reserve(s.length());
    for (wxUniChar ch : s) {
        char32_t c = static_cast<char32_t>(ch.GetValue());
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // For U+1F600 the remainder is 0xF600; its upper ten bits give 0xD83D and its lower
            // ten bits 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF) {
            out.push_back(u'\uFFFD');
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// UTF-16LE bytes to text; a lone surrogate becomes U+FFFD.
wxString FromUtf16Le(const std::string& bytes)
{
    // An odd last byte is ignored; the callers here pass an even number of bytes.
    const std::size_t n = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // The bytes go through unsigned char because a negative char would be sign-extended and
        // spoil the other half of the unit.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    std::wstring w;
    w.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char16_t v = unit(i + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Joins a pair into one wchar_t, which must be wide enough for it: 0xD83D and
                // 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment of i skips
                // the second half.
                w.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            w.push_back(static_cast<wchar_t>(0xFFFD));
        else
            w.push_back(static_cast<wchar_t>(u));
    }
    return wxString(w);
}

const char* CauseText(int cause)
{
    switch (cause) {
    case CArchiveException::none: return "no error";
    case CArchiveException::genericException: return "archive error";
    case CArchiveException::readOnly: return "writing to an archive open for loading";
    case CArchiveException::endOfFile: return "unexpected end of the archive";
    case CArchiveException::writeOnly: return "reading from an archive open for storing";
    case CArchiveException::badIndex: return "invalid tag, index or length in the archive";
    case CArchiveException::badClass: return "unexpected or unknown class in the archive";
    case CArchiveException::badSchema: return "the archive holds a different version of a class";
    case CArchiveException::bufferFull: return "archive buffer full";
    }
    return "archive error";
}

} // namespace

// ---- exception ----------------------------------------------------------------------------

CArchiveException::CArchiveException(int cause, const wxString& fileName, const wxString& detail)
    : m_cause(cause), m_strFileName(fileName), m_strDetail(detail)
{
    // Built in the body because GetErrorMessage reads the cause, file name and detail, which must
    // be set first.
    m_what = GetErrorMessage().utf8_string();
}

// Puts the parts together as cause, detail and file name, for example "unexpected end of the
// archive (a.dat)"; empty parts are left out with their punctuation.
wxString CArchiveException::GetErrorMessage() const
{
    wxString msg = CauseText(m_cause);
    if (!m_strDetail.empty())
        msg += ": " + m_strDetail;
    if (!m_strFileName.empty())
        msg += " (" + m_strFileName + ")";
    return msg;
}

// ---- construction -----------------------------------------------------------------------

CArchive::CArchive(wxInputStream& in, int nBufSize)
    : m_kind(Kind::InStream), m_loading(true), m_in(&in),
      m_bufSize(static_cast<std::size_t>(std::max(nBufSize, 64)))
{
    // Resized, not just reserved, since Read lets the stream write straight into this memory;
    // m_bufPos and m_bufLen mark the unread part.
    m_buf.resize(m_bufSize);
    // Entry 0 stays blank so that tag 0 finds a null object and real entries begin at index 1.
    m_loadArray.push_back({});
}

CArchive::CArchive(wxOutputStream& out, int nBufSize)
    : m_kind(Kind::OutStream), m_loading(false), m_out(&out),
      m_bufSize(static_cast<std::size_t>(std::max(nBufSize, 64)))
{
    // When storing, the size of m_buf is the number of bytes waiting, so it must start empty.
    m_buf.reserve(m_bufSize);
}

// Reads the caller's memory in place, without a copy, so the block must outlive the archive. A
// null pointer counts as an empty block.
CArchive::CArchive(const void* data, std::size_t size)
    : m_kind(Kind::InMemory), m_loading(true), m_mem(static_cast<const BYTE*>(data)), m_memSize(data ? size : 0)
{
    m_loadArray.push_back({});
}

// Loading keeps a pointer into the vector, which must not be resized meanwhile. Storing appends
// behind whatever the vector already holds, with no buffer in between.
CArchive::CArchive(std::vector<BYTE>& buffer, UINT nMode)
    : m_kind((nMode & load) ? Kind::InMemory : Kind::OutMemory), m_loading((nMode & load) != 0),
      m_noFlushOnDelete((nMode & bNoFlushOnDelete) != 0)
{
    if (m_loading) {
        m_mem = buffer.data();
        m_memSize = buffer.size();
        m_loadArray.push_back({});
    } else {
        m_outVec = &buffer;
    }
}

// Finishes an archive that was not closed, but swallows errors because a destructor must not
// throw. Call Close to learn that the last bytes could not be written.
CArchive::~CArchive()
{
    if (m_closed || m_aborted)
        return;
    try {
        if (IsStoring() && !m_noFlushOnDelete)
            FlushBuffer();
        else if (m_kind == Kind::InStream && m_bufPos < m_bufLen)
            m_in->Ungetch(m_buf.data() + m_bufPos, m_bufLen - m_bufPos);
    } catch (...) {
    }
}

void CArchive::Flush()
{
    if (IsStoring() && !m_closed && !m_aborted)
        FlushBuffer();
}

// Writes out what is pending, or hands bytes read ahead back to the stream so that its owner can
// go on reading right after the archive's data. A second call does nothing. If the flush throws,
// the archive does not count as closed.
void CArchive::Close()
{
    if (m_closed || m_aborted)
        return;
    if (IsStoring()) {
        FlushBuffer();
    } else if (m_kind == Kind::InStream && m_bufPos < m_bufLen) {
        m_in->Ungetch(m_buf.data() + m_bufPos, m_bufLen - m_bufPos);
        m_bufPos = m_bufLen = 0;
    }
    m_closed = true;
}

// Drops pending bytes without writing them or returning them to the stream. Afterwards Close and
// the destructor do nothing, and reads and writes throw.
void CArchive::Abort()
{
    m_aborted = true;
    m_buf.clear();
    m_bufPos = m_bufLen = 0;
}

void CArchive::Throw(int cause, const wxString& detail) const
{
    throw CArchiveException(cause, m_strFileName, detail);
}

void CArchive::CheckLoading()
{
    if (!m_loading)
        Throw(CArchiveException::writeOnly);
    if (m_closed || m_aborted)
        Throw(CArchiveException::genericException, "the archive is closed");
}

void CArchive::CheckStoring()
{
    if (m_loading)
        Throw(CArchiveException::readOnly);
    if (m_closed || m_aborted)
        Throw(CArchiveException::genericException, "the archive is closed");
}

// ---- bytes ----------------------------------------------------------------------------------

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    // Reaching the end is not an error here: the count returned is then smaller than nMax,
    // possibly 0. ReadExact is the call that insists on the full number.
    CheckLoading();
    BYTE* dst = static_cast<BYTE*>(lpBuf);
    std::size_t got = 0;
    if (m_kind == Kind::InMemory) {
        got = std::min<std::size_t>(nMax, m_memSize - m_memPos);
        if (got)
            std::memcpy(dst, m_mem + m_memPos, got);
        m_memPos += got;
        return static_cast<UINT>(got);
    }
    while (got < nMax) {
        // The stream is touched only once the buffer is used up, so a large direct read cannot
        // overtake bytes that were buffered earlier.
        if (m_bufPos == m_bufLen) {
            const std::size_t want = nMax - got;
            if (want >= m_bufSize) {
                // Large reads go straight to the caller's memory.
                m_in->Read(dst + got, want);
                const std::size_t n = m_in->LastRead();
                if (n == 0)
                    break;
                got += n;
                continue;
            }
            m_in->Read(m_buf.data(), m_bufSize);
            m_bufLen = m_in->LastRead();
            m_bufPos = 0;
            if (m_bufLen == 0)
                break;
        }
        const std::size_t n = std::min(m_bufLen - m_bufPos, static_cast<std::size_t>(nMax) - got);
        std::memcpy(dst + got, m_buf.data() + m_bufPos, n);
        m_bufPos += n;
        got += n;
    }
    return static_cast<UINT>(got);
}

// Turns a short read into an endOfFile exception; by then the bytes that were there are consumed
// and copied to dst. The work is split into pieces of at most 0x40000000 bytes because Read takes
// a UINT while n may be larger.
void CArchive::FillExact(void* dst, std::size_t n)
{
    BYTE* p = static_cast<BYTE*>(dst);
    while (n > 0) {
        const UINT chunk = static_cast<UINT>(std::min<std::size_t>(n, 0x40000000));
        const UINT got = Read(p, chunk);
        if (got != chunk)
            Throw(CArchiveException::endOfFile);
        p += got;
        n -= got;
    }
}

void CArchive::ReadExact(void* lpBuf, std::size_t n)
{
    // Checked here as well because FillExact does not call Read for n = 0, and the wrong direction
    // should be reported even then.
    CheckLoading();
    FillExact(lpBuf, n);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    PutBytes(lpBuf, nMax);
}

// Collects small writes and sends them on when the next one would not fit. With a buffer of 64
// bytes holding 60, a write of 10 first flushes the 60 and then leaves the 10 waiting.
void CArchive::PutBytes(const void* src, std::size_t n)
{
    if (n == 0)
        return;
    const BYTE* p = static_cast<const BYTE*>(src);
    if (m_kind == Kind::OutMemory) {
        m_outVec->insert(m_outVec->end(), p, p + n);
        return;
    }
    if (m_buf.size() + n > m_bufSize)
        FlushBuffer();
    if (n >= m_bufSize) {
        // m_buf is empty at this point, since any pending bytes plus n would have exceeded
        // m_bufSize and been flushed above. That is why assign loses nothing and the order of the
        // bytes holds.
        m_buf.assign(p, p + n);
        FlushBuffer();
        return;
    }
    m_buf.insert(m_buf.end(), p, p + n);
}

// The stream may accept less than it is offered, so the loop continues behind the part that was
// taken.
void CArchive::FlushBuffer()
{
    if (m_kind != Kind::OutStream || m_buf.empty())
        return;
    const BYTE* p = m_buf.data();
    std::size_t left = m_buf.size();
    while (left > 0) {
        m_out->Write(p, left);
        const std::size_t n = m_out->LastWrite();
        if (n == 0) {
            // Cleared before throwing so that a later flush, such as the destructor's, does not
            // send the same bytes again.
            m_buf.clear();
            Throw(CArchiveException::genericException, "writing to the file failed");
        }
        p += n;
        left -= n;
    }
    m_buf.clear();
}

// ---- numbers ----------------------------------------------------------------------------------

namespace {
// Builds the value from single bytes, lowest first, so the result does not depend on the byte
// order of the machine: 34 12 gives 0x1234.
template <class U> U LoadLE(const BYTE* b)
{
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
    return v;
}
template <class U> void StoreLE(BYTE* b, U v)
{
    for (std::size_t i = 0; i < sizeof(U); ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
}
} // namespace

BYTE CArchive::ReadByte()
{
    BYTE b;
    ReadExact(&b, 1);
    return b;
}

WORD CArchive::ReadWord()
{
    BYTE b[2];
    ReadExact(b, 2);
    return LoadLE<WORD>(b);
}

short CArchive::ReadShort()
{
    return static_cast<short>(ReadWord());
}

DWORD CArchive::ReadDWord()
{
    BYTE b[4];
    ReadExact(b, 4);
    return LoadLE<DWORD>(b);
}

LONG CArchive::ReadLong()
{
    return static_cast<LONG>(ReadDWord());
}

std::uint64_t CArchive::ReadUInt64()
{
    BYTE b[8];
    ReadExact(b, 8);
    return LoadLE<std::uint64_t>(b);
}

std::int64_t CArchive::ReadInt64()
{
    return static_cast<std::int64_t>(ReadUInt64());
}

float CArchive::ReadFloat()
{
    // The bit pattern travels as an integer and is copied with memcpy, which gives floats the same
    // byte order as integers and avoids an aliasing cast.
    const DWORD bits = ReadDWord();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double CArchive::ReadDouble()
{
    const std::uint64_t bits = ReadUInt64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Takes one byte, whereas ReadBOOL takes four; exchanging the two shifts everything read after
// them.
bool CArchive::ReadBool()
{
    return ReadByte() != 0;
}

BOOL CArchive::ReadBOOL()
{
    return ReadLong();
}

void CArchive::WriteByte(BYTE v)
{
    Write(&v, 1);
}

void CArchive::WriteWord(WORD v)
{
    BYTE b[2];
    StoreLE(b, v);
    Write(b, 2);
}

void CArchive::WriteShort(short v)
{
    WriteWord(static_cast<WORD>(v));
}

void CArchive::WriteDWord(DWORD v)
{
    BYTE b[4];
    StoreLE(b, v);
    Write(b, 4);
}

void CArchive::WriteLong(LONG v)
{
    WriteDWord(static_cast<DWORD>(v));
}

void CArchive::WriteUInt64(std::uint64_t v)
{
    BYTE b[8];
    StoreLE(b, v);
    Write(b, 8);
}

void CArchive::WriteInt64(std::int64_t v)
{
    WriteUInt64(static_cast<std::uint64_t>(v));
}

void CArchive::WriteFloat(float v)
{
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    WriteDWord(bits);
}

void CArchive::WriteDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteUInt64(bits);
}

void CArchive::WriteBool(bool v)
{
    WriteByte(v ? 1 : 0);
}

void CArchive::WriteBOOL(BOOL v)
{
    WriteLong(v);
}

// ---- strings ----------------------------------------------------------------------------------

void CArchive::WriteStringLength(std::uint64_t nLength, bool bWide)
{
    // The marker FF FE FF announces UTF-16 text, and the length itself follows in the usual form:
    // five units are FF FE FF 05.
    if (bWide) {
        WriteByte(0xFF);
        WriteWord(0xFFFE);
    }
    // Each size has an escape value that leads to the next larger one. Length 300 is written as FF
    // 2C 01, and length 65534, which a WORD may not hold here, as FF FF FF FE FF 00 00.
    if (nLength < 0xFF) {
        WriteByte(static_cast<BYTE>(nLength));
        return;
    }
    WriteByte(0xFF);
    // 0xFFFE is the wide marker, so a WORD length stops below it.
    if (nLength < 0xFFFE) {
        WriteWord(static_cast<WORD>(nLength));
        return;
    }
    WriteWord(0xFFFF);
    if (nLength < 0xFFFFFFFFu) {
        WriteDWord(static_cast<DWORD>(nLength));
        return;
    }
    WriteDWord(0xFFFFFFFFu);
    WriteUInt64(nLength);
}

// Mirror of WriteStringLength. The result counts bytes for narrow text and UTF-16 units for wide
// text, as bWide tells.
std::uint64_t CArchive::ReadStringLength(bool& bWide)
{
    bWide = false;
    BYTE b = ReadByte();
    if (b < 0xFF)
        return b;
    WORD w = ReadWord();
    if (w == 0xFFFE) {
        bWide = true;
        b = ReadByte();
        if (b < 0xFF)
            return b;
        w = ReadWord();
    }
    if (w < 0xFFFF)
        return w;
    DWORD d = ReadDWord();
    std::uint64_t n = d;
    if (d == 0xFFFFFFFFu)
        n = ReadUInt64();
    // The shorter forms return earlier, as they cannot exceed 0xFFFE; the limit concerns lengths
    // read as DWORD or 64 bits.
    if (n > kMaxStringLength)
        Throw(CArchiveException::badIndex, wxString::Format("string length %llu", static_cast<unsigned long long>(n)));
    return n;
}

// A damaged length must not lead to a huge allocation. In memory it is compared with the bytes
// left before anything is copied; from a stream the string grows by 64 KiB at a time, so a false
// length ends in endOfFile soon after the data does.
std::string CArchive::ReadBytesChunked(std::uint64_t nBytes)
{
    std::string out;
    if (m_kind == Kind::InMemory) {
        if (nBytes > m_memSize - m_memPos)
            Throw(CArchiveException::endOfFile);
        out.assign(reinterpret_cast<const char*>(m_mem + m_memPos), static_cast<std::size_t>(nBytes));
        m_memPos += static_cast<std::size_t>(nBytes);
        return out;
    }
    // From a stream the length cannot be checked ahead: grow only as bytes arrive.
    constexpr std::uint64_t kChunk = 1 << 16;
    while (nBytes > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min(nBytes, kChunk));
        const std::size_t at = out.size();
        out.resize(at + n);
        FillExact(out.data() + at, n);
        nBytes -= n;
    }
    return out;
}

wxString CArchive::ReadStringAny()
{
    CheckLoading();
    bool wide = false;
    const std::uint64_t n = ReadStringLength(wide);
    if (wide)
        return FromUtf16Le(ReadBytesChunked(n * 2));
    return DecodeCp1252(ReadBytesChunked(n));
}

// Gives Windows-1252 bytes whichever form was stored. Narrow text comes back unchanged; wide text
// is converted, with a question mark for characters outside the code page.
std::string CArchive::ReadStringBytes()
{
    CheckLoading();
    bool wide = false;
    const std::uint64_t n = ReadStringLength(wide);
    if (wide)
        return ToCp1252(FromUtf16Le(ReadBytesChunked(n * 2)));
    return ReadBytesChunked(n);
}

void CArchive::WriteStringWide(const wxString& s)
{
    CheckStoring();
    const std::u16string u = ToUtf16(s);
    // The length is taken after conversion, since a character above U+FFFF counts as two units.
    WriteStringLength(u.size(), true);
    std::string bytes(u.size() * 2, '\0');
    for (std::size_t i = 0; i < u.size(); ++i) {
        bytes[2 * i] = static_cast<char>(u[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(u[i] >> 8);
    }
    PutBytes(bytes.data(), bytes.size());
}

void CArchive::WriteStringNarrow(const wxString& s)
{
    WriteStringBytes(ToCp1252(s));
}

void CArchive::WriteStringBytes(const std::string& bytes)
{
    CheckStoring();
    WriteStringLength(bytes.size(), false);
    PutBytes(bytes.data(), bytes.size());
}

void CArchive::WriteString(const wxString& s, StringForm form)
{
    if (form == StringForm::Narrow)
        WriteStringNarrow(s);
    else
        WriteStringWide(s);
}

// ---- counts ---------------------------------------------------------------------------------

void CArchive::WriteCount(std::uint64_t dwCount)
{
    // 0xFFFF is the escape to a DWORD and so cannot be a count itself: 65534 is written as FE FF,
    // but 65535 as FF FF FF FF 00 00.
    if (dwCount < 0xFFFF) {
        WriteWord(static_cast<WORD>(dwCount));
        return;
    }
    WriteWord(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
        WriteDWord(static_cast<DWORD>(dwCount));
        return;
    }
    WriteDWord(0xFFFFFFFFu);
    WriteUInt64(dwCount);
}

std::uint64_t CArchive::ReadCount()
{
    const WORD w = ReadWord();
    if (w != 0xFFFF)
        return w;
    const DWORD d = ReadDWord();
    if (d != 0xFFFFFFFFu)
        return d;
    return ReadUInt64();
}

// ---- objects --------------------------------------------------------------------------------

void CArchive::CheckCount()
{
    if (m_nMapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex, "too many objects");
}

// Gives an object an index without writing anything, for objects that exist already but may be
// referred to. Both directions must do this at the same point or later indexes differ. Storing
// ignores a repeated call while loading adds another entry, so call it once per object.
void CArchive::MapObject(const CObject* pOb)
{
    if (!pOb)
        return;
    if (IsStoring()) {
        CheckStoring();
        if (m_storeMap.count(pOb))
            return;
        CheckCount();
        m_storeMap[pOb] = m_nMapCount++;
    } else {
        CheckLoading();
        CheckCount();
        m_loadArray.push_back({nullptr, const_cast<CObject*>(pOb)});
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    // The first use of a class writes its schema and name, and later uses just its index: class 3
    // becomes the WORD 0x8003, class 40000 the WORD 0x7FFF and the DWORD 0x80009C40.
    CheckStoring();
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
        Throw(CArchiveException::badClass,
              wxString::Format("class %s is not serialisable", pClassRef ? pClassRef->m_lpszClassName : "(null)"));
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        const DWORD idx = it->second;
        // Stopping below 0x7FFF also keeps the short form apart from kNewClassTag, because 0x8000
        // | 0x7FFF would be 0xFFFF.
        if (idx < kBigObjectTag) {
            WriteWord(static_cast<WORD>(kClassTag | idx));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | idx);
        }
        return;
    }
    const std::size_t len = std::strlen(pClassRef->m_lpszClassName);
    if (len > kMaxClassNameLength)
        Throw(CArchiveException::badClass, wxString::Format("class name %s too long", pClassRef->m_lpszClassName));
    WriteWord(kNewClassTag);
    WriteWord(static_cast<WORD>(pClassRef->m_wSchema));
    WriteWord(static_cast<WORD>(len));
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(len));
    CheckCount();
    m_storeMap[pClassRef] = m_nMapCount++;
}

// A new object is its class record followed by its own fields. If a new class takes index n, its
// first object takes n + 1. Objects are recognised by address, so they must stay alive until
// storing ends; another object at a reused address would be written as a reference to the old one.
void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        WriteWord(kNullTag);
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        const DWORD idx = it->second;
        if (idx < kBigObjectTag) {
            WriteWord(static_cast<WORD>(idx));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(idx);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize so that a pointer back to this object, direct or through others,
    // becomes a reference and the recursion ends.
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag. For a class it returns the class; for an object reference or null it returns
// nullptr and leaves the index in pObTag, which ReadObjectTagged then looks up. Without pObTag the
// caller accepts nothing but a class.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    const WORD wTag = ReadWord();
    DWORD obTag;
    if (wTag == kBigObjectTag)
        obTag = ReadDWord();
    else
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag & 0xFFFF);

    if (!(obTag & kBigClassTag)) {
        if (!pObTag)
            Throw(CArchiveException::badIndex, "an object where a class was expected");
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    // Tested on wTag because obTag is ambiguous: a new class gives 0x80007FFF, and so does a long
    // reference to class 32767.
    if (wTag == kNewClassTag) {
        const WORD wSchema = ReadWord();
        const WORD nLen = ReadWord();
        // Must come before the read, as it keeps the name and its terminator within the buffer.
        if (nLen > kMaxClassNameLength)
            Throw(CArchiveException::badClass, wxString::Format("class name of %u characters", nLen));
        char name[kMaxClassNameLength + 1];
        ReadExact(name, nLen);
        name[nLen] = '\0';
        pClassRef = CRuntimeClass::FromName(name);
        if (!pClassRef)
            Throw(CArchiveException::badClass, wxString::Format("unknown class %s", wxString::From8BitData(name, nLen)));
        if (pClassRef->m_wSchema == 0xFFFF || !pClassRef->m_pfnCreateObject)
            Throw(CArchiveException::badClass, wxString::Format("class %s is not serialisable", name));
        nSchema = wSchema;
        const UINT ours = pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
        if (ours != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema,
                      wxString::Format("class %s: schema %u in the archive, %u expected", name, nSchema, ours));
            // References to this class carry no schema, so a differing one is remembered for the
            // objects that follow.
            m_schemaMap[pClassRef] = nSchema;
        }
        CheckCount();
        m_loadArray.push_back({pClassRef, nullptr});
        ++m_nMapCount;
    } else {
        const DWORD idx = obTag & ~kBigClassTag;
        // Rejects the blank entry, an index beyond what has been read, and an index that belongs
        // to an object.
        if (idx == 0 || idx >= m_loadArray.size() || !m_loadArray[idx].cls)
            Throw(CArchiveException::badIndex, wxString::Format("class reference %u", idx));
        pClassRef = m_loadArray[idx].cls;
        auto it = m_schemaMap.find(pClassRef);
        nSchema = it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass, wxString::Format("%s where %s was expected", pClassRef->m_lpszClassName,
                                                            pClassRefRequested->m_lpszClassName));
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

// Hands out the schema once and resets it to -1, so a Serialize that needs it more than once must
// keep it in a variable.
UINT CArchive::GetObjectSchema()
{
    const UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectTagged(pClassRefRequested, false);
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested)
{
    return ReadObjectTagged(pClassRefRequested, true);
}

// Common part of ReadObject and ReadOwnedObject. ReadObject may return the same pointer several
// times, so its callers must not delete each result blindly; with bNewOnly a second reference
// throws, and each object returned has one owner.
CObject* CArchive::ReadObjectTagged(const CRuntimeClass* pClassRefRequested, bool bNewOnly)
{
    CheckLoading();
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (!pClassRef) {
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].cls)
            Throw(CArchiveException::badIndex, wxString::Format("object reference %u", obTag));
        // A null pointer was stored as tag 0 and comes back as the null object of entry 0.
        CObject* pOb = m_loadArray[obTag].obj;
        // A second pointer to an object that already has its owner.
        if (pOb && bNewOnly)
            Throw(CArchiveException::badIndex, wxString::Format("a second reference to object %u", obTag));
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass, wxString::Format("%s where %s was expected",
                                                                pOb->GetRuntimeClass()->m_lpszClassName,
                                                                pClassRefRequested->m_lpszClassName));
        return pOb;
    }

    // Every nested object adds a level of recursion, so the limit stops damaged input from
    // exhausting the stack.
    if (m_depth >= kMaxObjectDepth)
        Throw(CArchiveException::badIndex, "objects nested too deeply");
    CheckCount();
    std::unique_ptr<CObject> pOb(pClassRef->CreateObject());
    if (!pOb)
        Throw(CArchiveException::badClass, wxString::Format("cannot create %s", pClassRef->m_lpszClassName));
    // Entered before its fields are read, so that they may refer back to it.
    const std::size_t entry = m_loadArray.size();
    m_loadArray.push_back({nullptr, pOb.get()});
    ++m_nMapCount;

    // Reading a nested object sets the schema anew; restoring it lets the outer Serialize still
    // ask for its own afterwards.
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_depth;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody has this object yet: it goes, and no later reference may reach it.
        --m_depth;
        m_nObjectSchema = nSchemaSave;
        // Addressed by index because nested objects may have enlarged the array and moved its
        // entries.
        m_loadArray[entry].obj = nullptr;
        throw;
    }
    --m_depth;
    m_nObjectSchema = nSchemaSave;
    // From here the caller owns the object; m_loadArray keeps a plain pointer for later
    // references.
    return pOb.release();
}

// ---- value classes ----------------------------------------------------------------------------

CArchive& CArchive::operator<<(const COleDateTime& d)
{
    WriteLong(static_cast<LONG>(d.m_status));
    WriteDouble(d.m_dt);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTime& d)
{
    // Both values are read before d is changed, so input that ends early leaves d as it was. A
    // status outside the known range becomes invalid.
    const LONG status = ReadLong();
    const double dt = ReadDouble();
    d.m_dt = dt;
    d.m_status = (status >= COleDateTime::valid && status <= COleDateTime::null)
                     ? static_cast<COleDateTime::DateTimeStatus>(status)
                     : COleDateTime::invalid;
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTimeSpan& s)
{
    // Fills the place of the status so that a span takes 12 bytes, like a date.
    WriteLong(0);
    WriteDouble(s.m_span);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTimeSpan& s)
{
    ReadLong(); // status: this span class keeps none
    s.m_span = ReadDouble();
    return *this;
}

CArchive& CArchive::operator<<(const COleCurrency& c)
{
    WriteLong(static_cast<LONG>(c.m_status));
    const std::uint64_t v = static_cast<std::uint64_t>(c.m_cur.int64);
    // The 64-bit amount is split into a low and a high half, low first: 0x100000002 is stored as 2
    // and then 1. Going through unsigned types carries negative amounts over bit for bit.
    WriteDWord(static_cast<DWORD>(v & 0xFFFFFFFFu));
    WriteLong(static_cast<LONG>(static_cast<DWORD>(v >> 32)));
    return *this;
}

CArchive& CArchive::operator>>(COleCurrency& c)
{
    const LONG status = ReadLong();
    const DWORD lo = ReadDWord();
    const DWORD hi = ReadDWord();
    c.m_cur.int64 = static_cast<std::int64_t>((static_cast<std::uint64_t>(hi) << 32) | lo);
    c.m_status = (status >= COleCurrency::valid && status <= COleCurrency::null)
                     ? static_cast<COleCurrency::CurrencyStatus>(status)
                     : COleCurrency::invalid;
    return *this;
}

// ---- whole files ------------------------------------------------------------------------------

bool ArchiveLoadFile(const wxString& path, const std::function<void(CArchive&)>& fn, wxString* error)
{
    // The error text is optional, and on success it is left untouched.
    auto fail = [&](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Silences wxWidgets' own log messages until the function returns, including while fn runs;
    // the caller learns the reason through error.
    wxLogNull noLog;
    if (!wxFileName::FileExists(path))
        return fail("the file does not exist: " + path);
    wxFileInputStream in(path);
    if (!in.IsOk())
        return fail("cannot open " + path);
    try {
        CArchive ar(in);
        ar.SetFileName(path);
        // If fn throws, whatever it had already loaded remains changed, so callers should load
        // into something they can discard.
        fn(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        return fail(e.GetErrorMessage());
    } catch (const std::exception& e) {
        return fail(wxString::FromUTF8(e.what()) + " (" + path + ")");
    }
    return true;
}

// Writes through CDurableFile and commits as the last step, after fn, the final flush and the
// stream's state have all succeeded. An exception from fn therefore never reaches Commit.
bool ArchiveStoreFile(const wxString& path, const std::function<void(CArchive&)>& fn, wxString* error)
{
    auto fail = [&](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    wxLogNull noLog;
    CDurableFile file(path);
    if (!file.IsOpen())
        return fail(file.GetError());
    wxString why;
    {
        wxFile handle(file.GetFd()); // borrowed: the durable file closes it
        wxFileOutputStream out(handle);
        try {
            CArchive ar(out);
            ar.SetFileName(path);
            fn(ar);
            // Close has to precede the check of the stream, because it sends out the last buffered
            // bytes and may throw.
            ar.Close();
            if (!out.IsOk())
                why = "writing failed: " + path;
        } catch (const CArchiveException& e) {
            why = e.GetErrorMessage();
        } catch (const std::exception& e) {
            why = wxString::FromUTF8(e.what()) + " (" + path + ")";
        }
        // Without this, the wxFile would close the descriptor at the end of the block, before
        // Commit needs it.
        handle.Detach();
    }
    if (!why.empty())
        return fail(why); // the temporary file goes with `file`; the old file stays
    if (!file.Commit())
        return fail(file.GetError());
    return true;
}
