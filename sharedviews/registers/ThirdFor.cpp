#include "registers/ThirdFor.h"

#include "ViewProtocol.h"

CThirdFor::CThirdFor()
    : CAltriDatiPage(IDD,
                     {IDC_EDIT_CODCONTO, IDC_COMBOBOXEX_CONTO, IDC_EDIT_CODVALUTA, IDC_COMBO_VALUTA, IDC_EDIT_CODPAG,
                      IDC_COMBO_PAGAMENTO, IDC_EDIT_CODIVA, IDC_COMBO_IVA, IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2,
                      IDC_EDIT_SCONTO3, IDC_FOTO},
                     2,
                     "Gli sconti vengono proposti automaticamente nell'inserimento delle fatture dai fornitori e "
                     "possono esservi modificati.")
{
    // Bound after the card pages' help video, so it answers first: the host shows this help.
    Bind(wxEVT_MENU, &CThirdFor::OnHelp, this, ID_HELP);
}

void CThirdFor::OnHelp(wxCommandEvent&)
{
    if (wxWindow* frame = HostFrame())
        SendMessage(frame, WM_ONLINEHELP, 2, 3);
}
