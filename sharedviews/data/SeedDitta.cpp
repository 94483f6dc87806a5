/*
 * Fills the tables of a new company by inserting fixed rows through updatable rowsets that are
 * opened empty. One CSeeder does the whole run: each step opens its own rowsets, blanks a record,
 * sets the columns it names and inserts it. Keys read back after an insert link children to
 * parents, and those that later steps need are kept in members, so the steps have an order. A
 * failure does not stop the run: rows that depend on the failed one are skipped, the others are
 * still tried, and the first failure is what the caller gets.
 */
#include "data/SeedDitta.h"

#include "data/CauContiSet.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/CausaliSet.h"
#include "data/ContiSet.h"
#include "data/IvaSet.h"
#include "data/PagamentiSet.h"
#include "data/UnMisSet.h"
#include "db/ErrorInfo.h"
#include "framework/BoundQuery.h"

#include <cwchar>
#include <memory>

namespace {

using ANAGRAFICHE::CContiSet;
using TABELLE::CCauContiSet;
using TABELLE::CCauFattSet;
using TABELLE::CCauMagSet;
using TABELLE::CCausaliSet;
using TABELLE::CIvaSet;
using TABELLE::CPagamentiSet;
using TABELLE::CUnMisSet;

// True in a yes/no column is -1, not 1; false is 0.
constexpr short kYes = -1;

// Sets a value together with its status, because after NullRow a value alone would still be
// written as NULL. T is deduced from both the field and the argument, so the two types must match
// exactly: a plain 0 for a short column does not compile, hence the short{0} used below.
template <class T>
void Put(T& value, DBSTATUS& status, T v)
{
    value = v;
    status = DBSTATUS_S_OK;
}

// Copies at most N - 1 characters and cuts a longer text without reporting it. wcsncpy adds no
// terminator when the text fills the buffer, so the last element is set by hand before wcslen
// runs. The length is in bytes without the terminator: "1000" gives 4 * sizeof(wchar_t).
template <std::size_t N>
void PutText(wchar_t (&buffer)[N], DBLENGTH& length, DBSTATUS& status, const wchar_t* text)
{
    std::wcsncpy(buffer, text, N - 1);
    buffer[N - 1] = L'\0';
    length = static_cast<DBLENGTH>(std::wcslen(buffer) * sizeof(wchar_t));
    status = DBSTATUS_S_OK;
}

// Every written column of a row starts NULL: a column a row does not name stays so.
template <class Set>
void NullRow(Set& set)
{
    // BindColumns is run here only to list the record's bindings, through which the statuses are
    // reached whatever the record class. Accessor 1 holds the columns that Insert(1) writes; the
    // key in accessor 0 is left alone. Values of the previous row stay in the buffers, but a NULL
    // status keeps them from being written.
    db::RecordMap map;
    db::ColumnMap columns(map);
    set.BindColumns(columns);
    for (const auto& binding : map.columns)
        if (binding.accessor == 1)
            binding.SetStatus(DBSTATUS_S_ISNULL);
}

// Carries the session, the company's key, the keys needed by later steps and the first failure
// through one run.
class CSeeder {
public:
    CSeeder(db::CSession& session, LONG idDitta, LONG idDittaAttiva)
        : m_session(session), m_idDitta(idDitta), m_idDittaAttiva(idDittaAttiva)
    {
    }

    void Run()
    {
        // The accounts come first because the invoicing lines and the VAT codes refer to them, and
        // the warehouse causals come before the invoicing ones, which refer to two of them. Units
        // and payment terms depend on no other step.
        SeedConti();
        SeedCausali();
        SeedFatturazione();
        SeedUnMis();
        SeedPagamenti();
        SeedIva();
    }
    HRESULT First() const
    {
        // Work done after the first failure may have replaced the thread's error records, so the
        // saved ones are put back. When nothing failed they are left as they are.
        if (FAILED(m_first))
            db::SetLastErrorRecords(m_firstErrors);
        return m_first;
    }

private:
    // Passes the result through unchanged, so a call can be wrapped in it and still be tested.
    // Only the first failure is kept: after a failure A and then a failure B, m_first is still A.
    // The records must be taken at once, before another database call replaces them.
    HRESULT Note(HRESULT hr)
    {
        if (FAILED(hr) && SUCCEEDED(m_first)) {
            m_first = hr;
            // Inside a transaction the engine may refuse everything after it: its cause is this one.
            m_firstErrors = db::GetLastErrorRecords();
        }
        return hr;
    }
    // Opens the table's empty rowset: every parameter 0 selects no row.
    template <class Set>
    std::unique_ptr<Set> OpenEmpty()
    {
        // A new record has its parameters at 0, so nothing is set before opening. On failure the
        // null pointer makes the calling step give up its table, with the error already noted.
        auto set = std::make_unique<Set>();
        if (FAILED(Note(set->OpenRowset(m_session))))
            return nullptr;
        return set;
    }
    // Inserts the row and reads its key back; false (the key 0) when either fails.
    template <class Set>
    bool InsertKeeping(Set& set, const LONG& field, LONG& key)
    {
        // Cleared first, so that a failed insert or read leaves 0 and not the key of an earlier
        // row.
        key = 0;
        HRESULT hr = Note(set.Insert(1));
        if (SUCCEEDED(hr))
            hr = Note(set.GetData(0));
        if (FAILED(hr))
            return false;
        // `field` refers to the key field inside `set`, so it shows the new key only once
        // GetData(0) has filled it; copying it earlier would give the previous row's key.
        key = field;
        return true;
    }

