// Every record class of the articles, customers and suppliers, causals, warehouses and accounts
// against its table: default text character for character, column map (names or positions,
// types, text widths, accessors), parameter types in order and rowset properties in order; on
// both engines, a class with a generated key inserts through accessor 1, reads the new key
// back and changes the row through accessor 1, and a keyless updatable class is written whole.
#include "RecordValues.h"
#include "SharedSchema.h"

#include "db/Utf8.h"

#include "data/ArtInKitSet.h"
#include "data/ArticoliList.h"
#include "data/ArticoliSet.h"
#include "data/BolleArtSet.h"
#include "data/CauAutoSet.h"
#include "data/CauContiSet.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/CausaliSet.h"
#include "data/ClientiList.h"
#include "data/ClientiSet.h"
#include "data/ContiSet.h"
#include "data/AutomezziSet.h"
#include "data/DipendentiSet.h"
#include "data/FamArtSet.h"
#include "data/FattureArtSet.h"
#include "data/FornitoriList.h"
#include "data/FornitoriSet.h"
#include "data/ListiniSet.h"
#include "data/MagazziniSet.h"
#include "data/OrdiniArtSet.h"
#include "data/ReordMagSet.h"
#include "data/RepartiSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"
#include "data/VariantiSet.h"

#include <cwchar>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using namespace ANAGRAFICHE;
using namespace TABELLE;
using namespace MOVIMENTI;
using shvwtest::Fill;
using shvwtest::Same;
using shvwtest::SharedDbTest;

// The record class seen generically.
struct AnyRecord {
    // The test holds its records as unique_ptr<AnyRecord>, so deleting one runs through this base;
    // without a virtual destructor the wrapped record and its map would not be destroyed properly.
    virtual ~AnyRecord() = default;
    // Each binding in the map carries the address of a record member, so filling or comparing
    // through the map reads and writes the record's own fields. That is how one loop can serve
    // classes whose members have nothing in common.
    virtual db::RecordMap& Map() = 0;
    // The text is copied into a wstring, so comparing it with the expected literal compares
    // characters and not pointers.
    virtual std::wstring DefaultCommand() const = 0;
    // Adds the class's rowset properties to a set the caller supplies empty, in the order the
    // class adds them; that order is part of what is checked.
    virtual void Properties(db::CDBPropSet* set) const = 0;
    // Uses the parameter members as they stand at the call, so SelectFrom has to come first when a
    // particular row is wanted.
    virtual HRESULT Open(db::CSession& session) = 0;
    virtual HRESULT MoveFirst() = 0;
    // The accessor number picks the group of columns to write: 1 leaves out a generated key, 0 is
    // the whole row of a keyless class.
    virtual HRESULT Insert(int accessor) = 0;
    virtual HRESULT SetData(int accessor) = 0;
    // Sets the parameters that select the row the other record holds.
    virtual void SelectFrom(AnyRecord& other) = 0;
};

// Puts one concrete record class behind AnyRecord. The calls forward to the record, while the map
// is filled once in the constructor by the same BindColumns and BindParameters the class declares,
// so the tests see the bindings of the class and not a copy of them written by hand.
template <class Set>
struct RecordOf final : AnyRecord {
    using Select = std::function<void(Set&, const Set&)>;
    // Takes the function that copies the selecting values from one record to another. It may be
    // empty, as for the read-only joins, provided SelectFrom is not called on such a record.
    explicit RecordOf(Select select) : select(std::move(select))
    {
        db::ColumnMap columns(map); // a map of its own, over the record's members
        set->BindColumns(columns);
        // Decided at compile time for each class: one that has no BindParameters still compiles
        // here and leaves map.params empty, which ParamsText turns into the empty string that its
        // table entry expects.
        if constexpr (requires(Set& s, db::ParamMap& p) { s.BindParameters(p); }) {
            db::ParamMap params(map);
            set->BindParameters(params);
        }
    }
    db::RecordMap& Map() override { return map; }
    std::wstring DefaultCommand() const override
    {
        const wchar_t* text = nullptr;
        EXPECT_EQ(Set::GetDefaultCommand(&text), S_OK);
        return text;
    }
    // GetRowsetProperties is called on the class, not on the record, so the properties cannot
    // depend on the values a record holds.
    void Properties(db::CDBPropSet* properties) const override { Set::GetRowsetProperties(properties); }
    HRESULT Open(db::CSession& session) override { return set->OpenRowset(session); }
    HRESULT MoveFirst() override { return set->MoveFirst(); }
    HRESULT Insert(int accessor) override { return set->Insert(accessor); }
    HRESULT SetData(int accessor) override { return set->SetData(accessor); }
    // The downcast is unchecked and holds only when both records wrap the same class. The write
    // test meets this by making its writer, changer and reader from one Case. An empty select
    // would throw std::bad_function_call; the entries built with nullptr are Write::None, which
    // that test skips.
    void SelectFrom(AnyRecord& other) override { select(*set, *static_cast<RecordOf&>(other).set); }

    std::unique_ptr<Set> set = std::make_unique<Set>(); // heap: the records with photos are large
    // Its bindings point into the object that set owns, so the map is of use only as long as that
    // object lives; keeping both in one wrapper ties their lifetimes together.
    db::RecordMap map;
    Select select;
};

// Gives a factory and not a record, so that each call yields a fresh object. What the reader later
// finds in its members must then have come from the database and cannot be left over from the
// writer or the changer.
template <class Set>
std::function<std::unique_ptr<AnyRecord>()> Make(typename RecordOf<Set>::Select select)
{
    // The select function is captured by value because the factory outlives this call: it stays in
    // the static table of cases.
    return [select] { return std::make_unique<RecordOf<Set>>(select); };
}

