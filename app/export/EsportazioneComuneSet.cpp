/*
 * Narrows the export list's command to one town, whose name travels as an extra parameter set
 * through SetComune before the open.
 */
#include "export/EsportazioneComuneSet.h"

#include <cwchar>
#include <iterator>
#include <string>

HRESULT _CEsportazioneComuneSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    static const std::wstring text = [] {
        const wchar_t* base = nullptr;
        _CEsportazioneSetAccessor::GetDefaultCommand(&base);
        std::wstring sql = base;
        const std::wstring order = L"ORDER BY ";
        // rfind takes the last ORDER BY, so one inside a subquery is passed over. The base text
        // must contain one, or insert throws.
        sql.insert(sql.rfind(order), L"AND Impianti.ComuneOcc = ? ");
        return sql;
    }();
    *command = text.c_str();
    return S_OK;
}

void _CEsportazioneComuneSetAccessor::BindParameters(db::ParamMap& map)
{
    _CEsportazioneSetAccessor::BindParameters(map);
    // Bound after the base's parameters, because its placeholder comes after theirs in the text.
    map.Param(m_ComuneOccParam);
}

bool _CEsportazioneComuneSetAccessor::SetComune(const wxString& comune)
{
    const std::wstring text = comune.ToStdWstring();
    if (text.size() >= std::size(m_ComuneOccParam))
        return false;
    std::wmemset(m_ComuneOccParam, 0, std::size(m_ComuneOccParam));
    std::wmemcpy(m_ComuneOccParam, text.data(), text.size());
    return true;
}
