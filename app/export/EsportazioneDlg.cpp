/*
 * Lets the user filter visits by date and town, tick them in a list and export the ticked ones
 * through a template to a file, which can then be zipped and mailed. OnInitDialog sets the dates
 * and makes the first fill; the filter handlers come back to FillInterventi, which rebuilds both
 * the rows and the towns offered. Each row carries its visit's key, which OnOK collects and gives
 * to CExportWriter before Deliver handles the finished file. The first fill already uses
 * m_session, so it must be set before the dialog is shown.
 */
#include "export/EsportazioneDlg.h"

#include "core/records/EsportazioneSet.h"
#include "core/records/ManutentoriSet.h"
#include "export/EsportazioneComuneSet.h"
#include "export/ExportMail.h"
#include "export/ExportTemplate.h"
#include "export/ExportWriter.h"
#include "export/ModelloDlg.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "zip/ZipArchive.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The values are the column positions in the list, so their order must match the InsertColumn
// calls in OnInitDialog.
enum { COL_DATA, COL_TIPO, COL_IMPIANTO, COL_INDIRIZZO, COL_COMUNE, COL_MANUTENTORE };

// FillInterventi puts this entry first in the town choice, so index 0 means no town filter and an
// index above 0 means a real town.
const wxString kTuttiComuni = "TUTTI I COMUNI";

// Pairs of description and pattern, as wxFileDialog expects them. The extension of the chosen path
// later decides the kind of export.
const char* const kFilter = "File foglio elettronico (*.csv)|*.csv|File di tipo web (*.xml)|*.xml|"
                            "File di tipo testo (*.txt)|*.txt|File di tipo binario (*.dat)|*.dat|"
                            "Tutti i file (*.*)|*.*";

// A text column of a record, or empty when it is null.
template <std::size_t N>
wxString Col(const wchar_t (&text)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(text) : wxString();
}

// The parts that are there, each after the separator that goes before it; a separator is
// written only between two parts that are there.
wxString JoinPresent(std::initializer_list<std::pair<const char*, wxString>> parts)
{
    wxString out;
    for (const auto& [separator, text] : parts) {
        if (text.empty())
            continue;
        // The separator of the first part present is dropped. With "Via Roma" missing its type and
        // followed by ", " and "12" the result is "Via Roma, 12"; with only "12" present it is
        // "12", with no comma before it.
        if (!out.empty())
            out += separator;
        out += text;
    }
    return out;
}

// The first entry from `start` whose text begins with `text`, ignoring case; -1 for none.
int FindPrefix(const wxChoice& combo, const wxString& text, int start)
{
    // Both sides are lowered before the comparison. An empty text would match the very entry the
    // search starts from, so callers check for one first.
    const wxString wanted = text.Lower();
    for (unsigned i = static_cast<unsigned>(std::max(start, 0)); i < combo.GetCount(); ++i)
        if (combo.GetString(i).Lower().StartsWith(wanted))
            return static_cast<int>(i);
    return -1;
}

// The date pickers give a day, and the time of day comes from the moment stored in OnInitDialog.
// This puts the two together.
wxDateTime WithTimeOf(const wxDateTime& day, const wxDateTime& time)
{
    wxDateTime out = day;
    out.SetHour(time.GetHour()).SetMinute(time.GetMinute()).SetSecond(time.GetSecond());
    return out;
}

// A DATE counts days as a double, with the time of day as the fraction, and is the form the export
// record's date parameters take.
DATE ToOleDate(const wxDateTime& when)
{
    return COleDateTime::FromWxDateTime(when).m_dt;
}

// Reads the maintainers of one list fill once each.
class CManutentoriNames {
public:
    explicit CManutentoriNames(const db::CSession& session) : m_session(session) {}

