/*
 * Lists the maintainers and lets the user add, change and delete them in the fields below the
 * list. Selecting a row loads its record into the fields; the commands write the fields back and
 * then update the row, so list, fields and m_nIDManutentore stay on the same maintainer. Fields
 * gives the one mapping between controls and columns, used for limits, loading and storing alike.
 * RememberLoaded notes the state a row was loaded in, and StoreSelected checks against it before
 * writing. m_session has to be set before the first DoModal.
 */
#include "interventions/ManutentoriDialog.h"

#include "core/EditComune.h"
#include "ui/EditStyle.h"
#include "core/WriteRetry.h"
#include "core/records/ManutentoriSet.h"
#include "db/Utf8.h"
#include "framework/BoundQuery.h"
#include "plants/MainMessages.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/richtooltip.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>
#include <memory>

namespace {

// The parameter is passed as 0, which selects every positive key. The order is by surname before
// name, while the list shows the name first.
const wchar_t* const kAll = L"SELECT * FROM Manutentori WHERE IDManutentore > ? ORDER BY RagSoc, Cognome, Nome";
const char* const kNotSaved = "Impossibile salvare i dati del manutentore in archivio!";
const char* const kBalloonTitle = "Brivolta: dati manutentore";

// A text column of the record, as the dialog moves it: its control, where the value lives in the
// record and its width in characters (also the edit's limit).
struct Field {
    int id;
    wchar_t* value;
    size_t width;
    // Counted in bytes, without the closing null.
    DBLENGTH* length;
    DBSTATUS* status;
};

// Takes the array by reference so that its size comes from the declaration: a wchar_t[51] gives a
// width of 50, one place being kept for the closing null.
template <size_t N>
Field Column(int id, wchar_t (&value)[N], DBLENGTH& length, DBSTATUS& status)
{
    return {id, value, N - 1, &length, &status};
}

// The entries point into s, so they may be used only while that record lives. A column added here
// also needs a text control with its id, because the callers cast the control they find without
// testing it.
std::vector<Field> Fields(CManutentoriSet& s)
{
    using D = CManutentoriDialog;
    return {Column(D::IDC_RAGSOC, s.m_RagSoc, s.m_RagSocLength, s.m_RagSocStatus),
            Column(D::IDC_COGNOME, s.m_Cognome, s.m_CognomeLength, s.m_CognomeStatus),
            Column(D::IDC_NOME, s.m_Nome, s.m_NomeLength, s.m_NomeStatus),
            Column(D::IDC_TIPOIND, s.m_TipoInd, s.m_TipoIndLength, s.m_TipoIndStatus),
            Column(D::IDC_INDIRIZZO, s.m_Indirizzo, s.m_IndirizzoLength, s.m_IndirizzoStatus),
            Column(D::IDC_NUMCIV, s.m_NumCiv, s.m_NumCivLength, s.m_NumCivStatus),
            Column(D::IDC_CAP, s.m_Cap, s.m_CapLength, s.m_CapStatus),
            Column(D::IDC_COMUNE, s.m_Comune, s.m_ComuneLength, s.m_ComuneStatus),
            Column(D::IDC_PROVINCIA, s.m_Provincia, s.m_ProvinciaLength, s.m_ProvinciaStatus),
            Column(D::IDC_TELEFONO, s.m_Telefono, s.m_TelefonoLength, s.m_TelefonoStatus),
            Column(D::IDC_CELLULARE, s.m_Cellulare, s.m_CellulareLength, s.m_CellulareStatus),
            Column(D::IDC_DOCUMENTO, s.m_Documento, s.m_DocumentoLength, s.m_DocumentoStatus)};
}

// A null column becomes an absent value, which NameText and AddressText treat differently from an
// empty text.
std::optional<wxString> Value(const wchar_t* value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? std::optional<wxString>(wxString(value)) : std::nullopt;
}

// Appends a part after its separator, or alone when nothing came before.
void Append(wxString& text, const std::optional<wxString>& part, const wxString& separator)
{
    if (!part)
        return;
    if (!text.empty())
        text += separator;
    text += *part;
}

// Tells through used whether an intervention refers to the maintainer. The return value says
// whether the question could be answered, so a database error is not taken for "not used".
bool Used(const db::CSession& session, long id, bool& used)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(shvw::RunBound(session, "SELECT IDIntervento FROM Interventi WHERE IDManutentore = ?",
                              {static_cast<LONG>(id)}, st)))
        return false;
    // One row is enough to decide. S_OK means that there is one; another success code means that
    // there is none.
    const HRESULT hr = st->MoveNext();
    if (FAILED(hr))
        return false;
    used = hr == S_OK;
    return true;
}

} // namespace

