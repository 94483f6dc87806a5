#include "print/PrintJob.h"

#include "win/durable.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/paper.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMMPerInch = 25.4;

int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

// The standard paper of this portrait size (millimetres, either way round, within 1.5 mm), or
// wxPAPER_NONE. The preview knows papers only by their id, so a size given in millimetres
// goes to it as the standard paper it is.
wxPaperSize StandardPaperOf(wxRealPoint mm)
{
    if (!wxThePrintPaperDatabase)
        return wxPAPER_NONE;
    wxPaperSize best = wxPAPER_NONE;
    double bestDistance = 1.5;
    for (size_t i = 0; i < wxThePrintPaperDatabase->GetCount(); ++i) {
        const wxPrintPaperType* paper = wxThePrintPaperDatabase->Item(i);
        const double w = paper->GetWidth() / 10.0, h = paper->GetHeight() / 10.0;
        for (const auto& [a, b] : {std::pair(w, h), std::pair(h, w)}) {
            const double distance = std::max(std::abs(a - mm.x), std::abs(b - mm.y));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = paper->GetId();
            }
        }
    }
    return best;
}

// The DC's mapping, so that one page's callback cannot leave its mapping to the next.
class MappingKeeper {
public:
    explicit MappingKeeper(wxDC& dc) : m_dc(dc)
    {
        m_mapMode = dc.GetMapMode();
        dc.GetUserScale(&m_scaleX, &m_scaleY);
        m_logical = dc.GetLogicalOrigin();
        m_device = dc.GetDeviceOrigin();
    }
    ~MappingKeeper()
    {
        m_dc.SetMapMode(m_mapMode);
        m_dc.SetUserScale(m_scaleX, m_scaleY);
        m_dc.SetLogicalOrigin(m_logical.x, m_logical.y);
        m_dc.SetDeviceOrigin(m_device.x, m_device.y);
    }

private:
    wxDC& m_dc;
    wxMappingMode m_mapMode;
    double m_scaleX = 1, m_scaleY = 1;
    wxPoint m_logical, m_device;
};

// The zoom of the preview and of its bar's zoom list alike.
void SetPreviewZoom(wxPreviewFrame* frame, wxPrintPreview* preview, int zoom)
{
    preview->SetZoom(zoom);
    if (wxPreviewControlBar* bar = frame->GetControlBar())
        bar->SetZoomControl(zoom);
}

// Opens the preview at a size that shows a whole page: the zoom (a step of the preview's own
// zoom list) at which a page fits nearly the whole work area, and the frame sized to that page.
void FitPreviewToPage(wxPreviewFrame* frame, wxPrintPreview* preview, wxRealPoint sheetMM)
{
    wxWindow* canvas = preview->GetCanvas();
    if (!canvas)
        return;
    int display = wxDisplay::GetFromWindow(frame->GetParent() ? frame->GetParent() : frame);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize ppi = wxGetDisplayPPI();
    const double pageW = sheetMM.x / kMMPerInch * ppi.x, pageH = sheetMM.y / kMMPerInch * ppi.y; // at 100 %
    // The preview's grey border round the page, generously, and the frame's own parts (title,
    // control bar) measured as they are now.
    constexpr int kBorder = 2 * 40;
    const wxSize chrome = frame->GetSize() - canvas->GetClientSize();
    const double roomW = work.width * 0.95 - chrome.x - kBorder, roomH = work.height * 0.95 - chrome.y - kBorder;
    if (roomW <= 0 || roomH <= 0 || pageW <= 0 || pageH <= 0)
        return;
    const int fit = static_cast<int>(std::min(roomW / pageW, roomH / pageH) * 100);
    const int zoom = std::clamp(fit / 5 * 5, 10, 100);
    SetPreviewZoom(frame, preview, zoom);
    const wxSize size(Round(pageW * zoom / 100) + kBorder + chrome.x, Round(pageH * zoom / 100) + kBorder + chrome.y);
    frame->SetSize(wxRect(work.GetPosition(), size).CentreIn(work));
    // The frame's parts are known for sure only once it is laid out on screen: a page that
    // still does not fit then takes the next smaller zoom.
    frame->CallAfter([frame, preview] {
        wxWindow* shown = preview->GetCanvas();
        if (!shown || frame->IsBeingDeleted())
            return;
        for (int z = preview->GetZoom(); z > 10; z -= 5) {
            const wxSize whole = shown->GetVirtualSize(), room = shown->GetClientSize();
            if (whole.x <= room.x && whole.y <= room.y)
                break;
            SetPreviewZoom(frame, preview, z - 5);
        }
    });
}

} // namespace