    // Looks in the map first and goes to the database only for an id not met before, so a list
    // with many visits of one maintainer reads that maintainer once.
    wxString Name(LONG id)
    {
        const auto it = m_names.find(id);
        if (it != m_names.end())
            return it->second;
        wxString name;
        CManutentoriSet set;
        set.m_IDManutentoreParam = id;
        // The first MoveNext after the open brings the first row. If the open fails or there is no
        // row, the name stays empty.
        if (set.OpenRowset(m_session) == S_OK && set.MoveNext() == S_OK) {
            name = Col(set.m_RagSoc, set.m_RagSocStatus);
            // The company name comes first; only when it is missing are first name and surname
            // joined, with a space only if both are there.
            if (name.empty())
                name = JoinPresent({{"", Col(set.m_Nome, set.m_NomeStatus)}, {" ", Col(set.m_Cognome, set.m_CognomeStatus)}});
        }
        // An empty result is remembered too, so an id that cannot be read is not tried again for
        // each of its rows.
        m_names.emplace(id, name);
        return name;
    }

private:
    db::CSession m_session;
    std::map<LONG, wxString> m_names;
};

} // namespace

// Builds the controls and ties them to their handlers. Dates, templates and visits are left to
// OnInitDialog, which runs when the dialog is shown.
CEsportazioneDlg::CEsportazioneDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Esportazione dati", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The row colours are derived from the system's highlight and text colours, and the list's
    // colour hook and the three getters below share the results.
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_crOdd = AdjustColor(highlight, 95, 0);
    m_crEven = AdjustColor(highlight, 85, 0);
    m_crText = AdjustColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)), 30, 0);

    // Esc and the close box act as this button, whose handler ends the dialog with wxID_CANCEL.
    SetEscapeId(IDC_ANNULLA);
    SetAffirmativeId(IDC_OK);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Modello da utilizzare:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_comboModello = new wxChoice(this, IDC_MODELLO, wxDefaultPosition, wxSize(260, -1));
    top->Add(m_comboModello, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_btnApri = new wxButton(this, IDC_APRI, "A&pri");
    top->Add(m_btnApri, 0, wxRIGHT, 4);
    top->Add(new wxButton(this, IDC_NUOVO, wxString::FromUTF8("Nuo&vo")));

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Filtro dati ");
    // The filter controls are children of the static box itself and not of the dialog, as
    // wxWidgets advises for controls inside a wxStaticBoxSizer.
    wxWindow* boxWnd = box->GetStaticBox();
    auto* filter = new wxGridBagSizer(4, 6);
    // Each label is created just before its control. On Windows the label's access key moves the
    // focus to the next control in creation order, so this order should be kept.
    auto label = [&](const char* text, int row, int col) {
        filter->Add(new wxStaticText(boxWnd, wxID_ANY, wxString::FromUTF8(text)), wxGBPosition(row, col),
                    wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    };
    label("Data &iniziale:", 0, 0);
    m_dateIniziale = new wxDatePickerCtrl(boxWnd, IDC_DATAINIZIALE, wxDefaultDateTime, wxDefaultPosition,
                                          wxDefaultSize, wxDP_DEFAULT | wxDP_SHOWCENTURY);
    filter->Add(m_dateIniziale, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    label("Data &finale:", 0, 2);
    m_dateFinale = new wxDatePickerCtrl(boxWnd, IDC_DATAFINALE, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                        wxDP_DEFAULT | wxDP_SHOWCENTURY);
    filter->Add(m_dateFinale, wxGBPosition(0, 3), wxDefaultSpan, wxEXPAND);
    m_btnAggiorna = new wxButton(boxWnd, IDC_AGGIORNA, "Aggi&orna");
    // Stays disabled until a date changes, since until then the list already matches the dates.
    m_btnAggiorna->Disable();
    filter->Add(m_btnAggiorna, wxGBPosition(0, 4));
    m_checkEsportate =
        new wxCheckBox(boxWnd, IDC_ESPORTATE, wxString::FromUTF8("Incl&udi anche manutenzioni già esportate"));
    filter->Add(m_checkEsportate, wxGBPosition(1, 0), wxGBSpan(1, 3), wxALIGN_CENTER_VERTICAL);
    label("&Comune da verificare:", 2, 0);
    m_comboComune = new wxChoice(boxWnd, IDC_COMUNE, wxDefaultPosition, wxSize(220, -1));
    filter->Add(m_comboComune, wxGBPosition(2, 1), wxGBSpan(1, 3), wxEXPAND);
    filter->AddGrowableCol(1);
    filter->AddGrowableCol(3);
    box->Add(filter, 0, wxEXPAND | wxALL, 4);

    auto* selection = new wxBoxSizer(wxHORIZONTAL);
    m_checkSeleziona = new wxCheckBox(boxWnd, IDC_SELEZIONA, "&Seleziona / Deseleziona tutto");
    selection->Add(m_checkSeleziona, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    selection->Add(new wxButton(boxWnd, IDC_INVERTI, "I&nverti selezione"));
    box->Add(selection, 0, wxALL, 4);

    // LVS_SINGLESEL limits only the highlighted row. What gets exported depends on the check
    // boxes, and many of them can be ticked.
    m_list = new CListCtrl(boxWnd, IDC_LIST, wxDefaultPosition, wxSize(760, 300), LVS_REPORT | LVS_SINGLESEL);
    box->Add(m_list, 1, wxEXPAND | wxALL, 4);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    m_checkCompresso = new wxCheckBox(this, IDC_COMPRESSO, "Comp&resso");
    options->Add(m_checkCompresso, 0, wxRIGHT, 12);
    m_checkEmail = new wxCheckBox(this, IDC_EMAIL, "Invia per E-Mail");
    options->Add(m_checkEmail);

    auto* ok = new wxButton(this, IDC_OK, "Esporta");
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_ANNULLA, "Annulla"));

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 0, wxEXPAND | wxALL, 8);
    main->Add(box, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    main->Add(options, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    main->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(main);

    // The handler does not pass the event on, so wxWidgets' own transfer of data to the controls
    // does not run; OnInitDialog sets their values itself.
    Bind(wxEVT_INIT_DIALOG, &CEsportazioneDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnNuovo, this, IDC_NUOVO);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnApri, this, IDC_APRI);
    Bind(wxEVT_DATE_CHANGED, &CEsportazioneDlg::OnDateChanged, this, IDC_DATAINIZIALE);
    Bind(wxEVT_DATE_CHANGED, &CEsportazioneDlg::OnDateChanged, this, IDC_DATAFINALE);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnAggiorna, this, IDC_AGGIORNA);
    Bind(wxEVT_CHECKBOX, &CEsportazioneDlg::OnEsportate, this, IDC_ESPORTATE);
    Bind(wxEVT_CHOICE, &CEsportazioneDlg::OnSelchangeComune, this, IDC_COMUNE);
    Bind(wxEVT_CHECKBOX, &CEsportazioneDlg::OnSeleziona, this, IDC_SELEZIONA);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnInverti, this, IDC_INVERTI);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnOK, this, IDC_OK);
    Bind(wxEVT_BUTTON, &CEsportazioneDlg::OnCancel, this, IDC_ANNULLA);
    CentreOnParent();
}

