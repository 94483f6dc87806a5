/*
 * Lists the Campi rows of one category, ordered by Utente and with ids above a given one.
 * SetCategoria goes before the open, since the category is taken from the bound buffer.
 */
#include "export/CampiCategoriaSet.h"

#include <wx/string.h>

#include <cwchar>
#include <iterator>

HRESULT _CCampiCategoriaSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM Campi WHERE IDCampo > ? AND TabUtente = ? ORDER BY Utente";
    return S_OK;
}

void _CCampiCategoriaSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDCampoParam);
    map.Param(m_TabUtenteParam);
}

bool _CCampiCategoriaSetAccessor::SetCategoria(const wxString& categoria)
{
    const std::wstring text = categoria.ToStdWstring();
    if (text.size() >= std::size(m_TabUtenteParam))
        return false;
    // Clears the whole buffer, so nothing of a longer earlier category remains behind the new
    // text.
    std::wmemset(m_TabUtenteParam, 0, std::size(m_TabUtenteParam));
    std::wmemcpy(m_TabUtenteParam, text.data(), text.size());
    return true;
}
