// Complete code and name of an account, read with the ids bound.
#include "data/ContoTexts.h"

#include "framework/BoundQuery.h"

#include <set>

namespace {

constexpr wchar_t kConto[] = L"SELECT Codice, IDMastro, Nome FROM Conti WHERE IDConto = ? AND Type = ?";

struct ContoRow {
    bool hasCodice = false;
    std::wstring codice;
    LONG idMastro = 0;
    std::wstring nome;
};

// False when the account cannot be read.
bool ReadConto(db::CSession& session, LONG idConto, int nMode, ContoRow& row)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, kConto, {idConto, static_cast<LONG>(nMode - 1)}) != S_OK ||
        query.MoveFirst() != S_OK)
        return false;
    row.hasCodice = query.GetValue(1, row.codice) == DBSTATUS_S_OK;
    if (query.GetValue(2, row.idMastro) != DBSTATUS_S_OK)
        row.idMastro = 0;
    if (query.GetValue(3, row.nome) != DBSTATUS_S_OK)
        row.nome.clear();
    return true;
}

} // namespace

wxString GetContoCodice(long idConto, db::CSession* session, int nMode)
{
    ContoRow row;
    if (!session || idConto < 1 || !ReadConto(*session, static_cast<LONG>(idConto), nMode, row) || !row.hasCodice)
        return wxString();
    wxString codice(row.codice);
    // Each account is visited once, so an account that is its own ancestor ends the walk.
    std::set<LONG> seen{static_cast<LONG>(idConto)};
    for (LONG parent = row.idMastro; parent > 0 && seen.insert(parent).second;) {
        ContoRow up;
        if (!ReadConto(*session, parent, nMode, up) || !up.hasCodice)
            break;
        codice = wxString(up.codice) + "." + codice;
        parent = up.idMastro;
    }
    return codice;
}

wxString GetContoDescrizione(long idConto, db::CSession* session, int nMode)
{
    ContoRow row;
    if (!session || idConto < 1 || !ReadConto(*session, static_cast<LONG>(idConto), nMode, row))
        return wxString();
    return wxString(row.nome);
}
