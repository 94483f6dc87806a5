// The plants view's due-maintenance list: "Manutenzioni da Effettuare" (F5) and the list the
// forgotten-maintenance reminder opens on its week. After the dialog the view prints the blank
// control reports of the checked plants or writes the list to a file.
#include "plants/ImpiantiView.h"

#include "core/MainApp.h"
#include "interventions/PrintSelect.h"
#include "interventions/PrintSelectDlg.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <map>

namespace {

// The file the user chooses; the extension is added when the name has none.
bool AskDueFile(wxWindow* parent, bool bReminder, wxString& path)
{
    const wxString filter = bReminder ? "File Testo (*.txt)|*.txt|Tutti (*.*)|*.*"
                                      : "File Excel (*.csv)|*.csv|File Testo (*.txt)|*.txt|Tutti i file (*.*)|*.*";
    const wxString defaultExt = bReminder ? "txt" : "csv";
    wxFileDialog dialog(parent, "Salva con nome", wxString(), "Brivolta", filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxFileName name(dialog.GetPath());
    // The toolkit's chooser proposes "Brivolta.csv" with only "Brivolta" selected: a name typed
    // over it with its own extension comes back with the extension twice ("due.csv.csv").
    if (const wxFileName inner(name.GetName()); name.HasExt() && inner.HasExt() &&
                                                inner.GetExt().CmpNoCase(name.GetExt()) == 0)
        name.SetName(inner.GetName());
    if (!name.HasExt())
        name.SetExt(!bReminder && dialog.GetFilterIndex() == 1 ? "txt" : defaultExt);
    path = name.GetFullPath();
    // The file dialog asked about the name it saw; a name that gained the extension is asked here.
    if (path != dialog.GetPath() && wxFileName::Exists(path) &&
        AfxMessageBox(path + wxString::FromUTF8(" esiste già.\nSostituirlo?"), MB_YESNO | MB_ICONWARNING, parent) !=
            IDYES)
        return false;
    return true;
}

// Writes the file and tells the user; false when it could not be written.
bool WriteDueFile(wxWindow* parent, const wxString& path, const wxString& text)
{
    wxString error;
    if (!printsel::WriteFile(path, text, &error)) {
        AfxMessageBox(wxString::Format("Impossibile scrivere il file %s.\n%s", path, error), MB_ICONERROR, parent);
        return false;
    }
    AfxMessageBox(wxString::Format("File %s creato con successo!", path), MB_ICONINFORMATION, parent);
    return true;
}

} // namespace

void CImpiantiView::BindDueCommands()
{
    Bind(wxEVT_MENU, &CImpiantiView::OnViewPrintSelect, this, ID_VIEW_PRINT_SELECT);
    BindMessage(this, WM_LISTAISPEZIONI, &CImpiantiView::OnListAispezioni);
}

void CImpiantiView::OnViewPrintSelect(wxCommandEvent&) { RunDueList(nullptr, nullptr, false); }

LRESULT CImpiantiView::OnListAispezioni(WPARAM wParam, LPARAM lParam)
{
    const auto* first = reinterpret_cast<const SYSTEMTIME*>(wParam);
    const auto* last = reinterpret_cast<const SYSTEMTIME*>(lParam);
    if (!first || !last)
        return FALSE;
    const COleDateTime start = COleDateTime(*first).DateOnly(), end = COleDateTime(*last).DateOnly();
    if (!RunDueList(&start, &end, true))
        return FALSE;
    return m_printJob.m_arrPageIds.empty() ? FALSE : TRUE;
}

bool CImpiantiView::RunDueList(const COleDateTime* pStart, const COleDateTime* pEnd, bool bReminder)
{
    CMainApp* app = CMainApp::Current();
    wxWindow* parent = m_pFrame ? m_pFrame : (HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr);
    CPrintSelectDlg dialog(parent);
    dialog.m_session = app && app->m_session.IsOpen() ? app->m_session : m_session;
    dialog.m_pPageIds = &m_printJob.m_arrPageIds;
    if (GetAppProfile().GetProfileInt("Settings", "PrintMan", 0) == 1)
        dialog.m_pTechnicians = &m_printJob.m_arrTechnicians;
    if (pStart && pEnd) {
        dialog.m_dtStart = *pStart;
        dialog.m_dtEnd = *pEnd;
    }
    const int code = dialog.DoModal();
    if (m_printJob.m_arrPageIds.empty())
        return true;
    if (code == CPrintSelectDlg::IDC_STAMPA) {
        PrintDueList(dialog.m_arrPlantTechnicians);
        return true;
    }
    if (code != CPrintSelectDlg::IDC_SALVA)
        return true;
    wxString path;
    if (!AskDueFile(parent, bReminder, path))
        return true;
    wxString text;
    if (bReminder) {
        text = printsel::ReminderTextFileText(dialog.m_arrLines, COleDateTime::GetCurrentTime(),
                                              CMainFrame::ProductPageAddress());
    } else if (wxFileName(path).GetExt().Lower() == "csv") {
        std::vector<std::array<wxString, printsel::kCsvFields>> rows(dialog.m_arrLines.size());
        for (size_t f = 0; f < printsel::kCsvFields; ++f)
            for (size_t r = 0; r < rows.size() && r < dialog.m_arrCsv[f].size(); ++r)
                rows[r][f] = dialog.m_arrCsv[f][r];
        text = printsel::CsvText(rows);
    } else {
        text = printsel::TextFileText(dialog.m_arrLines, dialog.m_dtStart, dialog.m_dtEnd);
    }
    return WriteDueFile(parent, path, text);
}

void CImpiantiView::PrintDueList(const std::vector<std::pair<long, wxString>>& technicians)
{
    if (m_pPreview)
        return; // one job at a time
    const bool bTechnicians = !m_printJob.m_arrTechnicians.empty();
    m_printJob.SetPlantMode();
    if (!PreparePlantsPrintJob()) {
        m_printJob.Clear();
        return;
    }
    // A plant gives one page per burner only when it is large, none when it has no size: each
    // page takes its own plant's technician.
    if (bTechnicians)
        m_printJob.m_arrTechnicians = printsel::TechniciansByPage(m_printJob.m_arrPageIds, technicians);
    SetJobTitle("Stampa Manutenzione");
    PrintFormJob(true);
    SetJobTitle("Gestione Impianti");
}