struct CPrintJob::State {
    wxString title;
    int pages = 1;
    PageDrawer drawer;
    CPrintPageSetup setup;
    wxPrintData data;
    int pdfDpi = 600;
    PreviewFrameFactory factory;
    bool cancelled = false;

    // The print data with the page setup's paper and orientation.
    wxPrintData EffectiveData() const
    {
        wxPrintData d(data);
        if (setup.paperId != wxPAPER_NONE) {
            d.SetPaperId(setup.paperId);
        } else if (setup.paperSizeMM.x > 0 && setup.paperSizeMM.y > 0) {
            d.SetPaperId(StandardPaperOf(setup.paperSizeMM));
            d.SetPaperSize(wxSize(Round(setup.paperSizeMM.x), Round(setup.paperSizeMM.y)));
        }
        d.SetOrientation(setup.orientation);
        return d;
    }

    wxRealPoint SheetSizeMM() const
    {
        wxRealPoint mm = setup.paperSizeMM;
        wxPaperSize id = setup.paperId;
        if (id == wxPAPER_NONE && !(mm.x > 0 && mm.y > 0)) {
            id = data.GetPaperId();
            if (id == wxPAPER_NONE) {
                const wxSize s = data.GetPaperSize();
                mm = wxRealPoint(s.x, s.y);
            }
        }
        if (id != wxPAPER_NONE && wxThePrintPaperDatabase) {
            if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(id)) {
                const wxSize tenths = paper->GetSize();
                mm = wxRealPoint(tenths.x / 10.0, tenths.y / 10.0);
            }
        }
        if (!(mm.x > 0 && mm.y > 0))
            mm = wxRealPoint(210, 297); // nothing known at all: the commonest sheet
        if (setup.orientation == wxLANDSCAPE)
            std::swap(mm.x, mm.y);
        return mm;
    }

    // Runs the callback for one page with the sheet placed at `paper` on a device of `ppi`.
    bool DrawPage(wxDC& dc, int page, PrintTarget target, wxRealPoint ppi, wxRect paper) const
    {
        const auto mmX = [&](double mm) { return Round(mm * ppi.x / kMMPerInch); };
        const auto mmY = [&](double mm) { return Round(mm * ppi.y / kMMPerInch); };
        wxRect printable(paper.x + mmX(setup.marginLeftMM), paper.y + mmY(setup.marginTopMM), 0, 0);
        printable.width = paper.x + paper.width - mmX(setup.marginRightMM) - printable.x;
        printable.height = paper.y + paper.height - mmY(setup.marginBottomMM) - printable.y;
        CPrintPageInfo info{dc, page, target, wxSize(Round(ppi.x), Round(ppi.y)), ppi, paper, printable};
        MappingKeeper keep(dc);
        return drawer ? drawer(info) : true;
    }
};

void CPrintPageInfo::SetLogicalUnitsPerInch(double unitsPerInch, Origin origin) const
{
    dc.SetMapMode(wxMM_TEXT);
    dc.SetUserScale(ppiExact.x / unitsPerInch, ppiExact.y / unitsPerInch);
    dc.SetLogicalOrigin(0, 0);
    if (origin == Origin::Sheet)
        dc.SetDeviceOrigin(paper.x, paper.y);
    else
        dc.SetDeviceOrigin(0, 0);
}

// The printout that wxPrinter and wxPrintPreview drive. It shares the job's state, since the
// preview keeps its printouts after the job that made them is gone.
class CPrintJob::Printout : public wxPrintout {
public:
    explicit Printout(std::shared_ptr<State> state) : wxPrintout(state->title), m_state(std::move(state)) {}

