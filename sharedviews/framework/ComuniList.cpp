/*
 * Builds the SQL of the municipalities list and the patterns bound to its four markers, one per
 * column even when its filter is empty.
 */
#include "ComuniList.h"

const wchar_t* const kComuniColumnName[kComuniColumns] = {L"Comune", L"CAP", L"Provincia", L"Regione"};

std::wstring ComuniFilterPattern(const wxString& text)
{
    std::wstring pattern = text.ToStdWstring();
    // Cut before the final "%" is added, so a pattern has at most 256 characters; "Ro*a" gives
    // "Ro%a%".
    if (pattern.size() > kComuniMaxFilter)
        pattern.resize(kComuniMaxFilter);
    for (wchar_t& c : pattern)
        if (c == L'*')
            c = L'%';
    return pattern + L'%';
}

wxString ComuniListSql(const wxString (&filters)[kComuniColumns], int sorted, bool ascending,
                       std::vector<std::wstring>* values)
{
    wxString sql = L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni";
    // Every column has its marker, so that the rowset's parameters are always four; an empty
    // filter matches every row, nulls included.
    for (int i = 0; i < kComuniColumns; ++i) {
        sql += i == 0 ? L" WHERE " : L" AND ";
        sql += wxString::Format(L"COALESCE(%s, '') LIKE ?", kComuniColumnName[i]);
        if (values)
            values->push_back(ComuniFilterPattern(filters[i]));
    }
    // A sort index outside 0 to 3 leaves the rows unsorted.
    if (sorted >= 0 && sorted < kComuniColumns)
        sql += wxString::Format(L" ORDER BY %s %s", kComuniColumnName[sorted], ascending ? L"ASC" : L"DESC");
    return sql;
}