// Classes whose default command reads every row.
template <class Set>
void Unselected(Set&, const Set&)
{
}

// The property sets, properties in the order added.
using db::DBPROP_ABORTPRESERVE;
using db::DBPROP_CANFETCHBACKWARDS;
using db::DBPROP_CANSCROLLBACKWARDS;
using db::DBPROP_COMMITPRESERVE;
using db::DBPROP_IRowsetChange;
using db::DBPROP_SERVERDATAONINSERT;
using db::DBPROP_UPDATABILITY;
// The lists are compared as vectors, so a property added in another position fails the test even
// when the same properties are present.
const std::vector<db::DBPROPID> kUpdatable = {
    DBPROP_CANFETCHBACKWARDS, DBPROP_CANSCROLLBACKWARDS, DBPROP_SERVERDATAONINSERT, DBPROP_ABORTPRESERVE,
    DBPROP_COMMITPRESERVE,    DBPROP_IRowsetChange,     DBPROP_UPDATABILITY};
// Holds the same seven properties as kUpdatable with the second and third exchanged; CClientiSet
// is the entry that uses it.
const std::vector<db::DBPROPID> kUpdatableServerDataSecond = {
    DBPROP_CANFETCHBACKWARDS, DBPROP_SERVERDATAONINSERT, DBPROP_CANSCROLLBACKWARDS, DBPROP_ABORTPRESERVE,
    DBPROP_COMMITPRESERVE,    DBPROP_IRowsetChange,      DBPROP_UPDATABILITY};
// For the two classes written whole. They have no generated key to read back after an insert, and
// the property that asks for server data on insert is absent from their list.
const std::vector<db::DBPROPID> kUpdatableWithoutServerData = {
    DBPROP_CANFETCHBACKWARDS, DBPROP_CANSCROLLBACKWARDS, DBPROP_ABORTPRESERVE,
    DBPROP_COMMITPRESERVE,    DBPROP_IRowsetChange,     DBPROP_UPDATABILITY};
// Used by the customer and supplier lists: scrolling plus the two preserve properties, with
// neither IRowsetChange nor UPDATABILITY, so nothing here asks for a rowset that can be changed.
const std::vector<db::DBPROPID> kReadOnlyPreserved = {DBPROP_CANFETCHBACKWARDS, DBPROP_CANSCROLLBACKWARDS,
                                                      DBPROP_ABORTPRESERVE, DBPROP_COMMITPRESERVE};
// Used by the three queries that find the orders, invoices and delivery notes of an article.
const std::vector<db::DBPROPID> kScrollingOnly = {DBPROP_CANFETCHBACKWARDS, DBPROP_CANSCROLLBACKWARDS};

// How the table test writes a row: not at all (read-only), through accessor 1 with the key
// read back through accessor 0, or whole through accessor 0.
enum class Write { None, Keyed, Whole };

// One row of the table that both tests walk. An entry added here is checked for its maps, and
// unless its write is None it is also inserted, changed and read back on both engines.
struct Case {
    // Goes into SCOPED_TRACE, so that a failure inside the shared loops tells which class it
    // belongs to.
    const char* name;
    // Null for the read-only entries. The write test converts it to a wide string only after it
    // has skipped those, so an entry with another write value must name its table.
    const char* table; // written classes: the table they write
    std::function<std::unique_ptr<AnyRecord>()> make;
    // Compared character for character: the tab after SELECT in two of the entries, the doubled
    // spacing or a trailing blank as in the supplier list all count. The literals are split only
    // for width, so a blank at a joint must stand at the start of the next piece.
    const wchar_t* command;
    // "name:type:accessor" per column in map order; "#n" a column bound by position; types I4,
    // I2, R4, R8, CY, DATE, W<characters>, B<bytes>.
    const char* columns;
    // Taken from the bound parameters and not from the markers in the command. CArticoliList shows
    // the difference: it binds one I4 while its default command has no marker.
    const char* params; // the types, in marker order
    // A reference, so it has to name one of the lists above, which live as long as the table. A
    // braced list written in the entry would be a temporary, gone by the time the test reads it.
    const std::vector<db::DBPROPID>& properties;
    Write write;
};

