// The template view's page setup, printing and preview.
#include "ModelliView.h"

#include "ModelliDoc.h"

#include <wx/cmndata.h>
#include <wx/printdlg.h>
#include <wx/scrolwin.h>

bool CModelliView::RunPageSetup(wxPageSetupDialogData& data)
{
    wxPageSetupDialog dialog(GetFrame(), &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetPageSetupDialogData();
    return true;
}

void CModelliView::OnFilePageSetup(wxCommandEvent&)
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return;
    // The document keeps hundredths of a millimetre, the dialog whole millimetres.
    wxPageSetupDialogData data(CModelliDoc::AppPrintData());
    data.EnableHelp(false);
    data.EnableMargins(true);
    data.SetMarginTopLeft(wxPoint(doc->m_rectMargins.left / 100, doc->m_rectMargins.top / 100));
    data.SetMarginBottomRight(wxPoint(doc->m_rectMargins.right / 100, doc->m_rectMargins.bottom / 100));
    if (!RunPageSetup(data))
        return;
    const wxPoint topLeft = data.GetMarginTopLeft();
    const wxPoint bottomRight = data.GetMarginBottomRight();
    doc->m_rectMargins = RECT{topLeft.x * 100, topLeft.y * 100, bottomRight.x * 100, bottomRight.y * 100};
    CModelliDoc::AppPrintData() = data.GetPrintData();
    doc->ComputePageSize();
    doc->Modify(true);
    InvalObj(nullptr);
    if (m_pCanvas)
        m_pCanvas->Update();
}

void CModelliView::OnFilePrint(wxCommandEvent&) {}

void CModelliView::OnFilePrintPreview(wxCommandEvent&) {}