// The colour the list gives to rows with an odd index, counting from 0, so the second row on
// screen is the first to have it.
wxColour CEsportazioneDlg::GetOddRowColour() const
{
    return ToWxColour(m_crOdd);
}

wxColour CEsportazioneDlg::GetEvenRowColour() const
{
    return ToWxColour(m_crEven);
}

wxColour CEsportazioneDlg::GetRowTextColour() const
{
    return ToWxColour(m_crText);
}

// ---- start ------------------------------------------------------------------------------------

void CEsportazioneDlg::OnInitDialog(wxInitDialogEvent&)
{
    // LVS_EX_CHECKBOXES gives each row the box that SetCheck and GetCheck work on, so it has to be
    // set before the first fill.
    m_list->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    m_list->InsertColumn(COL_DATA, "Data", LVCFMT_LEFT, 150);
    m_list->InsertColumn(COL_TIPO, "Tipo Verifica", LVCFMT_LEFT, 150);
    m_list->InsertColumn(COL_IMPIANTO, "Impianto", LVCFMT_LEFT, 200);
    m_list->InsertColumn(COL_INDIRIZZO, "Indirizzo", LVCFMT_LEFT, 200);
    m_list->InsertColumn(COL_COMUNE, "Comune", LVCFMT_LEFT, 200);
    m_list->InsertColumn(COL_MANUTENTORE, "Manutentore", LVCFMT_LEFT, 200);
    m_list->SetCellColourHook([this](int nItem, int, wxColour& text, wxColour& back) {
        back = ToWxColour(nItem % 2 ? m_crOdd : m_crEven);
        text = ToWxColour(m_crText);
        return true;
    });

    FillModelli();
    if (m_comboModello->GetCount() > 0)
        m_comboModello->SetSelection(0);
    // With no template found there is nothing to open, and OnOK also returns at once because
    // nothing is selected.
    m_btnApri->Enable(m_comboModello->GetCount() > 0);

    // Both moments are stored before the fill because GetDataIniziale and GetDataFinale take their
    // time of day from them. A dialog opened on the 3rd at 10:30 starts with the range from the
    // 3rd at 10:30 to the 10th at 10:30.
    m_dtIniziale = wxDateTime::Now();
    m_dtFinale = m_dtIniziale + wxDateSpan::Days(7);
    m_dateIniziale->SetValue(m_dtIniziale);
    m_dateFinale->SetValue(m_dtFinale);

    // The town choice is still empty here, so the first fill applies no town filter, and it leaves
    // out the visits already exported.
    FillInterventi(true);
    // Matches the fill just made, in which each row not yet exported starts ticked.
    m_checkSeleziona->SetValue(true);
}

