// The zip archive class that the backup, restore and export code calls, on wx zip streams.
// Its operations keep the names and arguments of the archive library the program was written
// against (Open with a mode, AddNewFile, GetNoEntries, ExtractFile, Close), and add a few
// plainer ones (AddFile with a name inside the archive, ExtractAll, the entry list).
//
// - An archive is open either for reading or for writing a new one, never both.
// - Writing goes through the durable writer (a temporary file in the target's folder, flushed,
//   renamed over the target by Close only when everything went well, the folder flushed), so a
//   failure, a crash or a destructor without Close never leaves half a zip, and an earlier
//   archive of that name stays as it was.
// - Extraction never writes outside the destination folder: names that are absolute (a leading
//   '/' or '\', a drive letter), that have a ".." component, or that are symbolic links are
//   refused, and ExtractAll refuses the whole archive before writing anything when one entry
//   is refused. A file is written durably under a temporary name beside its place and renamed,
//   so an existing symbolic link in the destination is replaced, never followed.
// - No entry larger than the entry limit (SetMaxEntrySize) is extracted or read, and no entry
//   gives more bytes than its directory declares: a crafted archive cannot fill the disk or,
//   through ReadEntry, the memory. ExtractAll refuses the whole archive first when an entry
//   declares more than the limit.
// - Every operation returns success and keeps an English error text (GetLastError); callers
//   show their own messages.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxZipEntry;
class wxZipInputStream;
class wxZipOutputStream;
class wxFFileInputStream;
class wxFile;
class wxFileOutputStream;
class CDurableFile;

struct CZipEntryInfo {
    wxString name;                    // as wx reads it, folders separated by '/'
    wxString rawName;                 // exactly as the archive's directory holds it
    std::int64_t size = 0;            // uncompressed bytes
    std::int64_t compressedSize = 0;  // bytes in the archive
    wxDateTime time;                  // modification time
    bool isDir = false;
    bool isSymlink = false;
    int method = 0;                   // 0 stored, 8 deflated
};

class CZipArchive {
public:
    // The archive library's numbers: 1 and 0 both open an existing archive (read-only here),
    // 2 creates a new one.
    enum OpenMode { zipOpen = 0, zipOpenReadOnly = 1, zipCreate = 2 };

    CZipArchive();
    ~CZipArchive(); // an archive being written and not closed is discarded
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Opens an existing archive (zipOpen, zipOpenReadOnly) and reads its directory, or starts
    // a new one (zipCreate). The volume size is accepted for the callers' sake; only 0 (no
    // spanning) is supported.
    bool Open(const wxString& path, int mode = zipOpen, int volumeSize = 0);
    bool IsOpen() const { return m_mode != Mode::Closed; }
    bool IsWriting() const { return m_mode == Mode::Writing; }

    // ---- writing ----------------------------------------------------------------------------
    // Adds a file from disk under nameInArchive ('/' separates folders), deflated at level
    // 0 (stored) to 9 (best); -1 is the default level.
    bool AddFile(const wxString& diskPath, const wxString& nameInArchive, int level = -1);
    // Adds bytes from memory under a name.
    bool AddData(const void* data, std::size_t size, const wxString& nameInArchive, int level = -1);
    // The library's form: with fullPath false the entry is the file's name alone, with true
    // its path without the leading '/'. The buffer size is accepted and not needed.
    bool AddNewFile(const wxString& diskPath, int level = -1, bool fullPath = true, unsigned long bufSize = 65535);

    // Called on the writing thread after each chunk of an entry added from disk, with the
    // bytes of that entry read so far; an empty function stops the calls.
    void SetProgress(std::function<void(std::int64_t)> onBytes) { m_onBytes = std::move(onBytes); }

    // Finishes the archive: writes the directory and puts the file in place (writing), or
    // releases it (reading). With afterException true a new archive is discarded instead.
    bool Close(bool afterException = false);

    // ---- reading ------------------------------------------------------------------------------
    int GetNoEntries() const { return static_cast<int>(m_entries.size()); }
    const std::vector<CZipEntryInfo>& GetEntries() const { return m_infos; }
    bool GetFileInfo(CZipEntryInfo& info, int index) const;
    // The index of an entry by name (exact; '\' taken as '/'), or -1.
    int FindFile(const wxString& name) const;

    // Writes entry `index` (from 0) into destFolder: with fullPath true under the folders its
    // name carries (created as needed), with false under the entry's file name alone; newName,
    // when given, replaces the file name. Folder entries create the folder.
    bool ExtractFile(int index, const wxString& destFolder, bool fullPath = true, const wxString& newName = wxString(),
                     unsigned long bufSize = 65535);
    // Every entry, with its folders. Refuses the whole archive first if any name is unsafe.
    bool ExtractAll(const wxString& destFolder);
    // An entry's bytes into memory.
    bool ReadEntry(int index, std::vector<unsigned char>& out);

    // The largest entry extracted (default kDefaultMaxEntrySize); ReadEntry also stops at
    // kMaxEntryInMemory.
    static constexpr std::int64_t kDefaultMaxEntrySize = std::int64_t{4} << 30;
    static constexpr std::int64_t kMaxEntryInMemory = std::int64_t{256} << 20;
    void SetMaxEntrySize(std::int64_t bytes) { m_maxEntrySize = bytes; }
    std::int64_t GetMaxEntrySize() const { return m_maxEntrySize; }

    // Whether a stored name may be extracted; why not in `why`.
    static bool IsSafeEntryName(const wxString& name, wxString* why = nullptr);

    const wxString& GetLastError() const { return m_error; }
    const wxString& GetPath() const { return m_path; }

private:
    enum class Mode { Closed, Reading, Writing };

    bool Fail(const wxString& why);
    bool WriteEntry(const wxString& name, const wxDateTime& time, int level, const void* data, std::size_t size,
                    const wxString& diskPath);
    bool ExtractTo(int index, const wxString& destFolder, const std::vector<wxString>& parts);
    // Copies the open entry's bytes to `sink` in chunks, at most `limit` and never more than
    // the entry declares; false with the reason in `why`.
    template <class Sink>
    bool CopyEntry(int index, std::int64_t limit, Sink sink, wxString& why);
    bool CheckDeclaredSize(int index, std::int64_t limit);
    void Discard();

    Mode m_mode = Mode::Closed;
    wxString m_path;
    wxString m_error;

    // Reading.
    std::unique_ptr<wxFFileInputStream> m_in;
    std::unique_ptr<wxZipInputStream> m_zipIn;
    std::vector<std::unique_ptr<wxZipEntry>> m_entries;
    std::vector<CZipEntryInfo> m_infos;

    // Writing.
    std::unique_ptr<CDurableFile> m_durable;
    std::unique_ptr<wxFile> m_outFile;
    std::unique_ptr<wxFileOutputStream> m_out;
    std::unique_ptr<wxZipOutputStream> m_zipOut;
    bool m_broken = false; // an entry failed half-way: the archive cannot be completed
    std::function<void(std::int64_t)> m_onBytes;

    std::int64_t m_maxEntrySize = kDefaultMaxEntrySize;
};