    // Inserts one account under idMastro, 0 for a top one. With a `key` the result tells whether
    // children can be attached. Without one the account has no children here: the result is true
    // even if the insert failed, and the failure is found only through Note.
    bool Conto(CContiSet& set, const wchar_t* codice, const wchar_t* nome, LONG idMastro, LONG tipo,
               LONG* key)
    {
        NullRow(set);
        PutText(set.m_Codice, set.m_CodiceLength, set.m_CodiceStatus, codice);
        PutText(set.m_Nome, set.m_NomeLength, set.m_NomeStatus, nome);
        Put(set.m_IDDitta, set.m_IDDittaStatus, m_idDitta);
        Put(set.m_IDMastro, set.m_IDMastroStatus, idMastro);
        Put(set.m_Tipo, set.m_TipoStatus, tipo);
        Put(set.m_Type, set.m_TypeStatus, short{0});
        if (key)
            return InsertKeeping(set, set.m_IDConto, *key);
        Note(set.Insert(1));
        return true;
    }

    void SeedConti()
    {
        auto set = OpenEmpty<CContiSet>();
        if (!set)
            return;
        CContiSet& s = *set;
        // These keys serve only as parents within this method; accounts that later steps refer to
        // go into members instead.
        LONG a1 = 0, a2 = 0, a7 = 0, a9 = 0, a10 = 0, a12 = 0, a17 = 0, a18 = 0;
        // Each level is written only if its parent's key came back. For example 1000 gives a1, 02
        // ATTIVO is written with IDMastro a1 and gives a2, and 04 CLIENTI is written with IDMastro
        // a2 and leaves its key in m_a6. If 1000 fails, the whole branch is skipped and m_a6 and
        // m_a8 stay 0. Codes repeat between branches, so a code alone does not identify an
        // account.
        if (Conto(s, L"1000", L"PATRIMONIALE", 0, 0, &a1)) {
            if (Conto(s, L"02", L"ATTIVO", a1, 1, &a2)) {
                Conto(s, L"01", L"CASSA", a2, 1, nullptr);
                Conto(s, L"02", L"BANCHE", a2, 1, nullptr);
                Conto(s, L"03", L"AFFITTI", a2, 1, nullptr);
                Conto(s, L"04", L"CLIENTI", a2, 65537, &m_a6);
            }
            if (Conto(s, L"01", L"PASSIVO", a1, 2, &a7))
                Conto(s, L"01", L"FORNITORI", a7, 131074, &m_a8);
        }
        if (Conto(s, L"2000", L"ECONOMICO", 0, 0, &a9)) {
            if (Conto(s, L"02", L"ATTIVO", a9, 3, &a10))
                Conto(s, L"01", L"VENDITE", a10, 3, &m_a11);
            if (Conto(s, L"01", L"PASSIVO", a9, 4, &a12)) {
                Conto(s, L"01", L"DIPENDENTI", a12, 262148, nullptr);
                Conto(s, L"03", L"ASSICURAZIONI", a12, 4, nullptr);
                Conto(s, L"04", L"SPESE", a12, 4, nullptr);
                Conto(s, L"02", L"ACQUISTI", a12, 4, &m_a16);
            }
        }
        // The two VAT accounts under this branch are used twice later: m_a19 for sales and m_a20
        // for purchases, in the invoicing lines and in the VAT codes.
        if (Conto(s, L"3000", L"TRANSITORIO", 0, 0, &a17)) {
            if (Conto(s, L"02", L"IVA", a17, 5, &a18)) {
                Conto(s, L"01", L"VENDITE", a18, 196613, &m_a19);
                Conto(s, L"02", L"ACQUISTI", a18, 196613, &m_a20);
            }
        }
    }