void CEsportazioneDlg::FillModelli()
{
    // The shipped templates first, then the user's; a name in both folders is listed twice.
    for (const wxString& folder : {CExportTemplate::ProgramFolder(), CExportTemplate::UserFolder()}) {
        if (folder.empty() || !wxDir::Exists(folder))
            continue;
        // Keeps wxWidgets from showing its own error message when a folder cannot be read; that
        // folder is then skipped and the next one is tried.
        wxLogNull quiet;
        wxDir dir(folder);
        if (!dir.IsOpened())
            continue;
        wxString file;
        for (bool more = dir.GetFirst(&file, "*" + CExportTemplate::kExtension, wxDIR_FILES); more;
             more = dir.GetNext(&file))
            AddModello(wxFileName(file).GetName());
    }
}

int CEsportazioneDlg::AddModello(const wxString& name)
{
    // Sorted without regard to case, as the user reads the names.
    unsigned at = 0;
    // The <= 0 places a name after the equal ones already listed: adding "alfa" to "Alfa", "Beta"
    // gives index 1. This keeps the shipped template ahead of the user's one of the same name.
    while (at < m_comboModello->GetCount() && m_comboModello->GetString(at).CmpNoCase(name) <= 0)
        ++at;
    return m_comboModello->Insert(name, at);
}

wxDateTime CEsportazioneDlg::GetDataIniziale() const
{
    return WithTimeOf(m_dateIniziale->GetValue(), m_dtIniziale);
}

wxDateTime CEsportazioneDlg::GetDataFinale() const
{
    return WithTimeOf(m_dateFinale->GetValue(), m_dtFinale);
}

// ---- the visit list -----------------------------------------------------------------------------

