/*
 * Edits the burners of one plant in a modal dialog: a list of rows above a form for the selected
 * one. The caller sets m_session and m_nIDImpianto before DoModal, which builds the controls,
 * fills the list and loads the first row, or prefills the form from the plant when the list is
 * empty. A row carries its burner's key as item data, and LoadRow, OnSave and OnDelete reach the
 * database through that key. Exchange is the link between form and record, while RememberLoaded
 * notes the stored row that a later save is checked against. The ways out pass through CanClose,
 * which wants at least one row.
 */
#include "plants/ImpFDialog.h"

#include "core/ComboText.h"
#include "ui/EditStyle.h"
#include "core/WriteRetry.h"
#include "core/records/BruciatoriSet.h"
#include "core/records/ImpiantiSet.h"
#include "framework/BoundQuery.h"
#include "plants/MainMessages.h"
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// The entries differ from the first letter, so SelectType can recognise a stored type by its
// beginning alone.
const wxString kTypes[] = {"B (A Focolare Aperto)", "C (A Focolare Chiuso)"};

// The key is passed in m_IDImpiantoParam, the same member that holds a plant's id with the
// record's default query. With this text it must hold a burner's key.
const wchar_t* const kByKey = L"SELECT * FROM Bruciatori WHERE IDBruciatore = ?";

// The buffer is read only when the status says it holds a value; a null column gives an empty
// cell.
wxString ColumnText(const wchar_t* value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(value) : wxString();
}

} // namespace

CImpFDialog::CImpFDialog(wxWindow* parent) : CListEditDlg(parent, IDD, "Bruciatori Impianto")
{
    // The button, the cancel command and the window's close event are handled here because the
    // default handling would end the dialog without asking CanClose.
    Bind(wxEVT_BUTTON, &CImpFDialog::OnOK, this, IDC_CHIUDI);
    Bind(wxEVT_BUTTON, &CImpFDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CImpFDialog::OnHelp, this, IDC_AIUTO);
    Bind(wxEVT_CLOSE_WINDOW, &CImpFDialog::OnClose, this);
}

CImpFDialog::~CImpFDialog() = default;

int CImpFDialog::DoModal()
{
    // The controls are built and the burners read on the first call only. A second call on the
    // same object shows the dialog with the state it already has.
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
    }
    return ShowModal();
}

// ---- building -----------------------------------------------------------------------------

