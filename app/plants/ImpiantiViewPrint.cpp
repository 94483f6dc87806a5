// The plants view's print commands: the control report of the intervention selected in the
// interventions pane, the blank control report of each selected plant and the declaration of
// conformity of each selected plant with its notes page; printed (with or without the print
// dialog) or previewed. The page lists are built here; ImpiantiViewForms.cpp draws them.
#include "plants/ImpiantiView.h"

#include "interventions/ListOut.h"
#include "interventions/SceltaStampaDlg.h"
#include "framework/BoundQuery.h"
#include "plants/MainMessages.h"
#include "res/resource.h"

#include <wx/docview.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

// The class library's own print commands.
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;

const char* const kViewTitle = "Gestione Impianti";

enum class PlantSize { Unknown, Small, Large };

// Large: category 1 or 35 kW and more. A plant that cannot be read, or whose category is not
// known, has no size.
PlantSize SizeOf(const db::CSession& session, long plant)
{
    const auto st = shvw::QueryBound(session, "SELECT CatImp, Potenza FROM Impianti WHERE IDImpianto = ?",
                                  {static_cast<LONG>(plant)});
    if (!st || st->IsNull(0))
        return PlantSize::Unknown;
    const std::int64_t category = st->GetInt(0);
    const double power = st->IsNull(1) ? 0.0 : st->GetDouble(1);
    return category == 1 || power >= 35.0 ? PlantSize::Large : PlantSize::Small;
}

long PositiveOrZero(db::Statement& st, int col)
{
    return st.IsNull(col) || st.GetInt(col) < 1 ? 0 : static_cast<long>(st.GetInt(col));
}

// What each command prints, and how.
enum class Mode { Unchanged, FocusRule, Intervention, Plant, Declaration };
enum class Rule { Plants, Interventions };

struct PrintCommand {
    int id;
    Mode mode;
    Rule enabled;
};

} // namespace

// ---- the job --------------------------------------------------------------------------------

bool CImpiantiView::AddPlantPages(long idImpianto)
{
    const PlantSize size = SizeOf(m_session, idImpianto);
    if (size == PlantSize::Unknown)
        return false;
    if (size == PlantSize::Small) {
        m_printJob.AddPage(idImpianto, 0, forms::kPlantPage);
        return true;
    }
    // One page per burner; a large plant without burners gives none.
    auto st = shvw::QueryBound(m_session, "SELECT IDBruciatore FROM Bruciatori WHERE IDImpianto = ?",
                               {static_cast<LONG>(idImpianto)});
    for (HRESULT hr = st ? S_OK : S_FALSE; hr == S_OK; hr = st->MoveNext())
        if (!st->IsNull(0))
            m_printJob.AddPage(idImpianto, static_cast<long>(st->GetInt(0)), forms::kBurnerPage);
    return true;
}

void CImpiantiView::ChoosePrintType()
{
    wxWindow* parent = HasListCtrl() ? wxGetTopLevelParent(&GetListCtrl()) : nullptr;
    m_printJob.m_nPrintType = ChooseReportLayout(parent, m_printJob.m_bDeclarationMode);
}

