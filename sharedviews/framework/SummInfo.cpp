/*
 * Keeps a document's summary properties in one section of a property set and turns them to and
 * from display text. Setters pass through a helper for text, numbers or file times, and the
 * matching getters return wxString. Times are counts of 100 ns since 1601 and come from m_clock.
 * Editing time needs StartEditTimeCount first, as later calls measure from its mark. Reading a
 * stream replaces the section pointer that the other methods share.
 */
#include "SummInfo.h"

#include "PropertySet.h"

#include "win/archive.h"

#include <wx/datetime.h>
#include <wx/time.h>

#include <cstdlib>

namespace {
// The DWORD base matches the id parameter of the helpers and leaves room for PID_SECURITY, which
// needs all 32 bits unsigned.
enum : DWORD {
    PID_CODEPAGE = 1, PID_TITLE = 2, PID_SUBJECT = 3, PID_AUTHOR = 4, PID_KEYWORDS = 5, PID_COMMENTS = 6,
    PID_TEMPLATE = 7, PID_LASTAUTHOR = 8, PID_REVNUMBER = 9, PID_EDITTIME = 10, PID_LASTPRINTED = 11,
    PID_CREATE_DTM = 12, PID_LASTSAVE_DTM = 13, PID_PAGECOUNT = 14, PID_WORDCOUNT = 15, PID_CHARCOUNT = 16,
    PID_APPNAME = 18, PID_SECURITY = 0x80000002u
};

// Between the file-time epoch (1601) and the Unix one (1970), in 100-ns units.
constexpr std::uint64_t kEpochDifference = 116444736000000000ULL;
// 600,000,000 units of 100 ns make 60 seconds.
constexpr std::uint64_t kPerMinute = 600000000ULL;
} // namespace

// Gives the properties a starting value, so a new document reads back as empty texts, empty dates
// (a zero file time formats as nothing) and counts of "0".
CSummInfo::CSummInfo() : m_propSet(std::make_unique<CPropertySet>()), m_clock(&CSummInfo::FileTimeNow)
{
    m_propSet->SetClassID(FMTID_SummaryInformation);
    m_pSection = m_propSet->AddSection(FMTID_SummaryInformation);
    // The declared code page must agree with the Cp1252 conversions in SetText and GetText, or
    // accented letters would be read back wrongly.
    const WORD codePage = 1252;
    m_pSection->Set(PID_CODEPAGE, VT_I2, &codePage, 2);
    for (DWORD id : {PID_TITLE, PID_SUBJECT, PID_AUTHOR, PID_KEYWORDS, PID_COMMENTS, PID_TEMPLATE, PID_LASTAUTHOR})
        m_pSection->SetString(id, std::string());
    m_pSection->SetString(PID_REVNUMBER, "0");
    const std::uint64_t zero = 0;
    for (DWORD id : {PID_EDITTIME, PID_LASTPRINTED, PID_LASTSAVE_DTM, PID_CREATE_DTM})
        m_pSection->Set(id, VT_FILETIME, &zero, 8);
    const DWORD none = 0;
    for (DWORD id : {PID_PAGECOUNT, PID_WORDCOUNT, PID_CHARCOUNT})
        m_pSection->Set(id, VT_I4, &none, 4);
    m_pSection->SetString(PID_APPNAME, std::string());
    m_pSection->Set(PID_SECURITY, VT_I4, &none, 4);
}

// Defined here, where CPropertySet is a complete type, as std::unique_ptr needs to delete it.
CSummInfo::~CSummInfo() = default;

std::uint64_t CSummInfo::FileTimeNow()
{
    // UTC milliseconds times 10,000 give 100 ns units: 1 ms after the start of 1970 becomes
    // 116444736000010000.
    const wxLongLong ms = wxGetUTCTimeMillis();
    return static_cast<std::uint64_t>(ms.GetValue()) * 10000ULL + kEpochDifference;
}

// Zero means not set and gives empty text; a time before 1970 gives the invalid text, as the
// unsigned subtraction below would wrap. For 116444736600000000 the difference is 600,000,000, or
// 60,000 ms: one minute into 1970 UTC, shown in local time.
wxString CSummInfo::FormatFileTime(std::uint64_t fileTime)
{
    if (fileTime == 0)
        return wxString();
    if (fileTime < kEpochDifference)
        return "Invalid DateTime";
    const wxDateTime t(wxLongLong(static_cast<wxLongLong_t>((fileTime - kEpochDifference) / 10000ULL)));
    if (!t.IsValid())
        return "Invalid DateTime";
    return t.FormatDate() + " " + t.FormatTime();
}

bool CSummInfo::SetText(DWORD id, const wxString& text)
{
    if (!m_pSection)
        return false;
    // One byte per character in this code page, so any cut falls between characters.
    std::string bytes = ToCp1252(text);
    if (bytes.size() > kMaxTextBytes)
        bytes.resize(kMaxTextBytes);
    return m_pSection->SetString(id, bytes);
}

wxString CSummInfo::GetText(DWORD id) const
{
    if (!m_pSection)
        return wxString();
    const auto bytes = m_pSection->GetString(id);
    return bytes ? DecodeCp1252(*bytes) : wxString();
}

bool CSummInfo::SetNumber(DWORD id, DWORD n)
{
    return m_pSection && m_pSection->Set(id, VT_I4, &n, 4);
}

// A missing property gives empty text, while a stored zero gives "0".
wxString CSummInfo::GetNumber(DWORD id) const
{
    const auto n = m_pSection ? m_pSection->GetNumber(id) : std::nullopt;
    return n ? wxString::Format("%lu", static_cast<unsigned long>(*n)) : wxString();
}

