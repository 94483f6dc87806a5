/*
 * Fills a test database with a company and its documents by running INSERT statements, and keeps
 * the keys it gets back so that later rows and the tests can refer to them. The three Build
 * functions pass their steps to Built, which supplies the transaction and turns an exception into
 * an error text; the steps write through a Builder. DocumentsFixture has to be built first,
 * because RowsFixture and InvoicingFixture take their causals, parties and articles from its keys.
 * The last two functions work outside that scheme: one rewrites the calendar fields of a company
 * row, the other reads an invoice's reminders back as text lines that are easy to compare.
 */
#include "DocumentsFixture.h"

#include "data/DitteSet.h"
#include "db/Command.h"
#include "db/DynamicAccessor.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testenv {

namespace {

// Runs the SQL of the building steps and reports a failure by throwing the text of the statement,
// so a step can use a returned key at once without checking it. It keeps only a reference to the
// session, which must outlive it.
class Builder {
public:
    explicit Builder(db::CSession& session) : m_session(session) {}

    // Inserts a row and answers its key, the table's largest.
    long Insert(const std::wstring& table, const std::wstring& key, const std::wstring& columns,
                const std::wstring& values)
    {
        // The values are pasted in as SQL text, not bound as parameters: a caller supplies the
        // quotes around strings, doubles any apostrophe inside them and lists the values in the
        // order of the columns.
        const std::wstring sql = L"INSERT INTO " + table + L" (" + columns + L") VALUES (" + values + L")";
        if (m_session.Execute(sql.c_str()) != S_OK)
            throw std::runtime_error(db::ToUtf8(sql));
        db::CCommand<db::CDynamicAccessor> max;
        // Reading the maximum gives the new row's key only while keys grow with each insert and
        // nobody else adds to the table in between. It holds for tables whose key the database
        // assigns, as no insert here lists the key column.
        const std::wstring read = L"SELECT MAX(" + key + L") FROM " + table;
        LONG id = 0;
        // The three calls run in order and stop at the first that fails, so a key is returned only
        // when it was really read.
        if (max.Open(m_session, read.c_str()) != S_OK || max.MoveFirst() != S_OK || max.GetValue(1, id) != DBSTATUS_S_OK)
            throw std::runtime_error(db::ToUtf8(read));
        return id;
    }

    // The first column of the first row of a query that must find one.
    long Read(const std::wstring& sql)
    {
        db::CCommand<db::CDynamicAccessor> query;
        LONG id = 0;
        if (query.Open(m_session, sql.c_str()) != S_OK || query.MoveFirst() != S_OK ||
            query.GetValue(1, id) != DBSTATUS_S_OK)
            throw std::runtime_error(db::ToUtf8(sql));
        return id;
    }

private:
    db::CSession& m_session;
};

// A number as SQL text, for joining into the statements.
std::wstring N(long value)
{
    return std::to_wstring(value);
}

// Runs the building steps in a transaction of their own when none runs; false with the
// failing statement in `error`.
bool Built(db::CSession& session, std::string& error, const std::function<void(Builder&)>& steps)
{
    // When a transaction is already running it belongs to the caller: this function then neither
    // commits nor aborts it, and after a failure the rows inserted so far stay in it until the
    // caller rolls back.
    const bool own = !session.IsTransactionActive();
    if (own && session.StartTransaction() != S_OK) {
        error = "transaction";
        return false;
    }
    try {
        Builder b(session);
        steps(b);
    } catch (const std::exception& e) {
        // Other standard exceptions end here too. A map's at() with an unknown name, for instance,
        // gives the library's message in place of a statement.
        error = e.what();
        if (own)
            session.Abort();
        return false;
    }
    if (own && session.Commit() != S_OK) {
        error = "commit";
        return false;
    }
    return true;
}

} // namespace

