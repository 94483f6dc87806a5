/*
 * Sets up the shared CAltriDatiPage for customers with this page's control ids, the value 1 and a
 * note that proposed discounts can be changed on the invoice.
 */
#include "registers/ForthCli.h"

CForthCli::CForthCli()
    : CAltriDatiPage(IDD,
                     {IDC_EDIT_CODCONTO, IDC_COMBOBOXEX_CONTO, IDC_EDIT_CODVALUTA, IDC_COMBO_VALUTA, IDC_EDIT_CODPAG,
                      IDC_COMBO_PAGAMENTO, IDC_EDIT_CODIVA, IDC_COMBO_IVA, IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2,
                      IDC_EDIT_SCONTO3, IDC_FOTO},
                     1,
                     "Gli sconti vengono proposti automaticamente nell'inserimento delle fatture ai clienti e "
                     "possono esservi modificati.")
{
}