    // Writes the head row common to both families of causals: SeedCausali passes tipo 1,
    // SeedFatturazione 2. On failure `key` is 0 and the caller must not write the detail row.
    bool Causale(CCausaliSet& set, const wchar_t* codice, const wchar_t* descrizione, short tipo, short numerazione,
                 LONG& key)
    {
        NullRow(set);
        PutText(set.m_Codice, set.m_CodiceLength, set.m_CodiceStatus, codice);
        PutText(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, descrizione);
        Put(set.m_IDDitta, set.m_IDDittaStatus, m_idDitta);
        Put(set.m_Tipo, set.m_TipoStatus, tipo);
        Put(set.m_Numerazione, set.m_NumerazioneStatus, numerazione);
        return InsertKeeping(set, set.m_IDCausale, key);
    }

    // OpenEmpty does not fit here, because this query needs m_idDittaAttiva as its company
    // parameter. That key serves only to open the rowset; the rows inserted through it carry
    // m_idDitta, set by Causale.
    std::unique_ptr<CCausaliSet> OpenCausali()
    {
        auto set = std::make_unique<CCausaliSet>();
        set->m_IDDittaParam = m_idDittaAttiva;
        set->m_TipoParam = 0;
        if (FAILED(Note(set->OpenRowset(m_session))))
            return nullptr;
        return set;
    }

