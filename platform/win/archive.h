// The class library's serialisation archive, byte for byte, so that the files the Windows
// program wrote (Settings.dat and the other column layouts, Manutentore.dat, page templates,
// *.tram export templates) load here, and the files written here load there.
//
// The format, as read and written here:
// - Numbers are little-endian, no padding: BYTE/char/bool 1 byte (bool is 0 or 1), WORD/short/
//   wchar_t 2, LONG/DWORD/int/UINT/BOOL/float 4, LONGLONG/ULONGLONG/double 8 (IEEE 754).
//   Windows `long` is 32 bits: fields that were long/ULONG there are LONG/DWORD here; on Linux
//   `long` is std::int64_t and is written as 8 bytes, like LONGLONG.
// - Strings carry a length prefix: one byte when the length is below 0xFF; else 0xFF and a
//   WORD when below 0xFFFE; else 0xFF, WORD 0xFFFF and a DWORD when below 0xFFFFFFFF; else
//   0xFF, 0xFFFF, 0xFFFFFFFF and a QWORD. A narrow string is the prefix (in bytes) and the
//   Windows-1252 bytes. A wide string starts with the marker BYTE 0xFF, WORD 0xFFFE, then the
//   prefix in UTF-16 code units, then UTF-16LE. Reading accepts either form whatever was
//   expected. A wxString is written wide unless the archive or the call asks for narrow.
// - Counts (WriteCount/ReadCount, used by the arrays): WORD when below 0xFFFF, else WORD
//   0xFFFF then DWORD (and DWORD 0xFFFFFFFF then QWORD beyond that).
// - Objects share ONE index map with their classes, numbered from 1 in order of appearance
//   (0 is the null object). An object is written as:
//     WORD 0                                   null pointer;
//     WORD n (n < 0x7FFF)                      the n-th entry again (a back-reference);
//     WORD 0xFFFF, WORD schema, WORD length, ASCII class name, then the object's own fields:
//                                              a class not seen yet; the class then takes the
//                                              next index and the object the one after;
//     WORD 0x8000|c, then the object's fields  a class already seen at index c; the object
//                                              takes the next index.
//   When an index reaches 0x7FFF the WORD becomes 0x7FFF followed by a DWORD: the object
//   index, or 0x80000000|class index. The map holds at most 0x3FFFFFFE entries.
// - A class whose stored schema differs from ours is refused (badSchema) unless our schema
//   carries VERSIONABLE_SCHEMA; then GetObjectSchema() tells Serialize what it found.
//
// Every read checks what it gets: a short read, a bad tag or index, an unknown class or a
// length beyond what the source holds throws CArchiveException; nothing is allocated ahead
// of the bytes actually read. Objects handed out before an exception interrupts the load
// belong to the caller (the class library's rule); the object being read when it came is
// freed by the archive, since nobody holds it yet.
#pragma once

#include "win/object.h"
#include "win/types.h"

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class COleDateTime;
class COleDateTimeSpan;
class COleCurrency;

// What the archive throws. m_cause takes the class library's cause numbers.
class CArchiveException : public std::exception {
public:
    enum {
        none = 0,
        genericException = 1, // includes write failures of the underlying stream
        readOnly = 2,         // writing to a loading archive
        endOfFile = 3,        // short read
        writeOnly = 4,        // reading from a storing archive
        badIndex = 5,         // a tag or index that does not fit the map, a length beyond limits
        badClass = 6,         // unknown class name, class not creatable or not of the expected kind
        badSchema = 7,        // stored schema differs from the class's
        bufferFull = 8
    };

    explicit CArchiveException(int cause = none, const wxString& fileName = wxString(),
                               const wxString& detail = wxString());

    int m_cause;
    wxString m_strFileName;
    wxString m_strDetail; // e.g. the unknown class name or the expected and found schema

