// Orders, delivery notes, their rows and the links between them, built by code over the
// documents' fixture for the fulfilment list's suites.
#pragma once

#include "DocumentsFixture.h"

#include "db/Session.h"
#include "docpages/Fulfilment.h"
#include "framework/BoundQuery.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Another workstation carries every open quantity of an order (into a new delivery note to the
// customer C1) or of a delivery note (into a new invoice of C1) on its own session, as its header
// page and Finish do, and stores it. S_OK with `document` the new one's key.
inline HRESULT CarryOnElsewhere(db::CSession& other, const testenv::DocumentsFixture& fx, bool fromNote, LONG source,
                                LONG& document)
{
    const std::wstring ditta = std::to_wstring(fx.ditta), c1 = std::to_wstring(fx.clienti.at("C1"));
    const std::wstring header =
        fromNote ? L"INSERT INTO Fatture (IDDitta, Numero, Data, IDCausale, IDA) VALUES (" + ditta + L", '61', "
                       L"'2026-05-05 00:00:00', " + std::to_wstring(fx.causali.at("fatturaClienti")) + L", " + c1 + L")"
                 : L"INSERT INTO Bolle (IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA) VALUES (" + ditta +
                       L", '60', '2026-05-04 00:00:00', " + std::to_wstring(fx.causali.at("vendita")) +
                       L", 'VISIBILE', " + std::to_wstring(fx.magazzino) + L", " + c1 + L")";
    HRESULT hr = other.StartTransaction();
    if (hr == S_OK)
        hr = other.Execute(header.c_str());
    std::vector<LONG> key;
    if (hr == S_OK &&
        !shvw::ReadIds(other, fromNote ? L"SELECT MAX(IDFattura) FROM Fatture" : L"SELECT MAX(IDBolla) FROM Bolle", {},
                       key))
        hr = E_FAIL;
    docpages::FulfilDoc doc;
    doc.idDitta = fx.ditta;
    doc.invoice = fromNote;
    doc.idDoc = key.empty() ? 0 : key.front();
    doc.tipoFatt = fromNote ? 0 : -1;
    doc.tipoDa = fromNote ? -1 : 3;
    doc.tipoA = 0;
    doc.idA = fx.clienti.at("C1");
    doc.source = fromNote ? 1 : 0;
    if (hr == S_OK)
        hr = docpages::FulfilSourceEntry(other, doc, source, COleDateTime::GetCurrentTime());
    docpages::SourceConflict conflict;
    if (hr == S_OK)
        hr = docpages::CheckSourcesAtFinish(other, fromNote, doc.idDoc, conflict);
    if (hr == S_OK && conflict.kind != docpages::SourceConflict::Kind::None)
        hr = S_FALSE;
    if (hr == S_OK)
        hr = other.Commit();
    else if (other.IsTransactionActive())
        other.Abort();
    document = doc.idDoc;
    return hr;
}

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
