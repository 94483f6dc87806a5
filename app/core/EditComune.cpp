#include "core/EditComune.h"

#include "core/records/ComuniEditSet.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kLongestTown = 40;

// The municipalities whose town name or postcode begins with the typed text, the text
// bound as a parameter.
struct _CComuniPrefixAccessor : _CComuniEditSetAccessor {
    wchar_t m_Pattern[2 * kLongestTown + 2]; // the typed text escaped, '%', terminator
    void BindParameters(db::ParamMap& map) { map.Param(m_Pattern); }
};

// The typed text as the start of a LIKE pattern that finds it literally: a "%" or "_" typed
// in a name is a character of the name, not a wildcard. Both engines take the escape
// character named by the query's ESCAPE clause.
std::wstring LikePrefix(const std::wstring& typed)
{
    std::wstring pattern;
    for (const wchar_t c : typed) {
        if (c == L'%' || c == L'_' || c == L'\\')
            pattern += L'\\';
        pattern += c;
    }
    return pattern + L'%';
}
using CComuniPrefixSet = db::CCommand<db::CAccessor<_CComuniPrefixAccessor>>;

wxString Column(const wchar_t* value, std::size_t capacity)
{
    return wxString(value, wcsnlen(value, capacity));
}

} // namespace

CEditComune::CEditComune(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style)
{
    Bind(wxEVT_KEY_DOWN, &CEditComune::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CEditComune::OnUpdate, this);
}

void CEditComune::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    m_bKeyAllows = key != WXK_BACK && key != WXK_DELETE && key != WXK_NUMPAD_DELETE;
    event.Skip();
}

void CEditComune::OnUpdate(wxCommandEvent& event)
{
    event.Skip();
    if (m_bEnabled && m_bKeyAllows)
        Complete();
}

void CEditComune::Complete()
{
    const std::wstring typed = GetValue().ToStdWstring();
    // A text longer than a town name begins none.
    if (typed.empty() || typed.size() > kLongestTown)
        return;
    const long typedLength = static_cast<long>(typed.size());
    long selStart = 0;
    long selEnd = 0;
    GetSelection(&selStart, &selEnd);

    CComuniPrefixSet set;
    const std::wstring pattern = LikePrefix(typed);
    std::wmemcpy(set.m_Pattern, pattern.c_str(), pattern.size() + 1);
    const wchar_t* sql = m_nMode == MODE_CAP ? L"SELECT * FROM Comuni WHERE CAP LIKE ? ESCAPE '\\' ORDER BY Comune"
                                             : L"SELECT * FROM Comuni WHERE Comune LIKE ? ESCAPE '\\' ORDER BY Comune";
    if (set.OpenRowset(m_session, sql) != S_OK || set.MoveFirst() != S_OK) {
        set.Close();
        return;
    }

    const bool cap = m_nMode == MODE_CAP;
    const DBSTATUS ownStatus = cap ? set.m_CAPStatus : set.m_ComuneStatus;
    if (ownStatus == DBSTATUS_S_OK) {
        const wxString completed = cap ? Column(set.m_CAP, std::size(set.m_CAP))
                                       : Column(set.m_Comune, std::size(set.m_Comune));
        m_bEnabled = false;
        ChangeValue(completed);
        // Typing in the middle keeps its caret; typing at the end goes on over the completed
        // part, which stays selected.
        if (selEnd < typedLength && selStart <= selEnd)
            SetSelection(selStart, selEnd);
        else
            SetSelection(std::min(typedLength, GetLastPosition()), GetLastPosition());
        m_bEnabled = true;
    }
    if (m_pPartner) {
        const DBSTATUS status = cap ? set.m_ComuneStatus : set.m_CAPStatus;
        m_pPartner->m_bEnabled = false;
        if (status == DBSTATUS_S_OK)
            m_pPartner->ChangeValue(cap ? Column(set.m_Comune, std::size(set.m_Comune))
                                        : Column(set.m_CAP, std::size(set.m_CAP)));
        m_pPartner->m_bEnabled = true;
    }
    if (m_pProvince && set.m_ProvinciaStatus == DBSTATUS_S_OK)
        Write(m_pProvince, Column(set.m_Provincia, std::size(set.m_Provincia)));
    set.Close();
}

void CEditComune::Write(wxWindow* window, const wxString& text)
{
    if (auto* entry = dynamic_cast<wxTextEntry*>(window))
        entry->ChangeValue(text);
    else
        window->SetLabel(text);
}
