// The burners of a converted database, bound by position: the first 18 columns of the current
// layout. The earlier product's template has no Codice yet; the step to version 23 adds it.
#pragma once

#include "db/Command.h"

// Row buffer and command description for reading burners by plant number. Each column has three
// members, the value, its length and its status, which have to be bound together. The static
// methods supply the command text and the rowset properties, while the two Bind methods hand over
// this object's own members, so the object must outlive their use. It matches the card-number
// accessor member for member except in the second column and the parameter.
class _CBruciatoriConvSetAccessor {
public:
    LONG m_IDBruciatore{};
    DBLENGTH m_IDBruciatoreLength{};
    DBSTATUS m_IDBruciatoreStatus{};
    LONG m_IDImpianto{};
    DBLENGTH m_IDImpiantoLength{};
    DBSTATUS m_IDImpiantoStatus{};
    // Room for 50 characters and the terminating null; the size has to follow the width of the
    // column.
    wchar_t m_Costruttore[50 + 1]{};
    DBLENGTH m_CostruttoreLength{};
    DBSTATUS m_CostruttoreStatus{};
    wchar_t m_Modello[50 + 1]{};
    DBLENGTH m_ModelloLength{};
    DBSTATUS m_ModelloStatus{};
    wchar_t m_Matricola[50 + 1]{};
    DBLENGTH m_MatricolaLength{};
    DBSTATUS m_MatricolaStatus{};
    wchar_t m_Anno[4 + 1]{};
    DBLENGTH m_AnnoLength{};
    DBSTATUS m_AnnoStatus{};
    wchar_t m_Tipo[50 + 1]{};
    DBLENGTH m_TipoLength{};
    DBSTATUS m_TipoStatus{};
    wchar_t m_CampoFunz[50 + 1]{};
    DBLENGTH m_CampoFunzLength{};
    DBSTATUS m_CampoFunzStatus{};
    wchar_t m_CostruttoreGen[50 + 1]{};
    DBLENGTH m_CostruttoreGenLength{};
    DBSTATUS m_CostruttoreGenStatus{};
    wchar_t m_ModelloGen[50 + 1]{};
    DBLENGTH m_ModelloGenLength{};
    DBSTATUS m_ModelloGenStatus{};
    wchar_t m_MatricolaGen[50 + 1]{};
    DBLENGTH m_MatricolaGenLength{};
    DBSTATUS m_MatricolaGenStatus{};
    wchar_t m_AnnoCostruzioneGen[4 + 1]{};
    DBLENGTH m_AnnoCostruzioneGenLength{};
    DBSTATUS m_AnnoCostruzioneGenStatus{};
    wchar_t m_TipoGen[50 + 1]{};
    DBLENGTH m_TipoGenLength{};
    DBSTATUS m_TipoGenStatus{};
    wchar_t m_EffEnergeticaGen[50 + 1]{};
    DBLENGTH m_EffEnergeticaGenLength{};
    DBSTATUS m_EffEnergeticaGenStatus{};
    wchar_t m_PotenzaTermGen[50 + 1]{};
    DBLENGTH m_PotenzaTermGenLength{};
    DBSTATUS m_PotenzaTermGenStatus{};
    wchar_t m_PotenzaFocGen[50 + 1]{};
    DBLENGTH m_PotenzaFocGenLength{};
    DBSTATUS m_PotenzaFocGenStatus{};
    wchar_t m_FluidoTGen[50 + 1]{};
    DBLENGTH m_FluidoTGenLength{};
    DBSTATUS m_FluidoTGenStatus{};
    // A DATE value, unlike the two year fields, which are text of up to four characters.
    DATE m_DataInstBruc{};
    DBLENGTH m_DataInstBrucLength{};
    DBSTATUS m_DataInstBrucStatus{};

    // Kept apart from m_IDImpianto, the column's own buffer, so that reading a row does not
    // overwrite the value searched for.
    LONG m_IDImpiantoParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

// Adds nothing of its own: the templates join the buffers above with the running of the command.
class CBruciatoriConvSet : public db::CCommand<db::CAccessor<_CBruciatoriConvSetAccessor>> {};
