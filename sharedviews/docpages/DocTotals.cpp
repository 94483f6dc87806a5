#include "docpages/DocTotals.h"

#include "data/CambiSet.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <string>

namespace docpages {

namespace {

LONG Present(LONG value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? value : 0;
}

} // namespace

PartyCurrency FindPartyCurrency(db::CSession& session, LONG idDitta, LONG idParty, bool customer)
{
    PartyCurrency currency;
    shvw::CBoundQuery party;
    LONG idValuta = 0;
    if (customer ? shvw::OpenBound(party, session, L"SELECT IDValuta FROM Clienti WHERE IDDitta = ? AND IDCliente = ?",
                                   {idDitta, idParty}) == S_OK
                 : shvw::OpenBound(party, session, L"SELECT IDValuta FROM Fornitori WHERE IDFornitore = ?", {idParty}) ==
                       S_OK) {
        if (party.MoveFirst() != S_OK || party.GetValue(1, idValuta) != DBSTATUS_S_OK)
            idValuta = 0;
    }
    TABELLE::CCambiSet cambio;
    cambio.m_IDCambioParam = idValuta;
    if (cambio.Open(session) != S_OK || cambio.MoveFirst() != S_OK || cambio.m_SimboloStatus != DBSTATUS_S_OK)
        return currency;
    currency.id = cambio.m_IDCambio;
    currency.symbol = wxString(cambio.m_Simbolo);
    return currency;
}

PartyCurrency FindValuta(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, LONG idParty,
                         bool customer)
{
    if (record.m_ValutaStatus != DBSTATUS_S_OK || record.m_Valuta != 0)
        return PartyCurrency();
    return FindPartyCurrency(session, idDitta, idParty, customer);
}

PartyCurrency KindsCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, int tipoDa,
                            int tipoA, bool lastWins)
{
    const LONG idDa = Present(record.m_IDDa, record.m_IDDaStatus);
    const LONG idA = Present(record.m_IDA, record.m_IDAStatus);
    struct Case {
        bool holds;
        LONG id;
        bool customer;
    };
    // The order of the first that holds; the rows page takes the last of another order.
    const Case first[] = {{tipoDa == 1 && idDa > 0, idDa, true},
                          {tipoDa == 2 && idDa > 0, idDa, false},
                          {tipoA == 0 && idA > 0, idA, true},
                          {tipoA == 1 && idA > 0, idA, false}};
    const Case last[] = {first[0], first[2], first[1], first[3]};
    const Case* chosen = nullptr;
    for (const Case& c : lastWins ? last : first)
        if (c.holds) {
            chosen = &c;
            if (!lastWins)
                break;
        }
    return chosen ? FindPartyCurrency(session, idDitta, chosen->id, chosen->customer) : PartyCurrency();
}

PartyCurrency DocumentCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record,
                               int tipoDa, int tipoA)
{
    if (record.m_ValutaStatus != DBSTATUS_S_OK || record.m_Valuta != 0)
        return PartyCurrency();
    return KindsCurrency(session, idDitta, record, tipoDa, tipoA, false);
}

} // namespace docpages