// The write test leans on two rules in the entries: a Keyed class lists its key as the first
// column, bound as I4 at accessor 0, and its select function copies enough to find the row again
// in a table that holds nothing else.
const std::vector<Case>& Cases()
{
    // Built on the first call and then shared by both tests; the entries hold factories, so no
    // record is created until a test asks for one.
    static const std::vector<Case> cases = {
        {"CArticoliSet", "Articoli", Make<CArticoliSet>([](CArticoliSet& r, const CArticoliSet& w) {
             // Parameters and columns are separate members. Copying the company and the key from
             // the record just written makes the WHERE clause find that row; the key is the one
             // the insert read back into m_IDArticolo.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDArticoloParam = w.m_IDArticolo;
         }),
         L"SELECT\tCodArt, CodForn, Codice, CodIndicod, CodNat, Descrizione, Foto, Gestione,"
         L" IDArticolo, IDDitta, IDFamArt, IDFornitore, IDIva, IDUMBase, IDUMSecondo, Notes, PesoSpec,"
         L" Prezzo, QtMin, PrezzoCam, CamDal, CamAl, Stato, Tipo, TrexDue FROM Articoli WHERE IDDitta ="
         L" ? AND IDArticolo = ?",
         "IDArticolo:I4:0 CodArt:W5:1 CodForn:W20:1 Codice:W10:1 CodIndicod:W5:1 CodNat:W2:1"
         " Descrizione:W100:1 Foto:B150001:1 Gestione:I2:1 IDDitta:I4:1 IDFamArt:I4:1 IDFornitore:I4:1"
         " IDIva:I4:1 IDUMBase:I4:1 IDUMSecondo:I4:1 Notes:W150000:1 PesoSpec:R4:1 Prezzo:CY:1"
         " QtMin:R8:1 PrezzoCam:CY:1 CamDal:DATE:1 CamAl:DATE:1 Stato:I2:1 Tipo:I2:1 TrexDue:I2:1",
         "I4 I4", kUpdatable, Write::Keyed},
        {"CArticoliList", "Giacenze", Make<CArticoliList>(Unselected<CArticoliList>),
         L"SELECT * FROM Giacenze",
         "IDArticolo:I4:0 IDDitta:I4:0 Codice:W10:0 Descrizione:W100:0 Stato:W15:0 Tipo:W30:0 UM1:W5:0"
         " UM2:W5:0 FamArt:W255:0 Carico1:R8:0 Carico2:R8:0 Scarico1:R8:0 Scarico2:R8:0 Giacenza1:R8:0"
         " Giacenza2:R8:0 HasVar:I2:0 ValCarico:CY:0 ValScarico:CY:0 ValGiacenza:CY:0",
         "I4", kUpdatableWithoutServerData, Write::Whole},
        {"CArtInKitSet", "ArtInKit", Make<CArtInKitSet>([](CArtInKitSet& r, const CArtInKitSet& w) {
             // Selects by the kit and not by the row's own key, IDArtInKit. One kit may hold
             // several rows, so finding the right one depends on the table having a single row.
             r.m_IDKitParam = w.m_IDKit;
         }),
         L"SELECT IDArticolo, IDArtInKit, IDKit, IDVariante, Qt, IDUM FROM ArtInKit WHERE IDKit = ?",
         "IDArtInKit:I4:0 IDArticolo:I4:1 IDKit:I4:1 IDVariante:I4:1 Qt:R8:1 IDUM:I4:1",
         "I4", kUpdatable, Write::Keyed},
        {"CVarArtSet", "VarArt", Make<CVarArtSet>([](CVarArtSet& r, const CVarArtSet& w) {
             // The variants of an article are read by the article, so the generated IDVarArt takes
             // no part in the selection.
             r.m_IDArticoloParam = w.m_IDArticolo;
         }),
         L"SELECT Codice, CodArt, Descrizione, Foto, IDArticolo, IDVarArt, Notes, Prezzo FROM VarArt"
         L" WHERE IDArticolo = ? ORDER BY Descrizione, Codice",
         "IDVarArt:I4:0 Codice:W10:1 CodArt:W5:1 Descrizione:W200:1 Foto:B150001:1 IDArticolo:I4:1"
         " Notes:W150000:1 Prezzo:CY:1",
         "I4", kUpdatable, Write::Keyed},
        {"CListiniSet", "Listini", Make<CListiniSet>([](CListiniSet& r, const CListiniSet& w) {
             // Here the generated key, IDListino, is itself one of the filter columns.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDListinoParam = w.m_IDListino;
         }),
         L"SELECT IDArticolo, IDDitta, IDListino, IDStato, IDVariante, Italia, Prezzo, RegZona FROM"
         L" Listini WHERE IDDitta = ? AND IDListino = ? ORDER BY RegZona",
         "IDListino:I4:0 IDArticolo:I4:1 IDDitta:I4:1 IDStato:I4:1 IDVariante:I4:1 Italia:I2:1"
         " Prezzo:CY:1 RegZona:W50:1",
         "I4 I4", kUpdatable, Write::Keyed},
        {"CUnMisSet", "UnMis", Make<CUnMisSet>([](CUnMisSet& r, const CUnMisSet& w) {
             // The key alone selects the row; IDDitta is a column of this class but not a
             // parameter.
             r.m_IDUMParam = w.m_IDUM;
         }),
         L"SELECT Descrizione, IDDitta, IDUM, Sigla FROM UnMis WHERE IDUM = ?",
         "IDUM:I4:0 Descrizione:W50:1 IDDitta:I4:1 Sigla:W5:1",
         "I4", kUpdatable, Write::Keyed},
        {"CFamArtSet", "FamArt", Make<CFamArtSet>([](CFamArtSet& r, const CFamArtSet& w) {
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDFamArtParam = w.m_IDFamArt;
         }),
         L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDDitta = ? AND IDFamArt ="
         L" ?",
         "IDFamArt:I4:0 Descrizione:W100:1 IDDitta:I4:1 IDParent:I4:1",
         "I4 I4", kUpdatable, Write::Keyed},
        {"CVariantiSet", "Varianti", Make<CVariantiSet>([](CVariantiSet& r, const CVariantiSet& w) {
             // Two I4 parameters look alike to the type check, so the order of company and key is
             // guarded by the command text and by the row being found again in the write test.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDVarianteParam = w.m_IDVariante;
         }),
         L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDDitta = ? AND"
         L" IDVariante = ?",
         "IDVariante:I4:0 Descrizione:W100:1 IDDitta:I4:1 IDParent:I4:1",
         "I4 I4", kUpdatable, Write::Keyed},
        {"COrdiniArtSet", nullptr, Make<COrdiniArtSet>(nullptr),
         L"SELECT TOP 500 Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione, Ordini.Data,"
         L" AppOrd.Evasione FROM (Ordini INNER JOIN AppOrd ON Ordini.IDOrdine = AppOrd.IDOrdine) LEFT"
         L" JOIN SottoOrdini ON Ordini.IDOrdine = SottoOrdini.IDOrdine WHERE SottoOrdini.IDArticolo = ?"
         L" AND Ordini.IDDitta = ? GROUP BY Ordini.IDOrdine, Ordini.Numero, Ordini.Descrizione,"
         L" Ordini.Data, AppOrd.Evasione HAVING Ordini.Data BETWEEN ? AND ? ORDER BY Ordini.Data DESC",
         "IDOrdine:I4:0 Numero:W10:0 Descrizione:W255:0 Data:DATE:0 Evasione:W20:0",
         "I4 I4 DATE DATE", kScrollingOnly, Write::None},
        {"CFattureArtSet", nullptr, Make<CFattureArtSet>(nullptr),
         L"SELECT TOP 500 Fatture.IDFattura, Fatture.Numero, Fatture.Descrizione, Fatture.Data,"
         L" Causali.Descrizione FROM (Fatture LEFT JOIN SottoFatture ON Fatture.IDFattura ="
         L" SottoFatture.IDFattura) INNER JOIN Causali ON Fatture.IDCausale = Causali.IDCausale WHERE"
         L" SottoFatture.IDArticolo = ? AND Fatture.IDDitta = ? GROUP BY Fatture.IDFattura,"
         L" Fatture.Numero, Fatture.Descrizione, Fatture.Data, Causali.Descrizione HAVING Fatture.Data"
         L" BETWEEN ? AND ? ORDER BY Fatture.Data DESC",
         "#1:I4:0 #2:W10:0 #3:W200:0 #4:DATE:0 #5:W150:0",
         "I4 I4 DATE DATE", kScrollingOnly, Write::None},
        {"CBolleArtSet", nullptr, Make<CBolleArtSet>(nullptr),
         L"SELECT TOP 500 Bolle.IDBolla, Bolle.Numero, Bolle.Descrizione, Bolle.Data,"
         L" Causali.Descrizione AS CauDesc FROM (Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla ="
         L" SottoBolle.IDBolla) INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale WHERE"
         L" SottoBolle.IDArticolo = ? AND Bolle.IDDitta = ? GROUP BY Bolle.IDBolla, Bolle.Numero,"
         L" Bolle.Descrizione, Bolle.Data, Causali.Descrizione HAVING Bolle.Data BETWEEN ? AND ? ORDER"
         L" BY Bolle.Data DESC",
         "IDBolla:I4:0 Numero:W10:0 Descrizione:W200:0 Data:DATE:0 CauDesc:W150:0",
         "I4 I4 DATE DATE", kScrollingOnly, Write::None},
        {"CCausaliSet", "Causali", Make<CCausaliSet>([](CCausaliSet& r, const CCausaliSet& w) {
             // Neither parameter is the key: the row is found by company and type, both written
             // through accessor 1. A change therefore moves the row out of the selection that
             // found it, and the next record must select by the changed values.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_TipoParam = w.m_Tipo;
         }),
         L"SELECT Codice, Descrizione, IDCausale, IDDitta, Numerazione, Tipo FROM Causali WHERE IDDitta"
         L" = ? AND Tipo = ? ORDER BY Codice, Descrizione",
         "IDCausale:I4:0 Codice:W10:1 Descrizione:W150:1 IDDitta:I4:1 Numerazione:I2:1 Tipo:I2:1",
         "I4 I2", kUpdatable, Write::Keyed},
        {"CCauMagSet", "CauMag", Make<CCauMagSet>([](CCauMagSet& r, const CCauMagSet& w) {
             // The parent's key selects the row, and Fill gives that column its value, so it has
             // no matching row in Causali in this test.
             r.m_IDCausaleParam = w.m_IDCausale;
         }),
         L"SELECT ContoLav, DatiBolla, DescGen, Fatturare, IDCauMag, IDCausale, ImmArt, TipoA, TipoDa,"
         L" TipoDest, Lettore FROM CauMag WHERE IDCausale = ?",
         "IDCauMag:I4:0 ContoLav:I2:1 DatiBolla:I2:1 DescGen:I2:1 Fatturare:I2:1 IDCausale:I4:1"
         " ImmArt:I2:1 TipoA:I2:1 TipoDa:I2:1 TipoDest:I2:1 Lettore:I2:1",
         "I4", kUpdatable, Write::Keyed},
        {"CCauFattSet", "CauFatt", Make<CCauFattSet>([](CCauFattSet& r, const CCauFattSet& w) {
             r.m_IDCausaleParam = w.m_IDCausale;
         }),
         L"SELECT CauMag, IDCauFatt, IDCauMag, IDCausale, TipoFatt FROM CauFatt WHERE IDCausale = ?",
         "IDCauFatt:I4:0 CauMag:I2:1 IDCauMag:I4:1 IDCausale:I4:1 TipoFatt:I2:1",
         "I4", kUpdatable, Write::Keyed},
        {"CCauContiSet", "CauConti", Make<CCauContiSet>([](CCauContiSet& r, const CCauContiSet& w) {
             // Reads the rows below one CauFatt row, in key order; the filter column is written
             // through accessor 1 like the rest.
             r.m_IDCauFattParam = w.m_IDCauFatt;
         }),
         L"SELECT Arrotondamento, DarAve, IDCauConti, IDCauFatt, IDCauFattColl, IDConto, TipoTot FROM"
         L" CauConti WHERE IDCauFatt = ? ORDER BY IDCauConti",
         "IDCauConti:I4:0 Arrotondamento:I2:1 DarAve:I2:1 IDCauFatt:I4:1 IDCauFattColl:I4:1"
         " IDConto:I4:1 TipoTot:I2:1",
         "I4", kUpdatable, Write::Keyed},
        {"CCauAutoSet", "CauAuto", Make<CCauAutoSet>([](CCauAutoSet& r, const CCauAutoSet& w) {
             r.m_IDCausaleParam = w.m_IDCausale;
         }),
         L"SELECT Fatturare, IDCauAuto, IDCausale, IDMagFor, IDReparto, MagFor FROM CauAuto WHERE"
         L" IDCausale = ?",
         "IDCauAuto:I4:0 Fatturare:I2:1 IDCausale:I4:1 IDMagFor:I4:1 IDReparto:I4:1 MagFor:I2:1",
         "I4", kUpdatable, Write::Keyed},
        {"CClientiSet", "Clienti", Make<CClientiSet>([](CClientiSet& r, const CClientiSet& w) {
             // The three balances of this class sit in accessor 2, apart from the columns of
             // accessor 1. Saving through accessor 1 thus leaves them alone, which CardBalances
             // checks with two sessions.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDClienteParam = w.m_IDCliente;
         }),
         L"SELECT\tCamCom, CodFisc, Codice, ContoBanca, DataNasc, EMail, Fax, Fido, Foto, IDAgente,"
         L" IDBanca, IDCliente, IDComDest, IDComFatt, IDComNasc, IDComune, IDConto, IDDitta, IDIva,"
         L" IDISTAT, IDPagamento, IDValuta, IndirDest, IndirFatt, Indirizzo, Nazione, Nome, Notes,"
         L" PartIva, PerSoc, RagSoc, REA, Sconto1, Sconto2, Sconto3, Sesso, TelCel, TelUff, Trib, Web,"
         L" Dare, Avere, Saldo FROM Clienti WHERE IDDitta = ? AND IDCliente = ?",
         "IDCliente:I4:0 CamCom:W15:1 CodFisc:W16:1 Codice:W10:1 ContoBanca:W27:1 DataNasc:DATE:1"
         " EMail:W40:1 Fax:W15:1 Fido:CY:1 Foto:B150001:1 IDAgente:I4:1 IDBanca:I4:1 IDComDest:I4:1"
         " IDComFatt:I4:1 IDComNasc:I4:1 IDComune:I4:1 IDConto:I4:1 IDDitta:I4:1 IDIva:I4:1"
         " IDISTAT:I4:1 IDPagamento:I4:1 IDValuta:I4:1 IndirDest:W150:1 IndirFatt:W150:1"
         " Indirizzo:W150:1 Nazione:W2:1 Nome:W50:1 Notes:W150000:1 PartIva:W11:1 PerSoc:I2:1"
         " RagSoc:W100:1 REA:W15:1 Sconto1:R4:1 Sconto2:R4:1 Sconto3:R4:1 Sesso:I2:1 TelCel:W15:1"
         " TelUff:W15:1 Trib:W15:1 Web:W100:1 Dare:CY:2 Avere:CY:2 Saldo:CY:2",
         "I4 I4", kUpdatableServerDataSecond, Write::Keyed},
        {"CFornitoriSet", "Fornitori", Make<CFornitoriSet>([](CFornitoriSet& r, const CFornitoriSet& w) {
             // Split like the customers: key in accessor 0, card columns in 1, balances in 2. The
             // property order differs, though, so this entry takes kUpdatable.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDFornitoreParam = w.m_IDFornitore;
         }),
         L"SELECT CamCom, CapSoc, CodFisc, Codice, ContoBanca, DataNasc, EMail, Fax, Foto, IDBanca,"
         L" IDComNasc, IDComune, IDConto, IDDitta, IDFornitore, IDIva, IDISTAT, IDPagamento, IDValuta,"
         L" Indirizzo, Nazione, Nome, Notes, PartIva, PerSoc, RagSoc, REA, Sconto1, Sconto2, Sconto3,"
         L" Sesso, TelCel, TelUff, Trib, Vettore, Web, Dare, Avere, Saldo FROM Fornitori WHERE IDDitta"
         L" = ? AND IDFornitore = ?",
         "IDFornitore:I4:0 CamCom:W15:1 CapSoc:CY:1 CodFisc:W16:1 Codice:W10:1 ContoBanca:W27:1"
         " DataNasc:DATE:1 EMail:W40:1 Fax:W15:1 Foto:B150001:1 IDBanca:I4:1 IDComNasc:I4:1"
         " IDComune:I4:1 IDConto:I4:1 IDDitta:I4:1 IDIva:I4:1 IDISTAT:I4:1 IDPagamento:I4:1"
         " IDValuta:I4:1 Indirizzo:W150:1 Nazione:W2:1 Nome:W50:1 Notes:W150000:1 PartIva:W11:1"
         " PerSoc:I2:1 RagSoc:W100:1 REA:W15:1 Sconto1:R4:1 Sconto2:R4:1 Sconto3:R4:1 Sesso:I2:1"
         " TelCel:W15:1 TelUff:W15:1 Trib:W15:1 Vettore:I2:1 Web:W100:1 Dare:CY:2 Avere:CY:2"
         " Saldo:CY:2",
         "I4 I4", kUpdatable, Write::Keyed},
        {"CClientiList", nullptr, Make<CClientiList>(nullptr),
         L"SELECT Clienti.IDCliente, Clienti.Codice, Clienti.RagSoc, Clienti.Nome, Clienti.Indirizzo,"
         L" Comuni.Comune, Banche.Banca, Clienti.PartIva, Clienti.CodFisc, Clienti.TelUff,"
         L" Clienti.TelCel, Comuni.Provincia, Comuni.Regione, Clienti.Dare, Clienti.Avere,"
         L" Clienti.Saldo FROM (Clienti LEFT JOIN Comuni ON Clienti.IDComune = Comuni.IDComune) LEFT"
         L" JOIN Banche ON Clienti.IDBanca = Banche.IDBanca",
         "IDCliente:I4:0 Codice:W10:0 RagSoc:W100:0 Nome:W50:0 Indirizzo:W150:0 Comune:W60:0"
         " Banca:W80:0 PartIva:W11:0 CodFisc:W16:0 TelUff:W15:0 TelCel:W15:0 Provincia:W2:0"
         " Regione:W50:0 Dare:CY:0 Avere:CY:0 Saldo:CY:0",
         "", kReadOnlyPreserved, Write::None},
        {"CFornitoriList", nullptr, Make<CFornitoriList>(nullptr),
         L"SELECT Fornitori.IDFornitore, Fornitori.Codice, Fornitori.RagSoc, Fornitori.Nome,"
         L" Fornitori.Indirizzo, Comuni.Comune, Banche.Banca, Fornitori.PartIva, Fornitori.CodFisc,"
         L" Fornitori.TelUff, Fornitori.TelCel, Comuni.Provincia, Comuni.Regione, Fornitori.Dare,"
         L" Fornitori.Avere, Fornitori.Saldo FROM (Fornitori LEFT JOIN Comuni ON Fornitori.IDComune ="
         L" Comuni.IDComune) LEFT JOIN Banche ON Fornitori.IDBanca = Banche.IDBanca ",
         "IDFornitore:I4:0 Codice:W10:0 RagSoc:W100:0 Nome:W50:0 Indirizzo:W150:0 Comune:W60:0"
         " Banca:W80:0 PartIva:W11:0 CodFisc:W16:0 TelUff:W15:0 TelCel:W15:0 Provincia:W2:0"
         " Regione:W50:0 Dare:CY:0 Avere:CY:0 Saldo:CY:0",
         "", kReadOnlyPreserved, Write::None},
        {"CMagazziniSet", "Magazzini", Make<CMagazziniSet>([](CMagazziniSet& r, const CMagazziniSet& w) {
             // Company and key again; the photo and the notes are bound at full size inside the
             // record, which is why such records are kept on the heap.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDMagazzinoParam = w.m_IDMagazzino;
         }),
         L"SELECT Codice, Descrizione, Foto, Grandezza, IDComune, IDDitta, IDMagazzino, Indirizzo,"
         L" Notes FROM Magazzini WHERE IDDitta = ? AND IDMagazzino = ?",
         "IDMagazzino:I4:0 Codice:W10:1 Descrizione:W100:1 Foto:B150001:1 Grandezza:R4:1 IDComune:I4:1"
         " IDDitta:I4:1 Indirizzo:W150:1 Notes:W150000:1",
         "I4 I4", kUpdatable, Write::Keyed},
        {"CRepartiSet", "Reparti", Make<CRepartiSet>([](CRepartiSet& r, const CRepartiSet& w) {
             // Selects by the warehouse, so it would read the departments of one warehouse
             // together; with one row in the table MoveFirst lands on it.
             r.m_IDMagazzinoParam = w.m_IDMagazzino;
         }),
         L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDMagazzino = ?",
         "IDReparto:I4:0 Descrizione:W50:1 IDMagazzino:I4:1 IDParent:I4:1",
         "I4", kUpdatable, Write::Keyed},
        {"CReordMagSet", "ReordMag", Make<CReordMagSet>(Unselected<CReordMagSet>),
         L"SELECT BollaFattura, Data, Entrata, IDArticolo, IDMagazzino, IDReparto, IDSottoMov, IDUM,"
         L" IDVariante, Qt FROM ReordMag",
         "BollaFattura:I2:0 Data:DATE:0 Entrata:I2:0 IDArticolo:I4:0 IDMagazzino:I4:0 IDReparto:I4:0"
         " IDSottoMov:I4:0 IDUM:I4:0 IDVariante:I4:0 Qt:R8:0",
         "", kUpdatableWithoutServerData, Write::Whole},
        {"CContiSet", "Conti", Make<CContiSet>([](CContiSet& r, const CContiSet& w) {
             // Three parameters, the last an I2. Unlike customers and suppliers, this class has
             // Dare, Avere and Saldo in accessor 1, so they are written with the other columns and
             // the class counts two accessors.
             r.m_IDDittaParam = w.m_IDDitta;
             r.m_IDContoParam = w.m_IDConto;
             r.m_TypeParam = w.m_Type;
         }),
         L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type"
         L" FROM Conti WHERE IDDitta = ? AND IDConto = ? AND Type = ?",
         "IDConto:I4:0 Codice:W4:1 Descrizione:W250:1 IDDitta:I4:1 IDMastro:I4:1 Nome:W100:1 Tipo:I4:1"
         " Dare:CY:1 Avere:CY:1 Saldo:CY:1 Type:I2:1",
         "I4 I4 I2", kUpdatable, Write::Keyed},
    };
    return cases;
}

