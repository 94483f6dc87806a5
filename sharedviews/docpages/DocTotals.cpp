#include "docpages/DocTotals.h"

#include "data/CambiSet.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"

#include <string>

namespace docpages {

namespace {

// The rows with their VAT rate: one statement instead of a VAT lookup per row. No order: the
// sums are exact, so they come out the same in any.
const wchar_t* RowsSql(bool invoice)
{
    return invoice ? L"SELECT SottoFatture.Prezzo, SottoFatture.Qt, SottoFatture.Sconto1, SottoFatture.Sconto2, "
                     L"SottoFatture.Sconto3, SottoFatture.Provvigione, Iva.Valore FROM SottoFatture LEFT JOIN Iva ON "
                     L"Iva.IDIva = SottoFatture.IDIva AND Iva.IDDitta = ? WHERE SottoFatture.IDFattura = ?"
                   : L"SELECT SottoBolle.Prezzo, SottoBolle.Qt, SottoBolle.Sconto1, SottoBolle.Sconto2, "
                     L"SottoBolle.Sconto3, SottoBolle.Provvigione, Iva.Valore FROM SottoBolle LEFT JOIN Iva ON "
                     L"Iva.IDIva = SottoBolle.IDIva AND Iva.IDDitta = ? WHERE SottoBolle.IDBolla = ?";
}

enum { COL_PREZZO = 1, COL_QT, COL_SCONTO1, COL_SCONTO2, COL_SCONTO3, COL_PROVVIGIONE, COL_IVA };

void AddRow(const shvw::CBoundQuery& rows, bool automezzi, RowSums& sums)
{
    CURRENCY prezzo{};
    double qt = 0;
    if (rows.GetValue(COL_PREZZO, prezzo) != DBSTATUS_S_OK || rows.GetValue(COL_QT, qt) != DBSTATUS_S_OK)
        return;
    COleCurrency net = MulCurrency(COleCurrency(prezzo), qt);
    if (!automezzi) {
        for (int column : {COL_SCONTO1, COL_SCONTO2, COL_SCONTO3}) {
            float sconto = 0;
            if (rows.GetValue(column, sconto) != DBSTATUS_S_OK)
                continue;
            const COleCurrency discount = MulCurrency(net, sconto);
            sums.discounts += discount;
            net -= discount;
        }
        float provvigione = 0;
        if (rows.GetValue(COL_PROVVIGIONE, provvigione) == DBSTATUS_S_OK)
            sums.commission += MulCurrency(net, provvigione);
    }
    sums.taxable += net;
    float iva = 0;
    if (rows.GetValue(COL_IVA, iva) == DBSTATUS_S_OK)
        sums.tax += MulCurrency(net, iva);
}

LONG Present(LONG value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? value : 0;
}

} // namespace

RowSums SumDocumentRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, bool automezzi)
{
    RowSums sums;
    shvw::CBoundQuery rows;
    if (shvw::OpenBound(rows, session, RowsSql(invoice), {idDitta, idDocument}) != S_OK)
        return sums;
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext())
        AddRow(rows, automezzi, sums);
    return sums;
}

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

Totals StartTotals(const COleCurrency& taxable, const COleCurrency& tax)
{
    return {taxable, tax, taxable + tax};
}

void ApplyLine(Totals& totals, const SurchargeLine& line)
{
    if (line.value.GetStatus() != COleCurrency::valid)
        return;
    if (line.type == LINE_RITACC) {
        totals.total -= line.value;
        return;
    }
    totals.total += line.value;
    if (line.type == LINE_IVA)
        totals.tax += line.value;
}

COleCurrency LineValue(const Totals& totals, int base, double percentage)
{
    switch (base) {
    case BASE_IMPONIBILE: return MulCurrency(totals.taxable, percentage);
    case BASE_IMPOSTA: return MulCurrency(totals.tax, percentage);
    case BASE_TOTALE: return MulCurrency(totals.total, percentage);
    case BASE_IMPONIBILE_IMPOSTA: return MulCurrency(totals.taxable + totals.tax, percentage);
    default: return COleCurrency();
    }
}

Totals DocumentTotals(Totals totals, const std::array<SurchargeLine, kSurchargeLines>& lines,
                      std::optional<double> scFinale, const Charges& charges)
{
    for (const SurchargeLine& line : lines)
        ApplyLine(totals, line);
    if (scFinale)
        totals.total -= MulCurrency(totals.total, *scFinale);
    auto valid = [](const COleCurrency& c) { return c.GetStatus() == COleCurrency::valid; };
    for (const COleCurrency* add : {&charges.trasporto, &charges.varie, &charges.incasso})
        if (valid(*add))
            totals.total += *add;
    if (valid(charges.esenzBolli))
        totals.total -= charges.esenzBolli;
    return totals;
}

} // namespace docpages