void CImpFDialog::CreateControls()
{
    // SetRowTexts fills these columns by number, from 0 for the serial number to 3 for the year,
    // so a change of order has to be made in both places.
    wxBoxSizer* main = BeginLayout(IDC_LIST,
                                   {{"Matricola", 150, "ColBru0"},
                                    {"Costruttore", 100, "ColBru1"},
                                    {"Modello", 100, "ColBru2"},
                                    {"Anno", 50, "ColBru3"}},
                                   {"Inserisci Bruciatore (Ctrl+Ins)", "Salva Bruciatore (Ctrl+S)",
                                    "Elimina Bruciatore (Ctrl+Canc)"});

    auto group = [&](int id, const wxString& title) {
        // The fields are children of the static box, not of the dialog. FindWindow searches down
        // through the children, so the rest of the class can still look them up by id from the
        // dialog.
        auto* box = new wxStaticBoxSizer(new wxStaticBox(this, id, title), wxVERTICAL);
        // Four columns hold two label and field pairs per line; only columns 1 and 3, the fields,
        // take up extra width.
        auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
        grid->AddGrowableCol(1, 1);
        grid->AddGrowableCol(3, 1);
        box->Add(grid, 1, wxEXPAND | wxALL, 4);
        return std::make_pair(box, grid);
    };
    auto field = [&](wxStaticBoxSizer* box, wxFlexGridSizer* grid, const wxString& label, wxWindow* control) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    auto edit = [](wxStaticBoxSizer* box, int id) { return new wxTextCtrl(box->GetStaticBox(), id); };
    auto combo = [](wxStaticBoxSizer* box, int id) {
        // The count of 2 must match kTypes. The box is editable, so a type outside the list can be
        // typed.
        return new CComboText(box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxDefaultSize, 2, kTypes,
                              wxCB_DROPDOWN);
    };

    auto [burner, b] = group(IDC_GROUP_BRUCIATORE, " Bruciatore ");
    field(burner, b, "&Matricola", edit(burner, IDC_MATRICOLA));
    field(burner, b, "Co&struttore", edit(burner, IDC_COSTRUTTORE));
    field(burner, b, "Mo&dello", edit(burner, IDC_MODELLO));
    field(burner, b, "A&nno", edit(burner, IDC_ANNO));
    field(burner, b, "T&ipo", combo(burner, IDC_TIPO));
    field(burner, b, "Campo Funz.", edit(burner, IDC_CAMPOFUNZ));
    field(burner, b, "Codice GT", edit(burner, IDC_CODICE));
    field(burner, b, "Data di Inst.", new CDatePickerNone(burner->GetStaticBox(), IDC_DATAINST));
    main->Add(burner, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    auto [generator, g] = group(IDC_GROUP_GENERATORE, " Generatore ");
    field(generator, g, "Ma&tricola", edit(generator, IDC_MATRICOLAGEN));
    field(generator, g, "Costr&uttore", edit(generator, IDC_COSTRUTTOREGEN));
    field(generator, g, "M&odello", edit(generator, IDC_MODELLOGEN));
    field(generator, g, "&Anno", edit(generator, IDC_ANNOGEN));
    field(generator, g, "Ti&po", combo(generator, IDC_TIPOGEN));
    field(generator, g, "E&ff.Ener.", edit(generator, IDC_EFFENERGETICA));
    field(generator, g, "Pot.Term.(k&W)", edit(generator, IDC_POTENZATERM));
    field(generator, g, "Pot.Foc.(&kW)", edit(generator, IDC_POTENZAFOC));
    field(generator, g, "F&luido t.", edit(generator, IDC_FLUIDO));
    main->Add(generator, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_CHIUDI, "Chiudi"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "Aiuto"));
    main->Add(buttons, 0, wxEXPAND | wxALL, 7);

    SetEditStyle(FindWindow(IDC_MATRICOLA), ES_UPPERCASE);
    SetEditStyle(FindWindow(IDC_MATRICOLAGEN), ES_UPPERCASE);
    SetEditStyle(FindWindow(IDC_ANNO), ES_NUMBER);
    SetEditStyle(FindWindow(IDC_ANNOGEN), ES_NUMBER);
    EndLayout(main);
}

void CImpFDialog::OnInitDialog()
{
    CreateControls();
    FillList();
    // No rows means that the first burner is about to be entered, so the form starts from the
    // first type and the plant's own data. Otherwise the first row is selected and its record
    // loaded.
    if (GetList()->GetItemCount() == 0) {
        dynamic_cast<wxComboBox*>(FindWindow(IDC_TIPO))->SetSelection(0);
        dynamic_cast<wxComboBox*>(FindWindow(IDC_TIPOGEN))->SetSelection(0);
        PrefillFromPlant();
    } else {
        SelectRow(0);
        EnableRowTools(true);
        LoadRow(0);
    }
    for (int id : {IDC_MATRICOLA, IDC_COSTRUTTORE, IDC_MODELLO, IDC_CAMPOFUNZ, IDC_MATRICOLAGEN, IDC_COSTRUTTOREGEN,
                   IDC_MODELLOGEN, IDC_EFFENERGETICA, IDC_POTENZATERM, IDC_POTENZAFOC, IDC_FLUIDO})
        dynamic_cast<wxTextCtrl*>(FindWindow(id))->SetMaxLength(50);
    // SetMaxLength limits typing and not ChangeValue, which is why PrefillFromPlant cuts the year
    // itself. The limits here match the lengths given in Exchange.
    dynamic_cast<wxTextCtrl*>(FindWindow(IDC_ANNO))->SetMaxLength(kMaxYear);
    dynamic_cast<wxTextCtrl*>(FindWindow(IDC_ANNOGEN))->SetMaxLength(kMaxYear);
    dynamic_cast<wxTextCtrl*>(FindWindow(IDC_CODICE))->SetMaxLength(30);
    FindWindow(IDC_MATRICOLA)->SetFocus();
}

