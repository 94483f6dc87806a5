/*
 * Builds the template editor and moves its data between the controls, the list and
 * CExportTemplate. Opening fills the category combo, whose first entry fills the field combo, and
 * an existing template is then loaded into the list. Each list row carries its field's id as item
 * data, which saving and the duplicate check go by, while its first column's text sets the combos
 * again when the row is selected. Selecting a row reloads the editors unless m_bReact is off, as
 * it is during SelectQuietly. On saving, the checked values go into the members first and
 * BuildTemplate reads them from there.
 */
#include "export/ModelloDlg.h"

#include "core/records/CampiSet.h"
#include "core/records/TabUtenteSet.h"
#include "export/CampiCategoriaSet.h"
#include "export/ExportTemplate.h"
#include "export/RowModel.h"
#include "ui/ListCtrl.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// These are column positions, so they must match the order in which OnInitDialog inserts the
// columns; SetRow, OnItemChangedList and BuildTemplate address the cells by them.
enum { COL_CAMPO = 0, COL_FORMATO = 1, COL_ALLEGATO = 2, COL_NOTE = 3 };

// The position of an entry is used as the annex code: ChosenAllegatoText hands it to
// CRowModel::AllegatoText, and OnItemChangedList sets 0, 1 or 2 by number. Reordering the entries
// alone would store the wrong annex.
const wxString kAllegati[] = {"Entrambi", "G", "F"};

// Packs the id into the pointer value itself, so the combo entries own no memory and nothing has
// to be freed when the combo is cleared. The result must never be dereferenced, only given back to
// FromClientData.
void* AsClientData(LONG id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}

LONG FromClientData(void* data)
{
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(data));
}

wxString MaxCharsMessage(int n)
{
    // The text goes through FromUTF8 because of its accented letter. With 250 it reads "Immettere
    // non più di 250 caratteri."
    return wxString::Format(wxString::FromUTF8("Immettere non più di %d caratteri."), n);
}

} // namespace