// Turns a binding into the short form used in the table. For text the capacity includes the
// terminator, so a buffer of 101 characters gives W100; bytes have none, so 150001 stays B150001.
std::string TypeText(const db::Binding& b)
{
    switch (b.type) {
    case db::BindType::I4: return "I4";
    case db::BindType::I2: return "I2";
    case db::BindType::R4: return "R4";
    case db::BindType::R8: return "R8";
    case db::BindType::CY: return "CY";
    case db::BindType::Date: return "DATE";
    case db::BindType::WStr: return "W" + std::to_string(b.capacity - 1);
    case db::BindType::Bytes: return "B" + std::to_string(b.capacity);
    // No entry contains a question mark, so a column bound with a type not handled here makes the
    // comparison fail instead of passing unnoticed.
    default: return "?";
    }
}

// Renders the columns in the order they were bound, so one string comparison covers names, types,
// widths, accessors and order, and a failure prints both lists in full.
std::string ColumnsText(const db::RecordMap& map)
{
    std::string text;
    for (const auto& b : map.columns) {
        text += text.empty() ? "" : " ";
        // A column without a name was bound by position and shows its ordinal: the first column of
        // CFattureArtSet becomes #1:I4:0, while a named one reads IDKit:I4:1.
        text += (b.name.empty() ? "#" + std::to_string(b.ordinal) : b.name) + ":" + TypeText(b) + ":" +
                std::to_string(b.accessor);
    }
    return text;
}