bool CImpiantiView::PreparePrintJob()
{
    m_printJob.m_arrPageIds.clear();
    m_printJob.m_arrPageBurners.clear();
    m_printJob.m_arrPageKinds.clear();
    bool sized = false;
    if (m_printJob.m_bInterventionMode) {
        const int plantRow = SelectedRow();
        CListOut* list = GetListOut();
        if (plantRow < 0)
            return false;
        sized = SizeOf(m_session, GetPlantId(plantRow)) != PlantSize::Unknown;
        const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
        if (sized && row >= 0) {
            // By the row's own kind of key: a visit group prints one page per burner of the
            // visit; an intervention without group prints alone, by its key, even when its
            // plant has got burners since.
            const wxUIntPtr data = list->GetItemData(row);
            const LONG key = CListOut::RowKey(data);
            if (CListOut::RowIsGroup(data)) {
                auto st = shvw::QueryBound(
                    m_session, "SELECT IDIntervento, IDBruciatore FROM Interventi WHERE IDGruppo = ? ORDER BY IDBruciatore",
                    {key});
                for (HRESULT hr = st ? S_OK : S_FALSE; hr == S_OK; hr = st->MoveNext())
                    m_printJob.AddPage(PositiveOrZero(*st, 0), PositiveOrZero(*st, 1), forms::kBurnerPage);
            } else {
                m_printJob.AddPage(key, 0, forms::kPlantPage);
            }
        }
    } else if (HasListCtrl()) {
        for (long plant : SelectedPlants()) {
            if (m_printJob.m_bDeclarationMode) {
                m_printJob.AddPage(plant, 0, forms::kBurnerPage);
                sized = true;
            } else if (AddPlantPages(plant)) {
                sized = true;
            }
        }
    }
    // A job without pages prints nothing and asks nothing.
    if (!sized || m_printJob.GetEntryCount() == 0)
        return false;
    ChoosePrintType();
    return true;
}

bool CImpiantiView::PreparePlantsPrintJob()
{
    const std::vector<long> plants = m_printJob.m_arrPageIds;
    m_printJob.m_arrPageIds.clear();
    m_printJob.m_arrPageBurners.clear();
    m_printJob.m_arrPageKinds.clear();
    bool sized = false;
    for (long plant : plants)
        sized = AddPlantPages(plant) || sized;
    if (!sized || m_printJob.GetEntryCount() == 0)
        return false;
    ChoosePrintType();
    return true;
}

// ---- the commands ---------------------------------------------------------------------------

CListOut* CImpiantiView::GetListOut() const
{
    if (!m_pFrame)
        return nullptr;
    return dynamic_cast<CListOut*>(reinterpret_cast<wxWindow*>(SendMessage(m_pFrame, WM_GETLISTOUT)));
}

bool CImpiantiView::FocusInListOut() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && focus == GetListOut();
}

namespace {

const PrintCommand kPrintCommands[] = {
    {ID_FILE_PRINT, Mode::FocusRule, Rule::Plants},
    {ID_FILE_PRINT_DIRECT, Mode::Unchanged, Rule::Plants},
    {ID_FILE_PRINT_PREVIEW, Mode::FocusRule, Rule::Plants},
    {ID_FILE_PREVIEWMAN, Mode::Intervention, Rule::Interventions},
    {ID_FILE_PRINTMAN, Mode::Intervention, Rule::Interventions},
    {ID_FILE_PRINTMAN_DIRECT, Mode::Intervention, Rule::Interventions},
    {ID_FILE_PRINTEX, Mode::Plant, Rule::Plants},
    {ID_FILE_PRINT_PREVIEWEX, Mode::Plant, Rule::Plants},
    {ID_FILE_PRINTEX_DIRECT, Mode::Plant, Rule::Plants},
    {ID_FILE_PREVIEWDICH, Mode::Declaration, Rule::Plants},
    {ID_FILE_PRINTDICH, Mode::Declaration, Rule::Plants},
};

} // namespace

