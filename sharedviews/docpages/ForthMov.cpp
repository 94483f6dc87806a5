/*
 * Edits the transport of the goods and the notes. Each activation reads the causal again: with
 * transport the fields are loaded from the document's record and given defaults, without it they
 * are disabled and emptied. DoDataExchange moves the values between the controls and the record.
 * Town and postcode are a linked pair, and the carrier's code and list are handled by m_carrier.
 * The hints stand in the fields as text, so they are taken out before a save reads the fields and
 * put back afterwards.
 */
#include "docpages/ForthMov.h"

#include "ComuniDialog.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>

using namespace docpages;

// GTK's multi-line edit has no hint of its own: the page shows these itself, greyed.
const wchar_t* const CForthMov::kHintNote = L"Inserire le note sul D.D.T. qui...\nPer andare a nuova riga basta premere INVIO.";
const wchar_t* const CForthMov::kHintDest = L"Se il destinatario è diverso dal mittente.";
const wchar_t* const CForthMov::kHintCausale = L"Inserire qui ulteriori informazioni sulla causale del trasporto.";

namespace {

// The labels of the transport fields, each with its id.
enum {
    IDC_STATIC_RAGSOC = 3536,
    IDC_STATIC_NOME = 3538,
    IDC_STATIC_INDIRIZZO = 3539,
    IDC_STATIC_COMUNE = 3540,
    IDC_STATIC_CAP = 3541,
    IDC_STATIC_PROV = 3542,
    IDC_STATIC_CAUSALE = 3543,
    IDC_STATIC_PORTO = 3544,
    IDC_STATIC_MEZZO = 3546,
    IDC_STATIC_ASPETTO = 3547,
    IDC_STATIC_NUMCOLLI = 3548,
    IDC_STATIC_PESO = 3549,
    IDC_STATIC_TRASP = 3550,
    IDC_STATIC_DEST = 3551,
};

// Every label and field of the transport, in the page's order (the notes are not among them).
constexpr int kTransportIds[] = {IDC_STATIC_RAGSOC, IDC_STATIC_NOME, IDC_STATIC_INDIRIZZO, IDC_STATIC_COMUNE,
                                 IDC_STATIC_CAP, IDC_STATIC_PROV, IDC_STATIC_CAUSALE, IDC_STATIC_PORTO,
                                 CForthMov::IDC_STATIC_VETTORE, IDC_STATIC_MEZZO, IDC_STATIC_ASPETTO,
                                 IDC_STATIC_NUMCOLLI, IDC_STATIC_PESO, IDC_STATIC_TRASP, IDC_STATIC_DEST,
                                 CForthMov::IDC_EDIT_RAGSOC, CForthMov::IDC_EDIT_NOME, CForthMov::IDC_EDIT_INDIRIZZO,
                                 CForthMov::IDC_EDIT_COMUNE, CForthMov::IDC_EDIT_CAP, CForthMov::IDC_EDIT_PROV,
                                 CForthMov::IDC_EDIT_CAUSALE, CForthMov::IDC_COMBO_PORTO, CForthMov::IDC_COMBO_MEZZO,
                                 CForthMov::IDC_EDIT_CODVETT, CForthMov::IDC_COMBO_VETTORE1,
                                 CForthMov::IDC_EDIT_ASPETTO, CForthMov::IDC_EDIT_NUMCOLLI,
                                 CForthMov::IDC_SPIN_NUMCOLLI, CForthMov::IDC_EDIT_PESO, CForthMov::IDC_DATA_TRASP,
                                 CForthMov::IDC_ORA_TRASP};

// The texts emptied when the transport is disabled.
constexpr int kEmptiedTexts[] = {CForthMov::IDC_EDIT_RAGSOC, CForthMov::IDC_EDIT_NOME, CForthMov::IDC_EDIT_INDIRIZZO,
                                 CForthMov::IDC_EDIT_PROV, CForthMov::IDC_EDIT_CAUSALE, CForthMov::IDC_EDIT_ASPETTO,
                                 CForthMov::IDC_EDIT_NUMCOLLI, CForthMov::IDC_EDIT_PESO};

} // namespace