void CImpFDialog::FillList()
{
    if (!m_session.IsOpen())
        return;
    auto set = std::make_unique<CBruciatoriSet>();
    // With the default query this member selects by plant, unlike in LoadRow and OnSave, where
    // kByKey makes it a burner's key.
    set->m_IDImpiantoParam = static_cast<LONG>(m_nIDImpianto);
    if (set->OpenRowset(m_session) != S_OK)
        return;
    for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext())
        AppendRow(*set);
    set->Close();
}

void CImpFDialog::PrefillFromPlant()
{
    auto* picker = dynamic_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATAINST));
    // The date is emptied first, so that an early return, or a plant without an installation date,
    // leaves the picker with no date instead of today's.
    picker->SetValue(wxDefaultDateTime);
    if (!m_session.IsOpen())
        return;
    auto plant = std::make_unique<CImpiantiSet>();
    plant->m_IDImpiantoParam = static_cast<LONG>(m_nIDImpianto);
    if (plant->OpenRowset(m_session) != S_OK || plant->MoveFirst() != S_OK)
        return;
    // A null column leaves its field untouched. A maxChars of 0 means no limit; with 4, a plant
    // year of "1998/99" goes in as "1998".
    auto put = [this](int id, const wchar_t* value, DBSTATUS status, size_t maxChars = 0) {
        if (status != DBSTATUS_S_OK)
            return;
        wxString text(value);
        // The plant's year is a longer column than the generator's: only what fits goes in.
        if (maxChars)
            text = text.Left(maxChars);
        dynamic_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(text);
    };
    put(IDC_MATRICOLAGEN, plant->m_Matricola, plant->m_MatricolaStatus);
    put(IDC_MODELLOGEN, plant->m_Modello, plant->m_ModelloStatus);
    put(IDC_COSTRUTTOREGEN, plant->m_Costruttore, plant->m_CostruttoreStatus);
    put(IDC_ANNOGEN, plant->m_Anno, plant->m_AnnoStatus, kMaxYear);
    // The power is a number in the plant's record, so it needs formatting and cannot go through
    // put.
    if (plant->m_PotenzaStatus == DBSTATUS_S_OK)
        dynamic_cast<wxTextCtrl*>(FindWindow(IDC_POTENZATERM))->ChangeValue(FormatNumber(plant->m_Potenza, 0));
    put(IDC_POTENZAFOC, plant->m_PotFoc, plant->m_PotFocStatus);
    put(IDC_FLUIDO, plant->m_FluidoTermF, plant->m_FluidoTermFStatus);
    const DBDATE& d = plant->m_DataInstallazione;
    // DBDATE counts months from 1 and wxDateTime::Month from 0, so March, stored as 3, becomes 2.
    // The range test comes first because a month outside 1 to 12 has no counterpart in the
    // enumeration.
    if (plant->m_DataInstallazioneStatus == DBSTATUS_S_OK && d.month >= 1 && d.month <= 12 && d.day >= 1)
        picker->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.day),
                                    static_cast<wxDateTime::Month>(d.month - 1), d.year));
    plant->Close();
}

// ---- rows -------------------------------------------------------------------------------

int CImpFDialog::AppendRow(const CBruciatoriSet& set)
{
    // A burner without a serial number (stored by other means) is not listed.
    if (set.m_MatricolaStatus != DBSTATUS_S_OK)
        return -1;
    CListCtrl* list = GetList();
    const int row = list->InsertItem(list->GetItemCount(), wxString(set.m_Matricola));
    SetRowTexts(row, set);
    // The key ties the row to its record. Without it OnSave and OnDelete would see 0 and refuse
    // the row.
    list->SetItemData(row, set.m_IDBruciatore);
    return row;
}

