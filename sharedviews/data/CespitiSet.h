// One fixed asset of a company (its card). A large record (photo and notes): allocate it on
// the heap. Opened with IDCespite 0 it gives an empty rowset for a new card. Updatable.
#pragma once

#include "db/Command.h"

namespace ANAGRAFICHE {

// Loads and saves the full card of one asset, picked by company and key together. The caller sets
// both parameters and opens the command; the fetch fills the members, the form edits them, and
// accessor 1 carries them back to the table. With wide characters of two bytes, Foto and Notes
// alone take 150001 + 300002 = 450003 bytes, almost half of a default 1 MB stack.
class _CCespitiSetAccessor {
public:
    LONG m_IDCespite{};
    DBLENGTH m_IDCespiteLength{};
    DBSTATUS m_IDCespiteStatus{};
    wchar_t m_Categoria[200 + 1]{};
    DBLENGTH m_CategoriaLength{};
    DBSTATUS m_CategoriaStatus{};
    wchar_t m_Codice[10 + 1]{};
    DBLENGTH m_CodiceLength{};
    DBSTATUS m_CodiceStatus{};
    DATE m_DataAcq{};
    DBLENGTH m_DataAcqLength{};
    DBSTATUS m_DataAcqStatus{};
    DATE m_DataUtil{};
    DBLENGTH m_DataUtilLength{};
    DBSTATUS m_DataUtilStatus{};
    wchar_t m_Descrizione[200 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    // Binary data has no terminator: m_FotoLength is what tells how many of these bytes belong to
    // the picture. Set it together with the bytes before a write.
    BYTE m_Foto[150001]{};
    DBLENGTH m_FotoLength{};
    DBSTATUS m_FotoStatus{};
    // For this and the other links the status tells a NULL from a stored 0, so set it along with
    // the value.
    LONG m_IDConto{};
    DBLENGTH m_IDContoLength{};
    DBSTATUS m_IDContoStatus{};
    LONG m_IDContoRes{};
    DBLENGTH m_IDContoResLength{};
    DBSTATUS m_IDContoResStatus{};
    LONG m_IDContoMin{};
    DBLENGTH m_IDContoMinLength{};
    DBSTATUS m_IDContoMinStatus{};
    LONG m_IDContoPlus{};
    DBLENGTH m_IDContoPlusLength{};
    DBSTATUS m_IDContoPlusStatus{};
    LONG m_IDDitta{};
    DBLENGTH m_IDDittaLength{};
    DBSTATUS m_IDDittaStatus{};
    LONG m_IDFattura{};
    DBLENGTH m_IDFatturaLength{};
    DBSTATUS m_IDFatturaStatus{};
    wchar_t m_Notes[150000 + 1]{};
    // Lengths of text count bytes, not characters, and leave out the terminator: "abc" gives 6.
    DBLENGTH m_NotesLength{};
    DBSTATUS m_NotesStatus{};
    // A float keeps about seven digits: 12.5 is exact, 33.33 is only close. Convert and round with
    // care when it multiplies Valore, which is exact to four decimals.
    float m_QuotaAmm{};
    DBLENGTH m_QuotaAmmLength{};
    DBSTATUS m_QuotaAmmStatus{};
    CURRENCY m_Valore{};
    DBLENGTH m_ValoreLength{};
    DBSTATUS m_ValoreStatus{};
    LONG m_IDDittaParam{};
    // Both parameters must match. The key of an asset that belongs to another company gives no
    // row.
    LONG m_IDCespiteParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT Categoria, Codice, DataAcq, DataUtil, Descrizione, Foto, IDCespite, IDConto, IDContoRes, "
                   L"IDContoMin, IDContoPlus, IDDitta, IDFattura, Notes, QuotaAmm, Valore FROM Cespiti WHERE "
                   L"IDDitta = ? AND IDCespite = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        // The third argument is passed here and for the customer card, the two records with Foto
        // and Notes; the smaller records leave it out.
        db::AddRowsetProperties(set, db::RowsetPropertyKind::Updatable, true);
    }
    void BindColumns(db::ColumnMap& map)
    {
        // The key is kept out of accessor 1, so saving the card does not send IDCespite.
        map.Accessor(0);
        map.Column("IDCespite", m_IDCespite, m_IDCespiteLength, m_IDCespiteStatus);
        map.Accessor(1);
        map.Column("Categoria", m_Categoria, m_CategoriaLength, m_CategoriaStatus);
        map.Column("Codice", m_Codice, m_CodiceLength, m_CodiceStatus);
        // Named as a date because DATE is plain double to the compiler.
        map.Column("DataAcq", db::DBTYPE_DATE, m_DataAcq, m_DataAcqLength, m_DataAcqStatus);
        map.Column("DataUtil", db::DBTYPE_DATE, m_DataUtil, m_DataUtilLength, m_DataUtilStatus);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
        map.Column("IDConto", m_IDConto, m_IDContoLength, m_IDContoStatus);
        map.Column("IDContoRes", m_IDContoRes, m_IDContoResLength, m_IDContoResStatus);
        map.Column("IDContoMin", m_IDContoMin, m_IDContoMinLength, m_IDContoMinStatus);
        map.Column("IDContoPlus", m_IDContoPlus, m_IDContoPlusLength, m_IDContoPlusStatus);
        map.Column("IDDitta", m_IDDitta, m_IDDittaLength, m_IDDittaStatus);
        map.Column("IDFattura", m_IDFattura, m_IDFatturaLength, m_IDFatturaStatus);
        map.Column("Notes", m_Notes, m_NotesLength, m_NotesStatus);
        map.Column("QuotaAmm", m_QuotaAmm, m_QuotaAmmLength, m_QuotaAmmStatus);
        map.Column("Valore", m_Valore, m_ValoreLength, m_ValoreStatus);
    }
    void BindParameters(db::ParamMap& map)
    {
        // The company comes first, as in the WHERE clause. Both are LONG, so a swap would compile
        // and look for the wrong row.
        map.Param(m_IDDittaParam);
        map.Param(m_IDCespiteParam);
    }
};

class CCespitiSet : public db::CCommand<db::CAccessor<_CCespitiSetAccessor>> {};

} // namespace ANAGRAFICHE