// Parameters are matched to markers by position, so types and order are enough here; two I4 and
// two dates give "I4 I4 DATE DATE".
std::string ParamsText(const db::RecordMap& map)
{
    std::string text;
    for (const auto& b : map.params)
        text += (text.empty() ? "" : " ") + TypeText(b);
    return text;
}

// Needs no database: the maps are filled when a record is made, and the command and the properties
// come from static functions.
TEST(RecordClassMaps, TextColumnsParametersAndPropertiesAsTheTableGivesThem)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto record = c.make();
        EXPECT_EQ(record->DefaultCommand(), c.command);
        EXPECT_EQ(ColumnsText(record->Map()), c.columns);
        // A keyed class: its key, the columns its card writes, and the balances only the
        // postings write.
        const bool balances = std::string(c.columns).find("Saldo:CY:2") != std::string::npos;
        // Counts from zero, so the highest accessor plus one. CClientiSet and CFornitoriSet have
        // balances in accessor 2 and give 3, the other keyed classes give 2, and the classes with
        // everything in accessor 0 give 1.
        EXPECT_EQ(record->Map().accessorCount, c.write == Write::Keyed ? (balances ? 3 : 2) : 1);
        EXPECT_EQ(ParamsText(record->Map()), c.params);

        db::CDBPropSet set;
        record->Properties(&set);
        // Collected in the order added and compared after the loop, while the loop checks each
        // value on its own.
        std::vector<db::DBPROPID> ids;
        for (std::size_t i = 0; i < set.GetPropertyCount(); ++i) {
            const db::CDBProp& p = set.GetProperty(i);
            ids.push_back(p.id);
            // The one property in these lists with a number for a value: a mask that must hold
            // exactly change, delete and insert. It is also the one marked required; the others
            // are optional.
            if (p.id == DBPROP_UPDATABILITY) {
                EXPECT_FALSE(p.isBool);
                EXPECT_EQ(p.longValue, db::DBPROPVAL_UP_CHANGE | db::DBPROPVAL_UP_DELETE | db::DBPROPVAL_UP_INSERT);
                EXPECT_EQ(p.options, db::DBPROPOPTIONS_REQUIRED);
            } else {
                // The identifier is printed because the loop runs over several properties and the
                // trace names only the class.
                EXPECT_TRUE(p.isBool && p.boolValue) << p.id;
                EXPECT_EQ(p.options, db::DBPROPOPTIONS_OPTIONAL) << p.id;
            }
        }
        EXPECT_EQ(ids, c.properties);
    }
}

