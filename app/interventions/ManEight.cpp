/*
 * Supplies five document rows to the documentation page base and ties each of them, by its index,
 * to its columns in the form F record.
 */
#include "interventions/ManEight.h"

#include "core/records/InterventiFSet.h"

CManEight::CManEight()
    : CManDocPage(IDD, "Documentazione II", 8, 14, IDC_STRIP,
                  " B. DOCUMENTAZIONE TECNICA A CORREDO ( seconda parte ) ",
                  {{404, 405, "Libretto uso/manutenzione &bruciatore............................"},
                   {406, 408, "Libretto uso/manutenzione &caldaia................................"},
                   {411, 412, "Pratica &ISPESL........................................................"},
                   {413, 414, "Ce&rtificato prevenzione incendi...................................."},
                   {417, 419, "&Schemi funzionali elettrici..........................................."}})
{
}

void CManEight::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSetF)
        return;
    CInterventiFSet& f = *m_pSetF;
// Pastes the column name into the members: ROW(2, Pratica) passes m_Pratica and m_PraticaStatus
// for the choice, m_NotePratica with its length and status for the note.
#define ROW(i, name)                                                                                                   \
    ExchangeRow(pDX, m_rows[i], f.m_##name, f.m_##name##Status, f.m_Note##name, f.m_Note##name##Length,              \
                f.m_Note##name##Status)
    // Indexes follow the row order in the constructor; reordering one side alone would store a
    // document under another's columns.
    ROW(0, LibBruciatore);
    ROW(1, LibCaldaia);
    ROW(2, Pratica);
    ROW(3, Certificato);
    ROW(4, SchemiElettrici);
#undef ROW
}
