// One way to put pages on paper, on screen and into a PDF file. The caller draws each page
// through one callback; the job runs it for the printer (wxPrinter), for the preview
// (wxPrintPreview in a preview frame) and on a cairo PDF surface behind a wxGCDC, so that
// the three outputs come from the same drawing code.
//
// The job imposes no page size and no unit: it takes the sheet's size, orientation and margins
// from its caller and tells the page callback, for the DC in hand, how many device units make
// an inch and where the sheet and its margins lie in device units. The callback then sets up
// whatever mapping its own coordinates need (and may leave it set: the job puts the DC's
// mapping back after each page). Fonts are best sized in device units (wxFont::SetPixelSize
// from ppi): point sizes mean different things on a printer DC and on the PDF's graphics DC.
#pragma once

#include <wx/cmndata.h>
#include <wx/gdicmn.h>
#include <wx/print.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class wxDC;
class wxWindow;

enum class PrintTarget { Printer, Preview, Pdf };

// The sheet: its size (portrait width and height, in millimetres), how it lies, and the
// margins measured from the edges of the sheet as it lies, in millimetres.
struct CPrintPageSetup {
    // A standard paper, or wxPAPER_NONE to use paperSizeMM. With wxPAPER_NONE and no size the
    // printer's own default paper stays.
    wxPaperSize paperId = wxPAPER_NONE;
    wxRealPoint paperSizeMM;
    wxPrintOrientation orientation = wxPORTRAIT;
    double marginLeftMM = 0;
    double marginTopMM = 0;
    double marginRightMM = 0;
    double marginBottomMM = 0;
};

// What the page callback gets for one page.
struct CPrintPageInfo {
    wxDC& dc;
    int page;               // 1 to the page count
    PrintTarget target;
    wxSize ppi;             // device units per inch on dc, as dc stands (preview zoom included)
    wxRealPoint ppiExact;   // the same, unrounded
    wxRect paper;           // the whole sheet as it lies, in device units
    wxRect printable;       // the sheet less the margins, in device units

    // Where SetLogicalUnitsPerInch puts the logical origin: at the sheet's top-left corner, or
    // at the device's own origin, which on a printer is the top-left corner of the area it can
    // print on (the sheet's corner in a PDF and in the preview).
    enum class Origin { Sheet, Device };

    bool IsPreview() const { return target == PrintTarget::Preview; }
    // Sets dc so that one logical unit is 1 / unitsPerInch of an inch, the logical origin at
    // the sheet's top-left corner (or the device's origin), y growing downwards: a ready
    // mapping for callers that draw in a physical unit (254 = tenths of a millimetre, 100 =
    // hundredths of an inch).
    void SetLogicalUnitsPerInch(double unitsPerInch, Origin origin = Origin::Sheet) const;
};

class CPrintJob {
public:
    // Draws one page; false stops the job (the pages after it are not drawn).
    using PageDrawer = std::function<bool(const CPrintPageInfo&)>;
    // Makes the preview's frame (a derived frame with a control bar of its own, for instance).
    using PreviewFrameFactory = std::function<wxPreviewFrame*(wxPrintPreview*, wxWindow* parent, const wxString& title)>;

    explicit CPrintJob(const wxString& title = wxString());
    ~CPrintJob();

    void SetTitle(const wxString& title);
    void SetPageCount(int pages);
    int GetPageCount() const;
    void SetPageDrawer(PageDrawer drawer);
    void SetPageSetup(const CPrintPageSetup& setup);
    const CPrintPageSetup& GetPageSetup() const;
    // The printer settings the job starts from (a page-setup dialog's, for instance); after
    // Print, those the user chose. The page setup's paper and orientation override them when given.
    void SetPrintData(const wxPrintData& data);
    const wxPrintData& GetPrintData() const;
    // Device units per inch of the PDF pages (600 unless set).
    void SetPdfResolution(int dpi);
    void SetPreviewFrameFactory(PreviewFrameFactory factory);

    // Prints, asking for the printer first when prompt is true. False when the user cancelled
    // (WasCancelled) or printing failed.
    bool Print(wxWindow* parent, bool prompt = true);
    bool WasCancelled() const;

    // Where Print sends its jobs in place of the system's printers, for tests that have none:
    // the hook gets the job and the prompt flag and answers as Print does (false: cancelled).
    // An empty hook gives the printers back.
    using PrinterHook = std::function<bool(CPrintJob& job, bool prompt)>;
    static void SetPrinterHook(PrinterHook hook);

    // Opens the preview in a frame over parent. The preview shows standard papers only: a sheet
    // given in millimetres is shown as the standard paper of that size, any other as the
    // printer's default paper (the PDF and the printer get the size as given). and returns that frame (shown, not waited for),
    // or nullptr when the preview could not be made. onClosed runs once the frame is gone.
    // The job may be destroyed while the preview is open.
    wxPreviewFrame* Preview(wxWindow* parent, const wxString& frameTitle = wxString(),
                            std::function<void()> onClosed = {},
                            wxPreviewFrameModalityKind modality = wxPreviewFrame_AppModal);

    // Draws every page into a PDF file, put in place only when complete. False (and pError,
    // when given, says why) when the file cannot be written or the page callback stopped.
    bool WritePdf(const wxString& path, wxString* pError = nullptr);

    // The sheet's size as it lies, in millimetres, for the page setup and print data given.
    wxRealPoint GetSheetSizeMM() const;

private:
    struct State;
    class Printout;
    std::shared_ptr<State> m_state;
};

// The page-setup dialog over the data (paper, orientation and margins in whole millimetres),
// with margins and without the Help button. True when the user confirmed (data then holds
// the choice), false when cancelled.
bool ShowPageSetupDialog(wxWindow* parent, wxPageSetupDialogData& data);
