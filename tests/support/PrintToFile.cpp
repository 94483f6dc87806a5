/*
 * Prints a job through the real GTK dialog with nobody at the screen, and compares two PDFs by
 * where their words stand. PrintToFile limits GTK to its file backend, writes printer and output
 * file into the job's settings, then prints while a timer looks for the dialog and answers it.
 * Timer and caller share one DialogAnswer on PrintToFile's stack, so the timer has to be gone
 * before that function returns. CompareWordPlaces needs none of this and takes any two PDF files.
 */
#include "PrintToFile.h"

#include "PdfText.h"
#include "print/PrintJob.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>

#include <cmath>
#include <limits>

namespace testenv {

namespace {

// A point is 1/72 inch, so 1 mm is about 2.83 pt.
constexpr double kPointsPerMM = 72.0 / 25.4;

gboolean TakeFilePrinter(GtkPrinter* printer, gpointer data)
{
    if (!gtk_printer_is_virtual(printer) || !gtk_printer_accepts_pdf(printer))
        return FALSE;
    *static_cast<wxString*>(data) = wxString::FromUTF8(gtk_printer_get_name(printer));
    // TRUE ends the enumeration, so the first virtual printer that takes PDF wins; without a match
    // the caller's name stays empty.
    return TRUE;
}

struct DialogAnswer {
    wxString printer;
    bool answered = false;
};

// Answers the print dialog with "Print" once it shows the file printer as chosen.
gboolean AnswerPrintDialog(gpointer data)
{
    auto* answer = static_cast<DialogAnswer*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !answer->answered; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data))
            continue;
        GtkPrinter* chosen = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w->data));
        // The dialog fills its printer list while it is already open, so early ticks may find no
        // selection yet; the timer then tries again.
        if (chosen && wxString::FromUTF8(gtk_printer_get_name(chosen)) == answer->printer) {
            answer->answered = true;
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
        }
    }
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(windows);
    return answer->answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

} // namespace

wxString UseFilePrinterOnly()
{
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    wxString name;
    // The final TRUE waits for the enumeration to end, so `name` is complete on return and no
    // later callback can reach it.
    gtk_enumerate_printers(TakeFilePrinter, &name, nullptr, TRUE);
    return name;
}

bool PrintToFile(CPrintJob& job, const wxString& pdf, wxWindow* parent)
{
    DialogAnswer answer;
    answer.printer = UseFilePrinterOnly();
    if (answer.printer.empty())
        return false;
    if (wxFileExists(pdf))
        wxRemoveFile(pdf); // the dialog would ask before replacing it

    wxPrintData data(job.GetPrintData());
    data.SetPrinterName(answer.printer);
    // Carries the printer name into the GTK settings, to which the output file and format are then
    // added directly.
    data.ConvertToNative();
    GtkPrintSettings* settings = static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
    gchar* uri = g_filename_to_uri(wxFileName(pdf).GetAbsolutePath().utf8_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
    job.SetPrintData(data);

    // Has to be running before Print, which does not return until the dialog is answered.
    const guint source = g_timeout_add(50, AnswerPrintDialog, &answer);
    const bool printed = job.Print(parent, true);
    // An answered timer has already removed itself by its return value; its id must not be removed
    // twice.
    if (!answer.answered)
        g_source_remove(source);
    return printed && wxFileExists(pdf);
}

wxString CompareWordPlaces(const wxString& pdfA, const wxString& pdfB, double toleranceMM)
{
    const std::vector<PdfPage> a = ReadPdfWords(pdfA), b = ReadPdfWords(pdfB);
    // Two documents without pages count as a difference too, so an empty comparison cannot pass.
    if (a.size() != b.size() || a.empty())
        return wxString::Format("pages: %zu and %zu\n", a.size(), b.size());
    wxString differences;
    const double tolerance = toleranceMM * kPointsPerMM;
    for (size_t page = 0; page < a.size(); ++page) {
        if (a[page].words.size() != b[page].words.size())
            differences += wxString::Format("page %zu: %zu and %zu words\n", page + 1, a[page].words.size(),
                                            b[page].words.size());
        // Each word of b serves as twin once, so a text printed twice in a needs two copies in b.
        std::vector<bool> taken(b[page].words.size(), false);
        for (const PdfWord& word : a[page].words) {
            size_t best = taken.size();
            double bestDistance = std::numeric_limits<double>::max();
            for (size_t n = 0; n < b[page].words.size(); ++n) {
                const PdfWord& twin = b[page].words[n];
                if (taken[n] || twin.text != word.text)
                    continue;
                // The larger of the two offsets counts: 2 pt across and 3 pt down gives 3, beyond
                // the 2.83 pt of a 1 mm tolerance.
                const double d = std::max(std::abs(twin.xMin - word.xMin), std::abs(twin.yMin - word.yMin));
                if (d < bestDistance) {
                    bestDistance = d;
                    best = n;
                }
            }
            if (best == taken.size()) {
                differences += wxString::Format("page %zu: \"%s\" missing\n", page + 1, word.text);
                continue;
            }
            taken[best] = true;
            if (bestDistance > tolerance)
                differences += wxString::Format("page %zu: \"%s\" at (%.1f, %.1f) and (%.1f, %.1f) pt\n", page + 1,
                                                word.text, word.xMin, word.yMin, b[page].words[best].xMin,
                                                b[page].words[best].yMin);
        }
    }
    return differences;
}

} // namespace testenv
