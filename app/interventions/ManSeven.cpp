/*
 * Describes five document rows to the base page and ties each of them to its columns in the form F
 * record. The link is the row's place in the constructor's list, so that order and the ROW indexes
 * must stay in step.
 */
#include "interventions/ManSeven.h"

#include "core/records/InterventiFSet.h"

CManSeven::CManSeven()
    : CManDocPage(IDD, "Documentazione I", 7, 13, IDC_STRIP,
                  " B. DOCUMENTAZIONE TECNICA A CORREDO ( prima parte ) ",
                  {{388, 390, "Libretto di &centrale.................................................."},
                   {392, 394, "&Rapporto di controllo ex UNI  10435 ( Imp. a Gas )..........."},
                   {396, 398, "Cer&tificazione ex UNI  8364......................................"},
                   {400, 402, "&Dichiarazione di conformità......................................"},
                   {407, 410, "&Schemi funzionali idraulici........................................"}})
{
}

void CManSeven::DoDataExchange(CDataExchange* pDX)
{
    // Where form F does not apply there is no such record, and nothing is exchanged.
    if (!m_pSetF)
        return;
    CInterventiFSet& f = *m_pSetF;
// One name yields the answer and its note: LibCentrale stands for m_LibCentrale and
// m_NoteLibCentrale with their statuses, plus the note's length.
#define ROW(i, name)                                                                                                   \
    ExchangeRow(pDX, m_rows[i], f.m_##name, f.m_##name##Status, f.m_Note##name, f.m_Note##name##Length,              \
                f.m_Note##name##Status)
    ROW(0, LibCentrale);
    ROW(1, RappControllo);
    ROW(2, Certificazione);
    ROW(3, Dichiarazione);
    ROW(4, SchemiIdraulici);
#undef ROW
}