    bool HasPage(int page) override { return page >= 1 && page <= m_state->pages; }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = 1;
        *maxPage = std::max(1, m_state->pages);
        *pageFrom = 1;
        *pageTo = *maxPage;
    }

    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        // The preview draws into a bitmap smaller than the printer's page: every printer
        // measure is scaled to the DC in hand.
        int pageW = 0, pageH = 0, dcW = 0, dcH = 0, ppiX = 0, ppiY = 0;
        GetPageSizePixels(&pageW, &pageH);
        dc->GetSize(&dcW, &dcH);
        GetPPIPrinter(&ppiX, &ppiY);
        const double sx = pageW > 0 && dcW > 0 ? double(dcW) / pageW : 1.0;
        const double sy = pageH > 0 && dcH > 0 ? double(dcH) / pageH : 1.0;
        const wxRect p = GetPaperRectPixels();
        const wxRect paper(Round(p.x * sx), Round(p.y * sy), Round(p.width * sx), Round(p.height * sy));
        const wxRealPoint ppi(ppiX * sx, ppiY * sy);
        if (IsPreview())
            return m_state->DrawPage(*dc, page, PrintTarget::Preview, ppi, paper);
        // The toolkit's own printer DC loses the position of every text drawn on an opaque
        // ground (it fills the ground and the text then starts at the page's corner). Its
        // cairo surface is drawn on through a graphics context instead, as the PDF file is,
        // so that the printed page is the PDF's page.
        // The device unit is the PDF's too, so that every measure the page takes (text widths,
        // ellipses, line breaks) comes out as in the PDF whatever the printer's resolution.
        if (auto* cr = static_cast<cairo_t*>(dc->GetImpl() ? dc->GetImpl()->GetCairoContext() : nullptr);
            cr && ppi.x > 0 && ppi.y > 0) {
            const double dpi = m_state->pdfDpi, fx = dpi / ppi.x, fy = dpi / ppi.y;
            const wxRect fine(Round(paper.x * fx), Round(paper.y * fy), Round(paper.width * fx), Round(paper.height * fy));
            cairo_save(cr);
            cairo_scale(cr, 1 / fx, 1 / fy);
            bool drawn = false;
            {
                wxGCDC gcdc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
                drawn = m_state->DrawPage(gcdc, page, PrintTarget::Printer, wxRealPoint(dpi, dpi), fine);
            }
            cairo_restore(cr);
            return drawn;
        }
        return m_state->DrawPage(*dc, page, PrintTarget::Printer, ppi, paper);
    }

private:
    std::shared_ptr<State> m_state;
};

CPrintJob::CPrintJob(const wxString& title) : m_state(std::make_shared<State>())
{
    m_state->title = title;
}

CPrintJob::~CPrintJob() = default;

void CPrintJob::SetTitle(const wxString& title)
{
    m_state->title = title;
}

void CPrintJob::SetPageCount(int pages)
{
    m_state->pages = std::max(0, pages);
}

int CPrintJob::GetPageCount() const
{
    return m_state->pages;
}

void CPrintJob::SetPageDrawer(PageDrawer drawer)
{
    m_state->drawer = std::move(drawer);
}

void CPrintJob::SetPageSetup(const CPrintPageSetup& setup)
{
    m_state->setup = setup;
}

const CPrintPageSetup& CPrintJob::GetPageSetup() const
{
    return m_state->setup;
}

void CPrintJob::SetPrintData(const wxPrintData& data)
{
    m_state->data = data;
}

const wxPrintData& CPrintJob::GetPrintData() const
{
    return m_state->data;
}

void CPrintJob::SetPdfResolution(int dpi)
{
    m_state->pdfDpi = std::max(72, dpi);
}

void CPrintJob::SetPreviewFrameFactory(PreviewFrameFactory factory)
{
    m_state->factory = std::move(factory);
}

wxRealPoint CPrintJob::GetSheetSizeMM() const
{
    return m_state->SheetSizeMM();
}

