// Orders, delivery notes, their rows and the links between them, built by code over the
// documents' fixture for the fulfilment list's suites.
#pragma once

#include "DocumentsFixture.h"

#include <functional>
#include <memory>
#include <string>

namespace docpagestest {

// Wraps the suite's Insert (table, key, columns, values); empty texts are NULL.
class FulfilmentData {
public:
    using InsertFn = std::function<long(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&)>;
    FulfilmentData(const testenv::DocumentsFixture& fx, InsertFn insert) : m_fx(fx), m_insert(std::move(insert)) {}

    static std::wstring N(long v) { return std::to_wstring(v); }
    static std::wstring Or(const std::wstring& v) { return v.empty() ? std::wstring(L"NULL") : v; }

    // An order of a customer (cliFor 1) or a supplier (0) on a day "YYYY-MM-DD".
    long Ordine(int cliFor, long party, const std::wstring& numero, const std::wstring& day,
                const std::wstring& descrizione = L"Ordine")
    {
        return m_insert(L"Ordini", L"IDOrdine", L"CliFor, Data, Descrizione, IDCliFor, IDDitta, Numero",
                        N(cliFor) + L", '" + day + L" 00:00:00', '" + descrizione + L"', " + N(party) + L", " +
                            N(m_fx.ditta) + L", '" + numero + L"'");
    }
    long RigaOrdine(long ordine, const std::wstring& qt, long articolo = 0, long variante = 0, long um = 0)
    {
        return m_insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, Qt, IDArticolo, IDVariante, IDUM",
                        N(ordine) + L", " + Or(qt) + L", " + N(articolo ? articolo : m_fx.articolo) + L", " +
                            Or(variante ? N(variante) : L"") + L", " + N(um ? um : m_fx.umPezzi));
    }
    // A delivery note of a causal between two parties (0 for none).
    long Bolla(long causale, long idDa, long idA, const std::wstring& numero, const std::wstring& day)
    {
        return m_insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDa, IDA, IDDitta, Numero, Valuta",
                        L"'" + day + L" 00:00:00', " + N(causale) + L", " + Or(idDa ? N(idDa) : L"") + L", " +
                            Or(idA ? N(idA) : L"") + L", " + N(m_fx.ditta) + L", '" + numero + L"', 1");
    }
    long RigaBolla(long bolla, const std::wstring& qt, const std::wstring& prezzo = L"100",
                   const std::wstring& sconto1 = L"")
    {
        return m_insert(L"SottoBolle", L"IDSottoBolla",
                        L"IDBolla, Qt, IDArticolo, IDUM, IDIva, Prezzo, Sconto1, Descrizione",
                        N(bolla) + L", " + Or(qt) + L", " + N(m_fx.articolo) + L", " + N(m_fx.umPezzi) + L", " +
                            N(m_fx.iva) + L", " + prezzo + L", " + Or(sconto1) + L", 'Riga di bolla'");
    }
    long RigaFattura(long fattura, const std::wstring& qt)
    {
        return m_insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Qt, IDArticolo, Descrizione",
                        N(fattura) + L", " + Or(qt) + L", " + N(m_fx.articolo) + L", 'Riga di fattura'");
    }
    void Link(long ida, long idda, const std::wstring& qt, int tipoA, int tipoDa)
    {
        m_insert(L"AssMov", L"IDA", L"IDA, IDDa, Qt, TipoA, TipoDa",
                 N(ida) + L", " + N(idda) + L", " + qt + L", " + N(tipoA) + L", " + N(tipoDa));
    }

private:
    const testenv::DocumentsFixture& m_fx;
    InsertFn m_insert;
};

// A documents' suite with the builder of orders, notes and links over its fixture and session.
template <class Suite>
class WithFulfilmentData : public Suite {
protected:
    void SetUp() override
    {
        Suite::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        data = std::make_unique<FulfilmentData>(
            this->fx, [this](const std::wstring& t, const std::wstring& k, const std::wstring& c, const std::wstring& v) {
                return this->Insert(t, k, c, v);
            });
    }

    std::unique_ptr<FulfilmentData> data;
};

} // namespace docpagestest
