#include "UpdateCogNomi.h"

#include "data/CognomiSet.h"
#include "data/NomiSet.h"

#include <wx/textentry.h>

#include <cwchar>

namespace {

// The typed text is the pattern's prefix, bound as a parameter (apostrophes and all).
template <class Base, std::size_t N>
struct Prefixed : Base {
    wchar_t m_Pattern[N + 2]; // the typed text, '%', terminator
    void BindParameters(db::ParamMap& map) { map.Param(m_Pattern); }
};

using CNomiPrefixSet = db::CCommand<db::CAccessor<Prefixed<TABELLE::_CNomiSetAccessor, 50>>>;
using CCognomiPrefixSet = db::CCommand<db::CAccessor<Prefixed<TABELLE::_CCognomiSetAccessor, 50>>>;

// The name of the first row the query yields, or false.
template <class Set, class Read>
bool FirstMatch(const db::CSession& session, const wchar_t* sql, const std::wstring& typed, Read read,
                std::wstring& out)
{
    Set set;
    std::wmemcpy(set.m_Pattern, typed.c_str(), typed.size());
    set.m_Pattern[typed.size()] = L'%';
    set.m_Pattern[typed.size() + 1] = L'\0';
    const bool found = set.OpenRowset(session, sql) == S_OK && set.MoveFirst() == S_OK && read(set, out);
    set.Close();
    return found;
}

template <std::size_t N>
bool Text(const wchar_t (&value)[N], DBSTATUS status, std::wstring& out)
{
    if (status != DBSTATUS_S_OK)
        return false;
    out.assign(value, wcsnlen(value, N));
    return true;
}

} // namespace

void UpdateCogNomi(wxTextEntry* pEdit, const db::CSession& session, bool bNome)
{
    if (!pEdit)
        return;
    const std::wstring typed = pEdit->GetValue().ToStdWstring();
    // An emptied edit stays empty (any name would begin with nothing), and a text longer than
    // the column begins no name in it.
    if (typed.empty() || typed.size() > 50)
        return;

    std::wstring name;
    const bool found =
        bNome ? FirstMatch<CNomiPrefixSet>(
                    session, L"SELECT IDNome, Nome FROM Nomi WHERE Nome LIKE ?", typed,
                    [](auto& set, std::wstring& out) { return Text(set.m_Nome, set.m_NomeStatus, out); }, name)
              : FirstMatch<CCognomiPrefixSet>(
                    session, L"SELECT IDCognome, Cognome FROM Cognomi WHERE Cognome LIKE ?", typed,
                    [](auto& set, std::wstring& out) { return Text(set.m_Cognome, set.m_CognomeStatus, out); },
                    name);
    if (!found)
        return;

    pEdit->ChangeValue(name);
    const long end = static_cast<long>(pEdit->GetLastPosition());
    const long from = static_cast<long>(typed.size());
    // Wildcards in the typed text can match a shorter name: then the whole text is selected.
    pEdit->SetSelection(from > end ? 0 : from, end);
}