// The steps run in order of dependency, since a row can only name keys already obtained: causals
// before the documents, currency, payment terms and agent before the customers, warehouse before
// its departments. The members are assigned as the steps go, so after a false result they may hold
// keys of rows that were rolled back.
bool DocumentsFixture::Build(db::CSession& session, std::string& error)
{
    return Built(session, error, [&](Builder& b) {
        ditta = b.Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Documenti di Prova'");
        dittaVuota = b.Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta senza Causali'");
        const std::wstring d = N(ditta);

        // Warehouse causals: Fatturare, DatiBolla and the origin kind (1 customer, 2 supplier, 3 warehouse).
        auto mag = [&](const std::string& name, const wchar_t* code, const wchar_t* text, int fatturare, int datiBolla,
                       int tipoDa, int tipoA) {
            // A causal takes two rows: the general one in Causali, whose last value tells the
            // group (1 warehouse, 2 invoicing, 3 refuelling), and one in the group's own table
            // that points back to it. The map keeps the key of the first, not of the second.
            const long id = b.Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                     std::wstring(L"'") + code + L"', '" + text + L"', " + d + L", 0, 1");
            // The columns do not follow the order of the lambda's parameters: DatiBolla comes
            // before Fatturare and TipoA before TipoDa. For "bolla", called with 0, 1, 2, 3, the
            // row gets DatiBolla 1, Fatturare 0, TipoA 3 and TipoDa 2.
            b.Insert(L"CauMag", L"IDCauMag", L"ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, TipoDa, TipoDest, Lettore",
                     L"0, " + N(datiBolla) + L", 0, " + N(fatturare) + L", " + N(id) + L", 0, " + N(tipoA) + L", " +
                         N(tipoDa) + L", 0, 0");
            causali[name] = id;
        };
        mag("semplice", L"MS", L"Reso da cliente", 0, 0, 1, 3);
        mag("bolla", L"MB", L"Conto visione da fornitore", 0, 1, 2, 3);
        mag("fatturazione", L"MF", L"Acquisto da fornitore", 1, 0, 2, 3);
        mag("completa", L"MC", L"Reso con bolla da cliente", 1, 1, 1, 3);
        // The one causal of this group that starts from the warehouse: its origin kind is 3, where
        // the others have a customer or a supplier as origin and 3 as TipoA.
        mag("vendita", L"MV", L"Vendita", 1, 1, 3, 0);

        auto car = [&](const std::string& name, const wchar_t* code, const wchar_t* text, int magFor, int fatturare) {
            const long id = b.Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                     std::wstring(L"'") + code + L"', '" + text + L"', " + d + L", 0, 3");
            b.Insert(L"CauAuto", L"IDCauAuto", L"Fatturare, IDCausale, IDMagFor, IDReparto, MagFor",
                     N(fatturare) + L", " + N(id) + L", 0, 0, " + N(magFor));
            causali[name] = id;
        };
        // The two refuelling causals are opposites: this one has MagFor 0 and is invoiced, the
        // next has MagFor 1 and is not.
        car("autoFornitore", L"RF", L"Rifornimento dal distributore", 0, 1);
        car("autoMagazzino", L"RM", L"Rifornimento dalla cisterna", 1, 0);

        // Invoicing causals: kind, CauMag flag and IDCauMag (a warehouse causal for kind 1, the
        // side for kinds 0 and 3: 1 suppliers, 2 customers).
        auto fatt = [&](const std::string& name, const wchar_t* code, const wchar_t* text, int tipoFatt, int cauMag,
                        long idCauMag) {
            const long id = b.Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                     std::wstring(L"'") + code + L"', '" + text + L"', " + d + L", 0, 2");
            // The meaning of idCauMag depends on tipoFatt: for kind 1 it is the key of a causal in
            // Causali, for kinds 0 and 3 just the side code 1 or 2.
            b.Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt",
                     N(cauMag) + L", " + N(idCauMag) + L", " + N(id) + L", " + N(tipoFatt));
            causali[name] = id;
        };
        fatt("ddtFornitori", L"FDF", L"Fattura da D.D.T. fornitori", 0, 1, 1);
        fatt("ddtClienti", L"FDC", L"Fattura da D.D.T. clienti", 0, 1, 2);
        // The linked causals must exist by now. The map's operator[] does not fail on a missing
        // name but adds it with 0, so moving these lines above the mag calls would store a link to
        // no causal without any error.
        fatt("accompagnatoria", L"FA", L"Fattura accompagnatoria", 1, 1, causali["completa"]);
        fatt("accompagnatoriaSemplice", L"FAS", L"Fattura accompagnatoria senza bolla", 1, 1, causali["fatturazione"]);
        // The CauMag flag is 0 although a causal's key is stored beside it. This sets it apart
        // from the two kind 1 causals above, which have the flag at 1.
        fatt("carburante", L"FC", L"Fattura carburante", 1, 0, causali["autoFornitore"]);
        fatt("fatturaFornitori", L"FF", L"Fattura fornitore", 3, 1, 1);
        fatt("fatturaClienti", L"FCL", L"Fattura cliente", 3, 1, 2);
        // A journal causal: never offered.
        fatt("movimento", L"MOV", L"Movimento contabile", 2, 0, 0);

        valuta = b.Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Franco svizzero', 'CHF', 'Svizzera', 0.95");
        iva = b.Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'22', 'Aliquota 22%', " + d + L", 0.22");
        pagamento = b.Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta, Rate",
                             L"'RD', 'Rimessa diretta', " + d + L", 1");
        agente = b.Insert(L"Dipendenti", L"IDDipendente", L"Codice, Cognome, Nome, IDDitta, Provvigione, Tipo",
                          L"'AG1', 'Neri', 'Paolo', " + d + L", 0.05, 0");

        // An idValuta of 0 stands for no foreign currency. The payment terms and the agent are the
        // same for both customers.
        auto cliente = [&](const char* code, const wchar_t* ragSoc, long idValuta) {
            clienti[code] = b.Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta, IDValuta, IDPagamento, IDAgente",
                                     L"'" + db::FromUtf8(code) + L"', '" + ragSoc + L"', " + d + L", " + N(idValuta) +
                                         L", " + N(pagamento) + L", " + N(agente));
        };
        cliente("C1", L"Rossi Impianti", 0);
        cliente("C2", L"Dupont Chauffage", valuta);
        auto fornitore = [&](const char* code, const wchar_t* ragSoc, const wchar_t* nome, int vettore, long idValuta) {
            std::wstring quoted;
            // Doubles the apostrophes of the code for the SQL literal: VE'02 goes into the
            // statement as VE''02 and is stored as VE'02, which is also its key in the map. Only
            // the code is treated so; ragSoc and nome go in as they are, hence the doubled
            // apostrophe already written in L''Aquila.
            for (wchar_t c : db::FromUtf8(code))
                quoted += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
            fornitori[code] = b.Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, Nome, IDDitta, Vettore, IDValuta",
                                       L"'" + quoted + L"', '" + ragSoc + L"', " +
                                           (nome ? L"'" + std::wstring(nome) + L"'" : std::wstring(L"NULL")) + L", " + d +
                                           L", " + N(vettore) + L", " + N(idValuta));
        };
        fornitore("F1", L"Bianchi Caldaie", nullptr, 0, 0);
        fornitore("F2", L"Schmidt Heizung", nullptr, 0, valuta);
        fornitore("VE99", L"Verdi Ricambi", nullptr, 0, 0);
        fornitore("VE01", L"Trasporti Veloci", nullptr, 1, 0);
        fornitore("VE'02", L"Autotrasporti L''Aquila", L"Mario", 1, 0);
        fornitore("VE;03", L"Corrieri; Uniti", nullptr, 1, 0);
        // The flag is -1 here and 1 for the other carriers, so a query that tests for equality
        // with 1 misses this one, while a test for a value other than 0 finds it.
        fornitore("VX04", L"Zeta Logistica", nullptr, -1, 0);

        magazzino = b.Insert(L"Magazzini", L"IDMagazzino", L"Codice, Descrizione, IDDitta", L"'M1', 'Magazzino centrale', " + d);
        // An IDParent of 0 marks a department directly under the warehouse; the next one names
        // this one as its parent, which gives a tree two levels deep.
        reparto = b.Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                           L"'Scaffale A', " + N(magazzino) + L", 0");
        sottoReparto = b.Insert(L"Reparti", L"IDReparto", L"Descrizione, IDMagazzino, IDParent",
                                L"'Ripiano A1', " + N(magazzino) + L", " + N(reparto));
        automezzo = b.Insert(L"Automezzi", L"IDAutomezzo", L"Codice, Nome, Targa, Tipo, IDDitta, Dismesso",
                             L"'A1', 'Furgone', 'AB123CD', 1, " + d + L", 0");
        cantiere = b.Insert(L"Cantieri", L"IDCantiere", L"Codice, Descrizione, IDCliente, IDDitta",
                            L"'K1', 'Cantiere via Roma', " + N(clienti["C1"]) + L", " + d);
        umPezzi = b.Insert(L"UnMis", L"IDUM", L"Descrizione, IDDitta, Sigla", L"'Pezzi', " + d + L", 'PZ'");
        umKg = b.Insert(L"UnMis", L"IDUM", L"Descrizione, IDDitta, Sigla", L"'Chilogrammi', " + d + L", 'KG'");
        // The base unit is pieces and the second is kilograms. The prices differ on purpose of
        // use: 1200 here, 1350 on the variant, 1500 on the kit, so a price shows which row it was
        // read from.
        articolo = b.Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDIva, IDUMBase, IDUMSecondo, Prezzo, Tipo",
                            L"'CALD1', 'Caldaia murale', " + d + L", " + N(iva) + L", " + N(umPezzi) + L", " + N(umKg) +
                                L", 1200, 0");
        variante = b.Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo, Prezzo",
                            L"'V24', 'Caldaia murale 24 kW', " + N(articolo) + L", 1350");
        kit = b.Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDIva, IDUMBase, Prezzo, Tipo",
                       L"'KIT1', 'Kit installazione', " + d + L", " + N(iva) + L", " + N(umPezzi) + L", 1500, 5");
        // The kit is made of one piece of the boiler in its variant, so this row needs the
        // article, the variant and the kit in place.
        b.Insert(L"ArtInKit", L"IDArtInKit", L"IDArticolo, IDKit, IDVariante, Qt, IDUM",
                 N(articolo) + L", " + N(kit) + L", " + N(variante) + L", 1, " + N(umPezzi));

        // cliFor tells which table idCliFor refers to, 1 for customers and 0 for suppliers. An
        // idCliFor of 0 is written as NULL, which gives the order without a party.
        auto ordine = [&](const wchar_t* numero, int cliFor, long idCliFor) {
            return b.Insert(L"Ordini", L"IDOrdine", L"CliFor, Data, Descrizione, IDCliFor, IDDitta, Numero",
                            N(cliFor) + L", '2026-02-10 00:00:00', 'Ordine', " +
                                (idCliFor ? N(idCliFor) : std::wstring(L"NULL")) + L", " + d + L", '" + numero + L"'");
        };
        ordineCliente = ordine(L"1", 1, clienti["C1"]);
        ordineFornitore = ordine(L"2", 0, fornitori["F1"]);
        ordineSenzaParte = ordine(L"3", 1, 0);

        // The party in IDDa fits the origin kind of the causal: "completa" starts from a customer,
        // so it is C1. The invoice below goes through "fatturazione", which starts from a
        // supplier, so there it is F1.
        bolla = b.Insert(L"Bolle", L"IDBolla", L"Aspetto, Data, IDCausale, IDDa, IDDitta, Mezzo, NumColli, Numero, IDVettore1, Valuta",
                         L"'VISIBILE', '2026-03-10 00:00:00', " + N(causali["completa"]) + L", " + N(clienti["C1"]) +
                             L", " + d + L", 3, 2, '1', " + N(fornitori["VE01"]) + L", 1");
        fattura = b.Insert(L"Fatture", L"IDFattura", L"Aspetto, Data, IDCausale, IDDa, IDDitta, NumColli, Numero, Valuta",
                           L"'VISIBILE', '2026-03-11 00:00:00', " + N(causali["accompagnatoriaSemplice"]) + L", " +
                               N(fornitori["F1"]) + L", " + d + L", 1, '1', 1");
    });
}

