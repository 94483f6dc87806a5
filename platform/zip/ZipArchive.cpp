/*
 * Writes new zip archives and reads or extracts existing ones through the wx zip streams; an
 * archive object does one or the other between Open and Close. Writing sends entries through a
 * chain of streams into a CDurableFile, which is committed only when Close finds that all went
 * well; a failure in mid-entry sets m_broken and the whole archive is discarded. Reading first
 * parses the central directory by itself and pairs it with the entries wx reports, so that names
 * and links are checked as stored. Methods report failure by returning false and leave the reason
 * in m_error.
 */
#include "zip/ZipArchive.h"

#include "win/durable.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Copies go through a buffer of 65536 bytes, so adding or extracting a large file does not need
// memory for all of it.
constexpr std::size_t kChunk = 1 << 16;

std::string Native(const wxString& s)
{
    // The copy into a std::string outlives any temporary buffer that fn_str returns.
    return std::string(s.fn_str());
}

wxString ErrnoText()
{
    // Reads errno at the moment of the call, so it has to follow the failed system call before
    // another one overwrites the value.
    return wxString::FromUTF8(std::strerror(errno));
}


// The components of a stored name, '/' and '\' both separating; empty and "." dropped.
std::vector<wxString> SplitName(const wxString& name)
{
    // "a//b\.\c" gives a, b, c. A ".." is kept as a component, because IsSafeEntryName looks for
    // it here.
    std::vector<wxString> parts;
    wxString cur;
    for (wxUniChar c : name) {
        if (c == '/' || c == '\\') {
            if (!cur.empty() && cur != ".")
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last component has no separator after it, so the loop has not stored it yet; for "dir/"
    // nothing is left over.
    if (!cur.empty() && cur != ".")
        parts.push_back(cur);
    return parts;
}

// Makes each folder below `base` (which exists), refusing to pass through a symbolic link.
bool MakeFolders(const std::string& base, const std::vector<wxString>& parts, std::size_t count, std::string& out,
                 wxString& why)
{
    // On success `out` names the deepest folder: base "/tmp/x" with parts a, b, c.txt and count 2
    // gives "/tmp/x/a/b". With count 0 it is just the base.
    out = base;
    for (std::size_t i = 0; i < count; ++i) {
        out += "/" + Native(parts[i]);
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and report the folder it points to,
        // and the link check below would never match.
        if (::lstat(out.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                why = "a symbolic link is in the way: " + wxString(out.c_str(), wxConvFile);
                return false;
            }
            if (!S_ISDIR(st.st_mode)) {
                why = "a file is in the way of a folder: " + wxString(out.c_str(), wxConvFile);
                return false;
            }
            continue;
        }
        // Any lstat failure leads here, not just an absent folder, so the reason reported is the
        // one mkdir meets. Folders made before a failure stay.
        if (::mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
            why = "cannot create the folder " + wxString(out.c_str(), wxConvFile) + ": " + ErrnoText();
            return false;
        }
    }
    return true;
}

// What the central directory says of an entry, read from the file itself: wx tidies names
// (drops a leading '/', turns '\' into '/') and file types on the way in, and the checks must
// see what the archive really holds.
struct RawEntry {
    std::string name;
    // The system that wrote the entry; 3 stands for Unix, and only then does Open read a file type
    // from the attributes.
    unsigned madeBy = 0;
    // For a Unix maker the high half is the file mode: 0xA1FF0000 shifts down to 0xA1FF, whose
    // type bits 0xA000 mark a symbolic link.
    std::uint32_t externalAttributes = 0;
};

std::uint32_t Le(const unsigned char* p, int n)
{
    // Zip numbers are little-endian and unaligned, so they are built byte by byte from the highest
    // down: bytes 01 02 give 0x0201, or 513. n may be at most 4.
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::uint64_t Le64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(Le(p, 4)) | (static_cast<std::uint64_t>(Le(p + 4, 4)) << 32);
}

bool ReadAt(std::FILE* f, std::uint64_t offset, void* buf, std::size_t n)
{
    // A short read counts as failure, so an offset or length reaching past the end of the file is
    // caught here.
    return ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

// Appends the entries in directory order, which Open relies on to match them by position. Any
// inconsistency gives false, and `out` may then hold the entries read before it.
bool ReadCentralDirectory(const std::string& path, std::vector<RawEntry>& out)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f || ::fseeko(f.get(), 0, SEEK_END) != 0)
        return false;
    const off_t endPos = ::ftello(f.get());
    // An end record without a comment takes 22 bytes, so nothing shorter can be an archive; the -1
    // of a failed ftello is caught too.
    if (endPos < 22)
        return false;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(endPos);
    // The end record is in the last 22 bytes plus at most a 65535-byte comment.
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 22 + 0xFFFF);
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    if (!ReadAt(f.get(), fileSize - tailSize, tail.data(), tail.size()))
        return false;
    std::size_t eocd = std::string::npos;
    // Searches backwards, so the last signature in the file wins. The decrement in the test makes
    // the first index size - 22: in a 100-byte tail that is 78, and the record fills bytes 78 to
    // 99. All reads from the record therefore stay inside the tail.
    for (std::size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) {
            eocd = i;
            break;
        }
    }
    if (eocd == std::string::npos)
        return false;
    const unsigned char* e = tail.data() + eocd;
    std::uint64_t count = Le(e + 10, 2);
    std::uint64_t cdSize = Le(e + 12, 4);
    std::uint64_t cdOffset = Le(e + 16, 4);
    // A field filled with ones means that the real value did not fit and stands in the zip64
    // record instead.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu) {
        // Zip64: a locator just before the end record points at the zip64 end record.
        const std::uint64_t eocdPos = fileSize - tailSize + eocd;
        unsigned char loc[20], rec[56];
        if (eocdPos < 20 || !ReadAt(f.get(), eocdPos - 20, loc, 20) || Le(loc, 4) != 0x07064b50u)
            return false;
        if (!ReadAt(f.get(), Le64(loc + 8), rec, 56) || Le(rec, 4) != 0x06064b50u)
            return false;
        count = Le64(rec + 32);
        cdSize = Le64(rec + 40);
        cdOffset = Le64(rec + 48);
    }
    // Comparing with fileSize - cdOffset avoids a sum that could wrap round, and bounds the buffer
    // allocated next by the file's size. Each entry needs at least 46 bytes, so a directory of 460
    // bytes may claim 11 entries at most here; the loop settles the exact number.
    if (cdOffset > fileSize || cdSize > fileSize - cdOffset || count > cdSize / 46 + 1)
        return false;
    std::vector<unsigned char> cd(static_cast<std::size_t>(cdSize));
    if (cdSize && !ReadAt(f.get(), cdOffset, cd.data(), cd.size()))
        return false;
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The length test comes first, so the signature is read only when a whole fixed header is
        // left. pos never passes the end, thanks to the second test below, so the subtraction
        // cannot wrap.
        if (cd.size() - pos < 46 || Le(&cd[pos], 4) != 0x02014b50u)
            return false;
        const std::size_t nameLen = Le(&cd[pos + 28], 2);
        const std::size_t extraLen = Le(&cd[pos + 30], 2);
        const std::size_t commentLen = Le(&cd[pos + 32], 2);
        if (cd.size() - pos - 46 < nameLen + extraLen + commentLen)
            return false;
        RawEntry r;
        r.madeBy = Le(&cd[pos + 4], 2) >> 8;
        r.externalAttributes = Le(&cd[pos + 38], 4);
        r.name.assign(reinterpret_cast<const char*>(&cd[pos + 46]), nameLen);
        out.push_back(std::move(r));
        pos += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

} // namespace

