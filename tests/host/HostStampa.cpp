// Printing from a register list in the test host: with --set stampa=<commands> (a comma list of
// "stampa", "diretta" and "anteprima") the host selects every row, draws a card template of the
// view's entity with one data field a line for the fields of --set campi=<numbers>, saves it
// in --set cartella=<folder> as the entity's only template of the profile's "Modelli", and
// sends each command to the frame as its menu would. The printer is a file: the job's pages go
// to <folder>/stampa-<n>.pdf (n from 1, a command each). For each command it prints whether
// the commands were enabled, whether the print dialog was asked for, whether a preview opened
// (it is closed at once), and the document's title afterwards.
//
// --set modello=lista or modello=documento draws a list or a document template in its place:
// the fields of campi a line each above the body band (the header), the fields of
// --set righe side by side in the body band's one data row, which the print repeats in its
// row slots (a document's row fields with the caller's row category).
#include "HostRegisterList.h"
#include "HostRegistry.h"

#include "ModelliView.h"
#include "PrintTemplates.h"
#include "TestFrame.h"
#include "registers/RegisterListView.h"

#include "print/PrintJob.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace shvwhost {

namespace {

// The card template of the entity with a data field a line, top down.
bool SaveCardTemplate(const wxString& path, int entity, const wxArrayString& fields)
{
    std::vector<testenv::TemplateField> placed;
    LONG top = static_cast<LONG>(fields.size()) * 100;
    for (const wxString& text : fields) {
        long field = 0;
        if (!text.ToLong(&field))
            return false;
        placed.push_back({RECT{-300, top, 300, top - 30}, static_cast<LONG>(field)});
        top -= 100;
    }
    return testenv::SaveListedTemplate(path, entity, TEMPLATE_FORM_CARD, placed);
}

int CommandOf(const wxString& name)
{
    if (name == "stampa")
        return CModelliView::ID_FILE_PRINT;
    if (name == "diretta")
        return CModelliView::ID_FILE_PRINT_DIRECT;
    if (name == "anteprima")
        return CModelliView::ID_FILE_PRINT_PREVIEW;
    return 0;
}

bool Enabled(wxWindow& frame, int command)
{
    wxUpdateUIEvent update(command);
    update.SetEventObject(&frame);
    frame.ProcessWindowEvent(update);
    return update.GetEnabled();
}

// The A4 test page's body band starts at 351 (the designer's header fraction): the header
// lines above it, the data row just under its top.
constexpr LONG kHeaderTop = 550;
constexpr LONG kHeaderPitch = 40;
constexpr LONG kRowTop = 281;

bool ParseFields(const wxString& list, std::vector<LONG>& out)
{
    for (const wxString& text : wxSplit(list, ',', '\0')) {
        long field = 0;
        if (text.empty())
            continue;
        if (!text.ToLong(&field))
            return false;
        out.push_back(static_cast<LONG>(field));
    }
    return true;
}

// A list (form 2) or document (form 3) template: the header fields a line each, the row fields
// side by side in one data row.
bool SaveBandTemplate(const wxString& path, int entity, WORD form, const wxString& header, const wxString& rows,
                      LONG rowCategory)
{
    std::vector<LONG> headerFields, rowFields;
    if (!ParseFields(header, headerFields) || !ParseFields(rows, rowFields))
        return false;
    std::vector<testenv::TemplateField> placed;
    LONG top = kHeaderTop;
    for (LONG field : headerFields) {
        placed.push_back({RECT{-400, top, 400, top - 20}, field});
        top -= kHeaderPitch;
    }
    const LONG width = rowFields.empty() ? 0 : 800 / static_cast<LONG>(rowFields.size());
    LONG left = -400;
    for (LONG field : rowFields) {
        placed.push_back({RECT{left, kRowTop, left + width - 10, kRowTop - 20}, field, rowCategory});
        left += width;
    }
    return testenv::SaveListedTemplate(path, entity, form, placed);
}

bool SaveScriptTemplate(HostContext& context, const wxString& path, int entity, LONG rowCategory)
{
    const wxString form = context.Member("modello");
    if (form == "lista")
        return SaveBandTemplate(path, entity, TEMPLATE_FORM_LIST, context.Member("campi"), context.Member("righe"),
                                rowCategory);
    if (form == "documento")
        return SaveBandTemplate(path, entity, TEMPLATE_FORM_DOCUMENT, context.Member("campi"),
                                context.Member("righe"), rowCategory);
    return SaveCardTemplate(path, entity, wxSplit(context.Member("campi"), ',', '\0'));
}

} // namespace

void RunPrintScript(HostContext& context, CRegisterListView& view, int entity, const PrintScriptOptions& options)
{
    const wxString commands = context.Member("stampa");
    if (commands.empty())
        return;
    const wxString folder = context.Member("cartella");
    const wxString templatePath = wxFileName(folder, "scheda.tram").GetFullPath();
    if (!SaveScriptTemplate(context, templatePath, entity, options.rowCategory)) {
        context.print("modello non salvato " + templatePath);
        return;
    }
    CListCtrl& list = view.GetListCtrl();
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);

    int n = 0;
    for (const wxString& name : wxSplit(commands, ',', '\0')) {
        const int command = CommandOf(name);
        if (!command) {
            context.print("comando sconosciuto " + name);
            continue;
        }
        const wxString pdf = wxFileName(folder, wxString::Format("stampa-%d.pdf", ++n)).GetFullPath();
        CPrintJob::SetPrinterHook([&context, pdf](CPrintJob& job, bool prompt) {
            context.print(wxString::Format("dialogo di stampa %d", prompt ? 1 : 0));
            return job.WritePdf(pdf);
        });
        context.print(wxString::Format("%s abilitato %d", name, Enabled(context.frame, command) ? 1 : 0));
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(&context.frame);
        context.frame.ProcessWindowEvent(event);
        if (wxWindow* preview = view.GetPreviewFrame()) {
            context.print("anteprima aperta");
            if (options.whilePreview)
                options.whilePreview();
            preview->Close(true);
            for (int i = 0; i < 20; ++i)
                wxYield();
        }
        CPrintJob::SetPrinterHook({});
        context.print(wxString::Format("%s finito, modello %s", name, view.GetDocument()->GetTitle()));
    }
}

} // namespace shvwhost
