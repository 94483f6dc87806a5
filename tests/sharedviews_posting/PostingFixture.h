// The posting suites' company: a chart with customers, suppliers, nested VAT registers and
// the accounts of revenues, costs, withholdings, expenses and transfers; customers with and
// without an account, a supplier, and VAT codes with and without a non-deductible share and its
// account. Causals, invoices and their rows are made by each test.
#pragma once

#include "PostingScript.h"
#include "SharedSchema.h"

#include "accounting/PNLines.h"
#include "docviews/FatturaPosting.h"
#include "framework/BoundQuery.h"
#include "win/profile.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace postingtest {

constexpr long kClienti = (1L << 16) | 1;
constexpr long kFornitori = (2L << 16) | 2;
constexpr long kRegistro = (3L << 16) | 2;

inline std::wstring N(long v)
{
    return std::to_wstring(v);
}

// A causal's account row.
struct CRow {
    long conto;
    bool dare;
    int tipoTot;
    bool arrotondamento = false;
    long collegata = 0;
};

// A line as the table expects it: account, side, amount in ten-thousandths, IDAna, IDIva, rounding.
using Expected = std::tuple<long, bool, long long, long, long, bool>;

class PostingFixture : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A profile kept in memory: the notice's box writes nothing outside the test.
        SetAppProfile(std::make_unique<CProfile>());
        clienti = Conto(L"10", 0, kClienti);
        cliItalia = Conto(L"01", clienti, kClienti);
        fornitori = Conto(L"30", 0, kFornitori);
        registro = Conto(L"20", 0, kRegistro);
        registroSub = Conto(L"21", registro, kRegistro);
        registroAcq = Conto(L"22", 0, kRegistro);
        ricavi = Conto(L"40", 0, 3);
        costi = Conto(L"50", 0, 4);
        indetraibile = Conto(L"60", 0, 4);
        ritenute = Conto(L"70", 0, 1);
        trasporto = Conto(L"80", 0, 3);
        bolli = Conto(L"81", 0, 4);
        giroDare = Conto(L"90", 0, 1);
        giroAvere = Conto(L"91", 0, 2);
        c1 = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, IDConto", L"1, 'C1', 'Rossi', " + N(cliItalia));
        c2 = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, IDConto", L"1, 'C2', 'Bianchi', NULL");
        f1 = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, IDConto", L"1, 'F1', 'Verdi', " + N(fornitori));
        iva22 = Iva(L"22", L"0.22", L"NULL", L"NULL");
        iva10 = Iva(L"10", L"0.1", L"NULL", L"NULL");
        ivaInd = Iva(L"22I", L"0.22", L"0.5", N(indetraibile));
        ivaIndSenzaConto = Iva(L"22S", L"0.22", L"0.5", L"NULL");
    }

    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }
    long Conto(const std::wstring& codice, long mastro, long tipo)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                      L"1, '" + codice + L"', 'Conto " + codice + L"', 'Conto " + codice + L"', " + N(mastro) +
                          L", 0, " + N(tipo));
    }
    long Iva(const std::wstring& codice, const std::wstring& valore, const std::wstring& ind, const std::wstring& conto)
    {
        return Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Indetraibile, IDContoInd",
                      L"1, '" + codice + L"', 'IVA " + codice + L"', " + valore + L", " + ind + L", " + conto);
    }
    // An accounting causal of invoices (kind 3) to customers (side 2) or from suppliers (side 1).
    long Causale(const std::vector<CRow>& rows, int side = 2, short series = 0)
    {
        const long id = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
                               L"1, 'K" + N(++m_causali) + L"', 'Causale', " + N(series) + L", 2");
        const long fatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag, IDCauMag",
                                 N(id) + L", 3, 0, " + N(side));
        for (const CRow& r : rows)
            Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot, IDCauFattColl",
                   N(fatt) + L", " + N(r.conto) + (r.dare ? L", 1, " : L", 0, ") + (r.arrotondamento ? L"1, " : L"0, ") +
                       N(r.tipoTot) + L", " + (r.collegata ? N(r.collegata) : L"NULL"));
        return id;
    }
    // An invoice of the causal: a sale names its customer in IDA, a purchase its supplier in IDDa;
    // `extra` adds columns ("ScFinale = 0.1" form: name and value pairs).
    long Fattura(long causale, const std::wstring& data, long ida, long idda,
                 const std::vector<std::pair<std::wstring, std::wstring>>& extra = {})
    {
        std::wstring columns = L"IDDitta, Numero, Data, Descrizione, IDCausale, IDA, IDDa";
        std::wstring values = L"1, '" + N(++m_fatture) + L"', '" + data + L"', 'Fattura di prova', " + N(causale) +
                              L", " + (ida ? N(ida) : L"NULL") + L", " + (idda ? N(idda) : L"NULL");
        for (const auto& [c, v] : extra) {
            columns += L", " + c;
            values += L", " + v;
        }
        return Insert(L"Fatture", L"IDFattura", columns, values);
    }
    void Riga(long fattura, const std::wstring& prezzo, const std::wstring& qt, long iva)
    {
        Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Prezzo, Qt, IDIva",
               N(fattura) + L", " + prezzo + L", " + qt + L", " + N(iva));
    }

    // Posts (or posts again) in a transaction of its own, committed on success; then the notice,
    // as the invoices view shows it once the invoice is kept.
    HRESULT Post(long fattura, LONG& entry, bool again = false)
    {
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        docviews::CFatturaPosting posting(m_session, 1, script);
        const std::size_t shown = script.notices.size();
        const HRESULT hr = again ? posting.Repost(fattura, entry) : posting.Post(fattura, entry);
        EXPECT_EQ(script.notices.size(), shown) << "a notice inside the transaction";
        const HRESULT ended = hr == S_OK ? m_session.Commit() : m_session.Abort();
        EXPECT_EQ(ended, S_OK);
        if (hr == S_OK && ended == S_OK)
            docviews::ShowPostingNotice(script, posting.Notice());
        return hr;
    }

    std::vector<Expected> Lines(long entry)
    {
        std::vector<pn::Line> lines;
        EXPECT_TRUE(pn::ReadEntryLines(m_session, entry, lines));
        std::vector<LONG> ivas;
        EXPECT_TRUE(shvw::ReadIds(m_session,
                                  L"SELECT IDIva FROM SottoPrimaNota WHERE IDPrimaNota = ? ORDER BY IDSottoPrimaNota",
                                  {static_cast<LONG>(entry)}, ivas));
        std::vector<Expected> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            out.emplace_back(lines[i].conto, lines[i].dare, CURRENCY(lines[i].importo).int64, lines[i].ana,
                             i < ivas.size() ? ivas[i] : -1, lines[i].arrotondamento);
        return out;
    }
    std::wstring Text(const std::wstring& sql)
    {
        shvw::CBoundQuery query;
        std::wstring text;
        if (shvw::OpenBound(query, m_session, sql.c_str(), {}) == S_OK && query.MoveFirst() == S_OK)
            query.GetValue(1, text);
        return text;
    }

    testenv::PostingScript script;
    long clienti = 0, cliItalia = 0, fornitori = 0, registro = 0, registroSub = 0, registroAcq = 0, ricavi = 0,
         costi = 0, indetraibile = 0, ritenute = 0, trasporto = 0, bolli = 0, giroDare = 0, giroAvere = 0;
    long c1 = 0, c2 = 0, f1 = 0, iva22 = 0, iva10 = 0, ivaInd = 0, ivaIndSenzaConto = 0;

private:
    int m_causali = 0, m_fatture = 0;
};

} // namespace postingtest
