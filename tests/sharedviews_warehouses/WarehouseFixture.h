// The rows a warehouse's value and checks read, made in a few calls: warehouses and departments,
// causals that move goods into or out of a warehouse, accompanying and other invoices, notes and
// invoices with their rows. A layer over either engines' fixture (plain or with windows).
#pragma once

#include "SharedSchema.h"

#include <string>

namespace magtest {

// The default IDDitta. Documento always writes it, so notes and invoices belong to this one, while
// warehouses, causals and articles can be given another to test that foreign rows are left out.
constexpr long kDitta = 1;
// The kinds of a movement's ends.
constexpr int kNessuno = 0;
constexpr int kVersoMagazzino = 2; // TipoA: to a warehouse
constexpr int kDaMagazzino = 3;    // TipoDa: from a warehouse

// Base must supply Insert, taking table, key column, column list and SQL values, and returning the
// new row's key. As Base is a template parameter, its members are reached through this->.
template <class Base>
class WarehouseRows : public Base {
protected:
    static std::wstring N(long value) { return std::to_wstring(value); }

    // The texts are placed between quotes as they are, so an apostrophe in them must already be
    // doubled for SQL.
    long Magazzino(const std::wstring& codice, const std::wstring& descrizione, long ditta = kDitta)
    {
        return this->Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione",
                            N(ditta) + L", '" + codice + L"', '" + descrizione + L"'");
    }
    // IDMagazzino 0: null (a warehouse being inserted).
    long Reparto(long magazzino, long parent, const std::wstring& descrizione)
    {
        // Only the warehouse turns 0 into NULL; a parent of 0 is stored as 0 and marks a top-level
        // department. Reparto(0, 0, L"X") gives the values NULL, 0, 'X'.
        return this->Insert(L"Reparti", L"IDReparto", L"IDMagazzino, IDParent, Descrizione",
                            (magazzino ? N(magazzino) : L"NULL") + L", " + N(parent) + L", '" + descrizione + L"'");
    }
    // Writes the general row first, because the CauMag row needs its key, and returns the Causali
    // key, which is what documents refer to.
    long CausaleMag(int tipoDa, int tipoA, long ditta = kDitta)
    {
        const long causale = this->Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Tipo",
                                          N(ditta) + L", 'M" + N(++m_codes) + L"', 1");
        this->Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA",
                     N(causale) + L", " + N(tipoDa) + L", " + N(tipoA));
        return causale;
    }
    long CausaleFatt(long cauMag, int tipoFatt, long ditta = kDitta)
    {
        const long causale = this->Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Tipo",
                                          N(ditta) + L", 'F" + N(++m_codes) + L"', 2");
        this->Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, IDCauMag, TipoFatt",
                     N(causale) + L", " + N(cauMag) + L", " + N(tipoFatt));
        return causale;
    }
    // The arguments are not in column order: CausaleAuto(5, 7, 1) stores MagFor 1, IDMagFor 5 and
    // IDReparto 7.
    long CausaleAuto(long magazzino, long reparto, int magFor, long ditta = kDitta)
    {
        const long causale = this->Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Tipo",
                                          N(ditta) + L", 'R" + N(++m_codes) + L"', 3");
        this->Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, IDReparto",
                     N(causale) + L", " + N(magFor) + L", " + N(magazzino) + L", " + N(reparto));
        return causale;
    }
    // An end that is not a warehouse is given as 0; daOther and aOther name the department at the
    // respective end, 0 for none.
    long Bolla(long causale, long da, long a, long daOther = 0, long aOther = 0)
    {
        return Documento(L"Bolle", L"IDBolla", causale, da, a, daOther, aOther);
    }
    long Fattura(long causale, long da, long a, long daOther = 0, long aOther = 0)
    {
        return Documento(L"Fatture", L"IDFattura", causale, da, a, daOther, aOther);
    }
    // qt and prezzo as SQL literals ("NULL" for none).
    void RigaBolla(long bolla, const std::wstring& qt, const std::wstring& prezzo, long articolo = 0,
                   long variante = 0, const std::wstring& um = L"1")
    {
        Riga(L"SottoBolle", L"IDSottoBolla", L"IDBolla", bolla, qt, prezzo, articolo, variante, um);
    }
    void RigaFattura(long fattura, const std::wstring& qt, const std::wstring& prezzo, long articolo = 0,
                     long variante = 0, const std::wstring& um = L"1")
    {
        Riga(L"SottoFatture", L"IDSottoFattura", L"IDFattura", fattura, qt, prezzo, articolo, variante, um);
    }
    // The price is an SQL literal and needs a decimal point, as in L"2.5".
    long Articolo(const std::wstring& prezzo, long ditta = kDitta)
    {
        return this->Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Prezzo",
                            N(ditta) + L", 'A" + N(++m_codes) + L"', " + prezzo);
    }
    long Variante(long articolo, const std::wstring& prezzo)
    {
        return this->Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Prezzo",
                            N(articolo) + L", 'V" + N(++m_codes) + L"', " + prezzo);
    }

private:
    // Notes and invoices share these columns, so only the table and its key column differ.
    long Documento(const wchar_t* table, const wchar_t* key, long causale, long da, long a, long daOther, long aOther)
    {
        return this->Insert(table, key, L"IDDitta, IDCausale, IDDa, IDA, IDDaOther, IDAOther",
                            N(kDitta) + L", " + N(causale) + L", " + N(da) + L", " + N(a) + L", " + N(daOther) +
                                L", " + N(aOther));
    }
    // The parent argument is the name of the column linking the row to its document. RigaBolla(9,
    // L"10", L"2.5") stores IDBolla 9 and the values 10, 2.5, 0, 0, 1.
    void Riga(const wchar_t* table, const wchar_t* key, const wchar_t* parent, long document, const std::wstring& qt,
              const std::wstring& prezzo, long articolo, long variante, const std::wstring& um)
    {
        this->Insert(table, key, std::wstring(parent) + L", Qt, Prezzo, IDArticolo, IDVariante, IDUM",
                     N(document) + L", " + qt + L", " + prezzo + L", " + N(articolo) + L", " + N(variante) + L", " + um);
    }

    // One counter serves all the code letters, so codes do not repeat within a test: a causal, an
    // article and a variant made in turn get M1, A2 and V3.
    int m_codes = 0;
};

} // namespace magtest
