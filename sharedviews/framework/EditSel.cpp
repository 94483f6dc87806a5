/*
 * Completes a text field from the towns or banks table while the user types, and fills the linked
 * fields from the same record. A search key restarts a timer; when it fires, Lookup turns the text
 * into a prefix pattern, Query fetches the first match and Complete writes it to this edit and its
 * companions. m_bSearch says whether a text change may search at once, and m_bUpdate is off while
 * the code itself writes. m_nID holds the id of the record shown, with 0 for none.
 */
#include "EditSel.h"

#include "data/BancheSet.h"
#include "data/ComuniSet.h"

#include <wx/event.h>

#include <algorithm>
#include <cwchar>

namespace {

// Longest typed text searched; no column is longer, so a longer text can begin nothing.
constexpr std::size_t kMaxPattern = 255;

// The typed prefix (and, for banks by town, the bank's name) bound as parameters: typed text
// never becomes SQL.
template <class Base>
struct Prefixed : Base {
    // Room for 255 typed characters, the % added by MakePrefixPattern and the terminator.
    wchar_t m_Pattern[kMaxPattern + 2]{};
    void BindParameters(db::ParamMap& map) { map.Param(m_Pattern); }
};
template <class Base>
struct PrefixedNamed : Prefixed<Base> {
    // Query turns away names over 150 characters before they are copied here, so CopyPattern never
    // cuts one short.
    wchar_t m_Name[150 + 1]{};
    void BindParameters(db::ParamMap& map)
    {
        // Parameters are bound by position: the LIKE pattern comes first in the SQL, the bank's
        // name second.
        map.Param(this->m_Pattern);
        map.Param(m_Name);
    }
};

using CComuniPrefixSet = db::CCommand<db::CAccessor<Prefixed<ANAGRAFICHE::_CComuniSetAccessor>>>;
using CBanchePrefixSet = db::CCommand<db::CAccessor<Prefixed<ANAGRAFICHE::_CBancheSetAccessor>>>;
using CBancheNamedSet = db::CCommand<db::CAccessor<PrefixedNamed<ANAGRAFICHE::_CBancheSetAccessor>>>;

template <std::size_t N>
void CopyPattern(wchar_t (&buffer)[N], const std::wstring& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::wmemcpy(buffer, text.c_str(), n);
    buffer[n] = L'\0';
}

// A column's text, and whether it was null.
struct Value {
    wxString text;
    bool null = true;
};

// The search for the terminator stops at N - 1, so a column that fills its buffer is still read
// within bounds. A null gives empty text with null set.
template <std::size_t N>
Value ReadValue(const wchar_t (&buffer)[N], DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return {};
    return {wxString(buffer, wcsnlen(buffer, N - 1)), false};
}

void ShowText(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    // ChangeValue sends no text event, so a companion entry does not react to being filled. A
    // window that is not a text entry shows the text as its label.
    if (auto* entry = dynamic_cast<wxTextEntry*>(window))
        entry->ChangeValue(text);
    else
        window->SetLabel(text);
}

} // namespace

// The first matching record as this edit and its companions show it.
struct CEditSel::Found {
    // False after a query that ran but matched nothing, which Lookup treats differently from a
    // query that failed.
    bool row = false;
    LONG id = 0;
    Value self;
    Value edit[3];
    Value wnd[3];
};

CEditSel::CEditSel()
{
    Init();
}

CEditSel::CEditSel(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                   long style)
{
    Init();
    Create(parent, id, value, pos, size, style);
}

bool CEditSel::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                      long style)
{
    return wxTextCtrl::Create(parent, id, value, pos, size, style);
}

void CEditSel::Init()
{
    // SetOwner gives the timer its id, so it must come before the Bind that uses GetId.
    m_timer.SetOwner(this);
    Bind(wxEVT_KEY_DOWN, &CEditSel::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CEditSel::OnKeyUp, this);
    Bind(wxEVT_TIMER, &CEditSel::OnTimer, this, m_timer.GetId());
    Bind(wxEVT_TEXT, &CEditSel::OnText, this);
}

CEditSel::~CEditSel()
{
    m_timer.Stop();
}

// Shows a record the caller already knows, without a search.
void CEditSel::SetFound(LONG id, const wxString& text)
{
    SetTextQuiet(text);
    m_nID = id;
}

void CEditSel::SetTextQuiet(const wxString& text)
{
    // While this is 0, OnText and Lookup return at once, so text written by the code neither
    // searches nor touches m_nID. Callers set the id themselves.
    m_bUpdate = 0;
    ChangeValue(text);
    m_bUpdate = 1;
}

// The user's asterisk becomes the SQL wildcard, and one more is added at the end: "ro*a" searches
// "ro%a%".
std::wstring CEditSel::MakePrefixPattern(const wxString& typed)
{
    std::wstring pattern = typed.ToStdWstring();
    for (wchar_t& c : pattern)
        if (c == L'*')
            c = L'%';
    pattern += L'%';
    return pattern;
}

