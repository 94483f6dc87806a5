// Printing from a register list in the test host: with --set stampa=<commands> (a comma list of
// "stampa", "diretta" and "anteprima") the host selects every row, draws a card template of the
// view's entity with one data field a line for the fields of --set campi=<numbers>, saves it
// in --set cartella=<folder> as the entity's only template of the profile's "Modelli", and
// sends each command to the frame as its menu would. The printer is a file: the job's pages go
// to <folder>/stampa-<n>.pdf (n from 1, a command each). For each command it prints whether
// the commands were enabled, whether the print dialog was asked for, whether a preview opened
// (it is closed at once), and the document's title afterwards.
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

} // namespace

void RunPrintScript(HostContext& context, CRegisterListView& view, int entity)
{
    const wxString commands = context.Member("stampa");
    if (commands.empty())
        return;
    const wxString folder = context.Member("cartella");
    const wxString templatePath = wxFileName(folder, "scheda.tram").GetFullPath();
    if (!SaveCardTemplate(templatePath, entity, wxSplit(context.Member("campi"), ',', '\0'))) {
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
            preview->Close(true);
            for (int i = 0; i < 20; ++i)
                wxYield();
        }
        CPrintJob::SetPrinterHook({});
        context.print(wxString::Format("%s finito, modello %s", name, view.GetDocument()->GetTitle()));
    }
}

} // namespace shvwhost