// Needs a DocumentsFixture already built in the same database. Its maps are read with at(), so a
// missing causal or party stops the build with an error instead of writing a 0 key.
bool RowsFixture::Build(db::CSession& session, const DocumentsFixture& documents, std::string& error)
{
    return Built(session, error, [&](Builder& b) {
        const std::wstring d = N(documents.ditta);
        contoLavoro = b.Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                               L"'MK', 'Lavori in cantiere', " + d + L", 0, 1");
        // By column this gives ContoLav 1, DatiBolla 0, DescGen 1, Fatturare 1, ImmArt 0, TipoA 4,
        // TipoDa 3 and TipoDest 0: from the warehouse to a site, and invoiced.
        b.Insert(L"CauMag", L"IDCauMag", L"ContoLav, DatiBolla, DescGen, Fatturare, IDCausale, ImmArt, TipoA, TipoDa, TipoDest, Lettore",
                 L"1, 0, 1, 1, " + N(contoLavoro) + L", 0, 4, 3, 0, 0");
        varianteKit = b.Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo, Prezzo",
                               L"'KV', 'Kit con valvole', " + N(documents.kit) + L", 1600");

        const long c1 = documents.clienti.at("C1"), f1 = documents.fornitori.at("F1");
        // One counter serves delivery notes and invoices alike. It starts well above the number 1
        // of the earlier documents: the delivery notes by causal take 100 to 107, the invoices 108
        // to 114 and the one for C2 takes 115.
        int numero = 100;
        auto document = [&](const wchar_t* table, const wchar_t* key, long causal, long idDa, long idA, int valuta) {
            return b.Insert(table, key, L"Aspetto, Data, IDCausale, IDDa, IDA, IDDitta, Numero, Valuta",
                            L"'VISIBILE', '2026-04-01 00:00:00', " + N(causal) + L", " + N(idDa) + L", " + N(idA) +
                                L", " + d + L", '" + N(numero++) + L"', " + N(valuta));
        };
        // C1 is on both sides of these delivery notes whatever origin kind the causal has; what
        // varies from one to the next is the causal and the number.
        for (const char* name : {"semplice", "bolla", "fatturazione", "completa", "vendita", "autoFornitore", "autoMagazzino"})
            bolle[name] = document(L"Bolle", L"IDBolla", documents.causali.at(name), c1, c1, 1);
        bolle["contoLavoro"] = document(L"Bolle", L"IDBolla", contoLavoro, c1, c1, 1);
        for (const char* name : {"ddtFornitori", "ddtClienti", "accompagnatoria", "accompagnatoriaSemplice", "carburante",
                                 "fatturaFornitori", "fatturaClienti"})
            fatture[name] = document(L"Fatture", L"IDFattura", documents.causali.at(name), f1, c1, 1);

        // Adds the same three rows to the delivery note given and answers their keys in the order
        // generic, article, kit, which the assignments to the members below rely on.
        auto rows = [&](long bolla) {
            const std::wstring id = N(bolla), iva = N(documents.iva);
            // The generic row has IDArticolo 0 and only a description and a quantity; price, VAT
            // code and unit are left out of the insert.
            const long generic = b.Insert(L"SottoBolle", L"IDSottoBolla", L"Descrizione, IDArticolo, IDBolla, Qt",
                                          L"'Trasporto in cantiere', 0, " + id + L", 1");
            // Percentages are stored as fractions: 0.05 is a commission of 5 % and 0.1 a discount
            // of 10 %. The variant is 0, so this row is for the plain article.
            const long article = b.Insert(
                L"SottoBolle", L"IDSottoBolla",
                L"IDArticolo, IDBolla, IDIva, IDUM, IDVariante, NumLotto, Prezzo, Provvigione, Qt, Sconto1, Sconto2, Sconto3",
                N(documents.articolo) + L", " + id + L", " + iva + L", " + N(documents.umPezzi) +
                    L", 0, 'L1', 1000, 0.05, 1, 0.1, 0.1, 0.1");
            const long kitRow = b.Insert(L"SottoBolle", L"IDSottoBolla", L"IDArticolo, IDBolla, IDIva, IDUM, IDVariante, Prezzo, Qt",
                                         N(documents.kit) + L", " + id + L", " + iva + L", " + N(documents.umPezzi) +
                                             L", " + N(varianteKit) + L", 100, 2");
            return std::array<long, 3>{generic, article, kitRow};
        };
        // This is the same document as bolle["completa"], not a further one, so a test that takes
        // it from the map finds these three rows in it.
        bollaRighe = bolle["completa"];
        const auto ids = rows(bollaRighe);
        rigaGenerica = ids[0];
        rigaArticolo = ids[1];
        rigaKit = ids[2];
        // The last argument is Valuta 0, where the other documents have 1. The keys of its rows
        // are not kept.
        bollaEstera = document(L"Bolle", L"IDBolla", documents.causali.at("completa"), documents.clienti.at("C2"),
                               documents.clienti.at("C2"), 0);
        rows(bollaEstera);
    });
}

