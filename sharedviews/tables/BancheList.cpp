#include "tables/BancheList.h"

const wchar_t* const kBancheColumnName[kBancheColumns] = {L"Banca", L"Agenzia", L"Comune", L"ABI", L"CAB"};

std::wstring BancheFilterPattern(const wxString& text)
{
    std::wstring typed = text.ToStdWstring();
    if (typed.size() > kBancheMaxFilter)
        typed.resize(kBancheMaxFilter);
    std::wstring pattern;
    for (wchar_t c : typed) {
        if (c == L'*') {
            pattern += L'%';
            continue;
        }
        if (c == L'%' || c == L'_' || c == L'\\')
            pattern += L'\\';
        pattern += c;
    }
    return pattern + L'%';
}

BancheCondition BancheWhere(const wxString (&filters)[kBancheColumns])
{
    BancheCondition condition;
    for (int i = 0; i < kBancheColumns; ++i) {
        if (filters[i].empty())
            continue;
        condition.where += condition.values.empty() ? L" WHERE " : L" AND ";
        condition.where += wxString(kBancheColumnName[i]) + L" LIKE ? ESCAPE '\\'";
        condition.values.emplace_back(BancheFilterPattern(filters[i]));
    }
    return condition;
}

wxString BancheListSql(const BancheCondition& condition, int sorted, bool ascending)
{
    wxString sql = L"SELECT IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin FROM Banche" + condition.where;
    if (sorted >= 0 && sorted < kBancheColumns)
        sql += wxString::Format(L" ORDER BY %s %s", kBancheColumnName[sorted], ascending ? L"ASC" : L"DESC");
    return sql;
}

wxString BancheCountSql(const BancheCondition& condition)
{
    return L"SELECT COUNT(IDBanca) FROM Banche" + condition.where;
}

HRESULT OpenBancheList(CBancheListSet& list, db::CSession& session, const BancheCondition& condition, int sorted,
                       bool ascending, long& count)
{
    list.Close();
    std::vector<LONG> counted;
    count = shvw::ReadIds(session, BancheCountSql(condition).wc_str(), condition.values, counted) && !counted.empty()
                ? counted[0]
                : 0;
    list.BindValues(condition.values);
    return list.Open(session, BancheListSql(condition, sorted, ascending).wc_str());
}

int FindBancaRow(CBancheListSet& list, LONG id, long count)
{
    if (id < 1 || !list.IsOpen())
        return -1;
    int row = 0;
    for (HRESULT hr = list.MoveFirst(); hr == S_OK && row < count; hr = list.MoveNext(), ++row)
        if (list.m_IDBanca == id)
            return row;
    return -1;
}
