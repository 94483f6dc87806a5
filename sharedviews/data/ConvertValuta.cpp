#include "data/ConvertValuta.h"

#include "data/CambiSet.h"
#include "utl/Format.h"

namespace {

// Cambi.Valore of a currency; false for the system currency, a missing row or an empty or
// zero value, so that no amount is ever divided by nothing.
bool ReadValore(db::CSession& session, LONG idCambio, double& valore)
{
    if (idCambio <= 0)
        return false;
    TABELLE::CCambiSet cambio;
    cambio.m_IDCambioParam = idCambio;
    if (cambio.Open(session) != S_OK || cambio.MoveFirst() != S_OK || cambio.m_ValoreStatus != DBSTATUS_S_OK ||
        cambio.m_Valore == 0)
        return false;
    valore = cambio.m_Valore;
    return true;
}

} // namespace

COleCurrency ConvertValuta(const COleCurrency& amount, LONG idTarget, LONG idSource, db::CSession& session)
{
    if (amount.GetStatus() != COleCurrency::valid || idTarget == idSource)
        return amount;
    COleCurrency result = amount;
    double valore = 0;
    if (ReadValore(session, idSource, valore))
        result = ConvertCurrency(result, valore);
    if (ReadValore(session, idTarget, valore))
        result = MulCurrency(result, valore);
    return result;
}