void CEsportazioneDlg::FillInterventi(bool bNoEsportate)
{
    // The dates and the town are read before anything is cleared. The town especially must come
    // first, as the choice it is read from is emptied a few lines below.
    const DATE start = ToOleDate(GetDataIniziale());
    const DATE end = ToOleDate(GetDataFinale());
    const int townIndex = m_comboComune->GetSelection();
    // Both 0, the entry for all towns, and -1, nothing selected, leave the town empty and so the
    // list unfiltered.
    const wxString town = townIndex > 0 ? m_comboComune->GetString(static_cast<unsigned>(townIndex)) : wxString();

    // Drawing is stopped while the rows are added and must be turned on again at the end, so do
    // not add a return between the two calls.
    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    m_comboComune->Clear();
    m_comboComune->Append(kTuttiComuni);

    // Lives for one fill only, so a maintainer changed in the meantime is read afresh at the next
    // one.
    CManutentoriNames maintainers(m_session);
    // Generic because it serves two record classes, the plain export list and the one narrowed to
    // a town. The second derives from the first's accessor and so has the same members.
    auto addRows = [&](auto& set, bool esportato) {
        set.m_DataDalParam = start;
        set.m_DataAlParam = end;
        // The three parameters are in place before the open, which runs the query with them. A
        // failed open adds no rows for this pass, and the other pass still goes ahead.
        set.m_EsportatoParam = esportato ? 1 : 0;
        if (set.OpenRowset(m_session) != S_OK)
            return;
        const wxString suffix = esportato ? " (Esportata)" : "";
        while (set.MoveNext() == S_OK) {
            // A visit without a date is left out of the list and so cannot be exported from here.
            if (set.m_DataInterventoStatus != DBSTATUS_S_OK)
                continue;
            const int row = m_list->InsertItem(m_list->GetItemCount(), FormatDate(DBDateToOleDate(set.m_DataIntervento)));
            // Pulizia wins when both flags are set. A null flag counts as not set, and with
            // neither flag the visit is listed as Manutenzione.
            const wxString tipo = set.m_PuliziaStatus == DBSTATUS_S_OK && set.m_Pulizia ? "Pulizia"
                                  : set.m_ControlloStatus == DBSTATUS_S_OK && set.m_Controllo ? "Controllo"
                                                                                              : "Manutenzione";
            m_list->SetItemText(row, COL_TIPO, tipo + suffix);
            m_list->SetItemText(row, COL_IMPIANTO,
                                JoinPresent({{"", Col(set.m_Matricola, set.m_MatricolaStatus)},
                                             {" ", Col(set.m_Modello, set.m_ModelloStatus)}}));
            m_list->SetItemText(row, COL_INDIRIZZO,
                                JoinPresent({{"", Col(set.m_TipoIndOcc, set.m_TipoIndOccStatus)},
                                             {" ", Col(set.m_IndirizzoOcc, set.m_IndirizzoOccStatus)},
                                             {", ", Col(set.m_NumCivOcc, set.m_NumCivOccStatus)}}));
            const wxString comune = Col(set.m_ComuneOcc, set.m_ComuneOccStatus);
            const wxString provincia = Col(set.m_ProvinciaOcc, set.m_ProvinciaOccStatus);
            // The brackets are added only around a province that is there, so a full row reads
            // "00100 Roma (RM)" and one without a province never ends in "()".
            m_list->SetItemText(row, COL_COMUNE,
                                JoinPresent({{"", Col(set.m_CapOcc, set.m_CapOccStatus)},
                                             {" ", comune},
                                             {" ", provincia.empty() ? wxString() : "(" + provincia + ")"}}));
            // The choice offers towns taken from the rows just read, so it follows the dates and
            // the filter in force.
            if (!comune.empty() && FindPrefix(*m_comboComune, comune, 0) < 0)
                m_comboComune->Append(comune);
            if (set.m_IDManutentoreStatus == DBSTATUS_S_OK)
                m_list->SetItemText(row, COL_MANUTENTORE, maintainers.Name(set.m_IDManutentore));
            // The visit's key goes with the row. TickedVisits reads it back, and nothing else ties
            // a row to its visit.
            m_list->SetItemData(row, set.m_IDIntervento);
            // Visits already exported start without a tick, so they go out a second time only if
            // the user asks for it.
            m_list->SetCheck(row, !esportato);
        }
        set.Close();
    };
    // The town reaches both passes as a bound value.
    auto pass = [&](bool esportato) {
        if (town.empty()) {
            CEsportazioneSet set;
            addRows(set, esportato);
        } else {
            CEsportazioneComuneSet set;
            // A town too long for the parameter adds no rows, instead of falling back to the
            // visits of all towns.
            if (set.SetComune(town))
                addRows(set, esportato);
        }
    };
    // Visits not yet exported come first, and those already exported follow as a separate block
    // after them.
    pass(false);
    if (!bNoEsportate)
        pass(true);
    m_list->SetRedraw(true);

    int select = 0;
    // The choice was rebuilt, so the town has to be found again in its new place. The search
    // starts at 1 to pass over the entry for all towns; when no town is listed, entry 0 is
    // selected.
    if (!town.empty() && m_comboComune->GetCount() >= 2)
        select = FindPrefix(*m_comboComune, town, 1);
    m_comboComune->SetSelection(select);
}