void CImpiantiView::BindPrintCommands()
{
    using Out = PrintOutput;
    const std::pair<int, Out> outputs[] = {
        {ID_FILE_PRINT, Out::Print},          {ID_FILE_PRINT_DIRECT, Out::Direct},   {ID_FILE_PRINT_PREVIEW, Out::Preview},
        {ID_FILE_PREVIEWMAN, Out::Preview},   {ID_FILE_PRINTMAN, Out::Print},        {ID_FILE_PRINTMAN_DIRECT, Out::Direct},
        {ID_FILE_PRINTEX, Out::Print},        {ID_FILE_PRINT_PREVIEWEX, Out::Preview}, {ID_FILE_PRINTEX_DIRECT, Out::Direct},
        {ID_FILE_PREVIEWDICH, Out::Preview},  {ID_FILE_PRINTDICH, Out::Print},
    };
    for (const auto& [id, output] : outputs) {
        const int command = id;
        const Out out = output;
        Bind(wxEVT_MENU, [this, command, out](wxCommandEvent&) { RunPrintCommand(command, out); }, command);
    }
    for (const PrintCommand& c : kPrintCommands) {
        const Rule rule = c.enabled;
        Bind(wxEVT_UPDATE_UI,
             [this, rule](wxUpdateUIEvent& event) {
                 if (rule == Rule::Plants) {
                     event.Enable(HasListCtrl() && GetListCtrl().GetSelectedCount() > 0);
                 } else {
                     const CListOut* list = GetListOut();
                     event.Enable(list && list->GetSelectedItemCount() > 0);
                 }
             },
             c.id);
    }
    BindMessage(this, WM_PRINTMANUTENZIONE, &CImpiantiView::OnPrintManutenzione);
}

void CImpiantiView::SetJobTitle(const wxString& title)
{
    if (wxDocument* doc = GetDocument())
        doc->SetTitle(title);
}

void CImpiantiView::RunPrintCommand(int command, PrintOutput output)
{
    if (m_pPreview)
        return; // one job at a time: the preview's own print button reprints it
    Mode mode = Mode::Unchanged;
    for (const PrintCommand& c : kPrintCommands)
        if (c.id == command)
            mode = c.mode;
    // The plain print and preview take the intervention from the focused interventions list
    // only when no mode was chosen; the direct print always does.
    const bool noMode = !m_printJob.m_bInterventionMode && !m_printJob.m_bDeclarationMode;
    if ((mode == Mode::FocusRule && noMode) || command == ID_FILE_PRINT_DIRECT) {
        if (FocusInListOut())
            m_printJob.SetInterventionMode();
    } else if (mode == Mode::Intervention) {
        m_printJob.SetInterventionMode();
    } else if (mode == Mode::Plant) {
        m_printJob.SetPlantMode();
    } else if (mode == Mode::Declaration) {
        m_printJob.SetDeclarationMode();
    }
    if (!PreparePrintJob()) {
        m_printJob.Clear();
        return;
    }
    const wxString title = m_printJob.m_bDeclarationMode    ? wxString::FromUTF8("Stampa dichiarazione di conformità")
                           : m_printJob.m_bInterventionMode ? wxString("Stampa manutenzione")
                                                            : wxString("Stampa impianto");
    if (output == PrintOutput::Preview) {
        m_pPreview = PreviewFormJob(title);
        if (!m_pPreview) {
            m_printJob.Clear();
            SendToFrame(WM_SETSTATUSCOUNT, 1, m_rows.GetRowCount());
            return;
        }
        // The job lives as long as the preview (its print button prints the same pages).
        wxWeakRef<CImpiantiView> self(this);
        m_pPreview->Bind(wxEVT_DESTROY, [self, frame = m_pPreview](wxWindowDestroyEvent& event) {
            event.Skip();
            if (self && event.GetEventObject() == frame) {
                self->m_pPreview = nullptr;
                self->m_printJob.Clear();
            }
        });
        return;
    }
    SetJobTitle(title);
    m_printJob.m_bDirectPrint = output == PrintOutput::Direct;
    PrintFormJob(!m_printJob.m_bDirectPrint);
    SetJobTitle(kViewTitle);
}

LRESULT CImpiantiView::OnPrintManutenzione(WPARAM, LPARAM)
{
    if (m_pPreview)
        return 0;
    m_printJob.SetInterventionMode();
    if (!PreparePrintJob()) {
        m_printJob.Clear();
        return 0;
    }
    SetJobTitle("Stampa Manutenzione");
    PrintFormJob(true);
    SetJobTitle(kViewTitle);
    return 0;
}