CForthMov::CForthMov() : CDocPage(IDD, "Trasporto e Note")
{
    // wxEVT_MENU and wxEVT_TOOL are the same event type, so one binding can serve a tool button
    // and a shortcut key alike.
    Bind(wxEVT_MENU, &CForthMov::OnGestCom, this, ID_GEST_COM);
    Bind(wxEVT_MENU, &CForthMov::OnNewVett, this, ID_NEW_VETT);
    Bind(wxEVT_MENU, &CForthMov::OnOpenVett, this, ID_OPEN_VETT);
}

void CForthMov::BuildControls()
{
    auto label = [this](int id, const wxString& text) { return new wxStaticText(this, id, text); };
    // The four columns are label, field, label, field, filled row by row, so the order of the add
    // calls decides where a field stands.
    auto* grid = new wxFlexGridSizer(4, 4, 6);
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    // The two columns of fields equally wide, so that neither clips what it shows.
    const wxSize fieldSize(FromDIP(240), -1);
    // The field comes as a wxObject, the common base of windows and sizers. A sizer is added as it
    // is, while a single window also gets the common minimum width; anything else would break the
    // static_cast below.
    auto add = [grid, fieldSize](wxWindow* l, wxObject* field) {
        grid->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        if (auto* sizer = dynamic_cast<wxSizer*>(field)) {
            grid->Add(sizer, 1, wxEXPAND);
            return;
        }
        auto* window = static_cast<wxWindow*>(field);
        window->SetMinSize(wxSize(fieldSize.x, window->GetBestSize().y));
        grid->Add(window, 1, wxEXPAND);
    };

    auto* ragSoc = new wxTextCtrl(this, IDC_EDIT_RAGSOC);
    auto* nome = new wxTextCtrl(this, IDC_EDIT_NOME);
    add(label(IDC_STATIC_RAGSOC, "&Rag.Soc./Cognome:"), ragSoc);
    add(label(IDC_STATIC_NOME, "&Nome:"), nome);
    add(label(IDC_STATIC_INDIRIZZO, "&Indirizzo:"), new wxTextCtrl(this, IDC_EDIT_INDIRIZZO));
    m_edComune = new CEditSel(this, IDC_EDIT_COMUNE);
    add(label(IDC_STATIC_COMUNE, "&Comune:"), FieldWithTools(m_edComune, {{ID_GEST_COM, IMG_TABELLA}}));
    m_edCap = new CEditSel(this, IDC_EDIT_CAP);
    SetEditStyle(m_edCap, ES_NUMBER);
    add(label(IDC_STATIC_CAP, "C.&A.P.:"), m_edCap);
    auto* prov = new wxTextCtrl(this, IDC_EDIT_PROV, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    SetEditStyle(prov, ES_UPPERCASE);
    add(label(IDC_STATIC_PROV, "Provincia:"), prov);
    auto* causale = new wxTextCtrl(this, IDC_EDIT_CAUSALE);
    add(label(IDC_STATIC_CAUSALE, "Causa&le:"), causale);
    // The two entries are only suggestions: any text can be typed, and the exchange stores the
    // text itself, not a position.
    const wxString porti[] = {"Assegnato", "Franco"};
    m_cbPorto = new wxComboBox(this, IDC_COMBO_PORTO, wxString(), wxDefaultPosition, wxDefaultSize, 2, porti);
    add(label(IDC_STATIC_PORTO, "&Porto:"), m_cbPorto);
    // Positions in this list are used directly as the MEZZO_ constants, and the record's m_Mezzo
    // is compared with the same constants. Reordering the entries would change the meaning of
    // stored documents.
    const wxString mezzi[] = {"", "Destinatario", "Mittente", "Vettore"};
    m_cbMezzo = new wxChoice(this, IDC_COMBO_MEZZO, wxDefaultPosition, wxDefaultSize, 4, mezzi);
    add(label(IDC_STATIC_MEZZO, "&Mezzo:"), m_cbMezzo);
    auto* codVett = new wxTextCtrl(this, IDC_EDIT_CODVETT);
    SetEditStyle(codVett, ES_UPPERCASE);
    codVett->SetMaxLength(10);
    m_cbVettore = new wxChoice(this, IDC_COMBO_VETTORE1);
    auto* vettore = new wxBoxSizer(wxHORIZONTAL);
    vettore->Add(codVett, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    vettore->Add(FieldWithTools(m_cbVettore, {{ID_NEW_VETT, IMG_NUOVO}, {ID_OPEN_VETT, IMG_VISUALIZZA}}), 3, wxEXPAND);
    add(label(IDC_STATIC_VETTORE, "&Vettore:"), vettore);
    auto* aspetto = new wxTextCtrl(this, IDC_EDIT_ASPETTO);
    SetEditStyle(aspetto, ES_UPPERCASE);
    add(label(IDC_STATIC_ASPETTO, "A&spetto:"), aspetto);
    auto* colli = new wxBoxSizer(wxHORIZONTAL);
    auto* numColli = new wxTextCtrl(this, IDC_EDIT_NUMCOLLI);
    SetEditStyle(numColli, ES_NUMBER);
    m_spColli = new wxSpinButton(this, IDC_SPIN_NUMCOLLI, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    colli->Add(numColli, 1, wxALIGN_CENTER_VERTICAL);
    colli->Add(m_spColli, 0, wxALIGN_CENTER_VERTICAL);
    add(label(IDC_STATIC_NUMCOLLI, "N&um.Colli:"), colli);
    add(label(IDC_STATIC_PESO, "Pes&o:"), new wxTextCtrl(this, IDC_EDIT_PESO));
    auto* trasp = new wxBoxSizer(wxHORIZONTAL);
    trasp->Add(new wxDatePickerCtrl(this, IDC_DATA_TRASP, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE),
               1, wxRIGHT, 4);
    trasp->Add(new wxTimePickerCtrl(this, IDC_ORA_TRASP), 1);
    add(label(IDC_STATIC_TRASP, "&Data e Ora Inizio Trasporto:"), trasp);

    auto* dest = new wxStaticBoxSizer(wxVERTICAL, this, " Trasporto ");
    // The id lets UpdateEnabled grey the box along with the fields. These are children of the
    // page, not of the box, so disabling the box alone would leave them active.
    dest->GetStaticBox()->SetId(IDC_STATIC_DEST);
    dest->Add(grid, 1, wxEXPAND | wxALL, 4);
    auto* note = new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, wxSize(-1, 90),
                                wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(dest, 0, wxEXPAND | wxALL, 7);
    main->Add(note, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(main);

    m_hintNote.Attach(note, kHintNote);
    m_hintRagSoc.Attach(ragSoc, kHintDest);
    m_hintNome.Attach(nome, kHintDest);
    m_hintCausale.Attach(causale, kHintCausale);
    // The code and the list are two ways to the same carrier. The handlers bound below for them
    // only pass the event on to m_carrier.
    m_carrier.Attach(codVett, m_cbVettore);
    codVett->Bind(wxEVT_TEXT, &CForthMov::OnEnChangeEditCodvett, this);
    m_cbMezzo->Bind(wxEVT_CHOICE, &CForthMov::OnCbnSelendokComboMezzo, this);
    m_cbVettore->Bind(wxEVT_CHOICE, &CForthMov::OnCbnSelendokComboVettore1, this);
    m_spColli->Bind(wxEVT_SPIN, &CForthMov::OnSpin, this);
    numColli->Bind(wxEVT_TEXT, &CForthMov::OnEnChangeNumColli, this);
}

void CForthMov::OnInitDialog()
{
    // The type-ahead of the town and the postcode, each completing the other and the province.
    m_edCap->m_nSearch = CEditSel::kComuniCAP;
    // Each of the two edits points to the other and both to the province, which is read-only and
    // is thus filled only from a town or a postcode.
    m_edComune->m_pEdit1 = m_edCap;
    m_edComune->m_pWnd1 = FindWindow(IDC_EDIT_PROV);
    m_edCap->m_pEdit1 = m_edComune;
    m_edCap->m_pWnd1 = FindWindow(IDC_EDIT_PROV);
    for (CEditSel* edit : {m_edComune, m_edCap})
        edit->SetSession(m_session);
    // The controls were loaded before the type-ahead knew its session: once more.
    UpdateData(false);
    SetKeys({{'A', ID_GEST_COM}, {'B', ID_NEW_VETT}, {'T', ID_OPEN_VETT}});
    const MOVIMENTI::DocumentColumns* record = Record();
    // The record's carrier is handed over with the filling, since the load above ran before it; 0
    // stands for none.
    FillVettori(record && record->m_IDVettore1Status == DBSTATUS_S_OK ? record->m_IDVettore1 : 0);
    // 1 is the least that DoDataExchange accepts, and 32767 the most that its short can hold.
    m_spColli->SetRange(1, 32767);
}

wxString CForthMov::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_COM: return "visualizza Comuni (Ctrl+A)";
    case ID_NEW_VETT: return "Nuovo Vettore (Ctrl+B)";
    case ID_OPEN_VETT: return "Visualizza Vettore (Ctrl+T)";
    default: return wxString();
    }
}

// The cast is unchecked: the id must be that of a text control of this page, and the callers use
// the result without testing it for null.
wxTextCtrl* CForthMov::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

BOOL CForthMov::OnSetActive()
{
    MOVIMENTI::DocumentColumns* record = Record();
    const LONG idCausale = record && record->m_IDCausaleStatus == DBSTATUS_S_OK ? record->m_IDCausale : 0;
    // Read on every activation, because the causal may have been changed on another page since the
    // last one.
    m_causal = ReadDocCausal(m_session, idCausale, IsInvoice());
    const bool transport = m_causal.Transport();
    UpdateEnabled(transport);
    if (transport && record) {
        // An earlier activation without transport may have emptied the controls, so they are
        // loaded again. The defaults below must follow this load, which would overwrite them; they
        // stand only in the controls until a saving exchange puts them in the record.
        UpdateData(false);
        if (record->m_PortoStatus != DBSTATUS_S_OK)
            m_cbPorto->SetValue("Franco");
        if (record->m_MezzoStatus != DBSTATUS_S_OK) {
            // SetSelection raises no choice event, so OnCbnSelendokComboMezzo does not run and the
            // carrier is disabled explicitly.
            m_cbMezzo->SetSelection(MEZZO_DESTINATARIO);
            EnableCarrier(false);
        } else if (record->m_Mezzo != MEZZO_VETTORE) {
            // UpdateEnabled has just enabled every transport field, the carrier's included. They
            // stay so only when the stored means is MEZZO_VETTORE.
            EnableCarrier(false);
        }
        // The arrows keep a position of their own, apart from the text: it starts at the stored
        // count, or at 1 without one.
        m_spColli->SetValue(record->m_NumColliStatus == DBSTATUS_S_OK ? record->m_NumColli : 1);
    }
    // The wizard can finish on this page when the causal needs none after it.
    PostWizardButtons(PSWIZB_BACK | (m_causal.TransportNeedsNext() ? PSWIZB_NEXT : PSWIZB_FINISH));
    return TRUE;
}

void CForthMov::UpdateEnabled(bool enable)
{
    for (int id : kTransportIds)
        if (wxWindow* window = FindWindow(id))
            window->Enable(enable);
    for (int id : {ID_GEST_COM, ID_NEW_VETT, ID_OPEN_VETT})
        EnableTool(id, enable);
    if (enable)
        return;
    // Disabled fields still take part in the saving exchange. Left filled, they would store the
    // addressee or the carrier of a former causal with a document that has no transport.
    for (int id : kEmptiedTexts)
        Edit(id)->ChangeValue(wxString());
    for (CEditSel* edit : {m_edComune, m_edCap}) {
        edit->SetTextQuiet(wxString());
        // The town's id is held apart from the text, so clearing the text alone would leave the
        // old town behind.
        edit->m_nID = 0;
    }
    m_cbPorto->ChangeValue(wxString());
    m_cbMezzo->SetSelection(MEZZO_NESSUNO);
    {
        CHandlersOff off(m_bNotify);
        Edit(IDC_EDIT_CODVETT)->ChangeValue(wxString());
        m_cbVettore->SetSelection(0);
    }
    // An invalid date shows as no date, which wxDP_ALLOWNONE permits. The time picker has no empty
    // state and goes back to midnight.
    static_cast<wxDatePickerCtrl*>(FindWindow(IDC_DATA_TRASP))->SetValue(wxDefaultDateTime);
    static_cast<wxTimePickerCtrl*>(FindWindow(IDC_ORA_TRASP))->SetTime(0, 0, 0);
}

void CForthMov::DoDataExchange(CDataExchange* pDX)
{
    MOVIMENTI::DocumentColumns* r = Record();
    if (!r)
        return;
    // Used by OnGestCom to show a newly chosen town: a full load would replace what has been typed
    // in the other fields, but not yet saved, with the record's values.
    if (m_bSoloComuni) {
        DDX_OleDBComuni(pDX, r->m_IDComDest, r->m_IDComDestStatus, m_session, m_edComune, m_edCap,
                        FindWindow(IDC_EDIT_PROV));
        return;
    }
    const bool saving = pDX->m_bSaveAndValidate;
    // Otherwise the exchange would read the hints as if typed, and store one of them as the
    // addressee's name.
    if (saving)
        for (CNotesHint* hint : {&m_hintNote, &m_hintRagSoc, &m_hintNome, &m_hintCausale})
            hint->BeforeSave();
    // Loaded or stored, an empty field shows its hint again.
    auto showHints = [this, r] {
        // The statuses decide, not the texts. After a save they are those just set by the
        // exchange, so this serves both directions. The four fields with hints are exchanged
        // before the parcels are checked, so a refusal there finds their statuses up to date.
        m_hintNote.AfterLoad(r->m_NotesStatus != DBSTATUS_S_OK);
        m_hintRagSoc.AfterLoad(r->m_RagSocDestStatus != DBSTATUS_S_OK);
        m_hintNome.AfterLoad(r->m_NomeDestStatus != DBSTATUS_S_OK);
        m_hintCausale.AfterLoad(r->m_CauTraStatus != DBSTATUS_S_OK);
    };
    // Holds until the function is left, by whichever way, so that the values set here are not
    // taken for the user's typing.
    CHandlersOff off(m_bNotify);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTE, r->m_Notes, r->m_NotesLength, r->m_NotesStatus);
    DDX_OleDBText(pDX, IDC_EDIT_RAGSOC, r->m_RagSocDest, r->m_RagSocDestLength, r->m_RagSocDestStatus, 100, 1);
    DDX_OleDBText(pDX, IDC_EDIT_NOME, r->m_NomeDest, r->m_NomeDestLength, r->m_NomeDestStatus, 50, 1);
    DDX_OleDBText(pDX, IDC_EDIT_INDIRIZZO, r->m_IndirDest, r->m_IndirDestLength, r->m_IndirDestStatus, 150, 1);
    DDX_OleDBComuni(pDX, r->m_IDComDest, r->m_IDComDestStatus, m_session, m_edComune, m_edCap, FindWindow(IDC_EDIT_PROV));
    DDX_OleDBText(pDX, IDC_EDIT_CAUSALE, r->m_CauTra, r->m_CauTraLength, r->m_CauTraStatus, 50, 1);
    DDX_OleDBText(pDX, IDC_COMBO_PORTO, r->m_Porto, r->m_PortoLength, r->m_PortoStatus, 20, 1);
    DDX_OleDBComboShort(pDX, IDC_COMBO_MEZZO, r->m_Mezzo, r->m_MezzoStatus);
    DDX_OleDBComboData(pDX, IDC_COMBO_VETTORE1, r->m_IDVettore1, r->m_IDVettore1Status, 1);
    DDX_OleDBText(pDX, IDC_EDIT_ASPETTO, r->m_Aspetto, r->m_AspettoLength, r->m_AspettoStatus, 20, 1);
    // Parcels: below 1 is refused while the field may be edited; the column stays as it was.
    short colli = r->m_NumColli;
    DBSTATUS colliStatus = r->m_NumColliStatus;
    DDX_OleDBShort(pDX, IDC_EDIT_NUMCOLLI, colli, colliStatus, 1, 1);
    // With 3 stored and 0 typed, the copy becomes 0, the message appears and Fail leaves before
    // the copy is written back, so the record keeps 3. A missing number, whose status is not
    // DBSTATUS_S_OK, passes.
    if (saving && FindWindow(IDC_EDIT_NUMCOLLI)->IsEnabled() && colliStatus == DBSTATUS_S_OK && colli < 1) {
        showHints(); // the page stays: the fields emptied for the store get their hints back
        AfxMessageBox("Inserire un valore valido, (minimo = 1)!", MB_ICONINFORMATION, this);
        FindWindow(IDC_EDIT_NUMCOLLI)->SetFocus();
        pDX->Fail();
    }
    r->m_NumColli = colli;
    r->m_NumColliStatus = colliStatus;
    DDX_OleDBFloat(pDX, IDC_EDIT_PESO, r->m_PesoKg, r->m_PesoKgStatus, 0, 1);
    // The date and the time are two controls but a single column.
    DDX_OleDBDateTime(pDX, IDC_DATA_TRASP, IDC_ORA_TRASP, r->m_DataTrasp, r->m_DataTraspStatus, TRUE);
    // The one-line edits take their hints whole (longer than their columns); an overlong text
    // typed there is refused by the exchange, never cut.
    for (int id : {IDC_EDIT_RAGSOC, IDC_EDIT_NOME, IDC_EDIT_CAUSALE})
        Edit(id)->SetMaxLength(0);
    // Runs after the length limits are lifted: kHintCausale has 64 characters, more than the 50
    // its field allows for the column.
    showHints();
}

void CForthMov::FillVettori(LONG idVettore)
{
    m_carrier.Fill(idVettore);
}

void CForthMov::EnableCarrier(bool enable)
{
    // Only enables or disables: the chosen carrier stays selected, so going from "Vettore" to
    // "Mittente" and back finds it again.
    for (int id : {int(IDC_COMBO_VETTORE1), int(IDC_EDIT_CODVETT), int(IDC_STATIC_VETTORE)})
        FindWindow(id)->Enable(enable);
    m_carrier.EnableTools(enable);
}

void CForthMov::OnCbnSelendokComboMezzo(wxCommandEvent&)
{
    EnableCarrier(m_cbMezzo->GetSelection() == MEZZO_VETTORE);
}

void CForthMov::OnCbnSelendokComboVettore1(wxCommandEvent&)
{
    m_carrier.OnSelected();
}

void CForthMov::OnEnChangeEditCodvett(wxCommandEvent&)
{
    m_carrier.OnCodeTyped();
}

void CForthMov::OnSpin(wxSpinEvent& event)
{
    // ChangeValue raises no text event, so this does not lead back into OnEnChangeNumColli.
    Edit(IDC_EDIT_NUMCOLLI)->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

void CForthMov::OnEnChangeNumColli(wxCommandEvent&)
{
    // The arrows count on from the number typed, not from their own last one.
    long colli = 0;
    // After typing 12, the up arrow gives 13. An empty text, 0 or 40000 leaves the arrows'
    // position alone; the check on saving is separate.
    if (Edit(IDC_EDIT_NUMCOLLI)->GetValue().ToLong(&colli) && colli >= 1 && colli <= 32767)
        m_spColli->SetValue(static_cast<int>(colli));
}

void CForthMov::OnGestCom(wxCommandEvent&)
{
    MOVIMENTI::DocumentColumns* r = Record();
    // The command may also come from Ctrl+A, so the tool's state is tested here and not left to a
    // greyed button.
    if (!r || GetToolState(ID_GEST_COM) == kToolStateNone)
        return;
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDComune = m_edComune->m_nID;
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_edComune->m_nID = dialog.m_nIDComune;
    // The record takes the choice at once, because the reload below reads the town from there to
    // fill the name, the postcode and the province.
    r->m_IDComDest = dialog.m_nIDComune;
    r->m_IDComDestStatus = DBSTATUS_S_OK;
    m_bSoloComuni = true;
    UpdateData(false);
    // Must be cleared again, or later loads and saves would exchange nothing but the town.
    m_bSoloComuni = false;
}

void CForthMov::OnNewVett(wxCommandEvent&)
{
    m_carrier.OnNew();
}

void CForthMov::OnOpenVett(wxCommandEvent&)
{
    m_carrier.OnOpen();
}