// Takes its session and its query helpers from SharedDbTest; the suite runs once per engine.
class RecordClassWrites : public SharedDbTest {};

TEST_P(RecordClassWrites, AKeyedClassInsertsReadsItsKeyAndChangesAKeylessOneIsWrittenWhole)
{
    for (const Case& c : Cases()) {
        // The joins and lists have no table to write and some have no select function, so they
        // must be left before either is used.
        if (c.write == Write::None)
            continue;
        SCOPED_TRACE(c.name);
        // For a keyed class the key stays outside this accessor, so the engine generates it; a
        // keyless class writes its identifiers like other columns.
        const int accessor = c.write == Write::Keyed ? 1 : 0;
        // Fills the columns of the chosen accessor only. The counter moves on just for those, so
        // the number a column receives depends on its place among the written columns.
        const auto fill = [accessor](AnyRecord& r, int base) {
            int i = base;
            for (const auto& b : r.Map().columns)
                if (b.accessor == accessor)
                    Fill(b, i++);
        };

        auto writer = c.make(); // its parameters select nothing, or every row of an empty table
        // Insert goes through an open rowset, so even a record that is only going to write has to
        // be opened first.
        ASSERT_EQ(writer->Open(m_session), S_OK);
        fill(*writer, 0);
        ASSERT_EQ(writer->Insert(accessor), S_OK);
        const std::wstring table = db::FromUtf8(c.table);
        if (c.write == Write::Keyed) {
            // Relies on the rule that a keyed class binds its key first. The member behind it was
            // not filled here, so its value comes from the insert.
            const db::Binding& key = writer->Map().columns.front();
            const LONG newKey = *static_cast<const LONG*>(key.value);
            EXPECT_GT(newKey, 0);
            // The table was empty, so the highest key in it is the key of this row; equality shows
            // that the member received the key really stored and not just some positive number.
            EXPECT_EQ(newKey, Scalar((L"SELECT MAX(" + db::FromUtf8(key.name) + L") FROM " + table).c_str()));
        }

        auto changer = c.make();
        // Must come before Open. The writer now holds both the values filled in and the key read
        // back, so either kind of filter finds the row.
        changer->SelectFrom(*writer);
        ASSERT_EQ(changer->Open(m_session), S_OK);
        ASSERT_EQ(changer->MoveFirst(), S_OK);
        // The numbers start at 7 instead of 0, so each column gets another number than at the
        // insert and an update that wrote nothing would show. For a keyed class the key is not
        // refilled, so the record still points at its row.
        fill(*changer, 7);
        ASSERT_EQ(changer->SetData(accessor), S_OK);

        auto reader = c.make();
        // Selects from the changer and not from the writer, because the change may have touched
        // the filter columns. For CArtInKitSet the row now carries the new IDKit, and the old
        // value would find nothing.
        reader->SelectFrom(*changer);
        ASSERT_EQ(reader->Open(m_session), S_OK);
        ASSERT_EQ(reader->MoveFirst(), S_OK);
        // The columns written; the balances of accessor 2 are the postings' (CardBalances).
        for (std::size_t k = 0; k < reader->Map().columns.size(); ++k)
            if (reader->Map().columns[k].accessor <= accessor) {
                // Both maps come from the same class, so equal indexes mean the same column.
                // Accessor 0 is included: for a keyed class this also confirms that the key
                // survived the change.
                EXPECT_TRUE(Same(changer->Map().columns[k], reader->Map().columns[k]));
            }
        // Still one row: SetData changed the existing one and did not add a second.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM " + table).c_str()), 1);
    }
}