void CImpFDialog::SetRowTexts(int nItem, const CBruciatoriSet& set)
{
    CListCtrl* list = GetList();
    list->SetItemText(nItem, 0, ColumnText(set.m_Matricola, set.m_MatricolaStatus));
    list->SetItemText(nItem, 1, ColumnText(set.m_Costruttore, set.m_CostruttoreStatus));
    list->SetItemText(nItem, 2, ColumnText(set.m_Modello, set.m_ModelloStatus));
    list->SetItemText(nItem, 3, ColumnText(set.m_Anno, set.m_AnnoStatus));
}

// The comparison ignores case and accepts a beginning: "b" selects "B (A Focolare Aperto)". A null
// or an empty stored text ends on the first entry, the empty one because every string starts with
// it.
void CImpFDialog::SelectType(int nIDC, const wchar_t* text, bool isNull)
{
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(nIDC));
    if (isNull) {
        combo->SetSelection(0);
        return;
    }
    const wxString stored(text);
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetString(i).Lower().StartsWith(stored.Lower())) {
            combo->SetSelection(static_cast<int>(i));
            return;
        }
    }
    // A type typed by hand: shown as stored, so that saving the row keeps it.
    combo->ChangeValue(stored);
}

bool CImpFDialog::Exchange(CBruciatoriSet& set, bool save)
{
    // The same list of fields serves both directions, which keeps load and save in step. A new
    // text field has to be added here, and also to the clearing loop in LoadRow.
    return RunDataExchange(this, save, [&set, save](CDataExchange* pDX) {
        CBruciatoriSet& s = set;
        DDX_OleDBText(pDX, IDC_COSTRUTTORE, s.m_Costruttore, s.m_CostruttoreLength, s.m_CostruttoreStatus, 50);
        DDX_OleDBText(pDX, IDC_MODELLO, s.m_Modello, s.m_ModelloLength, s.m_ModelloStatus, 50);
        DDX_OleDBText(pDX, IDC_MATRICOLA, s.m_Matricola, s.m_MatricolaLength, s.m_MatricolaStatus, 50);
        DDX_OleDBText(pDX, IDC_ANNO, s.m_Anno, s.m_AnnoLength, s.m_AnnoStatus, kMaxYear);
        // The type boxes are exchanged on save only. On load LoadRow calls SelectType, as a
        // shortened stored type must be matched to its full entry.
        if (save)
            DDX_OleDBComboText(pDX, IDC_TIPO, s.m_Tipo, s.m_TipoLength, s.m_TipoStatus, 50);
        DDX_OleDBText(pDX, IDC_CAMPOFUNZ, s.m_CampoFunz, s.m_CampoFunzLength, s.m_CampoFunzStatus, 50);
        DDX_OleDBText(pDX, IDC_COSTRUTTOREGEN, s.m_CostruttoreGen, s.m_CostruttoreGenLength,
                      s.m_CostruttoreGenStatus, 50);
        DDX_OleDBText(pDX, IDC_MODELLOGEN, s.m_ModelloGen, s.m_ModelloGenLength, s.m_ModelloGenStatus, 50);
        DDX_OleDBText(pDX, IDC_MATRICOLAGEN, s.m_MatricolaGen, s.m_MatricolaGenLength, s.m_MatricolaGenStatus, 50);
        DDX_OleDBText(pDX, IDC_ANNOGEN, s.m_AnnoCostruzioneGen, s.m_AnnoCostruzioneGenLength,
                      s.m_AnnoCostruzioneGenStatus, kMaxYear);
        if (save)
            DDX_OleDBComboText(pDX, IDC_TIPOGEN, s.m_TipoGen, s.m_TipoGenLength, s.m_TipoGenStatus, 50);
        DDX_OleDBText(pDX, IDC_EFFENERGETICA, s.m_EffEnergeticaGen, s.m_EffEnergeticaGenLength,
                      s.m_EffEnergeticaGenStatus, 50);
        DDX_OleDBText(pDX, IDC_POTENZATERM, s.m_PotenzaTermGen, s.m_PotenzaTermGenLength, s.m_PotenzaTermGenStatus,
                      50);
        DDX_OleDBText(pDX, IDC_POTENZAFOC, s.m_PotenzaFocGen, s.m_PotenzaFocGenLength, s.m_PotenzaFocGenStatus, 50);
        DDX_OleDBText(pDX, IDC_FLUIDO, s.m_FluidoTGen, s.m_FluidoTGenLength, s.m_FluidoTGenStatus, 50);
        DDX_OleDBDate(pDX, IDC_DATAINST, s.m_DataInstBruc, s.m_DataInstBrucStatus);
        DDX_OleDBText(pDX, IDC_CODICE, s.m_Codice, s.m_CodiceLength, s.m_CodiceStatus, 30);
    });
}

