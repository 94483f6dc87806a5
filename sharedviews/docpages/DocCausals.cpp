/*
 * Turns the rows of a causal into decisions. One path lists a company's causals in captioned
 * groups, running one query per group; the other two read a single causal, either into a
 * DocCausal, whose methods decide on transport and pages, or into a PartyKinds, which describes
 * the two parties and the invoicing. A delivery note starts from Causali.Tipo and goes on to
 * CauAuto for refuelling or CauMag otherwise; an invoice starts from CauFatt, whose TipoFatt
 * decides what IDCauMag means. Results start from defaults that remain when a row or column is
 * absent.
 */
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
    // The leading blank lets the text follow a column name directly: CauMag.DatiBolla becomes
    // "CauMag.DatiBolla <> 0".
    return yes ? L" <> 0" : L" = 0";
}

// The group arrives by value with caption, kind and image set, is filled and then moved into the
// list. The statement must give id, code and description as its first three columns; a fourth, as
// in the invoice queries, is not read. False means that the query did not open, while an empty
// group is a success that adds nothing.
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
    // The four pairs of Fatturare and DatiBolla exclude one another, so a warehouse causal cannot
    // appear in two groups. One with NULL in either column matches neither comparison and is in
    // none.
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
        // The party's marker comes last in the statement, so its value is added after idDitta. A
        // cliFor of 0 asks for TipoDa 2, anything else for TipoDa 1.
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
    // Refuelling causals are split by MagFor alone and carry CAUSAL_ITEM_AUTO, which tells their
    // items from the warehouse ones.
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
        // The order of the values is that of the markers in both statements below: company,
        // TipoFatt and, with a party, TipoDa.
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
    // Takes the accompanying invoices (TipoFatt 1) with CauMag = 0. The loop above asked for
    // CauMag <> 0, so no causal is listed twice.
    return ReadGroup(session,
                     L"SELECT Causali.IDCausale, Causali.Codice, Causali.Descrizione, CauFatt.CauMag FROM Causali INNER "
                     L"JOIN CauFatt ON Causali.IDCausale = CauFatt.IDCausale WHERE Causali.IDDitta = ? AND "
                     L"CauFatt.TipoFatt = 1 AND CauFatt.CauMag = 0",
                     {idDitta}, {L"Fatture per Rifornimento Carburante", CAUSAL_ITEM_MAG, IMG_CAUSAL_FATTURA, {}}, groups);
}

bool Yes(short value, DBSTATUS status)
{
    // The status is tested first because the value of a NULL column means nothing; NULL therefore
    // counts as no.
    return status == DBSTATUS_S_OK && value != 0;
}

// The warehouse causal's row of a causal; false without one.
bool ReadCauMag(db::CSession& session, LONG idCausale, DocCausal& causal)
{
    TABELLE::CCauMagSet mag;
    mag.m_IDCausaleParam = idCausale;
    if (mag.Open(session) != S_OK || mag.MoveFirst() != S_OK)
        return false;
    // Set only once a row was read: it lets OpenPages tell a DatiBolla that is no from a warehouse
    // causal that is missing.
    causal.hasCauMag = true;
    causal.datiBolla = Yes(mag.m_DatiBolla, mag.m_DatiBollaStatus);
    causal.magFatturare = Yes(mag.m_Fatturare, mag.m_FatturareStatus);
    return true;
}

// Causali.Tipo of an existing causal (statement of the header page); false when the row is missing.
bool ReadCausalTipo(db::CSession& session, LONG idCausale, short& tipo, DBSTATUS& status)
{
    TABELLE::CCausaliSet causali;
    causali.m_IDDittaParam = idCausale; // the statement's markers: the causal and the least kind
    // With 0 as the least kind, a causal whose Tipo is NULL or negative gives no row and counts as
    // missing.
    causali.m_TipoParam = 0;
    if (causali.Open(session, L"SELECT Codice, Descrizione, IDCausale, IDDitta, Numerazione, Tipo FROM Causali "
                              L"WHERE IDCausale = ? AND Tipo >= ?") != S_OK ||
        causali.MoveFirst() != S_OK)
        return false;
    tipo = causali.m_Tipo;
    status = causali.m_TipoStatus;
    return true;
}