namespace {
bool IsLeftShift(const wxKeyEvent& event)
{
    // The desktop's key symbol for the left Shift key.
    constexpr wxUint32 kShiftL = 0xffe1;
    return event.GetKeyCode() == WXK_SHIFT && event.GetRawKeyCode() == kShiftL;
}
} // namespace

// Only keys that add searchable text count. Arrows, Tab and the like start no lookup, so moving
// about does not rewrite the field.
bool CEditSel::StartsSearch(const wxKeyEvent& event) const
{
    const int key = event.GetKeyCode();
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'))
        return true;
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return true;
    // The asterisk: the plus key with Shift on Italian keyboards, or the keypad's.
    if (key == WXK_NUMPAD_MULTIPLY || key == '*')
        return true;
    return (key == '+' || key == '=') && IsLeftShiftOn();
}

void CEditSel::OnKeyDown(wxKeyEvent& event)
{
    // Each key press cancels the pending lookup and a search key starts the wait afresh, so the
    // database is asked once the typing pauses and not at each letter.
    m_timer.Stop();
    if (IsLeftShift(event)) {
        // A held key repeats its key-down event; m_bLeftShiftDown lets only the first one flip the
        // toggle until the key is released.
        if (!m_bLeftShiftDown)
            m_bLeftShiftToggled = !m_bLeftShiftToggled;
        m_bLeftShiftDown = true;
    }
    const int key = event.GetKeyCode();
    // Deleting must not search, or the completion would put back the characters just removed.
    if (key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE)
        m_bSearch = 0;
    if (StartsSearch(event)) {
        // Keeps OnText from searching for this character at once; the timer does it after the
        // pause.
        m_bSearch = 0;
        m_timer.StartOnce(kPauseMs);
    }
    event.Skip();
}

void CEditSel::OnKeyUp(wxKeyEvent& event)
{
    if (IsLeftShift(event))
        m_bLeftShiftDown = false;
    event.Skip();
}

void CEditSel::OnTimer(wxTimerEvent&)
{
    // Stays set until the next search or delete key, so a change made without one, such as a paste
    // by mouse, is looked up immediately by OnText.
    m_bSearch = 1;
    Lookup();
    m_timer.Stop();
}

void CEditSel::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (!m_bUpdate)
        return;
    // A field the user emptied shows no record, so it must not keep one.
    if (GetValue().empty())
        m_nID = 0;
    if (m_bSearch)
        Lookup();
}

void CEditSel::ClearCompanions()
{
    for (CEditSel* edit : {m_pEdit1, m_pEdit2, m_pEdit3})
        if (edit) {
            edit->SetTextQuiet(wxString());
            edit->m_nID = 0;
        }
    for (wxWindow* wnd : {m_pWnd1, m_pWnd2, m_pWnd3})
        ShowText(wnd, wxString());
}

// False means that no answer was obtained: closed session, pattern too long or failed query. No
// match is true with found.row still false.
bool CEditSel::Query(const std::wstring& pattern, Found& found) const
{
    if (!m_session.IsOpen() || pattern.size() > kMaxPattern + 1)
        return false;
    if (m_bTable == kComuni) {
        CComuniPrefixSet set;
        CopyPattern(set.m_Pattern, pattern);
        const wchar_t* sql =
            m_nSearch == kComuniCAP
                ? L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni WHERE CAP LIKE ? ORDER BY Comune"
                : L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni WHERE Comune LIKE ? ORDER BY "
                  L"Comune";
        if (set.OpenRowset(m_session, sql) != S_OK)
            return false;
        if (set.MoveFirst() == S_OK) {
            found.row = true;
            found.id = set.m_IDComune;
            const Value comune = ReadValue(set.m_Comune, set.m_ComuneStatus);
            const Value cap = ReadValue(set.m_CAP, set.m_CAPStatus);
            // The searched column goes to this edit and the other one to the first companion: a
            // search by CAP shows the town there, and a search by town shows the CAP.
            found.self = m_nSearch == kComuniCAP ? cap : comune;
            found.edit[0] = m_nSearch == kComuniCAP ? comune : cap;
            found.wnd[0] = ReadValue(set.m_Provincia, set.m_ProvinciaStatus);
        }
        set.Close();
        return true;
    }

    static const wchar_t* const kColumn[] = {L"Banca", L"ABI", L"CAB", L"Comune"};
    // An unknown search kind falls back to the bank's name. The result indexes kColumn and byKind,
    // so the kBanche constants must run from 0 to 3 in that order.
    const int kind = m_nSearch >= kBancheNome && m_nSearch <= kBancheComune ? m_nSearch : kBancheNome;
    std::wstring sql = L"SELECT IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche WHERE ";
    sql += kColumn[kind];
    sql += L" LIKE ?";
    // A search by town is narrowed to the bank already shown in the first companion, which
    // LinkBanks makes the bank name's edit.
    const std::wstring name =
        kind == kBancheComune && m_pEdit1 ? m_pEdit1->GetValue().ToStdWstring() : std::wstring();
    if (!name.empty())
        sql += L" AND Banca = ?";
    sql += L" ORDER BY Banca";

    auto fill = [&](auto& set) {
        found.row = true;
        found.id = set.m_IDBanca;
        const Value banca = ReadValue(set.m_Banca, set.m_BancaStatus);
        const Value abi = ReadValue(set.m_ABI, set.m_ABIStatus);
        const Value cab = ReadValue(set.m_CAB, set.m_CABStatus);
        const Value comune = ReadValue(set.m_Comune, set.m_ComuneStatus);
        // Each row starts with the searched column and lists the others in the order LinkBanks
        // assigns the companions. For ABI that is bank, CAB, town; changing one order means
        // changing the other.
        const Value byKind[4][4] = {
            {banca, abi, cab, comune}, {abi, banca, cab, comune}, {cab, banca, abi, comune}, {comune, banca, abi, cab}};
        found.self = byKind[kind][0];
        for (int i = 0; i < 3; ++i)
            found.edit[i] = byKind[kind][i + 1];
        found.wnd[0] = ReadValue(set.m_Agenzia, set.m_AgenziaStatus);
        found.wnd[1] = ReadValue(set.m_Indirizzo, set.m_IndirizzoStatus);
        found.wnd[2] = ReadValue(set.m_Cin, set.m_CinStatus);
    };
    auto run = [&](auto& set) {
        CopyPattern(set.m_Pattern, pattern);
        if (set.OpenRowset(m_session, sql.c_str()) != S_OK)
            return false;
        if (set.MoveFirst() == S_OK)
            fill(set);
        set.Close();
        return true;
    };
    if (name.empty()) {
        CBanchePrefixSet set;
        return run(set);
    }
    // Reported as an answered query, so Lookup clears the fields as for any missing record.
    if (name.size() > 150)
        return true; // no bank has a longer name: no match
    CBancheNamedSet set;
    CopyPattern(set.m_Name, name);
    return run(set);
}