void CImpFDialog::LoadRow(int nItem)
{
    // A negative index is how OnDelete asks for an empty form once the last row is gone.
    // ForgetLoaded then drops the remembered row, since the form no longer stands for a stored
    // burner.
    if (nItem < 0) {
        for (int id : {IDC_MATRICOLA, IDC_COSTRUTTORE, IDC_MODELLO, IDC_ANNO, IDC_CAMPOFUNZ, IDC_CODICE,
                       IDC_MATRICOLAGEN, IDC_COSTRUTTOREGEN, IDC_MODELLOGEN, IDC_ANNOGEN, IDC_EFFENERGETICA,
                       IDC_POTENZATERM, IDC_POTENZAFOC, IDC_FLUIDO})
            dynamic_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString());
        dynamic_cast<wxComboBox*>(FindWindow(IDC_TIPO))->SetSelection(0);
        dynamic_cast<wxComboBox*>(FindWindow(IDC_TIPOGEN))->SetSelection(0);
        dynamic_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATAINST))->SetValue(wxDefaultDateTime);
        ForgetLoaded();
        return;
    }
    // The record is read again by key because the list shows only four of its columns.
    const long key = static_cast<long>(GetList()->GetItemData(nItem));
    auto set = std::make_unique<CBruciatoriSet>();
    set->m_IDImpiantoParam = static_cast<LONG>(key);
    if (set->OpenRowset(m_session, kByKey) != S_OK || set->MoveFirst() != S_OK)
        return;
    Exchange(*set, false);
    SelectType(IDC_TIPO, set->m_Tipo, set->m_TipoStatus != DBSTATUS_S_OK);
    SelectType(IDC_TIPOGEN, set->m_TipoGen, set->m_TipoGenStatus != DBSTATUS_S_OK);
    set->Close();
    // This comes last, when the form shows the record, and gives OnSave its reference for both
    // FieldsTyped and CheckLoaded.
    RememberLoaded(m_session, "Bruciatori", "IDBruciatore", static_cast<LONG>(key));
}

// ---- the three commands -------------------------------------------------------------------

bool CImpFDialog::CheckMatricola()
{
    wxWindow* matricola = FindWindow(IDC_MATRICOLA);
    // AppendRow does not list a burner without a serial number, so insert and save both ask for
    // one before touching the database.
    if (!dynamic_cast<wxTextCtrl*>(matricola)->GetValue().empty())
        return true;
    AfxMessageBox(wxString::FromUTF8("Il campo matricola è obbligatorio!"), MB_ICONINFORMATION, this);
    matricola->SetFocus();
    return false;
}