// Needs a DocumentsFixture already built, for the company and for the causal "fatturaClienti".
bool InvoicingFixture::Build(db::CSession& session, const DocumentsFixture& documents, std::string& error)
{
    return Built(session, error, [&](Builder& b) {
        const std::wstring d = N(documents.ditta);
        // Register kinds in the upper half of Tipo: 1 customers, 3 VAT registers.
        auto conto = [&](const wchar_t* codice, long tipo) {
            return b.Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                            d + L", '" + codice + L"', 'Conto " + codice + L"', 'Conto " + codice + L"', 0, 0, " +
                                N(tipo));
        };
        // The kind sits above bit 16 and a second code below it: (1 << 16) | 1 is 65537 for the
        // customers and (3 << 16) | 2 is 196610 for the register. The revenues account has a plain
        // 3, so its upper half is 0.
        clienti = conto(L"10", (1L << 16) | 1);
        registro = conto(L"20", (3L << 16) | 2);
        ricavi = conto(L"40", 3);
        // CauConti refers to the row in CauFatt, whereas the documents' fixture kept only the key
        // in Causali, so the key has to be looked up.
        const long cauFatt =
            b.Read(L"SELECT IDCauFatt FROM CauFatt WHERE IDCausale = " + N(documents.causali.at("fatturaClienti")));
        // DarAve is 1 for Dare and 0 for Avere.
        auto riga = [&](long idConto, bool dare) {
            b.Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot",
                     N(cauFatt) + L", " + N(idConto) + (dare ? L", 1" : L", 0") + L", 0, 0");
        };
        riga(ricavi, false);
        riga(registro, false);
        riga(clienti, true);
        iva20 = b.Insert(L"Iva", L"IDIva", L"Codice, Descrizione, IDDitta, Valore", L"'20', 'Aliquota 20%', " + d + L", 0.2");
        treRate = b.Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta, AggScad, Rate, TipoRate",
                           L"'3R', 'Tre rate mensili', " + d + L", 1, 3, 1");
    });
}