CManutentoriDialog::CManutentoriDialog(wxWindow* parent) : CListEditDlg(parent, IDD, "Manutentori")
{
    Bind(wxEVT_BUTTON, &CManutentoriDialog::OnOK, this, wxID_OK);
    // The help button has its own id and handler; the close button goes through OnOK, which stores
    // the fields first.
    Bind(wxEVT_BUTTON, &CManutentoriDialog::OnHelp, this, IDC_AIUTO);
}

CManutentoriDialog::~CManutentoriDialog() = default;

// The controls are made on the first call only. A later call shows the same window, without
// filling the list again.
int CManutentoriDialog::DoModal()
{
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
    }
    return ShowModal();
}

// The company wins over the person. Otherwise the text is the name, a space and the surname, a
// missing one counting as empty.
wxString CManutentoriDialog::NameText(const std::optional<wxString>& ragSoc, const std::optional<wxString>& nome,
                                      const std::optional<wxString>& cognome)
{
    if (ragSoc)
        return *ragSoc;
    return nome.value_or(wxString()) + " " + cognome.value_or(wxString());
}

// Joins the parts that are present: "Via", "Roma", "5", "20100", "Milano" and "MI" give "Via Roma,
// 5 20100 Milano (MI)". A missing part takes its separator with it.
wxString CManutentoriDialog::AddressText(const std::optional<wxString>& tipoInd, const std::optional<wxString>& indirizzo,
                                         const std::optional<wxString>& numCiv, const std::optional<wxString>& cap,
                                         const std::optional<wxString>& comune,
                                         const std::optional<wxString>& provincia)
{
    wxString text;
    Append(text, tipoInd, "");
    Append(text, indirizzo, " ");
    Append(text, numCiv, ", ");
    Append(text, cap, " ");
    Append(text, comune, " ");
    // The province stands in brackets after other parts, and bare when it is the only one.
    if (provincia)
        text += text.empty() ? *provincia : " (" + *provincia + ")";
    return text;
}

// ---- building -----------------------------------------------------------------------------

