/*
 * Runs a modal dialog over one article's record buffer. DoModal builds the controls, copies the
 * buffer into them, fills the unit combo and then waits for the user. OK copies the controls back
 * and lets m_onOK decide whether the dialog may close; Cancel and the close box end it without
 * copying. Without a record nothing is exchanged, and without an open session the unit combo stays
 * empty, so m_pSet and m_session must be set before DoModal.
 */
#include "warehouse/ArticoliDialog.h"

#include "DdxRecord.h"
#include "FotoWnd.h"
#include "ui/EditStyle.h"
#include "core/records/ArticoliMagSet.h"
#include "core/records/UnMisMagSet.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

// Creates only the empty window: m_cbUnMis and m_pFoto stay null until the first DoModal calls
// Build.
CArticoliDialog::CArticoliDialog(wxWindow* parent)
    : CDataExchangeWindow<wxDialog>(parent, IDD, "Gestione Articolo", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE)
{
}

// The controls are deleted by wxWidgets with their parent window, while the record behind m_pSet
// remains the caller's.
CArticoliDialog::~CArticoliDialog() = default;

void CArticoliDialog::Build()
{
    // A second DoModal on the same object reuses the controls instead of adding them again.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1, 1);
    // Adds a label and its edit as one grid row. A maxChars of 0 sets no limit, and only edits
    // wider than 150 stretch with the column: those of 320 do, the code at 150 and the numbers at
    // 100 keep their size.
    auto edit = [&](const wxString& label, int id, int maxChars, int width) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* ctrl = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(width, -1));
        if (maxChars > 0)
            ctrl->SetMaxLength(maxChars);
        grid->Add(ctrl, 0, width > 150 ? wxEXPAND : 0);
        return ctrl;
    };
    SetEditStyle(edit("&Codice:", IDC_CODICE, kMaxCodice, 150), ES_UPPERCASE);
    SetEditStyle(edit("&Descrizione:", IDC_DESCRIZIONE, kMaxDescrizione, 320), ES_UPPERCASE);
    SetEditStyle(edit("&Marca:", IDC_MARCA, kMaxMarca, 320), ES_UPPERCASE);
    SetEditStyle(edit("&Fornitore:", IDC_FORNITORE, kMaxFornitore, 320), ES_UPPERCASE);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("&Unità di misura:")), 0, wxALIGN_CENTER_VERTICAL);
    m_cbUnMis = new wxChoice(this, IDC_UNMIS, wxDefaultPosition, wxSize(100, -1));
    grid->Add(m_cbUnMis);
    edit("&Scorta minima:", IDC_SCORTAMIN, 0, 100);
    edit("&Prezzo:", IDC_PREZZO, 0, 100);
    body->Add(grid, 1, wxEXPAND | wxRIGHT, 10);

    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Foto:");
    // The photo's parent is the static box and not the dialog, as wxWidgets wants for windows laid
    // out inside a wxStaticBoxSizer.
    m_pFoto = new CFotoWnd(frame->GetStaticBox(), IDC_FOTO, wxDefaultPosition, wxSize(180, 150), wxBORDER_SUNKEN);
    frame->Add(m_pFoto, 1, wxEXPAND | wxALL, 4);
    body->Add(frame, 0, wxEXPAND);
    main->Add(body, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxRIGHT, 6);
    // "&Aiuto" has no page of its own: it does nothing.
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"));
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    // These handlers do not skip the event, so wxDialog's own OK and Cancel handling, which would
    // transfer the data and close by itself, does not run as well.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, IDC_AIUTO);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
    // OnInitDialog runs before the window shows (DoModal); the toolkit's own start must not
    // exchange a second time.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

