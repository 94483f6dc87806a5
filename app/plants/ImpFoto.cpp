/*
 * Shows the plant's photo on a page filled by a single CFotoWnd and exchanges it with the record's
 * photo column.
 */
#include "plants/ImpFoto.h"

#include "DdxRecord.h"
#include "FotoWnd.h"
#include "PropSheetEx.h"
#include "core/records/ImpiantiSet.h"

#include <wx/sizer.h>

CImpFoto::CImpFoto() : CPlantSheetPage(IDD, "Foto Impianto", 7, 23, IDC_INFO, PSWIZB_BACK | PSWIZB_NEXT) {}

void CImpFoto::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    m_pFoto = new CFotoWnd(this, IDC_FOTO, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    main->Add(m_pFoto, 1, wxEXPAND);
    EndLayout(main);
}

void CImpFoto::DoDataExchange(CDataExchange* pDX)
{
    // The page can exist before it has a record, and then there is nothing to exchange.
    if (!m_pSet)
        return;
    DDX_OleDBFoto(pDX, IDC_FOTO, m_pSet->m_Foto, m_pSet->m_FotoLength, m_pSet->m_FotoStatus);
}