CZipArchive::CZipArchive() = default;

// An archive still being written is dropped, not finished: only Close commits it, so a caller that
// forgets Close gets no archive.
CZipArchive::~CZipArchive()
{
    wxLogNull noLog;
    if (m_mode == Mode::Writing)
        Discard();
}

bool CZipArchive::Fail(const wxString& why)
{
    // Returns false so that a caller can report and leave in one statement. Most successes do not
    // clear the text, so it has meaning only after a failure.
    m_error = why;
    return false;
}

// `why` may be null when only the answer matters. Both slashes separate, so "a\..\b" is refused
// even though it would end up inside the folder, while "a..b" passes.
bool CZipArchive::IsSafeEntryName(const wxString& name, wxString* why)
{
    auto no = [&](const wxString& reason) {
        if (why)
            *why = reason + ": " + name;
        return false;
    };
    if (name.empty())
        return no("empty entry name");
    if (name[0] == '/' || name[0] == '\\')
        return no("absolute entry name");
    if (name.length() >= 2 && name[1] == ':')
        return no("entry name with a drive");
    // C file functions stop at a null character, so the file created would bear another name than
    // the one checked.
    if (name.find(wxUniChar(0)) != wxString::npos)
        return no("entry name with a null character");
    for (const wxString& part : SplitName(name)) {
        if (part == "..")
            return no("entry name leaving its folder");
    }
    // A name such as "./" passes the tests above but has no component, and extraction takes the
    // last component without asking whether there is one.
    if (SplitName(name).empty())
        return no("entry name without a file");
    return true;
}

