// The summary information of an open page template: title, subject, author, keywords,
// comments, template, last author, revision, edit time, dates, counts, application name and
// security, kept in an OLE property set of the summary kind (FMTID_SummaryInformation).
// Texts are stored as narrow strings of Windows-1252: at most 1023 bytes, characters the code
// page lacks become "?". Templates here have no storage for it, so it lives while the
// template is open; the property-set stream can still be written and read as bytes.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPropertySet;
class CPropertySection;

class CSummInfo {
public:
    CSummInfo();
    ~CSummInfo();
    CSummInfo(const CSummInfo&) = delete;
    CSummInfo& operator=(const CSummInfo&) = delete;

    bool SetTitle(const wxString& text);
    wxString GetTitle() const;
    bool SetSubject(const wxString& text);
    wxString GetSubject() const;
    bool SetAuthor(const wxString& text);
    wxString GetAuthor() const;
    bool SetKeywords(const wxString& text);
    wxString GetKeywords() const;
    bool SetComments(const wxString& text);
    wxString GetComments() const;
    bool SetTemplate(const wxString& text);
    wxString GetTemplate() const;
    bool SetLastAuthor(const wxString& text);
    wxString GetLastAuthor() const;
    bool SetAppname(const wxString& text);
    wxString GetAppname() const;

    bool IncrRevNum();
    wxString GetRevNum() const;

    void StartEditTimeCount();
    bool AddCountToEditTime();
    // Whole minutes of the stored time plus the running count: "12 min".
    wxString GetEditTime() const;

    bool RecordPrintDate();
    bool RecordCreateDate();
    bool RecordSaveDate();
    // Empty for no date; else local date and time.
    wxString GetLastPrintDate() const;
    wxString GetCreateDate() const;
    wxString GetLastSaveDate() const;

    bool SetNumPages(DWORD n);
    wxString GetNumPages() const;
    bool SetNumWords(DWORD n);
    wxString GetNumWords() const;
    bool SetNumChars(DWORD n);
    wxString GetNumChars() const;
    bool SetSecurity(DWORD n);
    wxString GetSecurity() const;

    // The property-set stream.
    bool WriteToStream(std::vector<BYTE>& bytes);
    bool ReadFromStream(const std::vector<BYTE>& bytes);

    CPropertySet& GetPropertySet() { return *m_propSet; }
    CPropertySection* GetSection() const { return m_pSection; }

    // The clock (file time: 100-ns units since 1601, UTC); tests set their own.
    using Clock = std::function<std::uint64_t()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    static std::uint64_t FileTimeNow();
    // The text of a file time as the statistics page shows it (empty for 0).
    static wxString FormatFileTime(std::uint64_t fileTime);

    // The longest stored text, in bytes.
    static constexpr std::size_t kMaxTextBytes = 1023;

private:
    bool SetText(DWORD id, const wxString& text);
    wxString GetText(DWORD id) const;
    bool SetNumber(DWORD id, DWORD n);
    wxString GetNumber(DWORD id) const;
    bool SetFileTime(DWORD id, std::uint64_t t);
    wxString GetDate(DWORD id) const;

    std::unique_ptr<CPropertySet> m_propSet;
    CPropertySection* m_pSection = nullptr;
    std::uint64_t m_startEdit = 0;
    Clock m_clock;
};