// The register cards write back at OK the record they read at open; another workstation's
// posting may have changed its balances meanwhile, and those are not the card's to write.
class CardBalances : public SharedDbTest {
protected:
    // Plays one card against one posting: the card reads, another session posts, the card saves,
    // and both changes must be in the row. Key column and key parameter have different names per
    // class, so they arrive as text and as a pointer to member. The table must be empty at the
    // start, since the last count covers all of it.
    template <class Set>
    void NameSavedOverAPosting(const std::wstring& table, const std::wstring& key, LONG Set::*keyParam)
    {
        SCOPED_TRACE(db::ToUtf8(table));
        // The opening balances differ from the posted ones, so a card that wrote back what it had
        // read would be seen: Dare would return from 1220 to 10.
        const std::wstring id = std::to_wstring(Insert(table, key, L"IDDitta, Nome, Dare, Avere, Saldo", L"1, 'Prima', 10, 0, 10"));
        auto card = std::make_unique<Set>(); // heap: notes and photo
        card->m_IDDittaParam = 1;
        (*card).*keyParam = std::stol(id);
        ASSERT_EQ(card->OpenRowset(m_session), S_OK);
        // From here the card's members hold the balances 10, 0, 10. The posting has to come after
        // this read, or the card would have the new values and the test would prove nothing.
        ASSERT_EQ(card->MoveFirst(), S_OK);
        // A second session on the same data source stands for the other workstation; the card's
        // own rowset stays open meanwhile.
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        const std::wstring posted =
            L"UPDATE " + table + L" SET Dare = 1220, Avere = 0, Saldo = 1220 WHERE " + key + L" = " + id;
        ASSERT_EQ(other.Execute(posted.c_str()), S_OK);
        std::wcscpy(card->m_Nome, L"Dopo");
        // The length is in bytes and leaves out the terminator: four characters at two bytes are
        // 8. Value, length and status have to be set together for the new text to be written.
        card->m_NomeLength = 8;
        card->m_NomeStatus = DBSTATUS_S_OK;
        // Writes the columns of accessor 1, name included. The balances are in the card's memory
        // with their old values but outside this accessor, so they do not reach the row.
        ASSERT_EQ(card->SetData(1), S_OK);
        // One condition for both halves: the count is 1 only if the card's name was saved and the
        // posted balances are still there.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM " + table + L" WHERE " + key + L" = " + id +
                          L" AND Nome = 'Dopo' AND Dare = 1220 AND Avere = 0 AND Saldo = 1220")
                             .c_str()),
                  1);
        // A new record leaves them to the postings too: null, not a zero nobody posted.
        auto fresh = std::make_unique<Set>();
        fresh->m_IDDittaParam = 1;
        ASSERT_EQ(fresh->OpenRowset(m_session), S_OK);
        // The company is the one column given a value; the balance members are left alone, as
        // accessor 1 would not carry them anyway.
        fresh->m_IDDitta = 1;
        fresh->m_IDDittaStatus = DBSTATUS_S_OK;
        ASSERT_EQ(fresh->Insert(1), S_OK);
        // The card's row has balances, so the count of 1 is the new row. A zero written in any of
        // the three columns would drop it from the count.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM " + table + L" WHERE Dare IS NULL AND Avere IS NULL AND Saldo IS NULL")
                             .c_str()),
                  1);
    }
};

// Employees and vehicles are checked here as well, though they have no entry in Cases; the helper
// needs just Nome, the three balances and a company parameter in the class.
TEST_P(CardBalances, ACardSavedAfterAnotherWorkstationPostedKeepsTheBalances)
{
    NameSavedOverAPosting<CClientiSet>(L"Clienti", L"IDCliente", &CClientiSet::m_IDClienteParam);
    NameSavedOverAPosting<CFornitoriSet>(L"Fornitori", L"IDFornitore", &CFornitoriSet::m_IDFornitoreParam);
    NameSavedOverAPosting<CDipendentiSet>(L"Dipendenti", L"IDDipendente", &CDipendentiSet::m_IDDipendenteParam);
    NameSavedOverAPosting<CAutomezziSet>(L"Automezzi", L"IDAutomezzo", &CAutomezziSet::m_IDAutomezzoParam);
}

// A TEST_P runs only for the values its suite is instantiated with, so a new parameterised suite
// needs its own line here.
SHVW_ENGINES(RecordClassWrites);
SHVW_ENGINES(CardBalances);

} // namespace