// ---- opening and closing ---------------------------------------------------------------------

bool CZipArchive::Open(const wxString& path, int mode, int volumeSize)
{
    wxLogNull noLog;
    if (m_mode != Mode::Closed)
        return Fail("an archive is already open");
    if (volumeSize != 0)
        return Fail("split archives are not supported");
    m_error.clear();
    m_path = path;

    // The stages are built from the file outwards, and Discard and Close take them down in the
    // opposite order. If the durable file does not open, no member has changed but the path and
    // the error, and the mode stays Closed.
    if (mode == zipCreate) {
        auto durable = std::make_unique<CDurableFile>(path);
        if (!durable->IsOpen())
            return Fail(durable->GetError());
        m_durable = std::move(durable);
        // The stream writes through the durable file's descriptor, which stays the durable
        // file's to close.
        m_outFile = std::make_unique<wxFile>(m_durable->GetFd());
        m_out = std::make_unique<wxFileOutputStream>(*m_outFile);
        m_zipOut = std::make_unique<wxZipOutputStream>(*m_out, -1, wxConvUTF8);
        m_broken = false;
        m_mode = Mode::Writing;
        return true;
    }
    // Both modes lead to plain reading: entries cannot be added to an existing archive.
    if (mode != zipOpen && mode != zipOpenReadOnly)
        return Fail(wxString::Format("unknown open mode %d", mode));

    if (!wxFileName::FileExists(path))
        return Fail("the archive does not exist: " + path);
    m_in = std::make_unique<wxFFileInputStream>(path);
    if (!m_in->IsOk()) {
        m_in.reset();
        return Fail("cannot open " + path);
    }
    // Our own reading of the directory first: an archive without a whole one is damaged
    // (wx would otherwise go on from the local headers it finds).
    std::vector<RawEntry> raw;
    if (!ReadCentralDirectory(Native(path), raw)) {
        m_in.reset();
        return Fail("not a zip archive or damaged: " + path);
    }
    m_zipIn = std::make_unique<wxZipInputStream>(*m_in, wxConvWhateverWorks);
    // Set before the entries are read, so that the Close after a failed loop takes its reading
    // branch and clears what was gathered.
    m_mode = Mode::Reading;
    while (true) {
        std::unique_ptr<wxZipEntry> e(m_zipIn->GetNextEntry());
        if (!e)
            break;
        // Keeps the index into raw within range.
        if (m_entries.size() >= raw.size())
            break;
        const RawEntry& r = raw[m_entries.size()];
        CZipEntryInfo info;
        info.name = e->GetName(wxPATH_UNIX);
        // The explicit length keeps null characters inside the name, which IsSafeEntryName has to
        // see.
        info.rawName = wxString(r.name.data(), wxConvWhateverWorks, r.name.size());
        info.size = e->GetSize();
        info.compressedSize = e->GetCompressedSize();
        info.time = e->GetDateTime();
        info.isDir = e->IsDir();
        // Unix makers keep the file type in the high half of the external attributes.
        info.isSymlink = r.madeBy == 3 && ((r.externalAttributes >> 16) & S_IFMT) == S_IFLNK;
        info.method = e->GetMethod();
        m_infos.push_back(info);
        m_entries.push_back(std::move(e));
    }
    const wxStreamError err = m_zipIn->GetLastError();
    // End of stream is the normal way out of the loop, and no error is what remains after the
    // break on the count. Different counts mean that wx and our own reading disagree about the
    // directory.
    if ((err != wxSTREAM_EOF && err != wxSTREAM_NO_ERROR) || m_entries.size() != raw.size()) {
        Close();
        return Fail("not a zip archive or damaged: " + path);
    }
    return true;
}