void CImpFDialog::OnInsert()
{
    if (!CheckMatricola())
        return;
    auto set = std::make_unique<CBruciatoriSet>();
    set->m_IDImpiantoParam = 0; // selects nothing: a rowset to insert into
    if (!m_session.IsOpen() || set->OpenRowset(m_session) != S_OK) {
        AfxMessageBox("Impossibile inserire il nuovo bruciatore!", MB_ICONWARNING, this);
        return;
    }
    // A refused field ends the insert here, before anything is written.
    if (!Exchange(*set, true))
        return;
    // No field holds the plant's id, so it is added by hand before the insert. Without it the new
    // burner would not belong to this plant.
    set->m_IDImpianto = static_cast<LONG>(m_nIDImpianto);
    set->m_IDImpiantoStatus = DBSTATUS_S_OK;
    bool busy = false;
    // When Run reports busy, the method leaves without a message of its own; other failures are
    // announced here.
    if (writeretry::Run(m_session, this, [&] { return set->Insert(1); }, &busy) != S_OK) {
        if (!busy)
            AfxMessageBox("Impossibile inserire il nuovo bruciatore!", MB_ICONERROR, this);
        return;
    }
    // The fields keep what was typed; Save and Delete keep their state.
    const int row = AppendRow(*set);
    SelectRow(row);
    set->Close();
    // The new row becomes the reference for the next save, which would otherwise be checked
    // against the burner loaded before it.
    if (row >= 0)
        RememberLoaded(m_session, "Bruciatori", "IDBruciatore", static_cast<LONG>(GetList()->GetItemData(row)));
}

void CImpFDialog::OnSave()
{
    if (!CheckMatricola())
        return;
    const wxString failed = "Impossibile salvare i dati del bruciatore selezionato!";
    const int row = GetSelectedRow();
    const long key = row >= 0 ? static_cast<long>(GetList()->GetItemData(row)) : 0;
    // With no row selected the key is 0, so the test also covers a row whose item data holds no
    // valid key.
    if (row < 0 || key <= 0) {
        AfxMessageBox(failed, MB_ICONINFORMATION, this);
        return;
    }
    // Nothing typed: nothing to write, and another workstation's change of the row stays.
    if (!FieldsTyped())
        return;
    // What was typed checked first, before the database is taken.
    auto set = std::make_unique<CBruciatoriSet>();
    // This first record is only a trial: it shows whether the fields are accepted and is replaced
    // inside the transaction below.
    if (!Exchange(*set, true))
        return;
    // The loop runs again only when the stored row no longer matches and ResolveLoaded returns
    // true. An error, a completed write or a false answer leaves it.
    for (;;) {
        // The row checked against what the fields were loaded from, and written, in one transaction.
        const HRESULT hr = writeretry::Command(
            m_session, this,
            [&](db::CSession& work) -> HRESULT {
                // A result other than S_OK stops the work before the write. If it is not a failure
                // code either, it reaches ResolveLoaded below.
                const HRESULT checked = CheckLoaded(work);
                if (checked != S_OK)
                    return checked;
                // Each attempt starts from a fresh record, so nothing from an earlier one is
                // carried over.
                set = std::make_unique<CBruciatoriSet>();
                set->m_IDImpiantoParam = static_cast<LONG>(key);
                // Reading the row fills the record with stored values, so the fields are exchanged
                // a second time to put the typed ones on top. Columns without a field here keep
                // what was just read.
                if (set->OpenRowset(work, kByKey) != S_OK || set->MoveFirst() != S_OK || !Exchange(*set, true))
                    return E_FAIL;
                return set->SetData(1);
            },
            [&] { AfxMessageBox(failed, MB_ICONERROR, this); });
        // The last function passed to Command holds the error message, so none is shown at this
        // point.
        if (FAILED(hr))
            return;
        if (hr == S_OK)
            break;
        const wxString name = GetList()->GetItemText(row, 0);
        if (!ResolveLoaded(wxString::Format(wxString::FromUTF8("Il bruciatore \"%s\" è stato eliminato da un'altra "
                                                               "postazione: le modifiche non sono state salvate."),
                                            name),
                           wxString::Format(wxString::FromUTF8("Il bruciatore \"%s\" è stato modificato da un'altra "
                                                               "postazione dopo l'apertura della finestra."),
                                            name)))
            return;
    }
    // The flag is off while the row's texts change and then returns to its previous value,
    // whatever that was, instead of being forced to true.
    const bool handle = m_bHandleSel;
    m_bHandleSel = false;
    SetRowTexts(row, *set);
    m_bHandleSel = handle;
    set->Close();
    // The row just written becomes the new reference, so a second save is not compared with the
    // values from before this one.
    RememberLoaded(m_session, "Bruciatori", "IDBruciatore", static_cast<LONG>(key));
}