void CEsportazioneDlg::OnDateChanged(wxDateEvent&)
{
    m_btnAggiorna->Enable();
}

void CEsportazioneDlg::OnAggiorna(wxCommandEvent&)
{
    const double days = (GetDataFinale() - GetDataIniziale()).GetSeconds().ToDouble() / 86400.0;
    // Adds half a second, expressed in days, away from zero before cutting, so a tiny
    // floating-point shortfall does not lose a day. The same day twice gives 0 and is refused; the
    // next day gives 1 and passes.
    const double whole = std::trunc(days + (days >= 0 ? 0.5 : -0.5) / 86400.0);
    if (whole < 1) {
        AfxMessageBox("La data iniziale deve essere minore della data finale!", MB_ICONINFORMATION, this);
        return;
    }
    // Emptying the choice drops the town filter: FillInterventi then finds nothing selected and
    // lists the towns of the new range.
    m_comboComune->Clear();
    FillInterventi(!m_checkEsportate->GetValue());
    m_btnAggiorna->Disable();
}

void CEsportazioneDlg::OnEsportate(wxCommandEvent&)
{
    // As in OnAggiorna, this takes away the town filter, so the list is rebuilt for all towns.
    m_comboComune->Clear();
    FillInterventi(!m_checkEsportate->GetValue());
}

void CEsportazioneDlg::OnSelchangeComune(wxCommandEvent&)
{
    // The choice is not cleared here, unlike in the other two handlers, because the fill must read
    // the town just selected.
    FillInterventi(!m_checkEsportate->GetValue());
}

void CEsportazioneDlg::OnSeleziona(wxCommandEvent&)
{
    // Sets each row to the state of the box, visits already exported included when they are
    // listed.
    const bool tick = m_checkSeleziona->GetValue();
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetCheck(i, tick);
}

void CEsportazioneDlg::OnInverti(wxCommandEvent&)
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetCheck(i, !m_list->GetCheck(i));
}

// ---- templates ----------------------------------------------------------------------------------

void CEsportazioneDlg::OnNuovo(wxCommandEvent&)
{
    CModelloDlg editor(this);
    // The editor receives the same database session, which is set before it is shown.
    editor.m_session = m_session;
    if (editor.ShowModal() != wxID_OK)
        return;
    // A name already listed, in any case, is selected again and not added a second time; the loop
    // stops at the first match.
    const wxString name = editor.m_strNome.Lower();
    int found = -1;
    for (unsigned i = 0; i < m_comboModello->GetCount() && found < 0; ++i)
        if (m_comboModello->GetString(i).Lower() == name)
            found = static_cast<int>(i);
    if (found < 0)
        found = AddModello(editor.m_strNome);
    m_comboModello->SetSelection(found);
    // There is now at least one template, though the dialog may have opened with none.
    m_btnApri->Enable();
}