void CZipArchive::Discard()
{
    m_zipOut.reset(); // closing a zip stream that failed may log: callers hold a wxLogNull
    m_out.reset();
    if (m_outFile) {
        // Without Detach the wxFile would close the descriptor that belongs to m_durable. Close
        // does the same.
        m_outFile->Detach();
        m_outFile.reset();
    }
    // The null tests matter because Close may call this after it has already released the streams.
    if (m_durable)
        m_durable->Abandon();
    m_durable.reset();
    m_mode = Mode::Closed;
}

bool CZipArchive::Close(bool afterException)
{
    wxLogNull noLog;
    if (m_mode == Mode::Reading) {
        m_zipIn.reset();
        m_in.reset();
        m_entries.clear();
        m_infos.clear();
        m_mode = Mode::Closed;
        return true;
    }
    // Closing an archive that is not open succeeds, so a second Close does no harm.
    if (m_mode != Mode::Writing)
        return true;
    // After an exception the caller already has its error, so dropping the archive counts as
    // success; a broken archive is reported.
    if (afterException || m_broken) {
        Discard();
        return afterException ? true : Fail("the archive was not completed: " + m_path);
    }
    // Closing the zip stream writes the central directory, so a full disk may show up only now.
    // Its result has to be known before Commit.
    bool ok = m_zipOut->Close();
    ok = ok && m_out->IsOk();
    m_zipOut.reset();
    m_out.reset();
    m_outFile->Detach();
    m_outFile.reset();
    if (!ok) {
        Discard();
        return Fail("writing the archive failed: " + m_path);
    }
    const bool committed = m_durable->Commit();
    // The reason is copied out before the reset below destroys the object that holds it.
    const wxString why = committed ? wxString() : "cannot put the archive in place: " + m_durable->GetError();
    m_durable.reset();
    m_mode = Mode::Closed;
    return committed || Fail(why);
}

// ---- writing ---------------------------------------------------------------------------------

