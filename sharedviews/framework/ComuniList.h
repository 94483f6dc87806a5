// The municipalities dialog's list: its rowset (one municipality's record with the four
// column filters bound as parameters) and its SQL. Kept apart so that the benchmark reads
// the rows the same way the dialog does.
#pragma once

#include "data/ComuniSet.h"

#include <wx/string.h>

#include <string>
#include <vector>

constexpr int kComuniColumns = 4;
// The listed columns, in the list's order.
extern const wchar_t* const kComuniColumnName[kComuniColumns];
constexpr std::size_t kComuniMaxFilter = 255;

// A filter text as a LIKE pattern: "*" becomes "%", a typed "%" or "_" keeps its wildcard
// meaning, and the text is a prefix. Apostrophes are plain text (the pattern is bound).
std::wstring ComuniFilterPattern(const wxString& text);

struct CComuniListAccessor : ANAGRAFICHE::_CComuniSetAccessor {
    wchar_t m_Filter[kComuniColumns][kComuniMaxFilter + 2]{};
    void BindParameters(db::ParamMap& map)
    {
        for (auto& filter : m_Filter)
            map.Param(filter);
    }
};
using CComuniListSet = db::CCommand<db::CAccessor<CComuniListAccessor>>;

// The list's SQL for these filters, sorted by column `sorted` (none when -1); `values` gets
// the four patterns in marker order.
wxString ComuniListSql(const wxString (&filters)[kComuniColumns], int sorted, bool ascending,
                       std::vector<std::wstring>* values);