bool CSummInfo::SetFileTime(DWORD id, std::uint64_t t)
{
    return m_pSection && m_pSection->Set(id, VT_FILETIME, &t, 8);
}

wxString CSummInfo::GetDate(DWORD id) const
{
    const auto t = m_pSection ? m_pSection->GetNumber(id) : std::nullopt;
    return t ? FormatFileTime(*t) : wxString();
}

bool CSummInfo::SetTitle(const wxString& text) { return SetText(PID_TITLE, text); }
wxString CSummInfo::GetTitle() const { return GetText(PID_TITLE); }
bool CSummInfo::SetSubject(const wxString& text) { return SetText(PID_SUBJECT, text); }
wxString CSummInfo::GetSubject() const { return GetText(PID_SUBJECT); }
bool CSummInfo::SetAuthor(const wxString& text) { return SetText(PID_AUTHOR, text); }
wxString CSummInfo::GetAuthor() const { return GetText(PID_AUTHOR); }
bool CSummInfo::SetKeywords(const wxString& text) { return SetText(PID_KEYWORDS, text); }
wxString CSummInfo::GetKeywords() const { return GetText(PID_KEYWORDS); }
bool CSummInfo::SetComments(const wxString& text) { return SetText(PID_COMMENTS, text); }
wxString CSummInfo::GetComments() const { return GetText(PID_COMMENTS); }
bool CSummInfo::SetTemplate(const wxString& text) { return SetText(PID_TEMPLATE, text); }
wxString CSummInfo::GetTemplate() const { return GetText(PID_TEMPLATE); }
bool CSummInfo::SetLastAuthor(const wxString& text) { return SetText(PID_LASTAUTHOR, text); }
wxString CSummInfo::GetLastAuthor() const { return GetText(PID_LASTAUTHOR); }
bool CSummInfo::SetAppname(const wxString& text) { return SetText(PID_APPNAME, text); }
wxString CSummInfo::GetAppname() const { return GetText(PID_APPNAME); }

bool CSummInfo::IncrRevNum()
{
    // The revision is kept as text. Text that does not start with a number parses as 0, so it
    // becomes "1"; "7" becomes "8".
    const unsigned long n = std::strtoul(GetText(PID_REVNUMBER).utf8_str(), nullptr, 10);
    return SetText(PID_REVNUMBER, wxString::Format("%lu", n + 1));
}

wxString CSummInfo::GetRevNum() const
{
    return GetText(PID_REVNUMBER);
}

void CSummInfo::StartEditTimeCount()
{
    m_startEdit = m_clock();
}

// Adds the time since the mark to the stored total, taking a missing total as 0. The mark itself
// does not move, so a new count begins with another StartEditTimeCount.
bool CSummInfo::AddCountToEditTime()
{
    const auto stored = m_pSection ? m_pSection->GetNumber(PID_EDITTIME) : std::nullopt;
    return SetFileTime(PID_EDITTIME, stored.value_or(0) + (m_clock() - m_startEdit));
}

// Includes the running session without storing it. Whole minutes are shown, rounded down:
// 900,000,000 units give "1 min".
wxString CSummInfo::GetEditTime() const
{
    const auto stored = m_pSection ? m_pSection->GetNumber(PID_EDITTIME) : std::nullopt;
    const std::uint64_t total = stored.value_or(0) + (m_clock() - m_startEdit);
    return wxString::Format("%lu min", static_cast<unsigned long>(total / kPerMinute));
}

bool CSummInfo::RecordPrintDate() { return SetFileTime(PID_LASTPRINTED, m_clock()); }
bool CSummInfo::RecordCreateDate() { return SetFileTime(PID_CREATE_DTM, m_clock()); }
bool CSummInfo::RecordSaveDate() { return SetFileTime(PID_LASTSAVE_DTM, m_clock()); }
wxString CSummInfo::GetLastPrintDate() const { return GetDate(PID_LASTPRINTED); }
wxString CSummInfo::GetCreateDate() const { return GetDate(PID_CREATE_DTM); }
wxString CSummInfo::GetLastSaveDate() const { return GetDate(PID_LASTSAVE_DTM); }

bool CSummInfo::SetNumPages(DWORD n) { return SetNumber(PID_PAGECOUNT, n); }
wxString CSummInfo::GetNumPages() const { return GetNumber(PID_PAGECOUNT); }
bool CSummInfo::SetNumWords(DWORD n) { return SetNumber(PID_WORDCOUNT, n); }
wxString CSummInfo::GetNumWords() const { return GetNumber(PID_WORDCOUNT); }
bool CSummInfo::SetNumChars(DWORD n) { return SetNumber(PID_CHARCOUNT, n); }
wxString CSummInfo::GetNumChars() const { return GetNumber(PID_CHARCOUNT); }
bool CSummInfo::SetSecurity(DWORD n) { return SetNumber(PID_SECURITY, n); }
wxString CSummInfo::GetSecurity() const { return GetNumber(PID_SECURITY); }

bool CSummInfo::WriteToStream(std::vector<BYTE>& bytes)
{
    return m_propSet->WriteTo(bytes);
}

bool CSummInfo::ReadFromStream(const std::vector<BYTE>& bytes)
{
    if (!m_propSet->ReadFrom(bytes)) {
        // After a failed read the old section must not be used. With a null pointer setters return
        // false and text, number and date getters give empty text, until a later read succeeds.
        m_pSection = nullptr;
        return false;
    }
    // A stream without the summary section gives an empty one.
    m_pSection = m_propSet->AddSection(FMTID_SummaryInformation);
    return true;
}