void CEsportazioneDlg::OnApri(wxCommandEvent&)
{
    const int selected = m_comboModello->GetSelection();
    if (selected < 0)
        return;
    CModelloDlg editor(this);
    editor.m_session = m_session;
    editor.m_strNome = m_comboModello->GetString(static_cast<unsigned>(selected));
    // The result is not looked at, and the list of names stays as it was.
    editor.ShowModal();
}

// ---- the export ---------------------------------------------------------------------------------

std::vector<LONG> CEsportazioneDlg::TickedVisits() const
{
    // The keys come out in the order of the rows on screen, and that order is passed on to the
    // writer.
    std::vector<LONG> visits;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (m_list->GetCheck(i))
            visits.push_back(static_cast<LONG>(m_list->GetItemData(i)));
    return visits;
}

// Fills `path` only for use after a true result: a refused overwrite returns false with the new
// path already stored in it.
bool CEsportazioneDlg::AskOutputPath(const wxString& proposed, wxString& path)
{
    wxFileDialog dialog(this, "Salva con nome", wxString(), proposed, kFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxFileName name(dialog.GetPath());
    // The proposed name is the template's, which was listed without its extension. If the name
    // comes back without one, it becomes a csv: "elenco" turns into "elenco.csv".
    if (!name.HasExt())
        name.SetExt("csv");
    path = name.GetFullPath();
    // The file dialog asked about the name it saw; a name that gained the extension is asked here.
    if (path != dialog.GetPath() && wxFileName::Exists(path) &&
        AfxMessageBox(path + wxString::FromUTF8(" esiste già.\nSostituirlo?"), MB_YESNO | MB_ICONWARNING, this) !=
            IDYES)
        return false;
    return true;
}

void CEsportazioneDlg::OnOK(wxCommandEvent&)
{
    const int selected = m_comboModello->GetSelection();
    if (selected < 0)
        return;
    const wxString modello = m_comboModello->GetString(static_cast<unsigned>(selected));
    const std::vector<LONG> visits = TickedVisits();
    // Checked before the file dialog, so the user is not asked for a name when there is nothing to
    // write.
    if (visits.empty()) {
        AfxMessageBox("Nessuna manutenzione da esportare!", MB_ICONWARNING, this);
        return;
    }
    wxString path;
    if (!AskOutputPath(modello, path))
        return;
    const bool mail = m_checkEmail->GetValue();
    const bool compress = m_checkCompresso->GetValue();
    // The kind follows from the final path, after a missing extension has been filled in.
    const ExportKind kind = ExportKindOfPath(path);

    // The template is read before the file is made, so a missing one leaves no empty file.
    const wxString file = CExportTemplate::Locate(modello);
    if (file.empty()) {
        AfxMessageBox("Impossibile trovare il modello selezionato!", MB_ICONWARNING, this);
        return;
    }
    CExportTemplate model;
    wxString message;
    if (!model.Load(file, message)) {
        AfxMessageBox(message, MB_ICONEXCLAMATION, this);
        return;
    }

    CExportWriter::Result result;
    {
        // The block ends the writer and the busy cursor before a message is shown or Deliver opens
        // the file.
        wxBusyCursor wait;
        CExportWriter writer(m_session, model);
        result = writer.Write(visits, path, kind);
        if (result != CExportWriter::Result::Ok)
            wxLogDebug("export to %s: %s", path, writer.GetError());
    }
    // The dialog stays open in this case, so the user can try another name. The other results end
    // it below.
    if (result == CExportWriter::Result::CannotCreate) {
        AfxMessageBox(wxString::Format("Impossibile creare il file \"%s\".", path), MB_ICONEXCLAMATION, this);
        return;
    }
    if (result == CExportWriter::Result::Ok)
        Deliver(path, model.m_strEmail, compress, mail);
    else
        AfxMessageBox("Impossibile esportare i dati delle manutenzioni!", MB_ICONWARNING, this);
    // Reached also when the write failed or Deliver reported a problem, so wxID_OK tells the
    // caller that an export was attempted, not that it succeeded.
    EndModal(wxID_OK);
}

// Zips the file if asked, then either reports where the result is or mails it. With mail
// requested, success is not announced, and only a failure brings a message.
void CEsportazioneDlg::Deliver(const wxString& path, const wxString& address, bool compress, bool mail)
{
    const wxFileName name(path);
    wxString attachment = path;
    wxString attachmentName = name.GetFullName();
    if (compress) {
        wxFileName zipName(name);
        // Replaces the extension instead of adding one, so "elenco.csv" gives "elenco.zip" in the
        // same folder.
        zipName.SetExt("zip");
        const wxString zipPath = zipName.GetFullPath();
        // The archive is written under a temporary name and put in place only when complete;
        // the file goes only once it is, and a failure keeps the file and sends nothing.
        CZipArchive zip;
        bool ok = false;
        {
            wxBusyCursor wait;
            // The chain stops at the first step that fails, and Close counts as one of the steps
            // because the archive is complete only after it.
            ok = zip.Open(zipPath, CZipArchive::zipCreate) && zip.AddNewFile(path, 9, false) && zip.Close();
            if (!ok)
                zip.Close(true);
        }
        if (!ok) {
            wxLogDebug("archive %s: %s", zipPath, zip.GetLastError());
            AfxMessageBox("Impossibile esportare i dati delle manutenzioni!", MB_ICONWARNING, this);
            return;
        }
        // If the user chose a name ending in .zip, both paths are the same and the archive now
        // stands where the file was; removing it would delete the result.
        if (zipPath != path)
            wxRemoveFile(path);
        // From here on the mail part works with the archive and no longer with the exported file.
        attachment = zipPath;
        attachmentName = name.GetName() + ".zip";
        if (!mail)
            AfxMessageBox(wxString::Format(wxString::FromUTF8("Il file %s.zip è stato salvato con successo!"),
                                           name.GetName()),
                          MB_ICONINFORMATION, this);
    } else if (!mail) {
        AfxMessageBox(wxString::Format(wxString::FromUTF8("Il file %s è stato salvato con successo!"),
                                       name.GetFullName()),
                      MB_ICONINFORMATION, this);
    }
    if (!mail)
        return;
    // The address comes from the template. Without one nothing is sent, but the exported file or
    // archive stays on disk.
    if (address.empty()) {
        AfxMessageBox(wxString::Format("Impossibile inviare il file %s per posta elettronica, in quanto manca "
                                       "l'indirizzo nel modello di esportazione!",
                                       attachmentName),
                      MB_ICONWARNING, this);
        return;
    }
    if (!SendMail(attachment, attachmentName, address))
        AfxMessageBox("Impossibile inviare il file per posta elettronica!", MB_ICONWARNING, this);
}

bool CEsportazioneDlg::SendMail(wxString path, wxString name, wxString address)
{
    // The mail client names the attachment after the file itself.
    (void)name;
    wxFileName file(path);
    // The path leaves this dialog for the mail code, so it is made complete and no longer depends
    // on the current folder.
    file.MakeAbsolute();
    wxString why;
    wxBusyCursor wait;
    // The reason for a failure goes only to the debug log; the message the user sees is shown by
    // Deliver.
    if (SendExportMail(file.GetFullPath(), address, &why))
        return true;
    wxLogDebug("mail of %s: %s", path, why);
    return false;
}

void CEsportazioneDlg::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