bool CZipArchive::WriteEntry(const wxString& name, const wxDateTime& time, int level, const void* data,
                             std::size_t size, const wxString& diskPath)
{
    // The content comes from `data`, or from diskPath when `data` is null. Every check up to the
    // opening of the source comes before the archive is touched, so a failure there leaves it
    // usable for further entries.
    if (m_mode != Mode::Writing)
        return Fail("the archive is not open for writing");
    if (m_broken)
        return Fail("the archive was not completed: " + m_path);
    // -1 is accepted too and asks for the default compression level.
    if (level < -1 || level > 9)
        return Fail(wxString::Format("compression level %d out of 0..9", level));
    wxString why;
    if (!IsSafeEntryName(name, &why))
        return Fail(why);

    std::unique_ptr<wxFFile> src;
    wxFileOffset total = static_cast<wxFileOffset>(size);
    if (!data) {
        src = std::make_unique<wxFFile>(diskPath, "rb");
        if (!src->IsOpened())
            return Fail("cannot read " + diskPath);
        total = src->Length();
        if (total < 0)
            return Fail("cannot read " + diskPath);
    }

    // The level has to be set before PutNextEntry to apply to this entry.
    m_zipOut->SetLevel(level);
    auto* entry = new wxZipEntry(name, time.IsValid() ? time : wxDateTime::Now(), total);
    if (level == 0)
        entry->SetMethod(wxZIP_METHOD_STORE);
    // PutNextEntry takes ownership of the entry even when it fails, so it is not deleted here.
    if (!m_zipOut->PutNextEntry(entry)) {
        m_broken = true;
        return Fail("cannot add " + name + " to " + m_path);
    }
    // From here a failure leaves a partial entry behind: the archive is then abandoned.
    if (data) {
        m_zipOut->Write(data, size);
        if (m_zipOut->LastWrite() != size) {
            m_broken = true;
            return Fail("writing " + name + " into the archive failed");
        }
    } else {
        std::vector<char> buf(kChunk);
        wxFileOffset copied = 0;
        while (true) {
            const std::size_t n = src->Read(buf.data(), buf.size());
            // Nothing read means either the end or a read error, and only Error tells them apart.
            if (n == 0) {
                if (src->Error()) {
                    m_broken = true;
                    return Fail("reading " + diskPath + " failed");
                }
                break;
            }
            m_zipOut->Write(buf.data(), n);
            if (m_zipOut->LastWrite() != n) {
                m_broken = true;
                return Fail("writing " + name + " into the archive failed");
            }
            copied += static_cast<wxFileOffset>(n);
            if (m_onBytes)
                m_onBytes(static_cast<std::int64_t>(copied));
        }
        // The length was declared with the entry before copying, so a file that grew or shrank
        // meanwhile, say 90 bytes read of 100, no longer matches it.
        if (copied != total) {
            m_broken = true;
            return Fail(diskPath + " changed while it was added");
        }
    }
    if (!m_zipOut->CloseEntry()) {
        m_broken = true;
        return Fail("writing " + name + " into the archive failed");
    }
    return true;
}

bool CZipArchive::AddFile(const wxString& diskPath, const wxString& nameInArchive, int level)
{
    wxLogNull noLog;
    if (!wxFileName::FileExists(diskPath))
        return Fail("the file does not exist: " + diskPath);
    const wxDateTime mtime = wxFileName(diskPath).GetModificationTime();
    return WriteEntry(nameInArchive, mtime, level, nullptr, 0, diskPath);
}

bool CZipArchive::AddData(const void* data, std::size_t size, const wxString& nameInArchive, int level)
{
    wxLogNull noLog;
    static const char empty = 0;
    // A null pointer would tell WriteEntry to read from disk, so it is replaced by the address of
    // a dummy byte with size 0, giving an empty entry.
    return WriteEntry(nameInArchive, wxDateTime::Now(), level, data ? data : &empty, data ? size : 0, wxString());
}

bool CZipArchive::AddNewFile(const wxString& diskPath, int level, bool fullPath, unsigned long)
{
    wxString name;
    // "/home/u/a.txt" becomes "home/u/a.txt", since WriteEntry refuses an absolute name; without
    // fullPath it is "a.txt". A path with ".." in it is refused there as well.
    if (fullPath) {
        name = wxFileName(diskPath).GetFullPath(wxPATH_UNIX);
        while (name.StartsWith("/"))
            name.erase(0, 1);
    } else {
        name = wxFileName(diskPath).GetFullName();
    }
    return AddFile(diskPath, name, level);
}

// ---- reading ---------------------------------------------------------------------------------

bool CZipArchive::GetFileInfo(CZipEntryInfo& info, int index) const
{
    if (index < 0 || index >= GetNoEntries())
        return false;
    info = m_infos[static_cast<std::size_t>(index)];
    return true;
}

int CZipArchive::FindFile(const wxString& name) const
{
    // Stored names were taken with '/' as separator, so only the wanted name needs converting. The
    // comparison respects case, and of duplicate names the first is found.
    wxString want = name;
    want.Replace("\\", "/");
    for (std::size_t i = 0; i < m_infos.size(); ++i) {
        if (m_infos[i].name == want)
            return static_cast<int>(i);
    }
    return -1;
}

