// One article by company and key. A large record (photo and notes): allocate it on the heap.
// Updatable. The article's bar code is CodNat + CodIndicod + CodArt.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Loads one row of Articoli into a single large record and writes changes back from it. The caller
// sets both parameters, opens CArticoliSet and works on the members, each column having its value,
// length and status side by side. The key is bound apart from the other columns. The photo and
// notes buffers are part of the object itself, which sets its size whatever the row holds.
class _CArticoliSetAccessor {
public:
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    // The three parts of the bar code are separate columns: 2 characters of CodNat, 5 of
    // CodIndicod and 5 of CodArt make 12 at full width. Codice is not part of it.
    wchar_t m_CodArt[5 + 1]{};
    DBLENGTH m_CodArtLength{};
    DBSTATUS m_CodArtStatus{};
    wchar_t m_CodForn[20 + 1]{};
    DBLENGTH m_CodFornLength{};
    DBSTATUS m_CodFornStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    wchar_t m_CodIndicod[5 + 1]{};
    DBLENGTH m_CodIndicodLength{};
    DBSTATUS m_CodIndicodStatus{};
    wchar_t m_CodNat[2 + 1]{};
    DBLENGTH m_CodNatLength{};
    DBSTATUS m_CodNatStatus{};
    wchar_t m_Descrizione[100 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    // A photo may contain zero bytes, so its end is known only from m_FotoLength, never from the
    // content.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    short m_Gestione{};
    DBLENGTH m_GestioneLength{};
    DBSTATUS m_GestioneStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDFamArt{};
    DBLENGTH m_IDFamArtLength{};
    DBSTATUS m_IDFamArtStatus{};
    LONG m_IDFornitore{};
    DBLENGTH m_IDFornitoreLength{};
    DBSTATUS m_IDFornitoreStatus{};
    LONG m_IDIva{};
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};
    LONG m_IDUMBase{};
    DBLENGTH m_IDUMBaseLength{};
    DBSTATUS m_IDUMBaseStatus{};
    LONG m_IDUMSecondo{};
    DBLENGTH m_IDUMSecondoLength{};
    DBSTATUS m_IDUMSecondoStatus{};
    // This buffer alone takes about 300,000 bytes where wchar_t has two bytes and 600,000 where it
    // has four, enough to endanger a thread's stack.
    wchar_t m_Notes[150000 + 1]{};
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    float m_PesoSpec{};
    DBLENGTH m_PesoSpecLength{};
    DBSTATUS m_PesoSpecStatus{};
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    double m_QtMin{};
    DBLENGTH m_QtMinLength{};
    DBSTATUS m_QtMinStatus{};
    CURRENCY m_PrezzoCam{};
    DBLENGTH m_PrezzoCamLength{};
    DBSTATUS m_PrezzoCamStatus{};
    // A DATE is a double counting days from 30 December 1899, so 2.5 is noon on 1 January 1900.
    // The initial 0 is therefore a real date; a missing one shows in the status.
    DATE m_CamDal{};
    DBLENGTH m_CamDalLength{};
    DBSTATUS m_CamDalStatus{};
    DATE m_CamAl{};
    DBLENGTH m_CamAlLength{};
    DBSTATUS m_CamAlStatus{};
    short m_Stato{};
    DBLENGTH m_StatoLength{};
    DBSTATUS m_StatoStatus{};
    short m_Tipo{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    short m_TrexDue{};
    DBLENGTH m_TrexDueLength{};
    DBSTATUS m_TrexDueStatus{};
    // Both conditions must hold: the key of an article that belongs to another company finds no
    // row.
    LONG m_IDDittaParam{};
    LONG m_IDArticoloParam{};

    // IDArticolo is ninth in this list but bound first, which works because binding goes by name.
    // A new column needs its members, a place here and a line in BindColumns.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT\tCodArt, CodForn, Codice, CodIndicod, CodNat, Descrizione, Foto, Gestione, IDArticolo, IDDitta, IDFamArt, IDFornitore, IDIva, IDUMBase, IDUMSecondo, Notes, PesoSpec, Prezzo, QtMin, PrezzoCam, CamDal, CamAl, Stato, Tipo, TrexDue FROM Articoli WHERE IDDitta = ? AND IDArticolo = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key has accessor 0 to itself, so writing the columns of accessor 1 does not write
        // it.
        map.Accessor(0);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Accessor(1);
        map.Column("CodArt", m_CodArt, m_CodArtLength, m_CodArtStatus);
        map.Column("CodForn", m_CodForn, m_CodFornLength, m_CodFornStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        map.Column("CodIndicod", m_CodIndicod, m_CodIndicodLength, m_CodIndicodStatus);
        map.Column("CodNat", m_CodNat, m_CodNatLength, m_CodNatStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("Gestione", m_Gestione, m_GestioneLength, m_GestioneStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDFamArt", m_IDFamArt, m_IDFamArtLength, m_IDFamArtStatus);
        map.Column("IDFornitore", m_IDFornitore, m_IDFornitoreLength, m_IDFornitoreStatus);
        map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
        map.Column("IDUMBase", m_IDUMBase, m_IDUMBaseLength, m_IDUMBaseStatus);
        map.Column("IDUMSecondo", m_IDUMSecondo, m_IDUMSecondoLength, m_IDUMSecondoStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("PesoSpec", m_PesoSpec, m_PesoSpecLength, m_PesoSpecStatus);
        map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
        map.Column("QtMin", m_QtMin, m_QtMinLength, m_QtMinStatus);
        map.Column("PrezzoCam", m_PrezzoCam, m_PrezzoCamLength, m_PrezzoCamStatus);
        // The type is given outright because DATE is a plain double in C++: without it this column
        // could not be told from a number such as QtMin.
        map.Column("CamDal", db::DBTYPE_DATE, m_CamDal, m_CamDalLength, m_CamDalStatus);
        map.Column("CamAl", db::DBTYPE_DATE, m_CamAl, m_CamAlLength, m_CamAlStatus);
        map.Column("Stato", m_Stato, m_StatoLength, m_StatoStatus);
        map.Column("Tipo", m_Tipo, m_TipoLength, m_TipoStatus);
        map.Column("TrexDue", m_TrexDue, m_TrexDueLength, m_TrexDueStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The order follows the markers in the command, company first. Both are LONG, so swapping
        // them would still compile and would quietly look for the wrong row.
        map.Param(m_IDDittaParam);
        map.Param(m_IDArticoloParam);
    }
};

class CArticoliSet : public db::CCommand<db::CAccessor<_CArticoliSetAccessor>> {};

} // namespace ANAGRAFICHE