// The same list serves both directions, with pDX carrying which one. The text limits are the
// constants that Build sets on the edits, so typing and exchange agree on the length.
void CArticoliDialog::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CArticoliMagSet& s = *m_pSet;
    DDX_OleDBText(pDX, IDC_CODICE, s.m_Codice, s.m_CodiceLength, s.m_CodiceStatus, kMaxCodice, FALSE, FALSE);
    DDX_OleDBText(pDX, IDC_DESCRIZIONE, s.m_Descrizione, s.m_DescrizioneLength, s.m_DescrizioneStatus,
                  kMaxDescrizione, FALSE, FALSE);
    DDX_OleDBText(pDX, IDC_MARCA, s.m_Marca, s.m_MarcaLength, s.m_MarcaStatus, kMaxMarca, TRUE);
    DDX_OleDBText(pDX, IDC_FORNITORE, s.m_Fornitore, s.m_FornitoreLength, s.m_FornitoreStatus, kMaxFornitore, TRUE);
    DDX_OleDBComboData(pDX, IDC_UNMIS, s.m_IDUM, s.m_IDUMStatus, FALSE);
    DDX_OleDBFloat(pDX, IDC_SCORTAMIN, s.m_ScortaMin, s.m_ScortaMinStatus, 0, TRUE);
    DDX_OleDBCurrency(pDX, IDC_PREZZO, s.m_Prezzo, s.m_PrezzoStatus, 1);
    DDX_OleDBFoto(pDX, IDC_FOTO, s.m_Foto, s.m_FotoLength, s.m_FotoStatus);
}

BOOL CArticoliDialog::OnInitDialog()
{
    // The values go in while the unit list is still empty; the unit is chosen once it is filled.
    TransferDataToWindow();
    FillUnits();
    return TRUE;
}

void CArticoliDialog::FillUnits()
{
    m_cbUnMis->Clear();
    if (!m_session.IsOpen())
        return;
    CUnMisMagSet units;
    // With 0 as the parameter the query takes every unit with a key above 0; it must be set before
    // OpenRowset.
    units.m_IDUMParam = 0;
    if (units.OpenRowset(m_session, L"SELECT * FROM UnMis WHERE IDUM > ? ORDER BY Sigla") != S_OK)
        return;
    int chosen = wxNOT_FOUND;
    for (HRESULT hr = units.MoveFirst(); hr == S_OK; hr = units.MoveNext()) {
        // A unit without a Sigla has no text to show and is left out, even when it is the record's
        // own.
        if (units.m_SiglaStatus != DBSTATUS_S_OK)
            continue;
        const int item = m_cbUnMis->Append(wxString(units.m_Sigla));
        // The item carries the key because the record stores IDUM, not the Sigla shown.
        SetComboItemData(m_cbUnMis, static_cast<unsigned>(item), units.m_IDUM);
        // The status is tested before m_IDUM, which means nothing when the column is null.
        if (m_pSet && m_pSet->m_IDUMStatus == DBSTATUS_S_OK && m_pSet->m_IDUM == units.m_IDUM && chosen == wxNOT_FOUND)
            chosen = item;
    }
    units.Close();
    // For an article without a unit and a list of KG and PZ, KG is selected, and OK then puts its
    // key in the record. With an empty list chosen stays wxNOT_FOUND and nothing is selected.
    if (chosen == wxNOT_FOUND && m_cbUnMis->GetCount() > 0)
        chosen = 0;
    m_cbUnMis->SetSelection(chosen);
}

void CArticoliDialog::OnOK()
{
    // The transfer comes first because m_onOK works on the filled buffer. When m_onOK refuses, the
    // buffer already holds the typed values and keeps them even if the user then cancels.
    if (TransferDataFromWindow() && (!m_onOK || m_onOK()))
        EndModal(IDOK);
}

int CArticoliDialog::DoModal()
{
    // Build must come first: the exchange, FillUnits and the focus on the code all need the
    // controls to exist.
    Build();
    OnInitDialog();
    CentreOnParent();
    FindWindow(IDC_CODICE)->SetFocus();
    return ShowModal() == IDOK ? IDOK : IDCANCEL;
}