    void SeedCausali()
    {
        // Both rowsets are opened before anything is inserted, so a causal is not written when its
        // detail table cannot be opened.
        auto causali = OpenCausali();
        auto cauMag = OpenEmpty<CCauMagSet>();
        if (!causali || !cauMag)
            return;
        struct Warehouse {
            const wchar_t* codice;
            const wchar_t* descrizione;
            short numerazione, tipoDa, tipoA, datiBolla, fatturare, immArt;
            // Whether the causal also gets a TypeInMov row.
            bool types;
            // Where to keep the new key for SeedFatturazione, or null when no later step needs it.
            LONG* key;
        };
        const Warehouse rows[] = {
            {L"CM001", L"Carico Iniziale", 0, 0, 2, 0, 0, kYes, true, nullptr},
            {L"CM002", L"Carico Semplice", 1, 2, 2, 0, 0, 0, true, nullptr},
            {L"CM003", L"Carico Merce", 1, 2, 2, kYes, 0, 0, true, nullptr},
            {L"CM004", L"Acquisto Merce", 1, 2, 2, kYes, kYes, 0, false, &m_c4},
            {L"SM003", L"Vendita Merce", 2, 3, 0, kYes, kYes, 0, false, &m_c5},
            {L"SM001", L"Scarico Semplice", 2, 3, 0, 0, 0, 0, true, nullptr},
            {L"SM002", L"Scarico Merce", 2, 3, 0, kYes, 0, 0, true, nullptr},
        };
        for (const Warehouse& row : rows) {
            LONG key = 0;
            if (!Causale(*causali, row.codice, row.descrizione, 1, row.numerazione, key))
                continue;
            // Kept before the detail row is written, so the invoicing causals can still refer to
            // this one if that insert fails.
            if (row.key)
                *row.key = key;
            CCauMagSet& m = *cauMag;
            NullRow(m);
            Put(m.m_IDCausale, m.m_IDCausaleStatus, key);
            Put(m.m_TipoDa, m.m_TipoDaStatus, row.tipoDa);
            Put(m.m_TipoA, m.m_TipoAStatus, row.tipoA);
            Put(m.m_DatiBolla, m.m_DatiBollaStatus, row.datiBolla);
            Put(m.m_Fatturare, m.m_FatturareStatus, row.fatturare);
            Put(m.m_ImmArt, m.m_ImmArtStatus, row.immArt);
            Put(m.m_ContoLav, m.m_ContoLavStatus, short{0});
            Put(m.m_DescGen, m.m_DescGenStatus, short{0});
            Put(m.m_Lettore, m.m_LettoreStatus, short{0});
            Note(m.Insert(1));
            // Runs even if the detail insert above failed, since it needs only the causal's key.
            if (row.types)
                Note(shvw::ExecuteBound(m_session, L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES(?, 0)", {key}));
        }
    }

    void SeedFatturazione()
    {
        auto cauFatt = OpenEmpty<CCauFattSet>();
        auto cauConti = OpenEmpty<CCauContiSet>();
        auto causali = OpenCausali();
        if (!cauFatt || !cauConti || !causali)
            return;
        struct Line {
            // Points to the member and not to a copy; the key is read when the line is written.
            const LONG* conto;
            short darAve;
        };
        // A purchase puts kYes on the purchases account and its VAT and 0 on the suppliers; a sale
        // puts 0 on the sales account and its VAT and kYes on the customers.
        const Line purchase[3] = {{&m_a16, kYes}, {&m_a20, kYes}, {&m_a8, 0}};
        const Line sale[3] = {{&m_a11, 0}, {&m_a19, 0}, {&m_a6, kYes}};
        struct Invoicing {
            const wchar_t* codice;
            const wchar_t* descrizione;
            short numerazione, tipoFatt;
            LONG idCauMag;
            const Line* lines;
        };
        // m_c4 and m_c5 are copied while this table is built, so SeedCausali must have run by
        // then; otherwise CF001 and CF002 would be written with IDCauMag 0.
        const Invoicing rows[] = {
            {L"CF001", L"Acquisto Merce", 1, 1, m_c4, purchase},
            {L"CF002", L"Vendita Merce", 2, 1, m_c5, sale},
            {L"CF003", L"Fattura da Bolle Acquisto", 1, 0, 1, purchase},
            {L"CF004", L"Fattura da Bolle Vendita", 2, 0, 2, sale},
        };
        for (const Invoicing& row : rows) {
            LONG key = 0, fatt = 0;
            if (!Causale(*causali, row.codice, row.descrizione, 2, row.numerazione, key))
                continue;
            CCauFattSet& f = *cauFatt;
            NullRow(f);
            Put(f.m_IDCausale, f.m_IDCausaleStatus, key);
            Put(f.m_TipoFatt, f.m_TipoFattStatus, row.tipoFatt);
            Put(f.m_IDCauMag, f.m_IDCauMagStatus, row.idCauMag);
            Put(f.m_CauMag, f.m_CauMagStatus, kYes);
            // The accounting lines hang on the key of this detail row, so without it they are
            // skipped. The causal already inserted stays.
            if (!InsertKeeping(f, f.m_IDCauFatt, fatt))
                continue;
            // The bound must match the size of `purchase` and `sale`, which arrive here as bare
            // pointers. For CF001 the lines take m_a16, m_a20 and m_a8 in turn, all with the same
            // `fatt`. An account that was not created has key 0, which is written as 0 and not as
            // NULL.
            for (int i = 0; i < 3; ++i) {
                CCauContiSet& c = *cauConti;
                NullRow(c);
                Put(c.m_IDCauFatt, c.m_IDCauFattStatus, fatt);
                Put(c.m_IDConto, c.m_IDContoStatus, *row.lines[i].conto);
                Put(c.m_DarAve, c.m_DarAveStatus, row.lines[i].darAve);
                Put(c.m_Arrotondamento, c.m_ArrotondamentoStatus, short{0});
                Put(c.m_TipoTot, c.m_TipoTotStatus, short{0});
                Note(c.Insert(1));
            }
        }
    }

    void SeedUnMis()
    {
        auto set = OpenEmpty<CUnMisSet>();
        if (!set)
            return;
        const wchar_t* const rows[][2] = {{L"MT.", L"Metro"},  {L"KM.", L"Chilometro"},  {L"CM.", L"Centimetro"},
                                          {L"GR.", L"Grammo"}, {L"KG.", L"Chilogrammo"}, {L"LT.", L"Litro"}};
        // No key is read back, as no other step refers to the units; a row that fails does not
        // stop the next.
        for (const auto& row : rows) {
            CUnMisSet& u = *set;
            NullRow(u);
            PutText(u.m_Sigla, u.m_SiglaLength, u.m_SiglaStatus, row[0]);
            PutText(u.m_Descrizione, u.m_DescrizioneLength, u.m_DescrizioneStatus, row[1]);
            Put(u.m_IDDitta, u.m_IDDittaStatus, m_idDitta);
            Note(u.Insert(1));
        }
    }

    void SeedPagamenti()
    {
        auto set = OpenEmpty<CPagamentiSet>();
        if (!set)
            return;
        CPagamentiSet& p = *set;
        // PAG001 names no Durata, Rate, TipoRate, FirstPag or EscMese1, so these five are written
        // as NULL.
        NullRow(p);
        PutText(p.m_Codice, p.m_CodiceLength, p.m_CodiceStatus, L"PAG001");
        PutText(p.m_Descrizione, p.m_DescrizioneLength, p.m_DescrizioneStatus, L"Rimessa Diretta");
        Put(p.m_IDDitta, p.m_IDDittaStatus, m_idDitta);
        Put(p.m_AggScad, p.m_AggScadStatus, short{0});
        Put(p.m_TipoDurata, p.m_TipoDurataStatus, short{0});
        Put(p.m_TipoFirstPag, p.m_TipoFirstPagStatus, short{0});
        Put(p.m_GiornoPag, p.m_GiornoPagStatus, short{1});
        Put(p.m_Riba, p.m_RibaStatus, short{0});
        Note(p.Insert(1));

        // The same record is used again, so its statuses are reset; otherwise a column set for the
        // row above and not named here would be written again.
        NullRow(p);
        PutText(p.m_Codice, p.m_CodiceLength, p.m_CodiceStatus, L"PAG002");
        PutText(p.m_Descrizione, p.m_DescrizioneLength, p.m_DescrizioneStatus, L"Pagamento 30-60-90");
        Put(p.m_IDDitta, p.m_IDDittaStatus, m_idDitta);
        Put(p.m_AggScad, p.m_AggScadStatus, kYes);
        Put(p.m_Durata, p.m_DurataStatus, short{3});
        Put(p.m_TipoDurata, p.m_TipoDurataStatus, short{1});
        Put(p.m_Rate, p.m_RateStatus, short{3});
        Put(p.m_TipoRate, p.m_TipoRateStatus, short{1});
        Put(p.m_FirstPag, p.m_FirstPagStatus, short{10});
        Put(p.m_TipoFirstPag, p.m_TipoFirstPagStatus, short{0});
        Put(p.m_GiornoPag, p.m_GiornoPagStatus, short{5});
        Put(p.m_EscMese1, p.m_EscMese1Status, short{8});
        Put(p.m_Riba, p.m_RibaStatus, short{0});
        Note(p.Insert(1));
    }

    void SeedIva()
    {
        auto set = OpenEmpty<CIvaSet>();
        if (!set)
            return;
        struct Rate {
            const wchar_t* codice;
            const wchar_t* descrizione;
            // A fraction, not a percentage: 21% is 0.21, so 100.00 bears 21.00 of tax. It is a
            // float because Put needs the exact type of m_Valore.
            float valore;
            LONG conto;
        };
        // The account keys are copied here, so SeedConti must have run before: purchase codes take
        // m_a20, sale codes m_a19. If an account was not created, its codes are still written,
        // with IDConto 0.
        const Rate rows[] = {
            {L"IV001", L"I.v.a. 4% Acquisto", 0.04f, m_a20}, {L"IV002", L"I.v.a. 10% Acquisto", 0.10f, m_a20},
            {L"IV003", L"I.v.a. 21% Acquisto", 0.21f, m_a20}, {L"IV004", L"I.v.a. 4% Vendita", 0.04f, m_a19},
            {L"IV005", L"I.v.a. 10% Vendita", 0.10f, m_a19},  {L"IV006", L"I.v.a. 21% Vendita", 0.21f, m_a19},
        };
        for (const Rate& row : rows) {
            CIvaSet& v = *set;
            NullRow(v);
            PutText(v.m_Codice, v.m_CodiceLength, v.m_CodiceStatus, row.codice);
            PutText(v.m_Descrizione, v.m_DescrizioneLength, v.m_DescrizioneStatus, row.descrizione);
            Put(v.m_Valore, v.m_ValoreStatus, row.valore);
            Put(v.m_IDConto, v.m_IDContoStatus, row.conto);
            Put(v.m_Ventilazione, v.m_VentilazioneStatus, short{0});
            Put(v.m_IDDitta, v.m_IDDittaStatus, m_idDitta);
            Note(v.Insert(1));
        }
    }

    // Held by reference: the session must outlive the seeder.
    db::CSession& m_session;
    LONG m_idDitta;
    LONG m_idDittaAttiva;
    HRESULT m_first = S_OK;
    db::ErrorRecords m_firstErrors;
    // Each stays 0 until its row has been inserted and its key read back.
    LONG m_a6 = 0, m_a8 = 0, m_a11 = 0, m_a16 = 0, m_a19 = 0, m_a20 = 0, m_c4 = 0, m_c5 = 0;
};

} // namespace

HRESULT SeedDitta(db::CSession& session, LONG idDitta, LONG idDittaAttiva)
{
    CSeeder seeder(session, idDitta, idDittaAttiva);
    // Run returns nothing, so First must follow it, both to get the result and to put the error
    // records back.
    seeder.Run();
    return seeder.First();
}
