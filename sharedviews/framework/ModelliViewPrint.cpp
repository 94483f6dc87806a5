// The template view's page setup, printing and preview: one page, the template's own paper and
// margins, drawn by the view's own paint code in its printing form.
#include "ModelliView.h"

#include "ModelliDoc.h"

#include "print/PrintJob.h"

#include <wx/cmndata.h>
#include <wx/printdlg.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

std::unique_ptr<CPrintJob> CModelliView::MakePrintJob()
{
    CModelliDoc* doc = GetModelliDoc();
    if (!doc)
        return nullptr;
    auto job = std::make_unique<CPrintJob>(doc->GetUserReadableName());
    job->SetPageCount(1);
    const wxPrintData& data = CModelliDoc::AppPrintData();
    job->SetPrintData(data);
    CPrintPageSetup setup;
    setup.paperId = data.GetPaperId();
    if (setup.paperId == wxPAPER_NONE) {
        // The document's page, portrait, in millimetres.
        const SIZE page = doc->GetSize();
        setup.paperSizeMM = wxRealPoint(page.cx * 0.254, page.cy * 0.254);
        if (data.GetOrientation() == wxLANDSCAPE)
            std::swap(setup.paperSizeMM.x, setup.paperSizeMM.y);
    }
    setup.orientation = data.GetOrientation();
    // The template's margins (hundredths of a millimetre): its paper is drawn only inside them.
    setup.marginLeftMM = doc->m_rectMargins.left / 100.0;
    setup.marginTopMM = doc->m_rectMargins.top / 100.0;
    setup.marginRightMM = doc->m_rectMargins.right / 100.0;
    setup.marginBottomMM = doc->m_rectMargins.bottom / 100.0;
    job->SetPageSetup(setup);
    // The document's page size and its objects at the time of each page.
    job->SetPageDrawer([this](const CPrintPageInfo& info) {
        CModelliDoc* current = GetModelliDoc();
        if (!current)
            return false;
        const CDocMapping mapping =
            CDocMapping::ForPage(current->GetSize(), info.ppi.x, info.ppi.y, info.paper.GetTopLeft());
        DrawPage(info.dc, mapping, info.paper, true);
        return true;
    });
    return job;
}

bool CModelliView::WritePdf(const wxString& path, wxString* pError)
{
    std::unique_ptr<CPrintJob> job = MakePrintJob();
    return job && job->WritePdf(path, pError);
}

bool CModelliView::RunPageSetup(wxPageSetupDialogData& data)
{
    return ShowPageSetupDialog(GetFrame(), data);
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

void CModelliView::OnFilePrint(wxCommandEvent& event)
{
    std::unique_ptr<CPrintJob> job = MakePrintJob();
    if (!job)
        return;
    // The direct command prints on the current printer without asking.
    const bool prompt = event.GetId() != ID_FILE_PRINT_DIRECT;
    if (!job->Print(GetFrame(), prompt))
        return;
    // The printer chosen becomes the application's; the page follows its paper.
    CModelliDoc::AppPrintData() = job->GetPrintData();
    if (CModelliDoc* doc = GetModelliDoc())
        doc->ComputePageSize();
}

void CModelliView::OnFilePrintPreview(wxCommandEvent&)
{
    std::unique_ptr<CPrintJob> job = MakePrintJob();
    if (!job)
        return;
    // The frame hides its bars 1 and 2 while the preview is up, and shows them again after.
    wxWeakRef<wxWindow> target(GetFrame());
    SendToFrame(WM_SHOWPREVIEWBAR, 1, 0);
    SendToFrame(WM_SHOWPREVIEWBAR, 2, 0);
    auto restore = [target] {
        if (target) {
            SendMessage(target, WM_SHOWPREVIEWBAR, 1, 1);
            SendMessage(target, WM_SHOWPREVIEWBAR, 2, 1);
        }
    };
    wxWindow* parent = GetFrame();
    if (!job->Preview(parent, GetDocument()->GetUserReadableName(), restore))
        restore();
}