void CImpFDialog::OnDelete()
{
    const wxString failed = "Impossibile eliminare i dati del bruciatore selezionato!";
    const int row = GetSelectedRow();
    const long key = row >= 0 ? static_cast<long>(GetList()->GetItemData(row)) : 0;
    if (row < 0 || key <= 0) {
        AfxMessageBox(failed, MB_ICONINFORMATION, this);
        return;
    }
    if (AfxMessageBox("Si desidera eliminare definitivamente il bruciatore selezionato?", MB_ICONQUESTION | MB_YESNO,
                      this) != IDYES)
        return;
    const HRESULT hr = writeretry::Command(
        m_session, this,
        [key](db::CSession& work) {
            return shvw::ExecuteBound(work, "DELETE FROM Bruciatori WHERE IDBruciatore = ?",
                                      {static_cast<LONG>(key)});
        },
        [&] { AfxMessageBox(failed, MB_ICONINFORMATION, this); });
    if (FAILED(hr))
        return;
    CListCtrl* list = GetList();
    // The flag stays off while the row is removed and the selection moves, and the form is then
    // loaded once by the explicit LoadRow at the end.
    m_bHandleSel = false;
    list->DeleteItem(row);
    int next = -1;
    // Counted after the removal. Deleting row 2 selects row 1, deleting row 0 selects the row that
    // took its place, and -1 means that the list is now empty.
    if (list->GetItemCount() > 0)
        next = row > 0 ? row - 1 : 0;
    SelectRow(next);
    m_bHandleSel = true;
    // With nothing selected there is nothing to save or delete; LoadRow(-1) then clears the form
    // for a new burner.
    if (next < 0)
        EnableRowTools(false);
    LoadRow(next);
}

// ---- closing ------------------------------------------------------------------------------

bool CImpFDialog::CanClose()
{
    // The rows in the list are what counts, so text typed in the form but not inserted is not
    // enough to close.
    if (GetList() && GetList()->GetItemCount() > 0)
        return true;
    AfxMessageBox("L'impianto deve avere almeno un bruciatore associato!", MB_ICONWARNING, this);
    return false;
}

void CImpFDialog::OnOK(wxCommandEvent&)
{
    if (CanClose())
        EndModal(IDOK);
}

void CImpFDialog::OnCancel(wxCommandEvent&)
{
    // Cancelling is held to the same rule as closing. It does not undo anything, because inserts,
    // saves and deletions are written at once.
    if (CanClose())
        EndModal(IDCANCEL);
}

void CImpFDialog::OnClose(wxCloseEvent& event)
{
    // EndModal is valid only while the dialog runs modally; otherwise the event goes on to the
    // default handling.
    if (!IsModal()) {
        event.Skip();
        return;
    }
    // A refused close is vetoed only if the event allows it, since wxWidgets does not permit Veto
    // on a forced one.
    if (CanClose())
        EndModal(IDCANCEL);
    else if (event.CanVeto())
        event.Veto();
}

void CImpFDialog::OnHelp(wxCommandEvent&)
{
    wxWindow* frame = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    if (!frame && wxTheApp)
        frame = wxTheApp->GetTopWindow();
    // Without a parent the application's top window is used, and that may be this very dialog,
    // which must not send the request to itself.
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, static_cast<WPARAM>(kHelpTopic), 0);
}