namespace {

CPrintJob::PrinterHook& PrinterHookSlot()
{
    static CPrintJob::PrinterHook hook;
    return hook;
}

} // namespace

void CPrintJob::SetPrinterHook(PrinterHook hook)
{
    PrinterHookSlot() = std::move(hook);
}

bool CPrintJob::Print(wxWindow* parent, bool prompt)
{
    m_state->cancelled = false;
    if (m_state->pages < 1)
        return false;
    if (const PrinterHook& hook = PrinterHookSlot()) {
        const bool ok = hook(*this, prompt);
        m_state->cancelled = !ok;
        return ok;
    }
    wxPrintDialogData dialogData(m_state->EffectiveData());
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(std::max(1, m_state->pages));
    wxPrinter printer(&dialogData);
    Printout printout(m_state);
    const bool ok = printer.Print(parent, &printout, prompt);
    if (!ok)
        m_state->cancelled = wxPrinter::GetLastError() == wxPRINTER_CANCELLED;
    else
        m_state->data = printer.GetPrintDialogData().GetPrintData();
    return ok;
}

bool CPrintJob::WasCancelled() const
{
    return m_state->cancelled;
}

wxPreviewFrame* CPrintJob::Preview(wxWindow* parent, const wxString& frameTitle, std::function<void()> onClosed,
                                   wxPreviewFrameModalityKind modality)
{
    if (m_state->pages < 1)
        return nullptr;
    wxPrintData data = m_state->EffectiveData();
    auto* preview = new wxPrintPreview(new Printout(m_state), new Printout(m_state), &data);
    if (!preview->IsOk()) {
        delete preview;
        return nullptr;
    }
    const wxString title = frameTitle.empty() ? m_state->title : frameTitle;
    wxPreviewFrame* frame = m_state->factory ? m_state->factory(preview, parent, title)
                                             : new wxPreviewFrame(preview, parent, title);
    if (onClosed) {
        frame->Bind(wxEVT_DESTROY, [frame, onClosed](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() == frame)
                onClosed();
        });
    }
    frame->InitializeWithModality(modality);
    FitPreviewToPage(frame, preview, m_state->SheetSizeMM());
    frame->Show();
    return frame;
}

namespace {

cairo_status_t WriteToDurable(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<CDurableFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool CPrintJob::WritePdf(const wxString& path, wxString* pError)
{
    const auto fail = [&](const wxString& why) {
        if (pError)
            *pError = why;
        return false;
    };
    if (m_state->pages < 1)
        return fail("there are no pages");
    CDurableFile file(path);
    if (!file.IsOpen())
        return fail(file.GetError().empty() ? wxString("cannot create the file") : file.GetError());

    const wxRealPoint mm = m_state->SheetSizeMM();
    const double dpi = m_state->pdfDpi;
    const double pointsW = mm.x * 72.0 / kMMPerInch, pointsH = mm.y * 72.0 / kMMPerInch;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToDurable, &file, pointsW, pointsH);
    if (!m_state->title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, m_state->title.utf8_str());
    const wxRect paper(0, 0, Round(mm.x * dpi / kMMPerInch), Round(mm.y * dpi / kMMPerInch));
    bool drawn = true;
    for (int page = 1; page <= m_state->pages && drawn; ++page) {
        cairo_t* cr = cairo_create(surface);
        // Device units finer than PDF points, so that mappings that count whole device
        // units keep their precision.
        cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
        {
            wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            drawn = m_state->DrawPage(dc, page, PrintTarget::Pdf, wxRealPoint(dpi, dpi), paper);
        }
        cairo_destroy(cr);
        cairo_surface_show_page(surface);
    }
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn) {
        file.Abandon();
        return fail("the pages could not be drawn");
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        file.Abandon();
        return fail(file.GetError().empty() ? wxString::FromUTF8(cairo_status_to_string(status)) : file.GetError());
    }
    if (!file.Commit())
        return fail(file.GetError());
    return true;
}

bool ShowPageSetupDialog(wxWindow* parent, wxPageSetupDialogData& data)
{
    data.EnableHelp(false);
    data.EnableMargins(true);
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetPageSetupDialogData();
    return true;
}