// Folds a stored -1 into 1, because ReadNoteKinds compares the result with 1; passed on as it is,
// a -1 would look like "none read".
int YesNoArg(short value)
{
    return value != 0 ? 1 : 0;
}

// The kinds of a warehouse causal; false without its row.
bool ReadMagKinds(db::CSession& session, LONG idCausale, PartyKinds& kinds, bool enabling)
{
    TABELLE::CCauMagSet mag;
    mag.m_IDCausaleParam = idCausale;
    if (mag.Open(session) != S_OK || mag.MoveFirst() != S_OK)
        return false;
    // The kinds are overwritten only by columns that hold a value; otherwise -1, meaning none,
    // stays.
    if (mag.m_TipoDaStatus == DBSTATUS_S_OK)
        kinds.tipoDa = mag.m_TipoDa;
    if (mag.m_TipoAStatus == DBSTATUS_S_OK)
        kinds.tipoA = mag.m_TipoA;
    // An invoice passes enabling as false: its fatturare is set by ReadInvoiceKinds and not taken
    // from this row.
    if (enabling && mag.m_FatturareStatus == DBSTATUS_S_OK)
        kinds.fatturare = YesNoArg(mag.m_Fatturare);
    kinds.contoLav = Yes(mag.m_ContoLav, mag.m_ContoLavStatus);
    kinds.pickUp = Yes(mag.m_DatiBolla, mag.m_DatiBollaStatus);
    return true;
}

// The origin and kind of a refuelling causal; false without its row.
bool ReadAutoKinds(db::CSession& session, LONG idCausale, PartyKinds& kinds, bool enabling)
{
    TABELLE::CCauAutoSet car;
    car.m_IDCausaleParam = idCausale;
    if (car.Open(session) != S_OK || car.MoveFirst() != S_OK)
        return false;
    kinds.origin = true;
    // Each id travels with its status, which has to be checked before the id is used: the id of a
    // NULL column is not a usable value.
    kinds.idMagFor = car.m_IDMagFor;
    kinds.idMagForStatus = car.m_IDMagForStatus;
    kinds.idReparto = car.m_IDReparto;
    kinds.idRepartoStatus = car.m_IDRepartoStatus;
    // A yes in MagFor makes the origin a warehouse (3); a no or NULL makes it a supplier (2). The
    // destination is not touched and stays at -1.
    kinds.tipoDa = Yes(car.m_MagFor, car.m_MagForStatus) ? 3 : 2;
    if (enabling && car.m_FatturareStatus == DBSTATUS_S_OK)
        kinds.fatturare = YesNoArg(car.m_Fatturare);
    return true;
}

void ReadNoteKinds(db::CSession& session, LONG idCausale, PartyKinds& kinds)
{
    short tipo = 0;
    DBSTATUS status = DBSTATUS_S_ISNULL;
    // Here a causal that is not found is read as a warehouse causal, whereas
    // DocCausal::RefuellingNote counts it as refuelling.
    if (ReadCausalTipo(session, idCausale, tipo, status) && status == DBSTATUS_S_OK && tipo == 3)
        kinds.automezzi = true;
    if (kinds.automezzi)
        ReadAutoKinds(session, idCausale, kinds, true);
    else
        ReadMagKinds(session, idCausale, kinds, true);
    // A fatturare still at -1, with no row or a NULL column, gives no invoicing.
    kinds.invoicing = kinds.fatturare == 1;
}

