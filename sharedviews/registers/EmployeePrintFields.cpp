/*
 * Turns one employee record into the texts of a printed template, a field at a time.
 * EmployeePrintRecord reads the record once and returns a function that keeps it; each call of
 * that function goes through DipendenteFieldValue, which picks the column by field number and
 * formats it with the shared Print helpers. Only the towns and the account need further lookups on
 * the session.
 */
#include "registers/EmployeePrintFields.h"

#include "ListViewEx.h"

#include <memory>

namespace registers {

namespace {

// A null town id gives an empty text without a lookup.
wxString Town(db::CSession& session, LONG id, DBSTATUS status, int part)
{
    return status == DBSTATUS_S_OK ? CListViewEx::GetComField(session, id, part) : wxString();
}

wxString Kind(const ANAGRAFICHE::CDipendentiSet& s)
{
    static const char* const names[] = {"Impiegato", "Operaio", "Agente"};
    // The range is tested before m_Tipo indexes the three names, so a null or an unexpected number
    // prints as empty.
    if (s.m_TipoStatus != DBSTATUS_S_OK || s.m_Tipo < 0 || s.m_Tipo > 2)
        return wxString();
    return names[s.m_Tipo];
}

} // namespace

PrintFieldValue DipendenteFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CDipendentiSet& s,
                                     LONG field)
{
    PrintFieldValue v;
    if (field < 400 || field > 441)
        return v;
    v.known = true;
    wxString& out = v.text;
    switch (field) {
    case 400: out = PrintText(s.m_Codice, s.m_CodiceStatus); break;
    case 401: out = PrintText(s.m_Matricola, s.m_MatricolaStatus); break;
    case 402: out = PrintText(s.m_Cognome, s.m_CognomeStatus); break;
    case 403: out = PrintText(s.m_Nome, s.m_NomeStatus); break;
    case 404: out = PrintText(s.m_Contratto, s.m_ContrattoStatus); break;
    case 405: out = PrintText(s.m_Qualifica, s.m_QualificaStatus); break;
    case 406: out = PrintText(s.m_Livello, s.m_LivelloStatus); break;
    // Both towns offer the same parts 1 to 4: 407 - 406 = 1 for the birth town, 411 - 410 = 1 for
    // the residence. Renumbering a field means changing its offset too.
    case 407: case 408: case 409: case 410: out = Town(session, s.m_IDComNasc, s.m_IDComNascStatus, field - 406); break;
    case 411: case 412: case 413: case 414: out = Town(session, s.m_IDComune, s.m_IDComuneStatus, field - 410); break;
    case 415: out = PrintText(s.m_Indirizzo, s.m_IndirizzoStatus); break;
    case 416: out = PrintDate(s.m_DataNasc, s.m_DataNascStatus); break;
    case 417: out = PrintDayMonthYear(s.m_DataNasc, s.m_DataNascStatus); break;
    case 418:
        // A null sex stays blank; without the status test it could print as "Donna".
        if (s.m_SessoStatus == DBSTATUS_S_OK)
            out = s.m_Sesso ? "Uomo" : "Donna";
        break;
    case 419: out = PrintMark(s.m_SessoStatus, s.m_Sesso != 0); break;
    case 420: out = PrintMark(s.m_SessoStatus, s.m_Sesso == 0); break;
    case 421: out = PrintText(s.m_CodFisc, s.m_CodFiscStatus); break;
    case 422: out = PrintText(s.m_Telefono, s.m_TelefonoStatus); break;
    case 423: out = PrintText(s.m_Cellulare, s.m_CellulareStatus); break;
    case 424: out = PrintDate(s.m_DataAss, s.m_DataAssStatus); break;
    case 425: out = PrintDayMonthYear(s.m_DataAss, s.m_DataAssStatus); break;
    case 426: out = PrintAmount(s.m_Stipendio, s.m_StipendioStatus); break;
    case 427: out = PrintNumber(s.m_OreLav, s.m_OreLavStatus); break;
    case 428: out = PrintDate(s.m_DataLic, s.m_DataLicStatus); break;
    case 429: out = PrintDayMonthYear(s.m_DataLic, s.m_DataLicStatus); break;
    case 430: out = PrintText(s.m_INPS, s.m_INPSStatus); break;
    case 431: out = PrintText(s.m_INAIL, s.m_INAILStatus); break;
    case 432: out = Kind(s); break;
    // The marks do not follow the order of the values: 433 is kind 1, 434 kind 2 and 435 kind 0.
    case 433: out = PrintMark(s.m_TipoStatus, s.m_Tipo == 1); break;
    case 434: out = PrintMark(s.m_TipoStatus, s.m_Tipo == 2); break;
    case 435: out = PrintMark(s.m_TipoStatus, s.m_Tipo == 0); break;
    case 436: out = PrintText(s.m_Notes, s.m_NotesStatus); break;
    case 437: out = PrintNumber(s.m_Provvigione, s.m_ProvvigioneStatus, true); break;
    case 438: out = PrintText(s.m_EMail, s.m_EMailStatus); break;
    case 439: return PrintPhoto(s);
    case 440: case 441:
        // Fields 440 and 441 become account parts 1 and 2.
        if (s.m_IDContoStatus == DBSTATUS_S_OK)
            out = CListViewEx::GetContoField(session, s.m_IDConto, idDitta, field - 439);
        break;
    default: break;
    }
    return v;
}

std::function<PrintFieldValue(LONG field)> EmployeePrintRecord(const db::CSession& session, long idDitta, long id)
{
    // std::function needs a copyable target, so the record is held by a shared pointer: copies of
    // the function share one record, which lives as long as the last of them.
    auto set = std::make_shared<ANAGRAFICHE::CDipendentiSet>();
    set->m_IDDittaParam = idDitta;
    set->m_IDDipendenteParam = id;
    // On failure the returned function is empty, and calling it would throw
    // std::bad_function_call; callers test it first.
    if (set->OpenRowset(session) != S_OK || set->MoveFirst() != S_OK)
        return {};
    // The lambda owns its copy of the session, and is mutable because the lookups take the session
    // by non-const reference.
    return [lookups = session, idDitta, set](LONG field) mutable {
        return DipendenteFieldValue(lookups, idDitta, *set, field);
    };
}

} // namespace registers