// Replaces the three calendar fields together: one that is not given is written as NULL, so
// nothing of an earlier calendar remains. Answers false when the company is not found or the row
// cannot be written.
bool SetWorkingCalendar(db::CSession& session, long idDitta, const wchar_t* giorniLav, bool fixed,
                        const std::vector<int>& holidays, double oraInizioLavoro)
{
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // a large record: on the heap
    // The parameter selects the company's row, so it has to be set before the rowset is opened.
    ditta->m_IDDittaParam = idDitta;
    if (ditta->OpenRowset(session) != S_OK || ditta->MoveFirst() != S_OK)
        return false;
    // Each of the three fields starts as NULL and becomes a value only if one was given; the
    // status decides which of the two is stored, whatever the buffer still holds from the row
    // read.
    ditta->m_GiorniLavStatus = DBSTATUS_S_ISNULL;
    if (giorniLav && *giorniLav) {
        std::wcsncpy(ditta->m_GiorniLav, giorniLav, 8);
        // The length counts bytes, not characters, hence the factor.
        ditta->m_GiorniLavLength = std::wcslen(ditta->m_GiorniLav) * sizeof(wchar_t);
        ditta->m_GiorniLavStatus = DBSTATUS_S_OK;
    }
    ditta->m_FixDaysStatus = DBSTATUS_S_ISNULL;
    if (fixed) {
        // Clears the days read from the row before marking the new ones. With `fixed` true and no
        // holidays the result is a calendar of 366 zeros, which is not the same as NULL.
        std::fill(std::begin(ditta->m_FixDays), std::begin(ditta->m_FixDays) + 366, BYTE(0));
        for (int day : holidays)
            ditta->m_FixDays[day] = 1;
        ditta->m_FixDaysLength = 366;
        ditta->m_FixDaysStatus = DBSTATUS_S_OK;
    }
    ditta->m_OraInizioLavoroStatus = DBSTATUS_S_ISNULL;
    if (oraInizioLavoro > 0) {
        ditta->m_OraInizioLavoro = oraInizioLavoro;
        ditta->m_OraInizioLavoroLength = sizeof(DATE);
        ditta->m_OraInizioLavoroStatus = DBSTATUS_S_OK;
    }
    return ditta->SetData(1) == S_OK;
}

