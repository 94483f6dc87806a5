// Documents check lists of the old visits (VerificheF), bound by position.
#pragma once

#include "db/Command.h"

// One row's buffers: a value, a length and a status for each column. The names follow the pattern
// the CONV_ macros build. BindColumns ties each member to a column number, so the order of the
// members here has no effect on what is read, while a changed type or array width does.
class _CVerificheFSetAccessor {
public:
    LONG m_IDVerificaF{};
    DBLENGTH m_IDVerificaFLength{};
    DBSTATUS m_IDVerificaFStatus{};
    LONG m_N_verifica{};
    DBLENGTH m_N_verificaLength{};
    DBSTATUS m_N_verificaStatus{};
    // A short is what CopyFlag takes: 0 stays 0 and any other value becomes -1, so a 1 read here
    // is written as -1.
    short m_LibCentrale{};
    DBLENGTH m_LibCentraleLength{};
    DBSTATUS m_LibCentraleStatus{};
    // Holds 50 characters and the terminating zero. CopyText reads at most those 50 from it and
    // cuts again if the destination is narrower.
    wchar_t m_NoteLibCentrale[50 + 1]{};
    DBLENGTH m_NoteLibCentraleLength{};
    DBSTATUS m_NoteLibCentraleStatus{};
    short m_RappControllo{};
    DBLENGTH m_RappControlloLength{};
    DBSTATUS m_RappControlloStatus{};
    wchar_t m_NoteRappControllo[50 + 1]{};
    DBLENGTH m_NoteRappControlloLength{};
    DBSTATUS m_NoteRappControlloStatus{};
    short m_Certificazione{};
    DBLENGTH m_CertificazioneLength{};
    DBSTATUS m_CertificazioneStatus{};
    wchar_t m_NoteCertificazione[50 + 1]{};
    DBLENGTH m_NoteCertificazioneLength{};
    DBSTATUS m_NoteCertificazioneStatus{};
    short m_Dichiarazione{};
    DBLENGTH m_DichiarazioneLength{};
    DBSTATUS m_DichiarazioneStatus{};
    wchar_t m_NoteDichiarazione[50 + 1]{};
    DBLENGTH m_NoteDichiarazioneLength{};
    DBSTATUS m_NoteDichiarazioneStatus{};
    short m_LibBruciatore{};
    DBLENGTH m_LibBruciatoreLength{};
    DBSTATUS m_LibBruciatoreStatus{};
    wchar_t m_NoteLibBruciatore[50 + 1]{};
    DBLENGTH m_NoteLibBruciatoreLength{};
    DBSTATUS m_NoteLibBruciatoreStatus{};
    short m_LibCaldaia{};
    DBLENGTH m_LibCaldaiaLength{};
    DBSTATUS m_LibCaldaiaStatus{};
    wchar_t m_NoteLibCaldaia[50 + 1]{};
    DBLENGTH m_NoteLibCaldaiaLength{};
    DBSTATUS m_NoteLibCaldaiaStatus{};
    short m_Pratica{};
    DBLENGTH m_PraticaLength{};
    DBSTATUS m_PraticaStatus{};
    wchar_t m_NotePratica[50 + 1]{};
    DBLENGTH m_NotePraticaLength{};
    DBSTATUS m_NotePraticaStatus{};
    short m_Certificato{};
    DBLENGTH m_CertificatoLength{};
    DBSTATUS m_CertificatoStatus{};
    wchar_t m_NoteCertificato[50 + 1]{};
    DBLENGTH m_NoteCertificatoLength{};
    DBSTATUS m_NoteCertificatoStatus{};
    short m_SchemiIdraulici{};
    DBLENGTH m_SchemiIdrauliciLength{};
    DBSTATUS m_SchemiIdrauliciStatus{};
    wchar_t m_NoteSchemiIdraulici[50 + 1]{};
    DBLENGTH m_NoteSchemiIdrauliciLength{};
    DBSTATUS m_NoteSchemiIdrauliciStatus{};
    short m_SchemiElettrici{};
    DBLENGTH m_SchemiElettriciLength{};
    DBSTATUS m_SchemiElettriciStatus{};
    wchar_t m_NoteSchemiElettrici[50 + 1]{};
    DBLENGTH m_NoteSchemiElettriciLength{};
    DBSTATUS m_NoteSchemiElettriciStatus{};
    // The one flag with no note member after it, so the pairs of flag and note end before column
    // 23.
    short m_EsameLineeElettriche{};
    DBLENGTH m_EsameLineeElettricheLength{};
    DBSTATUS m_EsameLineeElettricheStatus{};

    // The value for the command's placeholder, zero at the start. It is separate from
    // m_N_verifica, so a fetched row does not change what the next open asks for.
    LONG m_N_verificaParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command);
    static void GetRowsetProperties(db::CDBPropSet* set);
    void BindColumns(db::ColumnMap& map);
    void BindParameters(db::ParamMap& map);
};

class CVerificheFSet : public db::CCommand<db::CAccessor<_CVerificheFSetAccessor>> {};