bool CZipArchive::CheckDeclaredSize(int index, std::int64_t limit)
{
    const CZipEntryInfo& info = m_infos[static_cast<std::size_t>(index)];
    // A size equal to the limit passes, as does a negative, unknown one; CopyEntry counts the real
    // bytes in either case. The caller must have checked the index.
    if (info.size > limit)
        return Fail(wxString::Format("the entry %s is larger than %lld bytes in ", info.name,
                                     static_cast<long long>(limit)) + m_path);
    return true;
}

template <class Sink>
bool CZipArchive::CopyEntry(int index, std::int64_t limit, Sink sink, wxString& why)
{
    const CZipEntryInfo& info = m_infos[static_cast<std::size_t>(index)];
    // An entry may not give more than its directory says: a lie there is a crafted archive.
    if (info.size >= 0)
        limit = std::min(limit, info.size);
    // The caller has opened the entry already; this method closes it on every way out of the loop.
    std::vector<char> buf(kChunk);
    std::int64_t total = 0;
    bool ok = true;
    while (ok) {
        m_zipIn->Read(buf.data(), buf.size());
        const std::size_t n = m_zipIn->LastRead();
        total += static_cast<std::int64_t>(n);
        // Tested before the sink is called, so excess bytes are not handed on: with 100 bytes
        // declared, a chunk that brings the total to 101 is refused whole.
        if (total > limit) {
            why = "the entry " + info.name + " gives more bytes than it may in " + m_path;
            ok = false;
            break;
        }
        if (n > 0 && !sink(buf.data(), n, why))
            ok = false;
        if (n == 0 || m_zipIn->Eof())
            break;
    }
    // The state is read before CloseEntry, which may change it.
    const wxStreamError err = m_zipIn->GetLastError();
    m_zipIn->CloseEntry();
    if (ok && err != wxSTREAM_EOF && err != wxSTREAM_NO_ERROR) {
        ok = false;
        why = "the entry " + info.name + " is damaged in " + m_path;
    }
    return ok;
}

bool CZipArchive::ReadEntry(int index, std::vector<unsigned char>& out)
{
    wxLogNull noLog;
    // Emptied first, so no failure leaves old bytes behind. A folder entry succeeds with no bytes.
    out.clear();
    if (m_mode != Mode::Reading)
        return Fail("the archive is not open for reading");
    if (index < 0 || index >= GetNoEntries())
        return Fail(wxString::Format("no entry %d", index));
    wxZipEntry& e = *m_entries[static_cast<std::size_t>(index)];
    if (e.IsDir())
        return true;
    const std::int64_t limit = std::min(m_maxEntrySize, kMaxEntryInMemory);
    if (!CheckDeclaredSize(index, limit))
        return false;
    if (!m_zipIn->OpenEntry(e))
        return Fail("cannot read " + m_infos[index].name + " from " + m_path);
    wxString why;
    const bool ok = CopyEntry(index, limit, [&](const char* data, std::size_t n, wxString&) {
        out.insert(out.end(), data, data + n);
        return true;
    }, why);
    if (!ok) {
        // Damage may show only at the end of the entry, so the bytes gathered until then are
        // dropped.
        out.clear();
        return Fail(why);
    }
    return true;
}