// An invoice without reminders gives an empty list. A query that cannot be opened gives a single
// line saying so, which a comparison with the expected lines then shows.
std::vector<std::string> InvoiceReminders(db::CSession& session, long idDitta, long idFattura)
{
    shvw::CBoundQuery query;
    std::vector<std::string> out;
    // The company is not part of the condition, so a reminder filed under another company is still
    // listed, marked "altra". The order by key makes the lines comparable one by one.
    if (shvw::OpenBound(query, session,
                        L"SELECT Tipo, IDDitta, DataInit, DataEnd, Oggetto, Descrizione, Chiuso, Ricorsivo, Notes, TimeRic "
                        L"FROM Scadenze WHERE IDHelper = ? ORDER BY IDScadenza",
                        {LONG(idFattura)}) != S_OK)
        return {"the reminders cannot be read"};
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        // The two flags start at -1 so that one left unset does not look like a stored 0.
        short tipo = 0, chiuso = -1, ricorsivo = -1;
        LONG ditta = 0;
        DBTIMESTAMP init{}, end{};
        std::wstring oggetto, descrizione, notes;
        double timeRic = 0;
        query.GetValue(1, tipo);
        query.GetValue(2, ditta);
        query.GetValue(3, init);
        query.GetValue(4, end);
        query.GetValue(5, oggetto);
        query.GetValue(6, descrizione);
        query.GetValue(7, chiuso);
        query.GetValue(8, ricorsivo);
        // Gives "null" only if neither column yields a value. When Notes has one, TimeRic is not
        // read at all, as the answer is already "valori".
        const bool nulls = query.GetValue(9, notes) != DBSTATUS_S_OK && query.GetValue(10, timeRic) != DBSTATUS_S_OK;
        char head[192];
        // A line starts, for example, with "1 ditta 2026-04-30 09:00:00-2026-04-30 10:00:00 0 0
        // null | ". Only these short fields go through the fixed buffer; the two free texts are
        // appended as strings below, so their length does not matter.
        std::snprintf(head, sizeof head, "%d %s %04d-%02d-%02d %02d:%02d:%02d-%04d-%02d-%02d %02d:%02d:%02d %d %d %s | ",
                      tipo, ditta == idDitta ? "ditta" : "altra", init.year, init.month, init.day, init.hour, init.minute,
                      init.second, end.year, end.month, end.day, end.hour, end.minute, end.second, chiuso, ricorsivo,
                      nulls ? "null" : "valori");
        out.push_back(head + db::ToUtf8(oggetto + L" | " + descrizione));
    }
    return out;
}

} // namespace testenv
