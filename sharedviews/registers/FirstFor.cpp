/*
 * Sets up the shared CFirstAnaPage for suppliers: it hands over the control ids, the record's key
 * members, the texts, the duplicate code query, the function that proposes the next code and the
 * carrier check box. The class adds no logic of its own here.
 */
#include "registers/FirstFor.h"

#include "registers/CodeProposal.h"

// The values are matched by position, and the control ids share one type, so two swapped ids would
// still compile and tie a field to the wrong control. The duplicate query leaves out the
// supplier's own id; otherwise a saved supplier would clash with itself.
CFirstFor::CFirstFor()
    : CFirstAnaPage(IDD, "Dati Anagrafici",
                    {{IDC_CHECK_PERSOC, IDC_EDIT_CODICE, IDC_EDIT_RAGSOC, IDC_EDIT_NOME, IDC_STATIC_RAGSOC,
                      IDC_STATIC_NOME, IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, IDC_CHECK_SESSO,
                      IDC_EDIT_PARTIVA, IDC_STATIC_COMNASC, IDC_EDIT_COMNASC, IDC_STATIC_DATANASC, IDC_DATANASC,
                      IDC_EDIT_CODFISC, IDC_EDIT_NAZIONE, IDC_COMBO_TELUFF, IDC_COMBO_FAX, IDC_COMBO_TELCEL,
                      IDC_COMBO_MAIL, IDC_COMBO_WEB, IDC_COMBO_ISTAT, IDC_EDIT_ISTAT},
                     &ANAGRAFICHE::CFornitoriSet::m_IDFornitore,
                     &ANAGRAFICHE::CFornitoriSet::m_IDFornitoreParam,
                     false, // the company parameter keeps what the view gave it
                     ANA_FORNITORI,
                     "C&odice interno:",
                     "Indiri&zzo:",
                     "&Persona",
                     "Cog&nome:",
                     "Ragione sociale del fornitore",
                     "La nazionalità del fornitore",
                     "ForPartIva",
                     "ForCodFisc",
                     L"SELECT IDFornitore FROM Fornitori WHERE Codice = ? AND IDDitta = ? AND IDFornitore <> ?",
                     "Il codice scelto per il fornitore è duplicato, si desidera continuare ugualmente?",
                     ProposeNextSupplierCode,
                     {IDC_CHECK_VETTORE, "Fo&rnitore di tipo Vettore", &ANAGRAFICHE::CFornitoriSet::m_Vettore,
                      &ANAGRAFICHE::CFornitoriSet::m_VettoreStatus}})
{
}
