#include "docpages/DocCausals.h"

#include "data/CauAutoSet.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/CausaliSet.h"
#include "framework/BoundQuery.h"

#include <string>

namespace docpages {

namespace {

// Yes/no columns compared the same way on both engines: a stored -1 is yes too.
const wchar_t* YesNo(bool yes)
{
    return yes ? L" <> 0" : L" = 0";
}

bool ReadGroup(db::CSession& session, const std::wstring& sql, const std::vector<SqlParam>& values, CausalGroup group,
               std::vector<CausalGroup>& groups)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql.c_str(), values) != S_OK)
        return false;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        CausalItem item;
        std::wstring code, text;
        query.GetValue(1, item.id);
        query.GetValue(2, code);
        query.GetValue(3, text);
        item.code = code;
        item.text = wxString(text).Left(150);
        group.items.push_back(item);
    }
    if (!group.items.empty())
        groups.push_back(std::move(group));
    return true;
}

bool ReadNoteGroups(db::CSession& session, LONG idDitta, bool hasParty, long cliFor, std::vector<CausalGroup>& groups)
{
    static const struct {
        const wchar_t* caption;
        bool fatturare, datiBolla;
    } kGroups[] = {{L"Movimenti Semplici", false, false},
                   {L"Movimenti con Bolla", false, true},
                   {L"Movimenti con Fatturazione", true, false},
                   {L"Movimenti Completi", true, true}};
    for (const auto& g : kGroups) {
        std::wstring sql = L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione FROM Causali INNER JOIN CauMag "
                           L"ON Causali.IDCausale = CauMag.IDCausale WHERE Causali.IDDitta = ? AND CauMag.Fatturare";
        sql += YesNo(g.fatturare);
        sql += L" AND CauMag.DatiBolla";
        sql += YesNo(g.datiBolla);
        std::vector<SqlParam> values{idDitta};
        if (hasParty) {
            sql += L" AND CauMag.TipoDa = ?";
            values.emplace_back(LONG{cliFor != 0 ? 1 : 2});
        }
        if (!ReadGroup(session, sql, values, {g.caption, CAUSAL_ITEM_MAG, IMG_CAUSAL_BOLLA, {}}, groups))
            return false;
    }
    if (hasParty)
        return true;
    static const struct {
        const wchar_t* caption;
        bool magFor;
    } kAuto[] = {{L"Rifornimento Automezzi da Fornitore", false}, {L"Rifornimento Automezzi da Magazzino", true}};
    for (const auto& g : kAuto) {
        std::wstring sql = L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione FROM Causali INNER JOIN CauAuto "
                           L"ON Causali.IDCausale = CauAuto.IDCausale WHERE Causali.IDDitta = ? AND CauAuto.MagFor";
        sql += YesNo(g.magFor);
        if (!ReadGroup(session, sql, {idDitta}, {g.caption, CAUSAL_ITEM_AUTO, IMG_CAUSAL_BOLLA, {}}, groups))
            return false;
    }
    return true;
}

bool ReadInvoiceGroups(db::CSession& session, LONG idDitta, bool hasParty, long cliFor,
                       std::vector<CausalGroup>& groups)
{
    static const struct {
        LONG tipoFatt;
        const wchar_t* caption;
    } kGroups[] = {{0, L"Fatture da D.D.T."}, {1, L"Fatture Accompagnatorie"}, {3, L"Fatture"}};
    for (const auto& g : kGroups) {
        if (hasParty && g.tipoFatt == 0)
            continue;
        std::wstring sql;
        std::vector<SqlParam> values{idDitta, g.tipoFatt};
        if (!hasParty) {
            sql = L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione, CauFatt.CauMag FROM Causali INNER JOIN "
                  L"CauFatt ON Causali.IDCausale = CauFatt.IDCausale WHERE Causali.IDDitta = ? AND CauFatt.TipoFatt = ? "
                  L"AND CauFatt.CauMag <> 0";
        } else {
            sql = L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione, CauFatt.CauMag FROM (Causali INNER JOIN "
                  L"CauFatt ON Causali.IDCausale = CauFatt.IDCausale) INNER JOIN CauMag ON CauFatt.IDCauMag = "
                  L"CauMag.IDCausale WHERE CauFatt.CauMag <> 0 AND Causali.IDDitta = ? AND CauFatt.TipoFatt = ? "
                  L"AND CauMag.TipoDa = ?";
            values.emplace_back(LONG{cliFor != 0 ? 1 : 2});
        }
        if (!ReadGroup(session, sql, values, {g.caption, CAUSAL_ITEM_MAG, IMG_CAUSAL_FATTURA, {}}, groups))
            return false;
    }
    if (hasParty)
        return true;
    return ReadGroup(session,
                     L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione, CauFatt.CauMag FROM Causali INNER "
                     L"JOIN CauFatt ON Causali.IDCausale = CauFatt.IDCausale WHERE Causali.IDDitta = ? AND "
                     L"CauFatt.TipoFatt = 1 AND CauFatt.CauMag = 0",
                     {idDitta}, {L"Fatture per Rifornimento Carburante", CAUSAL_ITEM_MAG, IMG_CAUSAL_FATTURA, {}}, groups);
}

bool Yes(short value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK && value != 0;
}

// The warehouse causal's row of a causal; false without one.
bool ReadCauMag(db::CSession& session, LONG idCausale, DocCausal& causal)
{
    TABELLE::CCauMagSet mag;
    mag.m_IDCausaleParam = idCausale;
    if (mag.Open(session) != S_OK || mag.MoveFirst() != S_OK)
        return false;
    causal.hasCauMag = true;
    causal.datiBolla = Yes(mag.m_DatiBolla, mag.m_DatiBollaStatus);
    causal.magFatturare = Yes(mag.m_Fatturare, mag.m_FatturareStatus);
    return true;
}

} // namespace