void ReadInvoiceKinds(db::CSession& session, LONG idCausale, PartyKinds& kinds)
{
    TABELLE::CCauFattSet fatt;
    fatt.m_IDCausaleParam = idCausale;
    if (fatt.Open(session) != S_OK || fatt.MoveFirst() != S_OK || fatt.m_TipoFattStatus != DBSTATUS_S_OK)
        return;
    kinds.tipoFatt = fatt.m_TipoFatt;
    const bool linked = Yes(fatt.m_CauMag, fatt.m_CauMagStatus);
    const bool hasSide = fatt.m_IDCauMagStatus == DBSTATUS_S_OK;
    // The meaning of this value depends on TipoFatt: for kind 1 it is the id of a causal, for
    // kinds 0 and 3 a side, 1 or 2.
    const LONG side = hasSide ? fatt.m_IDCauMag : 0;
    switch (kinds.tipoFatt) {
    case 1: {
        // An accompanying invoice moves goods like its warehouse causal; without one it is a
        // refuelling invoice of the refuelling causal that IDCauMag names.
        bool found = false;
        if (linked) {
            found = ReadMagKinds(session, side, kinds, false);
        } else {
            kinds.automezzi = true;
            found = ReadAutoKinds(session, side, kinds, false);
        }
        if (found)
            kinds.fatturare = 1;
        // Kind 1 is invoiced when the causal it names has its row, linked or not, so it returns
        // before the rule at the end, which would refuse the unlinked one.
        kinds.invoicing = found;
        return;
    }
    case 0: // from delivery notes: IDCauMag is the side, 1 suppliers and 2 customers
        // Only one end is set: side 1 gives origin 2 with the destination left at -1, side 2 gives
        // destination 0 with the origin left at -1.
        if (side == 1)
            kinds.tipoDa = 2;
        else if (side == 2)
            kinds.tipoA = 0;
        break;
    case 3:
        // Both ends are set here: side 1 gives 2 and -1, side 2 gives 0 and 0. Another side leaves
        // both at -1.
        if (side == 1) {
            kinds.tipoDa = 2;
            kinds.tipoA = -1;
        } else if (side == 2) {
            kinds.tipoDa = 0;
            kinds.tipoA = 0;
        }
        break;
    default: // an accounting movement has no party
        return;
    }
    // Reached by kinds 0 and 3 only. It asks that IDCauMag holds a value, not that the value is 1
    // or 2.
    kinds.invoicing = linked && hasSide;
}

} // namespace

PartyKinds ReadPartyKinds(db::CSession& session, LONG idCausale, bool invoice)
{
    PartyKinds kinds;
    if (invoice)
        ReadInvoiceKinds(session, idCausale, kinds);
    else
        ReadNoteKinds(session, idCausale, kinds);
    return kinds;
}

bool ReadCausalGroups(db::CSession& session, LONG idDitta, bool invoice, bool hasParty, long cliFor,
                      std::vector<CausalGroup>& groups)
{
    // Cleared before reading, so after a failure the list holds just the groups read before the
    // failing query.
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
    // For an invoice, kind 3 and the unlinked kind 1 always go on, the linked kind 1 only with
    // DatiBolla, and kind 0 stops here.
    if (invoice)
        return tipoFatt == 3 || RefuellingInvoice() || Transport();
    return (RefuellingNote() && autoFatturare) || Transport();
}

std::vector<int> DocCausal::OpenPages() const
{
    if (invoice) {
        // The test of hasCauMag matters: when the linked row is missing datiBolla is false too,
        // but all four pages are opened.
        if (tipoFatt == 1 && linked && hasCauMag && !datiBolla)
            return {2, 3};
        return {2, 3, 4, 5};
    }
    // A warehouse note without DatiBolla gets pages 2, 3 and 4. So does a causal that was not
    // found: its tipo stays 1 and its datiBolla false.
    const bool fifth = (tipo == 1 && datiBolla) || (tipo == 3 && autoFatturare);
    return fifth ? std::vector<int>{2, 3, 4, 5} : std::vector<int>{2, 3, 4};
}

DocCausal ReadDocCausal(db::CSession& session, LONG idCausale, bool invoice)
{
    DocCausal causal;
    causal.invoice = invoice;
    if (!invoice) {
        short tipo = 0;
        DBSTATUS status = DBSTATUS_S_ISNULL;
        causal.found = ReadCausalTipo(session, idCausale, tipo, status);
        if (causal.found && status == DBSTATUS_S_OK)
            causal.tipo = tipo;
        // RefuellingNote looks at invoice, found and tipo, so all three must be set before this
        // call.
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
    // Only for a linked kind 1 is IDCauMag the id of a warehouse causal; looking it up for kinds 0
    // and 3 would take a side for an id.
    if (causal.tipoFatt == 1 && causal.linked && fatt.m_IDCauMagStatus == DBSTATUS_S_OK)
        ReadCauMag(session, fatt.m_IDCauMag, causal);
    return causal;
}

} // namespace docpages