    // English text for logs and tests; callers show their own Italian messages.
    wxString GetErrorMessage() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };
    enum class StringForm { Wide, Narrow };

    // Loading from a stream: reads ahead in blocks and gives back what it did not use to the
    // stream (Ungetch) on Close.
    explicit CArchive(wxInputStream& in, int nBufSize = 4096);
    // Storing to a stream: buffered; Flush/Close/destruction write the buffer out.
    explicit CArchive(wxOutputStream& out, int nBufSize = 4096);
    // Loading from bytes in memory (not copied: they must outlive the archive).
    CArchive(const void* data, std::size_t size);
    explicit CArchive(const std::vector<BYTE>& data) : CArchive(data.data(), data.size()) {}
    // A byte buffer with the mode said: CArchive::store appends to it, CArchive::load reads it.
    CArchive(std::vector<BYTE>& buffer, UINT nMode);

    // Writes what is buffered, unless the archive was aborted or built with bNoFlushOnDelete
    // semantics (SetNoFlushOnDelete). Never throws.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    bool IsByteSwapping() const { return false; }

    // Storing: writes out the buffer (throws on a write failure). Loading: nothing.
    void Flush();
    // Flush, and for a loading stream archive hand the unread bytes back. Further use throws.
    void Close();
    // Ends without writing anything more; never throws.
    void Abort();
    void SetNoFlushOnDelete(bool b = true) { m_noFlushOnDelete = b; }

    // The file name put into exceptions (optional).
    void SetFileName(const wxString& name) { m_strFileName = name; }
    const wxString& GetFileName() const { return m_strFileName; }

    // Free for the caller: the document the loaded objects belong to (the class library's
    // m_pDocument; cast back to the caller's own document class).
    void* m_pDocument = nullptr;

    // How operator<<(wxString) writes: Wide (the default) or Narrow (Windows-1252).
    void SetStringForm(StringForm f) { m_stringForm = f; }
    StringForm GetStringForm() const { return m_stringForm; }

    // ---- raw bytes -------------------------------------------------------------------
    // Reads up to n bytes and returns how many it got (fewer only at the end: no throw).
    UINT Read(void* lpBuf, UINT nMax);
    // Reads exactly n bytes or throws endOfFile.
    void ReadExact(void* lpBuf, std::size_t n);
    void Write(const void* lpBuf, UINT nMax);

    // ---- numbers, explicitly -----------------------------------------------------------
    BYTE ReadByte();
    WORD ReadWord();
    short ReadShort();
    LONG ReadLong();
    DWORD ReadDWord();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    bool ReadBool();     // one byte, non-zero is true
    BOOL ReadBOOL();     // four bytes (BOOL is an int)

    void WriteByte(BYTE v);
    void WriteWord(WORD v);
    void WriteShort(short v);
    void WriteLong(LONG v);
    void WriteDWord(DWORD v);
    void WriteInt64(std::int64_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBool(bool v);
    void WriteBOOL(BOOL v);

    // ---- strings ------------------------------------------------------------------------
    // Either form; narrow text is taken as Windows-1252.
    wxString ReadStringAny();
    void ReadStringAny(wxString& s) { s = ReadStringAny(); }
    // The narrow form's bytes as stored (wide text comes back converted to Windows-1252).
    std::string ReadStringBytes();
    void WriteStringWide(const wxString& s);
    // Characters Windows-1252 cannot hold are written as '?'.
    void WriteStringNarrow(const wxString& s);
    // Bytes written as they are, with the narrow prefix.
    void WriteStringBytes(const std::string& bytes);
    void WriteString(const wxString& s, StringForm form);

    // The length prefix alone (helpers for callers with strings of their own kind).
    void WriteStringLength(std::uint64_t nLength, bool bWide);
    // Returns the length in characters; bWide tells which form follows.
    std::uint64_t ReadStringLength(bool& bWide);

    // ---- counts ---------------------------------------------------------------------------
    void WriteCount(std::uint64_t dwCount);
    std::uint64_t ReadCount();

    // ---- objects ----------------------------------------------------------------------------
    // The class record followed by the object's Serialize, or a back-reference, or null.
    void WriteObject(const CObject* pOb);
    // Null, an object already read, or a new object of a registered class. When
    // pClassRefRequested is given the object must be of that class or derived from it
    // (badClass otherwise).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // As ReadObject, for a caller that owns what it reads (an array that deletes its
    // elements): a reference back to an object already read would give that object a second
    // owner, so it is a damaged archive (badIndex). Null stays allowed.
    CObject* ReadOwnedObject(const CRuntimeClass* pClassRefRequested);

    // The class record alone (new or a reference), for callers that serialise a class.
    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class record. When the tag turns out to be an object reference, returns null and
    // puts the tag in *pObTag (or throws badIndex when pObTag is null).
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // The schema number of the object being read, for a VERSIONABLE_SCHEMA class; reading it
    // resets it to (UINT)-1, as the class library does.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Enters an object in the map without writing it (so later writes become references), or
    // on load as if it had been read.
    void MapObject(const CObject* pOb);

    // ---- operators ------------------------------------------------------------------------
    CArchive& operator<<(BYTE v) { WriteByte(v); return *this; }
    CArchive& operator<<(char v) { WriteByte(static_cast<BYTE>(v)); return *this; }
    CArchive& operator<<(signed char v) { WriteByte(static_cast<BYTE>(v)); return *this; }
    CArchive& operator<<(WORD v) { WriteWord(v); return *this; }
    CArchive& operator<<(short v) { WriteShort(v); return *this; }
    CArchive& operator<<(wchar_t v) { WriteWord(static_cast<WORD>(v)); return *this; }
    CArchive& operator<<(char16_t v) { WriteWord(static_cast<WORD>(v)); return *this; }
    CArchive& operator<<(int v) { WriteLong(v); return *this; }                // LONG, BOOL
    CArchive& operator<<(unsigned int v) { WriteDWord(v); return *this; }      // DWORD, UINT, COLORREF
    CArchive& operator<<(long v) { WriteInt64(v); return *this; }              // LONGLONG (see above)
    CArchive& operator<<(unsigned long v) { WriteUInt64(v); return *this; }    // ULONGLONG, size_t
    CArchive& operator<<(long long v) { WriteInt64(v); return *this; }
    CArchive& operator<<(unsigned long long v) { WriteUInt64(v); return *this; }
    CArchive& operator<<(float v) { WriteFloat(v); return *this; }
    CArchive& operator<<(double v) { WriteDouble(v); return *this; }
    CArchive& operator<<(bool v) { WriteBool(v); return *this; }
    CArchive& operator<<(const wxString& s) { WriteString(s, m_stringForm); return *this; }
    CArchive& operator<<(const char* s) { WriteString(wxString(s), m_stringForm); return *this; }
    CArchive& operator<<(const wchar_t* s) { WriteString(wxString(s), m_stringForm); return *this; }
    CArchive& operator<<(const COleDateTime& d);      // LONG status, then the DATE
    CArchive& operator<<(const COleDateTimeSpan& s);  // LONG status (0), then the span
    CArchive& operator<<(const COleCurrency& c);      // LONG status, then DWORD low, LONG high
    // Objects (and anything derived): WriteObject.
    template <class T>
        requires std::is_base_of_v<CObject, T>
    CArchive& operator<<(const T* pOb)
    {
        WriteObject(pOb);
        return *this;
    }
    // Other pointers would silently become a bool: refuse them.
    template <class T>
        requires(!std::is_base_of_v<CObject, T>)
    CArchive& operator<<(const T*) = delete;
    CArchive& operator<<(std::nullptr_t) { WriteObject(nullptr); return *this; }

    CArchive& operator>>(BYTE& v) { v = ReadByte(); return *this; }
    CArchive& operator>>(char& v) { v = static_cast<char>(ReadByte()); return *this; }
    CArchive& operator>>(signed char& v) { v = static_cast<signed char>(ReadByte()); return *this; }
    CArchive& operator>>(WORD& v) { v = ReadWord(); return *this; }
    CArchive& operator>>(short& v) { v = ReadShort(); return *this; }
    CArchive& operator>>(wchar_t& v) { v = static_cast<wchar_t>(ReadWord()); return *this; }
    CArchive& operator>>(char16_t& v) { v = static_cast<char16_t>(ReadWord()); return *this; }
    CArchive& operator>>(int& v) { v = ReadLong(); return *this; }
    CArchive& operator>>(unsigned int& v) { v = ReadDWord(); return *this; }
    CArchive& operator>>(long& v) { v = ReadInt64(); return *this; }
    CArchive& operator>>(unsigned long& v) { v = ReadUInt64(); return *this; }
    CArchive& operator>>(long long& v) { v = ReadInt64(); return *this; }
    CArchive& operator>>(unsigned long long& v) { v = ReadUInt64(); return *this; }
    CArchive& operator>>(float& v) { v = ReadFloat(); return *this; }
    CArchive& operator>>(double& v) { v = ReadDouble(); return *this; }
    CArchive& operator>>(bool& v) { v = ReadBool(); return *this; }
    CArchive& operator>>(wxString& s) { s = ReadStringAny(); return *this; }
    CArchive& operator>>(COleDateTime& d);
    CArchive& operator>>(COleDateTimeSpan& s);
    CArchive& operator>>(COleCurrency& c);
    // Objects: ReadObject checked against T's class (T needs DECLARE_DYNAMIC or more).
    template <class T>
        requires std::is_base_of_v<CObject, T>
    CArchive& operator>>(T*& pOb)
    {
        pOb = static_cast<T*>(ReadObject(T::GetThisClass()));
        return *this;
    }
    template <class T>
        requires std::is_base_of_v<CObject, T>
    CArchive& operator>>(const T*& pOb)
    {
        pOb = static_cast<const T*>(ReadObject(T::GetThisClass()));
        return *this;
    }

    // Limits that keep garbage input from exhausting memory or the stack.
    static constexpr std::uint64_t kMaxStringLength = 0x7FFFFFFF; // characters (as the library)
    static constexpr int kMaxObjectDepth = 1000;                   // nested ReadObject calls

private:
    enum class Kind { InStream, OutStream, InMemory, OutMemory };

    void CheckLoading();
    void CheckStoring();
    void FillExact(void* dst, std::size_t n);
    void PutBytes(const void* src, std::size_t n);
    void FlushBuffer();
    void CheckCount();
    [[noreturn]] void Throw(int cause, const wxString& detail = wxString()) const;
    std::string ReadBytesChunked(std::uint64_t nBytes);
    CObject* ReadObjectTagged(const CRuntimeClass* pClassRefRequested, bool bNewOnly);

    struct LoadEntry {
        CRuntimeClass* cls = nullptr; // set for a class entry
        CObject* obj = nullptr;       // set for an object entry (or null for index 0)
    };

    Kind m_kind;
    bool m_loading;
    bool m_closed = false;
    bool m_aborted = false;
    bool m_noFlushOnDelete = false;
    StringForm m_stringForm = StringForm::Wide;
    wxString m_strFileName;

    wxInputStream* m_in = nullptr;
    wxOutputStream* m_out = nullptr;
    std::vector<BYTE>* m_outVec = nullptr;
    const BYTE* m_mem = nullptr;
    std::size_t m_memSize = 0;
    std::size_t m_memPos = 0;

    // Stream buffer: loading reads ahead into it, storing collects into it.
    std::vector<BYTE> m_buf;
    std::size_t m_bufPos = 0; // loading: next unread byte
    std::size_t m_bufLen = 0; // loading: bytes held
    std::size_t m_bufSize = 4096;

    // The one map of classes and objects.
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap; // stored schemas of versionable classes
    DWORD m_nMapCount = 1;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    int m_depth = 0;
};

// CObject pointers, as the class library spells them (also for a plain CObject*).
inline CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// The Windows-1252 code page of narrow strings, one byte per character: unmappable
// characters become '?'. Also for other narrow text stored in the program's files.
wxString DecodeCp1252(const std::string& bytes);
std::string ToCp1252(const wxString& s);

// Whole-file helpers. Loading catches the archive's exceptions and stream errors and returns
// false with an English reason. Storing goes through the durable replacement (durable.h):
// the target is replaced only when everything was written and has reached the disk, so a
// failure or a crash leaves the old file as it was.
bool ArchiveLoadFile(const wxString& path, const std::function<void(CArchive&)>& fn, wxString* error = nullptr);
bool ArchiveStoreFile(const wxString& path, const std::function<void(CArchive&)>& fn, wxString* error = nullptr);