void CManutentoriDialog::CreateControls()
{
    wxBoxSizer* main = BeginLayout(IDC_LIST,
                                   {{"Ragione Sociale", 100, "ColMan1"},
                                    {"Indirizzo", 150, "ColMan2"},
                                    {"Telefono", 150, "ColMan3"},
                                    {"Cellulare", 100, "ColMan4"}},
                                   {"Inserisci Manutentore (Ctrl+Ins)", "Salva Manutentore (Ctrl+S)",
                                    "Elimina Manutentore (Ctrl+Canc)"},
                                   {IDC_TOOLBAR, ID_INSERISCI, ID_SALVA, ID_ELIMINA});
    // Four columns make two label and field pairs a row; the fields, columns 1 and 3, share the
    // spare width.
    auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    auto edit = [this](int id, const char* hint) {
        auto* control = new wxTextCtrl(this, id);
        if (hint)
            control->SetHint(wxString::FromUTF8(hint));
        return control;
    };
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)); };
    // The second control has a share of 3, so with a firstShare of 1 the pair divides the width as
    // 1 to 3.
    auto pair = [&](wxWindow* first, wxWindow* second, int firstShare) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(first, firstShare, wxEXPAND | wxRIGHT, 4);
        row->Add(second, 3, wxEXPAND);
        return row;
    };

    m_pCap = new CEditComune(this, IDC_CAP);
    m_pCap->SetHint("C.A.P.");
    m_pComune = new CEditComune(this, IDC_COMUNE);
    m_pComune->SetHint("Facoltativo con C.A.P. e Provincia");

    grid->Add(label("&Rag.Soc."), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_RAGSOC, "Richiesto solo se ditta o impresa"), 1, wxEXPAND);
    grid->Add(label("&Doc.Qualif."), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_DOCUMENTO, nullptr), 1, wxEXPAND);
    grid->Add(label("Co&gnome"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_COGNOME, "Richiesto solo se persona fisica"), 1, wxEXPAND);
    grid->Add(label("N&ome"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_NOME, "Richiesto solo se persona fisica"), 1, wxEXPAND);
    grid->Add(label("&Indirizzo"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(pair(edit(IDC_TIPOIND, "Es. Via"), edit(IDC_INDIRIZZO, "Facoltativo con Via e Numero Civico"), 1), 1,
              wxEXPAND);
    grid->Add(label("&N."), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_NUMCIV, nullptr), 1, wxEXPAND);
    grid->Add(label("Co&mune"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(pair(m_pCap, m_pComune, 1), 1, wxEXPAND);
    grid->Add(label("Pro&v."), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_PROVINCIA, "Es. (MI)"), 1, wxEXPAND);
    grid->Add(label("&Telefono"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_TELEFONO, "Es. 06.653.554"), 1, wxEXPAND);
    grid->Add(label("Ce&llulare"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit(IDC_CELLULARE, "Es. 330.656.532"), 1, wxEXPAND);
    main->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_OK, "Chiudi");
    close->SetDefault();
    buttons->Add(close, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    main->Add(buttons, 0, wxEXPAND | wxALL, 7);

    // ES_NUMBER accepts digits only, and ES_UPPERCASE turns typed letters into capitals.
    SetEditStyle(m_pCap, ES_NUMBER);
    SetEditStyle(FindWindow(IDC_PROVINCIA), ES_UPPERCASE);
    SetEditStyle(FindWindow(IDC_DOCUMENTO), ES_UPPERCASE);
    EndLayout(main);
}

void CManutentoriDialog::OnInitDialog()
{
    // The controls must exist before the steps below, which look them up, link them and fill the
    // list.
    CreateControls();
    // The town and the postcode complete each other and fill the province.
    for (CEditComune* e : {m_pComune, m_pCap}) {
        e->m_session = m_session;
        e->m_pProvince = FindWindow(IDC_PROVINCIA);
    }
    m_pComune->m_pPartner = m_pCap;
    m_pCap->m_pPartner = m_pComune;
    m_pCap->m_nMode = CEditComune::MODE_CAP;
    // An empty record, used just for its column widths: the controls then refuse text that the
    // columns could not hold.
    CManutentoriSet limits;
    for (const Field& f : Fields(limits))
        dynamic_cast<wxTextCtrl*>(FindWindow(f.id))->SetMaxLength(static_cast<unsigned long>(f.width));
    FillList();
}

void CManutentoriDialog::FillList()
{
    // Selection handling is off while rows are removed and added, so that list events do not load
    // fields or change m_nIDManutentore, which is still needed to find the row again. The earlier
    // value is put back rather than true.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    GetList()->DeleteAllItems();
    auto set = std::make_unique<CManutentoriSet>();
    set->m_IDManutentoreParam = 0;
    if (m_session.IsOpen() && set->Open(m_session, kAll) == S_OK)
        for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
            AppendRow(*set);
    m_bHandleSel = handle;
    const int count = GetList()->GetItemCount();
    if (count == 0)
        return;
    // The maintainer chosen before is looked for by key, as the row may have moved. If it is gone,
    // or none was chosen, row 0 is taken.
    int row = 0;
    for (int i = 0; i < count; ++i)
        if (static_cast<long>(GetList()->GetItemData(i)) == m_nIDManutentore)
            row = i;
    // Selected as the user would: the row's maintainer goes into the fields.
    GetList()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    GetList()->EnsureVisible(row, false);
}

int CManutentoriDialog::AppendRow(const CManutentoriSet& set)
{
    const int row = GetList()->InsertItem(GetList()->GetItemCount(), wxString());
    // The key is kept as the row's data; loading, storing and deleting find the record by it and
    // not by the row's place.
    GetList()->SetItemData(row, set.m_IDManutentore);
    SetRowTexts(row, set);
    return row;
}

// Sets the four columns from the record, so a row shows what was stored and not what is still
// being typed.
void CManutentoriDialog::SetRowTexts(int nItem, const CManutentoriSet& s)
{
    GetList()->SetItemText(nItem, 0,
                           NameText(Value(s.m_RagSoc, s.m_RagSocStatus), Value(s.m_Nome, s.m_NomeStatus),
                                    Value(s.m_Cognome, s.m_CognomeStatus)));
    GetList()->SetItemText(nItem, 1,
                           AddressText(Value(s.m_TipoInd, s.m_TipoIndStatus),
                                       Value(s.m_Indirizzo, s.m_IndirizzoStatus), Value(s.m_NumCiv, s.m_NumCivStatus),
                                       Value(s.m_Cap, s.m_CapStatus), Value(s.m_Comune, s.m_ComuneStatus),
                                       Value(s.m_Provincia, s.m_ProvinciaStatus)));
    GetList()->SetItemText(nItem, 2, Value(s.m_Telefono, s.m_TelefonoStatus).value_or(wxString()));
    GetList()->SetItemText(nItem, 3, Value(s.m_Cellulare, s.m_CellulareStatus).value_or(wxString()));
}

// ---- fields and record --------------------------------------------------------------------

void CManutentoriDialog::FieldsToRecord(CManutentoriSet& set)
{
    // Writes value, length and status of each column together; the three have to agree for the
    // database to take the right text.
    for (const Field& f : Fields(set)) {
        const wxString text = dynamic_cast<wxTextCtrl*>(FindWindow(f.id))->GetValue();
        // An empty field is stored as null, not as an empty text. NameText depends on this: a
        // company left blank must be absent for the name and surname to be shown.
        if (text.empty()) {
            f.value[0] = L'\0';
            *f.length = 0;
            *f.status = DBSTATUS_S_ISNULL;
            continue;
        }
        // Cut to the column's width, even though the control already limits typing. With a width
        // of 5, "Milano" becomes "Milan".
        const std::wstring wide = text.ToStdWstring().substr(0, f.width);
        std::wcsncpy(f.value, wide.c_str(), f.width);
        // wcsncpy adds no closing null when the text fills the width, so it is set here; index
        // f.width is the array's last place.
        f.value[std::min(wide.size(), f.width)] = L'\0';
        *f.length = wide.size() * sizeof(wchar_t);
        *f.status = DBSTATUS_S_OK;
    }
}

void CManutentoriDialog::RecordToFields(const CManutentoriSet* set)
{
    // The completion waits while the fields are written: the stored town and postcode stand.
    m_pComune->m_bEnabled = m_pCap->m_bEnabled = false;
    // Without a record this one supplies the list of controls, and the test on set below blanks
    // them.
    CManutentoriSet empty;
    // Fields takes a record it may change, hence the cast; here its columns are only read.
    CManutentoriSet& source = set ? const_cast<CManutentoriSet&>(*set) : empty;
    for (const Field& f : Fields(source))
        dynamic_cast<wxTextCtrl*>(FindWindow(f.id))
            ->ChangeValue(set && *f.status == DBSTATUS_S_OK ? wxString(f.value) : wxString());
    m_pComune->m_bEnabled = m_pCap->m_bEnabled = true;
}

// A maintainer needs a company, or else both surname and name. The surname is checked first, and
// just the first missing one is reported, with the focus moved to its field.
bool CManutentoriDialog::CheckName()
{
    auto text = [this](int id) { return dynamic_cast<wxTextCtrl*>(FindWindow(id))->GetValue(); };
    if (!text(IDC_RAGSOC).empty())
        return true;
    for (const auto& [id, message] : {std::pair<int, const char*>{IDC_COGNOME, "Il cognome del manutentore non può essere nullo!"},
                                      {IDC_NOME, "Il nome del manutentore non può essere nullo!"}}) {
        if (!text(id).empty())
            continue;
        wxRichToolTip tip(kBalloonTitle, wxString::FromUTF8(message));
        tip.SetIcon(wxICON_WARNING);
        tip.ShowFor(FindWindow(id));
        FindWindow(id)->SetFocus();
        return false;
    }
    return true;
}

// ---- commands -----------------------------------------------------------------------------

void CManutentoriDialog::LoadRow(int nItem)
{
    // What was remembered of the previous row goes first, so it cannot be used to check this one
    // if the load fails.
    ForgetLoaded();
    // A negative row means that nothing is selected: the key returns to 0 and the fields are
    // blanked.
    if (nItem < 0) {
        m_nIDManutentore = 0;
        RecordToFields(nullptr);
        return;
    }
    m_nIDManutentore = static_cast<long>(GetList()->GetItemData(nItem));
    auto set = std::make_unique<CManutentoriSet>();
    set->m_IDManutentoreParam = static_cast<LONG>(m_nIDManutentore);
    if (set->Open(m_session) == S_OK && set->MoveFirst() == S_OK) {
        RecordToFields(set.get());
        // Done only after the fields were filled, so the remembered state belongs to what the user
        // sees.
        RememberLoaded(m_session, "Manutentori", "IDManutentore", static_cast<LONG>(m_nIDManutentore));
    }
}

// Adds a new maintainer from whatever the fields hold, so a loaded one can serve as a pattern. The
// selected row's own record is not changed.
void CManutentoriDialog::OnInsert()
{
    if (!CheckName())
        return;
    const wxString failed = "Impossibile salvare il nuovo manutentore in archivio!";
    auto set = std::make_unique<CManutentoriSet>();
    set->m_IDManutentoreParam = 0; // selects nothing: a rowset to insert into
    if (!m_session.IsOpen() || set->OpenRowset(m_session) != S_OK) {
        AfxMessageBox(failed, MB_ICONWARNING, this);
        return;
    }
    FieldsToRecord(*set);
    // The key the database gave the row is read back with it.
    bool busy = false;
    // The insert is tried through the retry helper; GetData follows just when it gave S_OK, since
    // && and || stop at the first result that decides.
    if (writeretry::Run(m_session, this, [&] { return set->Insert(1); }, &busy) != S_OK ||
        set->GetData(0) != S_OK) {
        // With busy set the general message is left out.
        if (!busy)
            AfxMessageBox(failed, MB_ICONWARNING, this);
        return;
    }
    // The row goes to the end of the list, whatever its name; the order of kAll applies again when
    // FillList next runs.
    SelectRow(AppendRow(*set));
    EnableRowTools(true);
    // Makes the inserted row the state against which a later store is checked.
    RememberLoaded(m_session, "Manutentori", "IDManutentore", set->m_IDManutentore);
}

// Returns true when nothing is left to write, and false when the caller must not go on. Each pass
// of the loop is a full attempt; it is repeated only when ResolveLoaded returns true after the
// stored row was found changed or gone.
bool CManutentoriDialog::StoreSelected()
{
    // Nothing typed: nothing to write, and another workstation's change of the row stays.
    if (!FieldsTyped())
        return true;
    const int row = GetSelectedRow();
    // Taken before the loop, for the two messages about another workstation's change.
    const wxString name = GetList()->GetItemText(row, 0);
    auto set = std::make_unique<CManutentoriSet>();
    for (;;) {
        // The row checked against what the fields were loaded from, and written, in one transaction.
        const HRESULT hr = writeretry::Command(
            m_session, this,
            [&](db::CSession& work) -> HRESULT {
                // Another result than S_OK leaves the command before anything is written and is
                // sorted out below.
                HRESULT checked = CheckLoaded(work);
                if (checked != S_OK)
                    return checked;
                // A fresh record for each attempt, opened on the session of this transaction. It
                // is declared outside the loop because the row's texts and key are taken from it
                // afterwards.
                set = std::make_unique<CManutentoriSet>();
                set->m_IDManutentoreParam = static_cast<LONG>(GetList()->GetItemData(row));
                if (set->OpenRowset(work) != S_OK || set->MoveFirst() != S_OK)
                    return E_FAIL;
                // The record was read first, so columns that have no field in the dialog keep
                // their stored values in it.
                FieldsToRecord(*set);
                return set->SetData(1);
            },
            [this] { AfxMessageBox(kNotSaved, MB_ICONWARNING, this); });
        // Three outcomes: a failure ends the store, S_OK leaves the loop, and any other success
        // code means that the row no longer matches what was loaded and goes to ResolveLoaded.
        if (FAILED(hr))
            return false;
        if (hr == S_OK)
            break;
        if (!ResolveLoaded(wxString::Format(wxString::FromUTF8("Il manutentore \"%s\" è stato eliminato da un'altra "
                                                               "postazione: le modifiche non sono state salvate."),
                                            name),
                           wxString::Format(wxString::FromUTF8("Il manutentore \"%s\" è stato modificato da un'altra "
                                                               "postazione dopo l'apertura della finestra."),
                                            name)))
            return false;
    }
    // Changing the texts must not count as a new selection, which would load the row again.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    SetRowTexts(row, *set);
    m_bHandleSel = handle;
    m_nIDManutentore = set->m_IDManutentore;
    // The row as just written becomes the state for the next check; with the old one, the dialog's
    // own change would look like someone else's.
    RememberLoaded(m_session, "Manutentori", "IDManutentore", set->m_IDManutentore);
    return true;
}

void CManutentoriDialog::OnSave()
{
    // CheckName comes second, so no warning about a missing name appears when no row is selected.
    if (GetSelectedRow() < 0 || !CheckName())
        return;
    StoreSelected();
}

void CManutentoriDialog::OnDelete()
{
    // The key is taken from the row before the question is asked, and a row without a positive key
    // is not deleted.
    const int row = GetSelectedRow();
    const long key = row >= 0 ? static_cast<long>(GetList()->GetItemData(row)) : 0;
    if (row < 0 || key <= 0)
        return;
    const wxString question = wxString::Format("Si desidera eliminare il manutentore %s?", GetList()->GetItemText(row, 0));
    if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO, this) != IDYES)
        return;
    // The check and the delete in one transaction: a visit recorded meanwhile at another
    // workstation cannot be left pointing at a deleted maintainer.
    const HRESULT hr = writeretry::Command(m_session, this, [key](db::CSession& work) -> HRESULT {
        bool used = false;
        if (!Used(work, key, used))
            return E_FAIL;
        // S_FALSE marks a maintainer still in use, apart from E_FAIL for a database error, so that
        // the right message can be given below.
        if (used)
            return S_FALSE;
        std::unique_ptr<db::Statement> done;
        return SUCCEEDED(shvw::RunBound(work, "DELETE FROM Manutentori WHERE IDManutentore = ?",
                                        {static_cast<LONG>(key)}, done))
                   ? S_OK
                   : E_FAIL;
    });
    if (hr == S_FALSE)
        AfxMessageBox("Impossibile eliminare il manutentore selezionato perchè utilizzato in almeno un intervento!",
                      MB_ICONERROR, this);
    // The row leaves the list only after the database has deleted the record.
    if (hr != S_OK)
        return;
    const bool handle = m_bHandleSel;
    // Keeps the removal from loading a neighbouring row; the next row is chosen below.
    m_bHandleSel = false;
    GetList()->DeleteItem(row);
    m_bHandleSel = handle;
    const int count = GetList()->GetItemCount();
    // With no row left the row tools are switched off and LoadRow(-1) blanks the fields.
    if (count == 0) {
        EnableRowTools(false);
        LoadRow(-1);
        return;
    }
    // The row that took its place, or the new last one; selecting it loads it.
    const int next = std::min(row, count - 1);
    // With three rows, deleting row 0 selects the new row 0, and deleting row 2 leaves two rows
    // and selects min(2, 1) = 1.
    GetList()->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    GetList()->EnsureVisible(next, false);
}

// Closing also stores. With a row selected, a missing name or a store that did not succeed keeps
// the dialog open; with an empty list or no selection it closes at once, and text typed in the
// fields is not stored.
void CManutentoriDialog::OnOK(wxCommandEvent&)
{
    if (GetList()->GetItemCount() > 0 && GetSelectedRow() >= 0 && (!CheckName() || !StoreSelected()))
        return;
    EndModal(wxID_OK);
}

void CManutentoriDialog::OnHelp(wxCommandEvent&)
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : wxTheApp->GetTopWindow();
    // The message goes to the main window, and nothing is sent if the search finds no window or
    // this dialog.
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, kHelpTopic, 0);
}