bool CZipArchive::ExtractTo(int index, const wxString& destFolder, const std::vector<wxString>& parts)
{
    const CZipEntryInfo& info = m_infos[static_cast<std::size_t>(index)];
    char real[PATH_MAX];
    // Links in the destination path itself are resolved here and thus allowed; MakeFolders refuses
    // only those below it. The callers have checked the names, and `parts` must not be empty.
    if (!::realpath(Native(destFolder).c_str(), real))
        return Fail("the destination folder does not exist: " + destFolder);
    struct stat st {};
    if (::stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail("the destination is not a folder: " + destFolder);

    wxString why;
    std::string folder;
    if (info.isDir) {
        if (!MakeFolders(real, parts, parts.size(), folder, why))
            return Fail(why);
        return true;
    }
    if (!CheckDeclaredSize(index, m_maxEntrySize))
        return false;
    // The last part is the file's own name, so only the ones before it become folders.
    if (!MakeFolders(real, parts, parts.size() - 1, folder, why))
        return Fail(why);
    const std::string target = folder + "/" + Native(parts.back());
    const wxString targetName(target.c_str(), wxConvFile);
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Fail("a folder is in the way: " + targetName);
    // A link in the entry's place is replaced, never written through: the durable writer
    // would write where it points.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(target.c_str()) != 0)
        return Fail("cannot replace the link " + targetName + ": " + ErrnoText());

    wxZipEntry& e = *m_entries[static_cast<std::size_t>(index)];
    if (!m_zipIn->OpenEntry(e))
        return Fail("cannot read " + info.name + " from " + m_path);

    CDurableFile file(targetName);
    if (!file.IsOpen()) {
        // CopyEntry, which otherwise closes the entry, is not reached on this path.
        m_zipIn->CloseEntry();
        return Fail(file.GetError());
    }
    const bool copied = CopyEntry(index, m_maxEntrySize, [&](const char* data, std::size_t n, wxString& failure) {
        if (file.Write(data, n))
            return true;
        failure = file.GetError();
        return false;
    }, why);
    if (!copied)
        return Fail(why);
    // Reached only after the whole entry has been copied without error, so a damaged entry is
    // never committed.
    if (!file.Commit())
        return Fail(file.GetError());
    // The times are set after Commit, when the new file stands under the target name. A failure to
    // set them is ignored.
    if (info.time.IsValid()) {
        wxDateTime t = info.time;
        wxFileName(targetName).SetTimes(&t, &t, nullptr);
    }
    return true;
}

bool CZipArchive::ExtractFile(int index, const wxString& destFolder, bool fullPath, const wxString& newName,
                              unsigned long)
{
    wxLogNull noLog;
    if (m_mode != Mode::Reading)
        return Fail("the archive is not open for reading");
    if (index < 0 || index >= GetNoEntries())
        return Fail(wxString::Format("no entry %d", index));
    const CZipEntryInfo& info = m_infos[static_cast<std::size_t>(index)];
    wxString why;
    // The stored name shows what wx has tidied away, while the tidied one is what the path is
    // built from, so both must pass.
    if (!IsSafeEntryName(info.rawName, &why) || !IsSafeEntryName(info.name, &why))
        return Fail(why);
    if (info.isSymlink)
        return Fail("symbolic link entry refused: " + info.name);
    std::vector<wxString> parts = SplitName(info.name);
    // Keeps only the last component: "a/b/c.txt" is extracted as "c.txt".
    if (!fullPath)
        parts.erase(parts.begin(), parts.end() - 1);
    if (!newName.empty()) {
        // The new name replaces just the last component, so it may not bring folders of its own;
        // "x/y" is refused.
        if (!IsSafeEntryName(newName, &why) || SplitName(newName).size() != 1)
            return Fail("invalid new name: " + newName);
        parts.back() = SplitName(newName).front();
    }
    return ExtractTo(index, destFolder, parts);
}

bool CZipArchive::ExtractAll(const wxString& destFolder)
{
    wxLogNull noLog;
    if (m_mode != Mode::Reading)
        return Fail("the archive is not open for reading");
    // Names, links and declared sizes of all entries are checked before the first one is written,
    // so one bad entry stops the extraction while the folder is still untouched.
    for (const CZipEntryInfo& info : m_infos) {
        wxString why;
        if (!IsSafeEntryName(info.rawName, &why) || !IsSafeEntryName(info.name, &why))
            return Fail(why);
        if (info.isSymlink)
            return Fail("symbolic link entry refused: " + info.name);
    }
    for (int i = 0; i < GetNoEntries(); ++i)
        if (!m_infos[static_cast<std::size_t>(i)].isDir && !CheckDeclaredSize(i, m_maxEntrySize))
            return false;
    // A failure from here on leaves the entries extracted so far in place.
    for (int i = 0; i < GetNoEntries(); ++i) {
        if (!ExtractTo(i, destFolder, SplitName(m_infos[static_cast<std::size_t>(i)].name)))
            return false;
    }
    return true;
}
