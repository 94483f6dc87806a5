/*
 * Configures the shared first page for the customer record: the constructor hands the base class
 * one set of control ids, record keys, texts, a duplicate-code query and a code proposer, and adds
 * no behaviour of its own.
 */
#include "registers/FirstCli.h"

#include "registers/CodeProposal.h"

// The values are matched by position, so two swapped ids or texts of the same type would still
// compile. The query's placeholders run code, company, customer key; the last one leaves out the
// customer's own row, so a customer keeping its code does not count as its own duplicate.
CFirstCli::CFirstCli()
    : CFirstAnaPage(IDD, "Dati Anagrafici e Contatti",
                    {{IDC_CHECK_PERSOC, IDC_EDIT_CODICE, IDC_EDIT_RAGSOC, IDC_EDIT_NOME, IDC_STATIC_RAGSOC,
                      IDC_STATIC_NOME, IDC_EDIT_INDIRIZZO, IDC_EDIT_COMUNE, IDC_EDIT_CAP, IDC_EDIT_PROV, IDC_CHECK_SESSO,
                      IDC_EDIT_PARTIVA, IDC_STATIC_COMNASC, IDC_EDIT_COMNASC, IDC_STATIC_DATANASC, IDC_DATANASC,
                      IDC_EDIT_CODFISC, IDC_EDIT_NAZIONE, IDC_COMBO_TELUFF, IDC_COMBO_FAX, IDC_COMBO_TELCEL,
                      IDC_COMBO_MAIL, IDC_COMBO_WEB, IDC_COMBO_ISTAT, IDC_EDIT_ISTAT},
                     &ANAGRAFICHE::CClientiSet::m_IDCliente,
                     &ANAGRAFICHE::CClientiSet::m_IDClienteParam,
                     true,
                     ANA_CLIENTI,
                     nullptr,
                     "Indi&rizzo:",
                     "Per&sona",
                     "Co&gnome:",
                     "Ragione sociale del cliente",
                     "La nazionalità del cliente",
                     "CliPartIva",
                     "CliCodFisc",
                     L"SELECT IDCliente FROM Clienti WHERE Codice = ? AND IDDitta = ? AND IDCliente <> ?",
                     "Il codice scelto per il cliente è duplicato, si desidera continuare ugualmente?",
                     ProposeClientCode,
                     {}})
{
}