// Only lays out the controls and binds the handlers. The opener sets m_session and m_strNome after
// construction, so whatever depends on them waits for OnInitDialog.
CModelloDlg::CModelloDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Gestione modelli esportazione dati", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The buttons use the dialog's own ids instead of wxID_CANCEL and wxID_OK, so wxWidgets has to
    // be told which of them the Esc key and the affirmative action stand for.
    SetEscapeId(IDC_ANNULLA);
    SetAffirmativeId(IDC_OK);

    auto* top = new wxGridBagSizer(4, 6);
    auto label = [&](wxWindow* parentWnd, wxGridBagSizer* grid, const char* text, int row, int col) {
        grid->Add(new wxStaticText(parentWnd, wxID_ANY, wxString::FromUTF8(text)), wxGBPosition(row, col),
                  wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    };
    label(this, top, "&Nome modello:", 0, 0);
    m_editNome = new wxTextCtrl(this, IDC_NOME, wxString(), wxDefaultPosition, wxSize(260, -1));
    m_editNome->SetMaxLength(kMaxNome);
    top->Add(m_editNome, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    label(this, top, "Cara&ttere di separazione campo:", 1, 0);
    m_comboSeparatore = new wxChoice(this, IDC_SEPARATORE, wxDefaultPosition, wxDefaultSize,
                                     CExportTemplate::kSeparatoreCount, CExportTemplate::kSeparatori);
    top->Add(m_comboSeparatore, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);
    label(this, top, "Casella di &posta elettronica:", 2, 0);
    m_editEmail = new wxTextCtrl(this, IDC_EMAIL, wxString(), wxDefaultPosition, wxSize(260, -1));
    m_editEmail->SetMaxLength(kMaxEmail);
    top->Add(m_editEmail, wxGBPosition(2, 1), wxDefaultSpan, wxEXPAND);
    top->AddGrowableCol(1);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Campi per riga ");
    wxWindow* boxWnd = box->GetStaticBox();
    auto* fields = new wxGridBagSizer(4, 6);
    label(boxWnd, fields, "&Categoria campo:", 0, 0);
    m_comboCategoria = new wxChoice(boxWnd, IDC_CATEGORIA, wxDefaultPosition, wxSize(200, -1));
    fields->Add(m_comboCategoria, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    label(boxWnd, fields, "&Valore campo:", 0, 2);
    m_comboCampo = new wxChoice(boxWnd, IDC_CAMPO, wxDefaultPosition, wxSize(240, -1));
    fields->Add(m_comboCampo, wxGBPosition(0, 3), wxDefaultSpan, wxEXPAND);
    // The label's text changes with each field's kind. Without autoresize, and with a minimum
    // width measured on a long label plus one letter, the grid does not shift when UpdateTipoCampo
    // replaces the text.
    m_labelTipo = new wxStaticText(boxWnd, IDC_TIPO, "Lunghezza massima campo:", wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE);
    m_labelTipo->SetMinSize(wxSize(m_labelTipo->GetTextExtent("Tipo numerico decimale:M").x, -1));
    fields->Add(m_labelTipo, wxGBPosition(1, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    m_editFormato = new wxTextCtrl(boxWnd, IDC_FORMATO);
    fields->Add(m_editFormato, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);
    // Created in the order of the Tab key: the note before the annex.
    label(boxWnd, fields, "N&ote:", 2, 0);
    m_editNote = new wxTextCtrl(boxWnd, IDC_NOTE);
    m_editNote->SetMaxLength(kMaxNote);
    fields->Add(m_editNote, wxGBPosition(2, 1), wxGBSpan(1, 3), wxEXPAND);
    label(boxWnd, fields, "A&llegato:", 1, 2);
    // The count 3 is the length of kAllegati and must follow it.
    m_comboAllegato = new wxChoice(boxWnd, IDC_ALLEGATO, wxDefaultPosition, wxDefaultSize, 3, kAllegati);
    fields->Add(m_comboAllegato, wxGBPosition(1, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    fields->AddGrowableCol(1);
    fields->AddGrowableCol(3);
    box->Add(fields, 0, wxEXPAND | wxALL, 4);

    auto* rowButtons = new wxBoxSizer(wxHORIZONTAL);
    rowButtons->Add(new wxButton(boxWnd, IDC_INSERISCI, "&Inserisci"), 0, wxRIGHT, 4);
    rowButtons->Add(new wxButton(boxWnd, IDC_AGGIORNA, "&Salva"), 0, wxRIGHT, 4);
    rowButtons->Add(new wxButton(boxWnd, IDC_RIMUOVI, "&Rimuovi"));
    box->Add(rowButtons, 0, wxALL, 4);

    m_list = new CListCtrl(boxWnd, IDC_LIST, wxDefaultPosition, wxSize(590, 200),
                           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    box->Add(m_list, 1, wxEXPAND | wxALL, 4);

    auto* ok = new wxButton(this, IDC_OK, "Salva");
    ok->SetDefault();
    auto* cancel = new wxButton(this, IDC_ANNULLA, "Annulla");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 4);
    buttons->Add(cancel);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 0, wxEXPAND | wxALL, 8);
    main->Add(box, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    main->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(main);

    // The init event comes when the dialog is shown, after the opener has set the public members.
    // The combo handlers below run only for the user's choices: wxChoice sends no event for
    // SetSelection, so code that selects an entry must also call FillCampi or UpdateTipoCampo
    // itself.
    Bind(wxEVT_INIT_DIALOG, &CModelloDlg::OnInitDialog, this);
    Bind(wxEVT_CHOICE, &CModelloDlg::OnSelchangeCategoria, this, IDC_CATEGORIA);
    Bind(wxEVT_BUTTON, &CModelloDlg::OnInserisci, this, IDC_INSERISCI);
    Bind(wxEVT_BUTTON, &CModelloDlg::OnRimuovi, this, IDC_RIMUOVI);
    Bind(wxEVT_BUTTON, &CModelloDlg::OnAggiorna, this, IDC_AGGIORNA);
    Bind(wxEVT_CHOICE, &CModelloDlg::OnSelchangeCampo, this, IDC_CAMPO);
    Bind(wxEVT_LVN_ITEMCHANGED, &CModelloDlg::OnItemChangedList, this, IDC_LIST);
    Bind(wxEVT_BUTTON, &CModelloDlg::OnOK, this, IDC_OK);
    Bind(wxEVT_BUTTON, &CModelloDlg::OnCancel, this, IDC_ANNULLA);
    CentreOnParent();
}

// ---- kinds ------------------------------------------------------------------------------------

wxString CModelloDlg::TipoLabel(TipoCampo kind)
{
    switch (kind) {
    case TipoCampo::Intero: return "Tipo numerico intero:";
    case TipoCampo::Decimale: return "Tipo numerico decimale:";
    case TipoCampo::Valuta: return "Tipo valuta decimale:";
    case TipoCampo::Data: return "Tipo campo data:";
    case TipoCampo::VeroFalso: return "Tipo vero o falso:";
    case TipoCampo::Testo: return "Tipo di dato testo:";
    case TipoCampo::Speciale: return "Natura giuridica:";
    case TipoCampo::Altro: break;
    }
    return wxString();
}

// The text proposed for the format column. Kinds without a proposal give an empty string, which
// clears whatever the previous field had left in the edit.
wxString CModelloDlg::TipoFormato(TipoCampo kind)
{
    switch (kind) {
    case TipoCampo::VeroFalso: return "V - F";
    case TipoCampo::Testo: return "100";
    case TipoCampo::Speciale: return "G - F";
    default: return wxString();
    }
}

void CModelloDlg::UpdateTipoCampo(LONG id)
{
    // A special code keeps this starting kind and needs no database access; the block below
    // replaces it for catalogue ids, which lie below the special codes.
    TipoCampo kind = TipoCampo::Speciale;
    if (!CRowModel::IsSpecial(id)) {
        if (id > CRowModel::kLastSpecial)
            return;
        CCampiSet campo;
        campo.m_IDCampoParam = id;
        if (campo.OpenRowset(m_session) != S_OK || campo.MoveNext() != S_OK)
            return;
        // The catalogue gives only the table and column names, so the kind is probed on the
        // database column itself. Returning here leaves label, format and note as the previous
        // field set them.
        if (!ProbeTipoCampo(m_session, campo.m_TabOriginale, campo.m_Originale, kind) || kind == TipoCampo::Altro)
            return;
    }
    m_labelTipo->SetLabel(TipoLabel(kind));
    m_editFormato->ChangeValue(TipoFormato(kind));
    m_editNote->ChangeValue(wxString());
}

// ---- start ------------------------------------------------------------------------------------

void CModelloDlg::OnInitDialog(wxInitDialogEvent&)
{
    m_editNome->ChangeValue(m_strNome);
    // A separator index outside the list of separators falls back to the first entry.
    m_comboSeparatore->SetSelection(m_nSeparatore >= 0 && m_nSeparatore < CExportTemplate::kSeparatoreCount
                                        ? m_nSeparatore
                                        : 0);
    m_editEmail->ChangeValue(m_strEmail);

    // The columns must exist before LoadTemplate runs, since SetRow writes into all four of them.
    m_list->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list->InsertColumn(COL_CAMPO, "Campo", LVCFMT_LEFT, 150);
    m_list->InsertColumn(COL_FORMATO, "Dimensione / formato", LVCFMT_LEFT, 120);
    m_list->InsertColumn(COL_ALLEGATO, "Allegato", LVCFMT_LEFT, 150);
    m_list->InsertColumn(COL_NOTE, "Note", LVCFMT_LEFT, 150);

    // The combos are filled before the template is loaded, because selecting its first row looks
    // up that row's category and field among their entries.
    FillCategorie();
    if (m_comboCategoria->GetCount() > 0) {
        m_comboCategoria->SetSelection(0);
        FillCampi(m_comboCategoria->GetString(0));
    }
    m_comboAllegato->SetSelection(0);

    // An empty name means a new template, so the list starts empty and the row button that changes
    // a row stays disabled until a row is inserted.
    if (!m_strNome.empty())
        LoadTemplate();
    FindWindow(IDC_AGGIORNA)->Enable(m_list->GetItemCount() > 0);
}

void CModelloDlg::FillCategorie()
{
    m_comboCategoria->Clear();
    CTabUtenteSet categorie;
    if (categorie.OpenRowset(m_session) == S_OK) {
        while (categorie.MoveNext() == S_OK)
            if (categorie.m_TabUtenteStatus == DBSTATUS_S_OK)
                m_comboCategoria->Append(categorie.m_TabUtente);
    }
    // Added outside the rowset test, so the combo has at least this entry even when the categories
    // cannot be read, and it comes after all the others.
    m_comboCategoria->Append(CRowModel::kSpeciale);
}

// Besides refilling the combo this overwrites the format and note edits, because selecting the
// first field runs UpdateTipoCampo. A caller that wants its own texts in those edits must write
// them afterwards. A category without fields leaves the combo empty, which CheckChoice later
// refuses.
void CModelloDlg::FillCampi(const wxString& categoria)
{
    m_comboCampo->Clear();
    if (categoria == CRowModel::kSpeciale) {
        for (LONG id = CRowModel::kFirstSpecial; id <= CRowModel::kLastSpecial; ++id)
            m_comboCampo->Append(CRowModel::SpecialName(id), AsClientData(id));
    } else {
        CCampiCategoriaSet campi;
        campi.m_IDCampoParam = 0;
        if (campi.SetCategoria(categoria) && campi.OpenRowset(m_session) == S_OK) {
            while (campi.MoveNext() == S_OK)
                if (campi.m_UtenteStatus == DBSTATUS_S_OK)
                    m_comboCampo->Append(campi.m_Utente, AsClientData(campi.m_IDCampo));
        }
    }
    if (m_comboCampo->GetCount() > 0) {
        m_comboCampo->SetSelection(0);
        UpdateTipoCampo(FromClientData(m_comboCampo->GetClientData(0)));
    }
}

// Adds the stored rows to the list in their stored order. When the file cannot be loaded the
// message is shown and the dialog stays open with an empty list and the name still editable.
void CModelloDlg::LoadTemplate()
{
    const wxString path = CExportTemplate::Locate(m_strNome);
    if (path.empty())
        return; // a new template with that name
    CExportTemplate tpl;
    wxString message;
    if (!tpl.Load(path, message)) {
        AfxMessageBox(message, MB_OK | MB_ICONERROR, this);
        return;
    }
    m_nSeparatore = tpl.m_nSeparatore;
    m_comboSeparatore->SetSelection(m_nSeparatore);
    m_strEmail = tpl.m_strEmail;
    m_editEmail->ChangeValue(m_strEmail);
    for (const auto& row : tpl.m_rows) {
        const int n = m_list->InsertItem(m_list->GetItemCount(), wxString());
        // The text is built in the same "category -> field" form as ChosenCampoText, because
        // OnItemChangedList splits it at the arrow.
        SetRow(n, row->IDCampo, wxString::Format("%s -> %s", row->TabUtente, row->Utente), row->Formato,
               CRowModel::AllegatoText(row->Allegato), row->Note);
    }
    // The name is locked once a template is loaded, so saving keeps the name it was opened under.
    m_editNome->Enable(false);
    // Selected as the user would select it, so that the editors show the first row.
    if (m_list->GetItemCount() > 0)
        m_list->SelectItem(0);
}

// ---- the combos -------------------------------------------------------------------------------

void CModelloDlg::OnSelchangeCategoria(wxCommandEvent&)
{
    const int sel = m_comboCategoria->GetSelection();
    if (sel == wxNOT_FOUND)
        m_comboCampo->Clear();
    else
        FillCampi(m_comboCategoria->GetString(sel));
}

void CModelloDlg::OnSelchangeCampo(wxCommandEvent&)
{
    const int sel = m_comboCampo->GetSelection();
    if (sel != wxNOT_FOUND)
        UpdateTipoCampo(FromClientData(m_comboCampo->GetClientData(sel)));
}

// ---- the rows ---------------------------------------------------------------------------------

bool CModelloDlg::CheckChoice()
{
    if (m_comboCategoria->GetSelection() == wxNOT_FOUND) {
        AfxMessageBox("Scegliere un valore dall'elenco", MB_OK | MB_ICONINFORMATION, this);
        m_comboCategoria->SetFocus();
        return false;
    }
    if (m_comboCampo->GetSelection() == wxNOT_FOUND) {
        AfxMessageBox("Inserire un valore dall'elenco", MB_OK | MB_ICONINFORMATION, this);
        m_comboCampo->SetFocus();
        return false;
    }
    return true;
}

// Valid only after CheckChoice has returned true: without a selected field there is no entry to
// take client data from.
LONG CModelloDlg::ChosenId() const
{
    return FromClientData(m_comboCampo->GetClientData(m_comboCampo->GetSelection()));
}

wxString CModelloDlg::ChosenCampoText() const
{
    return m_comboCategoria->GetStringSelection() + " -> " + m_comboCampo->GetStringSelection();
}

// Turns the combo's short entry into the text the list holds, for example position 1, shown as
// "G", into "Allegato G". BuildTemplate turns that longer text back into a code with
// AllegatoOfText, so the short one must not reach the list.
wxString CModelloDlg::ChosenAllegatoText() const
{
    const int sel = m_comboAllegato->GetSelection();
    return sel == wxNOT_FOUND ? wxString() : CRowModel::AllegatoText(sel);
}

// Fills a row that already exists. The item data is the row's identity for FindRow and
// BuildTemplate; the first column is only display text and the key for setting the combos again.
void CModelloDlg::SetRow(int row, LONG id, const wxString& campo, const wxString& formato, const wxString& allegato,
                         const wxString& note)
{
    m_list->SetItemText(row, COL_CAMPO, campo);
    m_list->SetItemText(row, COL_FORMATO, formato);
    m_list->SetItemText(row, COL_ALLEGATO, allegato);
    m_list->SetItemText(row, COL_NOTE, note);
    m_list->SetItemData(row, id);
}

// Since rows count from 0, passing -1 as `except` leaves none out: OnInserisci does so, while
// OnAggiorna passes the row being changed so that it does not count as its own duplicate.
int CModelloDlg::FindRow(LONG id, int except) const
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (i != except && static_cast<LONG>(m_list->GetItemData(i)) == id)
            return i;
    return -1;
}

int CModelloDlg::SelectedRow() const
{
    // The list allows a single selection, so the first selected item found from the start is the
    // only one; -1 means none.
    return m_list->GetNextItem(-1, LVNI_SELECTED);
}

void CModelloDlg::SelectQuietly(int row)
{
    // OnItemChangedList returns early while the flag is off. Otherwise the selection would refill
    // the combos and replace the format and note the user has in the editors. The flag covers only
    // notifications sent during these calls.
    m_bReact = false;
    m_list->SelectItem(row);
    if (row >= 0)
        m_list->EnsureVisible(row, false);
    m_bReact = true;
}

void CModelloDlg::OnInserisci(wxCommandEvent&)
{
    if (!CheckChoice())
        return;
    const LONG id = ChosenId();
    if (FindRow(id, -1) >= 0 &&
        AfxMessageBox(wxString::FromUTF8("Questo campo è già presente, inserirlo comunque?"), MB_YESNO | MB_ICONQUESTION,
                      this) == IDNO)
        return;
    const int selected = SelectedRow();
    // The new row goes just below the selected one, or at the end without a selection: with row 2
    // selected it becomes row 3, and with five rows and none selected it becomes row 5. The order
    // matters because BuildTemplate saves the rows as they stand.
    const int at = selected >= 0 ? selected + 1 : m_list->GetItemCount();
    const int row = m_list->InsertItem(at, wxString());
    SetRow(row, id, ChosenCampoText(), m_editFormato->GetValue(), ChosenAllegatoText(), m_editNote->GetValue());
    // Selecting the new row makes the next insertion land below it, so fields inserted one after
    // the other keep the order in which they were chosen.
    SelectQuietly(row);
    FindWindow(IDC_AGGIORNA)->Enable();
}

void CModelloDlg::OnAggiorna(wxCommandEvent&)
{
    const int selected = SelectedRow();
    // Without a selected row there is nothing to overwrite, and the handler ends without a
    // message.
    if (selected < 0 || !CheckChoice())
        return;
    const LONG id = ChosenId();
    if (FindRow(id, selected) >= 0 &&
        AfxMessageBox(wxString::FromUTF8("Questo campo è già presente, inserirlo comunque?"), MB_YESNO | MB_ICONQUESTION,
                      this) == IDNO)
        return;
    // Replaces the cells and the id in place, so the row keeps its position and its selection.
    SetRow(selected, id, ChosenCampoText(), m_editFormato->GetValue(), ChosenAllegatoText(), m_editNote->GetValue());
}

void CModelloDlg::OnRimuovi(wxCommandEvent&)
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    m_list->DeleteItem(selected);
    // The selection moves to the row above, so removing row 3 selects row 2. Removing row 0
    // selects the row that took its place, or, when the list is now empty, disables the button
    // that changes a row.
    if (selected == 0) {
        if (m_list->GetItemCount() > 0)
            SelectQuietly(0);
        else
            FindWindow(IDC_AGGIORNA)->Disable();
    } else {
        SelectQuietly(selected - 1);
    }
}

void CModelloDlg::OnItemChangedList(CListItemChangeEvent& event)
{
    event.Skip();
    const int row = static_cast<int>(event.GetIndex());
    // One selection can cause several change notifications. Only the one in which the row goes
    // from unselected to selected reloads the editors, and none does while SelectQuietly runs.
    if (!m_bReact || row < 0 || !(event.uNewState & LVIS_SELECTED) || (event.uOldState & LVIS_SELECTED))
        return;

    const wxString campo = m_list->GetItemText(row, COL_CAMPO);
    // For "Speciale -> Natura giuridica occupante" the arrow is at 9: the 9 characters before it
    // trim to "Speciale", and the text from 11 on trims to "Natura giuridica occupante". A text
    // without an arrow leaves the combos alone, and only the format, annex and note are loaded.
    const int arrow = campo.Find("->");
    if (arrow > 0) {
        const wxString categoria = campo.Left(static_cast<size_t>(arrow)).Trim().Trim(false);
        wxString valore = campo.Mid(static_cast<size_t>(arrow) + 2);
        valore.Trim().Trim(false);
        for (unsigned i = 0; i < m_comboCategoria->GetCount(); ++i) {
            // The comparison ignores case and takes the first entry that begins with the row's
            // text. When none does, the combo keeps its present selection.
            if (m_comboCategoria->GetString(i).Lower().StartsWith(categoria.Lower())) {
                m_comboCategoria->SetSelection(static_cast<int>(i));
                break;
            }
        }
        // The field combo must hold the fields of the category just selected before the field can
        // be looked up in it.
        if (m_comboCategoria->GetSelection() != wxNOT_FOUND)
            FillCampi(m_comboCategoria->GetStringSelection());
        for (unsigned i = 0; i < m_comboCampo->GetCount(); ++i) {
            if (m_comboCampo->GetString(i).Lower().StartsWith(valore.Lower())) {
                m_comboCampo->SetSelection(static_cast<int>(i));
                UpdateTipoCampo(FromClientData(m_comboCampo->GetClientData(i)));
                break;
            }
        }
    }
    // These writes must stay after the combo work: FillCampi and UpdateTipoCampo put the proposed
    // format in the edit and empty the note, and the row's own values have to replace them.
    m_editFormato->ChangeValue(m_list->GetItemText(row, COL_FORMATO));
    const wxString allegato = m_list->GetItemText(row, COL_ALLEGATO);
    // A text other than the first two selects position 2, the same fallback as in
    // CRowModel::AllegatoOfText.
    m_comboAllegato->SetSelection(allegato == "Entrambi" ? 0 : allegato == "Allegato G" ? 1 : 2);
    m_editNote->ChangeValue(m_list->GetItemText(row, COL_NOTE));
}

// ---- saving -----------------------------------------------------------------------------------

bool CModelloDlg::CheckInput(wxString& nome, wxString& email)
{
    nome = m_editNome->GetValue();
    email = m_editEmail->GetValue();
    // Returns false so that each check below can show its message, put the user in the offending
    // edit and end the function in one statement.
    auto refuse = [this](wxTextCtrl* edit, const wxString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION, this);
        edit->SetFocus();
        edit->SelectAll();
        return false;
    };
    if (nome.empty())
        return refuse(m_editNome, "Inserire il nome del modello");
    // SetMaxLength limits what the user types; the length is checked again here because
    // OnInitDialog and LoadTemplate set the edits from code.
    if (nome.length() > static_cast<size_t>(kMaxNome))
        return refuse(m_editNome, MaxCharsMessage(kMaxNome));
    // The name becomes a file name in the template folder: nothing that leads elsewhere.
    if (!CExportTemplate::IsValidName(nome))
        return refuse(m_editNome, wxString::FromUTF8("Il nome del modello contiene caratteri non ammessi!"));
    if (email.length() > static_cast<size_t>(kMaxEmail))
        return refuse(m_editEmail, MaxCharsMessage(kMaxEmail));
    // The address is optional; when given, it is only required to contain an "@".
    if (!email.empty() && !email.Contains("@"))
        return refuse(m_editEmail, "Inserire un indirizzo di posta elettronica valido");
    return true;
}

void CModelloDlg::BuildTemplate(CExportTemplate& tpl)
{
    // Separator and address come from the members, not from the controls, so OnOK has to copy the
    // checked input into them before calling this.
    tpl.m_nSeparatore = m_nSeparatore;
    tpl.m_strEmail = m_strEmail;
    tpl.m_rows.clear();
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        const LONG id = static_cast<LONG>(m_list->GetItemData(i));
        auto row = std::make_unique<CRowModel>();
        // Catalogue rows are read again by id, so the template gets the catalogue's present table,
        // column and display names rather than the text in the list. Ids from kFirstSpecial up
        // have no catalogue record and are filled by SetSpecial.
        if (id < CRowModel::kFirstSpecial) {
            CCampiSet campo;
            campo.m_IDCampoParam = id;
            if (campo.OpenRowset(m_session) != S_OK || campo.MoveNext() != S_OK)
                continue; // no longer in the catalogue: left out
            row->TabOriginale = campo.m_TabOriginale;
            row->Originale = campo.m_Originale;
            row->TabUtente = campo.m_TabUtente;
            row->Utente = campo.m_Utente;
            row->IDCampo = campo.m_IDCampo;
        } else {
            row->SetSpecial(id);
        }
        // The user's own settings for the row exist only as list text, so they are taken from the
        // cells, the annex being turned back into its code.
        row->Formato = m_list->GetItemText(i, COL_FORMATO);
        row->Note = m_list->GetItemText(i, COL_NOTE);
        row->Allegato = CRowModel::AllegatoOfText(m_list->GetItemText(i, COL_ALLEGATO));
        tpl.m_rows.push_back(std::move(row));
    }
}

void CModelloDlg::OnOK(wxCommandEvent&)
{
    wxString nome, email;
    if (!CheckInput(nome, email))
        return;
    // Only the last level is made: without the per-user data folder nothing is saved and the
    // template stays in the dialog as composed.
    const wxString folder = CExportTemplate::UserFolder();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, 0))
        return;
    const wxString path = CExportTemplate::UserPath(nome);
    if (path.empty()) {
        AfxMessageBox(wxString::FromUTF8("Il nome del modello contiene caratteri non ammessi!"),
                      MB_OK | MB_ICONINFORMATION, this);
        m_editNome->SetFocus();
        return;
    }
    // The members change only once every check has passed. m_strNome is also what the opener reads
    // after wxID_OK.
    m_strNome = nome;
    m_strEmail = email;
    // Without a selection wxChoice returns -1, which becomes 0, the first separator.
    m_nSeparatore = std::max(0, m_comboSeparatore->GetSelection());

    CExportTemplate tpl;
    BuildTemplate(tpl);
    wxString message;
    // A failed write leaves the dialog open with the list intact, so the user can try again; only
    // a successful one ends it with wxID_OK.
    if (!tpl.Store(path, message)) {
        AfxMessageBox(message, MB_OK | MB_ICONERROR, this);
        return;
    }
    EndModal(wxID_OK);
}

void CModelloDlg::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