bool ReadCausalGroups(db::CSession& session, LONG idDitta, bool invoice, bool hasParty, long cliFor,
                      std::vector<CausalGroup>& groups)
{
    groups.clear();
    return invoice ? ReadInvoiceGroups(session, idDitta, hasParty, cliFor, groups)
                   : ReadNoteGroups(session, idDitta, hasParty, cliFor, groups);
}

bool DocCausal::Transport() const
{
    if (invoice)
        return tipoFatt == 1 && linked && datiBolla;
    return !RefuellingNote() && datiBolla;
}

bool DocCausal::TransportNeedsNext() const
{
    if (invoice)
        return tipoFatt == 3 || RefuellingInvoice() || Transport();
    return (RefuellingNote() && autoFatturare) || Transport();
}

std::vector<int> DocCausal::OpenPages() const
{
    if (invoice) {
        if (tipoFatt == 1 && linked && !datiBolla)
            return {2, 3};
        return {2, 3, 4, 5};
    }
    const bool fifth = (tipo == 1 && datiBolla) || (tipo == 3 && autoFatturare);
    return fifth ? std::vector<int>{2, 3, 4, 5} : std::vector<int>{2, 3, 4};
}

DocCausal ReadDocCausal(db::CSession& session, LONG idCausale, bool invoice)
{
    DocCausal causal;
    causal.invoice = invoice;
    if (!invoice) {
        TABELLE::CCausaliSet causali;
        causali.m_IDDittaParam = idCausale; // the statement's markers: the causal and the least kind
        causali.m_TipoParam = 0;
        if (causali.Open(session, L"SELECT Codice, Descrizione, IDCausale, IDDitta, Numerazione, Tipo FROM Causali "
                                  L"WHERE IDCausale = ? AND Tipo >= ?") == S_OK &&
            causali.MoveFirst() == S_OK) {
            causal.found = true;
            if (causali.m_TipoStatus == DBSTATUS_S_OK)
                causal.tipo = causali.m_Tipo;
        }
        if (causal.RefuellingNote()) {
            TABELLE::CCauAutoSet car;
            car.m_IDCausaleParam = idCausale;
            if (car.Open(session) == S_OK && car.MoveFirst() == S_OK)
                causal.autoFatturare = Yes(car.m_Fatturare, car.m_FatturareStatus);
        } else {
            ReadCauMag(session, idCausale, causal);
        }
        return causal;
    }
    TABELLE::CCauFattSet fatt;
    fatt.m_IDCausaleParam = idCausale;
    if (fatt.Open(session) != S_OK || fatt.MoveFirst() != S_OK)
        return causal;
    if (fatt.m_TipoFattStatus == DBSTATUS_S_OK)
        causal.tipoFatt = fatt.m_TipoFatt;
    causal.linked = Yes(fatt.m_CauMag, fatt.m_CauMagStatus);
    if (causal.tipoFatt == 1 && causal.linked && fatt.m_IDCauMagStatus == DBSTATUS_S_OK)
        ReadCauMag(session, fatt.m_IDCauMag, causal);
    return causal;
}

} // namespace docpages
