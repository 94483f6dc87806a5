/*
 * Finds the party a document's amounts belong to and looks up that party's currency. KindsParty
 * picks a customer or supplier from the kind codes and the two party columns, FindPartyCurrency
 * turns the party into a currency id and symbol with one query, and the remaining functions
 * combine the two or put the record's Valuta test in front. A missing party, a missing currency
 * and a failed query give the same empty result, so a caller cannot tell them apart.
 */
#include "docpages/DocTotals.h"

#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <string>

namespace docpages {

namespace {

// An empty column reads as 0, which the `> 0` tests in KindsParty then reject.
LONG Present(LONG value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? value : 0;
}

} // namespace

PartyCurrency FindPartyCurrency(db::CSession& session, LONG idDitta, LONG idParty, bool customer)
{
    // The party's currency in one statement; a party that cannot be found, or keeps none,
    // looks up currency 0.
    PartyCurrency currency;
    shvw::CBoundQuery cambio;
    // A customer is looked up by company and id together, a supplier by its id alone, hence the
    // different parameter lists.
    const HRESULT hr =
        customer ? shvw::OpenBound(cambio, session,
                                   L"SELECT IDCambio, Simbolo FROM Cambi WHERE IDCambio = COALESCE((SELECT IDValuta FROM "
                                   L"Clienti WHERE IDDitta = ? AND IDCliente = ?), 0)",
                                   {idDitta, idParty})
                 : shvw::OpenBound(cambio, session,
                                   L"SELECT IDCambio, Simbolo FROM Cambi WHERE IDCambio = COALESCE((SELECT IDValuta FROM "
                                   L"Fornitori WHERE IDFornitore = ?), 0)",
                                   {idParty});
    LONG id = 0;
    std::wstring simbolo;
    // Both columns must be present before anything is copied, so the result is never half filled,
    // with an id but no symbol.
    if (hr != S_OK || cambio.MoveFirst() != S_OK || cambio.GetValue(2, simbolo) != DBSTATUS_S_OK ||
        cambio.GetValue(1, id) != DBSTATUS_S_OK)
        return currency;
    currency.id = id;
    currency.symbol = wxString(simbolo);
    return currency;
}

PartyCurrency FindValuta(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, LONG idParty,
                         bool customer)
{
    if (record.m_ValutaStatus != DBSTATUS_S_OK || record.m_Valuta != 0)
        return PartyCurrency();
    return FindPartyCurrency(session, idDitta, idParty, customer);
}

std::optional<PartyKey> KindsParty(const MOVIMENTI::DocumentColumns& record, int tipoDa, int tipoA, bool lastWins)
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
    // With tipoDa 1, IDDa 7, tipoA 0 and IDA 9, the first order gives customer 7 and this one,
    // read to its end, customer 9. With tipoDa 2 both give supplier 7, because the origin supplier
    // stands after the destination customer here.
    const Case last[] = {first[0], first[2], first[1], first[3]};
    const Case* chosen = nullptr;
    // The two arrays must keep the same length: only then does the conditional yield an array the
    // loop can walk. `chosen` points into a local array, so its fields are copied out before
    // returning.
    for (const Case& c : lastWins ? last : first)
        if (c.holds) {
            chosen = &c;
            if (!lastWins)
                break;
        }
    if (!chosen)
        return std::nullopt;
    return PartyKey{chosen->id, chosen->customer};
}

PartyCurrency KindsCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, int tipoDa,
                            int tipoA, bool lastWins)
{
    const std::optional<PartyKey> party = KindsParty(record, tipoDa, tipoA, lastWins);
    return party ? FindPartyCurrency(session, idDitta, party->id, party->customer) : PartyCurrency();
}

PartyCurrency DocumentCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record,
                               int tipoDa, int tipoA)
{
    if (record.m_ValutaStatus != DBSTATUS_S_OK || record.m_Valuta != 0)
        return PartyCurrency();
    return KindsCurrency(session, idDitta, record, tipoDa, tipoA, false);
}

} // namespace docpages