void CEditSel::Lookup()
{
    if (!m_bUpdate || !m_bSearch)
        return;
    const wxString typed = GetValue();
    if (typed.empty()) {
        m_nID = 0;
        ClearCompanions();
        return;
    }
    Found found;
    if (!Query(MakePrefixPattern(typed), found))
        return; // a failed query leaves the edit as typed
    if (!found.row) {
        // Text that begins no record is removed, together with the id and the companions.
        SetTextQuiet(wxString());
        m_nID = 0;
        ClearCompanions();
        return;
    }
    Complete(found, static_cast<long>(typed.length()));
}

void CEditSel::Complete(const Found& found, long typedLength)
{
    if (!found.self.null) {
        long from = 0;
        long to = 0;
        // Read before the text is replaced, because the replacement loses the selection.
        GetSelection(&from, &to);
        SetTextQuiet(found.self.text);
        m_nID = found.id;
        const long end = GetLastPosition();
        // Selects the completed tail so that the next key overwrites it: "Rom" completed to "Roma"
        // selects from 3 to 4. Only a real selection that ends before the end of the typed text is
        // kept.
        if (to >= typedLength || from == to)
            SetSelection(std::min(typedLength, end), end);
        else
            SetSelection(from, to);
        // The selection brings the caret into view; ShowPosition would move it and lose the tail.
    }
    CEditSel* const edits[3] = {m_pEdit1, m_pEdit2, m_pEdit3};
    wxWindow* const wnds[3] = {m_pWnd1, m_pWnd2, m_pWnd3};
    for (int i = 0; i < 3; ++i) {
        if (edits[i]) {
            // The companions show columns of the same record, so they take its id too; a null
            // column shows as empty.
            edits[i]->SetTextQuiet(found.edit[i].text);
            edits[i]->m_nID = found.id;
        }
        ShowText(wnds[i], found.wnd[i].text);
    }
}

// Makes the four edits search the banks table, each by its own column and each filling the other
// three. All four must exist, since they are dereferenced; the three windows may be null, as
// ShowText skips those.
void CEditSel::LinkBanks(CEditSel* banca, CEditSel* abi, CEditSel* cab, CEditSel* comune, wxWindow* agenzia,
                         wxWindow* indirizzo, wxWindow* cin)
{
    const int kinds[4] = {kBancheNome, kBancheABI, kBancheCAB, kBancheComune};
    CEditSel* const banks[4] = {banca, abi, cab, comune};
    for (int i = 0; i < 4; ++i) {
        CEditSel* edit = banks[i];
        edit->m_bTable = kBanche;
        edit->m_nSearch = kinds[i];
        CEditSel* others[3];
        // Keeps the given order without the edit itself: for abi the others are banca, cab,
        // comune.
        for (int j = 0, k = 0; j < 4; ++j)
            if (j != i)
                others[k++] = banks[j];
        edit->m_pEdit1 = others[0];
        edit->m_pEdit2 = others[1];
        edit->m_pEdit3 = others[2];
        edit->m_pWnd1 = agenzia;
        edit->m_pWnd2 = indirizzo;
        edit->m_pWnd3 = cin;
    }
}
