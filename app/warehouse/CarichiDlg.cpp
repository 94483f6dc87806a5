/*
 * Runs the modal editor of one load document: DoModal builds the controls, fills the header from
 * the caller's record and the list from the stored rows, then shows the window. The row commands
 * change m_rows and the visible list together, linked by the row key kept as item data, while the
 * header stays in its controls until OK copies it to the record. The caller's m_onOK then decides
 * whether the window closes, and can call WriteRows with its own session. m_pSet and m_session
 * have to be set before DoModal. m_bReady is lowered around changes made by the code, so that the
 * handlers ignore the events these raise.
 */
#include "warehouse/CarichiDlg.h"

#include "ui/EditStyle.h"
#include "PropSheetEx.h"
#include "core/MainApp.h"
#include "core/records/ArticoliMagSet.h"
#include "core/records/CarichiSet.h"
#include "core/records/SottoCarichiSet.h"
#include "plants/MainMessages.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/msgbox.h"
#include "warehouse/ArticlePicker.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <memory>

namespace {

// Shared by LoadRow and WriteRows, so a row is shown and changed through the same selection; the
// key is bound to the placeholder.
const wchar_t* const kRowByKey = L"SELECT * FROM SottoCarichi WHERE IDSottoCarichi = ?";

// The buffer counts only when its status is OK; a null column gives an empty text instead of
// whatever the buffer holds.
wxString Text(const wchar_t* value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? wxString(value) : wxString();
}

} // namespace

CCarichiDlg::CCarichiDlg(wxWindow* parent) : m_pParent(parent) {}

CCarichiDlg::~CCarichiDlg() = default;

void CCarichiDlg::Build()
{
    // The controls are created once per object; a second pass would add a second set and bind each
    // handler twice.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    Create(m_pParent, IDD, "Carichi", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // Sizes are in dialog units, so they follow the dialog font; -1 passes through as the default
    // size.
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    auto label = [this](wxFlexGridSizer* grid, const wxString& text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };

    auto* header = new wxFlexGridSizer(4, wxSize(8, 4));
    header->AddGrowableCol(3, 1);
    label(header, "&Numero:");
    auto* numero = new wxTextCtrl(this, IDC_NUMERO, wxString(), wxDefaultPosition, du(90, -1));
    SetEditStyle(numero, ES_UPPERCASE);
    header->Add(numero);
    label(header, "&Data:");
    header->Add(new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition, du(110, -1),
                                     wxDP_DROPDOWN | wxDP_SHOWCENTURY));
    label(header, "&Fornitore:");
    header->Add(new wxTextCtrl(this, IDC_FORNITORE, wxString(), wxDefaultPosition, du(90, -1)), 0, wxEXPAND);
    label(header, "&Ordine:");
    header->Add(new wxTextCtrl(this, IDC_ORDINE), 0, wxEXPAND);

    m_rows.m_pList = new CListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(-1, du(0, 90).y),
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_rows.m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    articlepicker::StripeRows(m_rows.m_pList);
    m_rows.InsertColumns("Unità di Misura", "ColArt");

    m_rows.m_pToolBar = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT | wxTB_NODIVIDER);
    m_rows.m_pToolBar->SetToolBitmapSize(wxSize(16, 16));
    m_rows.AddTools(ID_INSERISCI, ID_SALVA, ID_RIMUOVI);
    ToolBarCustomDraw(m_rows.m_pToolBar, 1);

    auto* row = new wxFlexGridSizer(4, wxSize(8, 4));
    row->AddGrowableCol(3, 1);
    label(row, "&Codice articolo:");
    m_rows.m_pCodice = new wxTextCtrl(this, IDC_CODICE, wxString(), wxDefaultPosition, du(90, -1));
    m_rows.m_pCodice->SetMaxLength(kMaxCodice);
    SetEditStyle(m_rows.m_pCodice, ES_UPPERCASE);
    row->Add(m_rows.m_pCodice);
    label(row, "A&rticolo:");
    m_rows.m_pArticolo = new wxChoice(this, IDC_ARTICOLO);
    row->Add(m_rows.m_pArticolo, 1, wxEXPAND);
    label(row, "&Un.di misura:");
    m_rows.m_pUnMis = new wxChoice(this, IDC_UNMIS, wxDefaultPosition, du(90, -1));
    row->Add(m_rows.m_pUnMis);
    label(row, wxString::FromUTF8("&Quantità:"));
    m_rows.m_pQt = new wxTextCtrl(this, IDC_QT, wxString(), wxDefaultPosition, du(60, -1));
    row->Add(m_rows.m_pQt);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, "&Aiuto"), 0, wxLEFT, 6);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(header, 0, wxEXPAND | wxALL, 10);
    main->Add(m_rows.m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    main->Add(m_rows.m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    main->Add(row, 0, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    // Tool commands travel up from the toolbar to the dialog, so they are bound here by ID; the
    // row editors and the list are bound on the controls themselves.
    Bind(wxEVT_TOOL, &CCarichiDlg::OnInserisci, this, ID_INSERISCI);
    Bind(wxEVT_TOOL, &CCarichiDlg::OnSalva, this, ID_SALVA);
    Bind(wxEVT_TOOL, &CCarichiDlg::OnRimuovi, this, ID_RIMUOVI);
    m_rows.m_pArticolo->Bind(wxEVT_CHOICE, &CCarichiDlg::OnSelendokArticolo, this);
    m_rows.m_pUnMis->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_bReady)
            UpdateButtons();
    });
    m_rows.m_pCodice->Bind(wxEVT_TEXT, &CCarichiDlg::OnChangeCodice, this);
    m_rows.m_pCodice->Bind(wxEVT_KEY_DOWN, &CCarichiDlg::OnKeyCodice, this);
    m_rows.m_pCodice->Bind(wxEVT_KEY_UP, &CCarichiDlg::OnKeyCodice, this);
    m_rows.m_pQt->Bind(wxEVT_TEXT, &CCarichiDlg::OnChangeQt, this);
    m_rows.m_pList->Bind(wxEVT_LVN_ITEMCHANGED, &CCarichiDlg::OnItemChanged, this);
    Bind(wxEVT_BUTTON, &CCarichiDlg::OnOK, this, wxID_OK);
    // Cancel and the close box both go through the EndModal override, so they store the column
    // widths as OK does.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
    Bind(wxEVT_BUTTON, &CCarichiDlg::OnHelp, this, IDC_AIUTO);
    // The start runs in DoModal; the toolkit's own must not exchange a second time.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
}

int CCarichiDlg::DoModal()
{
    if (!m_pSet)
        return IDCANCEL;
    // The controls have to exist before OnInitDialog, which transfers the header into them and
    // fills the lists.
    Build();
    if (!OnInitDialog())
        return IDCANCEL;
    CentreOnParent();
    const int result = ShowModal();
    return result == IDOK ? IDOK : IDCANCEL;
}

// Serves both directions: to the controls at the start, back to the record at OK. The row editors
// are not exchanged here, so what is typed in them joins the document only through OnInserisci or
// OnSalva.
void CCarichiDlg::DoDataExchange(CDataExchange* pDX)
{
    CCarichiSet& s = *m_pSet;
    DDX_OleDBText(pDX, IDC_NUMERO, s.m_Numero, s.m_NumeroLength, s.m_NumeroStatus, 20, FALSE, FALSE);
    DDX_OleDBDate(pDX, IDC_DATA, s.m_Data, s.m_DataStatus, FALSE);
    DDX_OleDBText(pDX, IDC_FORNITORE, s.m_Fornitore, s.m_FornitoreLength, s.m_FornitoreStatus, 150, TRUE);
    DDX_OleDBText(pDX, IDC_ORDINE, s.m_Ordine, s.m_OrdineLength, s.m_OrdineStatus, 150, TRUE);
}

bool CCarichiDlg::OnInitDialog()
{
    // A failed transfer ends DoModal with IDCANCEL before the window is shown.
    if (!TransferDataToWindow())
        return false;
    wxBusyCursor wait;
    m_bReady = false;
    FillCombos();
    FillRows();
    m_rows.SetZeroQuantity();
    // Raised before the first selection, so that an item change it causes can reach LoadRow.
    m_bReady = true;
    m_rows.SelectFirst([this] { ArticleChosen(); });
    UpdateButtons();
    return true;
}

void CCarichiDlg::FillCombos()
{
    articlepicker::FillCombos(m_session, m_rows.m_pArticolo, m_rows.m_pUnMis);
}

void CCarichiDlg::FillRows()
{
    // A new document has no rows yet.
    if (m_pSet->m_IDCaricoStatus != DBSTATUS_S_OK || m_pSet->m_IDCarico <= 0)
        return;
    CSottoCarichiSet rows;
    rows.m_IDCaricoParam = m_pSet->m_IDCarico;
    if (rows.OpenRowset(m_session) != S_OK)
        return;
    auto article = std::make_unique<CArticoliMagSet>();
    // One article record is reused for every row. A row whose article cannot be read gets no line.
    // The row's own key becomes the item data, which OnSalva, OnRimuovi and LoadRow read back to
    // find the row.
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext())
        if (CArticleRows::ReadArticle(m_session, *article, rows.m_IDArticolo))
            m_rows.AppendRow({Text(article->m_Codice, article->m_CodiceStatus),
                              Text(article->m_Descrizione, article->m_DescrizioneStatus), m_rows.UnitText(rows.m_IDUM),
                              FormatNumber(rows.m_Qt, 0)},
                             rows.m_IDSottoCarichi);
}

void CCarichiDlg::UpdateButtons()
{
    m_rows.UpdateTools();
}

// Carries the article selected in the choice over to the code edit and the unit. With no article
// selected only the tools are updated; when the article cannot be read, the editors stay as they
// are. A null code or unit leaves that editor's previous value.
void CCarichiDlg::ArticleChosen()
{
    const LONG id = articlepicker::SelectedData(m_rows.m_pArticolo);
    if (id > 0) {
        auto article = std::make_unique<CArticoliMagSet>();
        if (!CArticleRows::ReadArticle(m_session, *article, id))
            return;
        m_bReady = false;
        if (article->m_CodiceStatus == DBSTATUS_S_OK)
            m_rows.m_pCodice->ChangeValue(article->m_Codice);
        if (article->m_IDUMStatus == DBSTATUS_S_OK)
            articlepicker::SelectByData(m_rows.m_pUnMis, article->m_IDUM);
        // Set to true whatever it was on entry, so a caller that needs the handlers quiet
        // afterwards has to lower the flag again, as LoadRow does.
        m_bReady = true;
    }
    UpdateButtons();
}

// A row's texts from what was written: the code as typed, the quantity as stored.
CArticleRows::RowTexts CCarichiDlg::RowTexts(LONG idArticolo, LONG idum, double qt) const
{
    return {m_rows.m_pCodice->GetValue(), articlepicker::TextByData(m_rows.m_pArticolo, idArticolo),
            m_rows.UnitText(idum), FormatNumber(qt, 0)};
}

// Moves the selection without loading the row: the editors already hold the values just inserted,
// and m_bReady keeps OnItemChanged from reading them again.
void CCarichiDlg::SelectOnly(int nItem)
{
    m_bReady = false;
    const int previous = m_rows.SelectedRow();
    if (previous != -1)
        m_rows.m_pList->SetItemState(previous, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_rows.m_pList->SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_rows.m_pList->EnsureVisible(nItem, false);
    m_bReady = true;
}

void CCarichiDlg::OnInserisci(wxCommandEvent&)
{
    // The key reaches the command even while the tool is disabled.
    if (!m_rows.HasValues())
        return;
    // The key AddRow returns finds the new edit at once and goes into the list as item data, so a
    // later save or removal reaches the same edit.
    const LONG key = m_rows.AddRow();
    const CArticleRows::Edit& edit = *m_rows.FindEdit(key);
    SelectOnly(m_rows.AppendRow(RowTexts(edit.idArticolo, edit.idUM, edit.qt), key));
    UpdateButtons();
}

// Replaces the selected row's values with those in the editors. The tools need no update, since
// neither the selection nor the values they depend on change here.
void CCarichiDlg::OnSalva(wxCommandEvent&)
{
    const int n = m_rows.SelectedRow();
    if (n == -1 || !m_rows.HasValues())
        return;
    const LONG key = static_cast<LONG>(m_rows.m_pList->GetItemData(n));
    m_rows.ChangeRow(key);
    const CArticleRows::Edit& edit = *m_rows.FindEdit(key);
    m_bReady = false;
    m_rows.SetRowTexts(n, RowTexts(edit.idArticolo, edit.idUM, edit.qt));
    m_bReady = true;
}

void CCarichiDlg::OnRimuovi(wxCommandEvent&)
{
    const int n = m_rows.SelectedRow();
    if (n == -1)
        return;
    // The key is taken from the list while line n still exists; after RemoveFromList the index may
    // belong to another row.
    m_rows.RemoveRow(static_cast<LONG>(m_rows.m_pList->GetItemData(n)));
    m_bReady = false;
    const bool rows = m_rows.RemoveFromList(n);
    m_bReady = true;
    // Item changes during the removal were ignored, so the row now selected is loaded explicitly.
    if (rows)
        LoadRow();
    UpdateButtons();
}

// Works on the caller's session and neither commits nor aborts. The document key is a parameter
// because a new document gets its key only when the caller inserts the header. The method is
// const, so the edits stay in m_rows and the write can be tried again if it fails.
HRESULT CCarichiDlg::WriteRows(db::CSession& session, LONG nIDCarico) const
{
    auto setParent = [nIDCarico](CSottoCarichiSet& r) {
        r.m_IDCarico = nIDCarico;
        // Marks the key as a present value; with a null status it would not count as one.
        r.m_IDCaricoStatus = DBSTATUS_S_OK;
    };
    return m_rows.WriteEdits<CSottoCarichiSet>(session, &CSottoCarichiSet::m_IDCaricoParam, kRowByKey,
                                               "DELETE FROM SottoCarichi WHERE IDSottoCarichi = ?", setParent);
}

void CCarichiDlg::LoadRow()
{
    const int n = m_rows.SelectedRow();
    if (n == -1)
        return;
    const LONG key = static_cast<LONG>(m_rows.m_pList->GetItemData(n));
    CArticleRows::Edit values;
    if (!m_rows.ReadRow<CSottoCarichiSet>(m_session, key, &CSottoCarichiSet::m_IDCaricoParam, kRowByKey, values))
        return;
    // The order matters. If the article's unit has key 3 and the row was saved with 5,
    // ArticleChosen selects 3 and the row's 5 is then put over it; the other way round the editor
    // would show 3, and the next OnSalva would store it.
    articlepicker::SelectByData(m_rows.m_pArticolo, values.idArticolo);
    ArticleChosen();
    // The row's own unit, which may differ from its article's.
    m_bReady = false;
    articlepicker::SelectByData(m_rows.m_pUnMis, values.idUM);
    m_rows.m_pQt->ChangeValue(FormatNumber(values.qt, 0));
    m_bReady = true;
    UpdateButtons();
}

void CCarichiDlg::OnItemChanged(CListItemChangeEvent& event)
{
    // Lets other handlers see the change too. The event also comes when a row loses its selection;
    // LoadRow then returns if no row is selected.
    event.Skip();
    if (m_bReady)
        LoadRow();
}

void CCarichiDlg::OnSelendokArticolo(wxCommandEvent&)
{
    if (m_bReady)
        ArticleChosen();
}

void CCarichiDlg::OnChangeQt(wxCommandEvent&)
{
    if (m_bReady)
        UpdateButtons();
}

// Bound to both key down and key up, so that the flag follows the key while it is held.
void CCarichiDlg::OnKeyCodice(wxKeyEvent& event)
{
    articlepicker::TrackDeleteKey(event, m_bDeleting);
}

void CCarichiDlg::OnChangeCodice(wxCommandEvent&)
{
    // Completion pauses during a deletion. Otherwise, erasing the highlighted end of "AB120" would
    // leave "AB", which would match again and bring the end straight back.
    if (!m_bReady || m_bDeleting)
        return;
    const wxString typed = m_rows.m_pCodice->GetValue();
    const articlepicker::CodeMatch match = articlepicker::FindByCodePrefix(m_session, typed);
    if (!match.found)
        return;
    if (match.hasId) {
        articlepicker::SelectByData(m_rows.m_pArticolo, match.id);
        ArticleChosen();
    }
    // Highlights what completion added, so the next character replaces it. With "AB" typed and
    // "AB120" found, positions 2 to 5 are selected and typing goes on after "AB". If the code was
    // not completed, the selection is empty.
    m_rows.m_pCodice->SetSelection(static_cast<long>(typed.length()), m_rows.m_pCodice->GetLastPosition());
    UpdateButtons();
}

void CCarichiDlg::OnOK(wxCommandEvent&)
{
    // Refused fields keep the dialog open, and m_onOK does not run; when it does run, the record
    // already holds the header as typed.
    if (!TransferDataFromWindow())
        return;
    const int answer = m_onOK ? m_onOK() : CPropSheetEx::kFinishClose;
    // Stay leaves the dialog and its edits as they are, close gives IDOK, and any other answer
    // gives IDCANCEL, so the caller treats an abandoned document like a cancelled one.
    if (answer != CPropSheetEx::kFinishStay)
        EndModal(answer == CPropSheetEx::kFinishClose ? IDOK : IDCANCEL);
}

void CCarichiDlg::OnHelp(wxCommandEvent&)
{
    wxWindow* frame = nullptr;
    if (CMainApp* app = CMainApp::Current())
        frame = app->GetMainFrame();
    // Without a main frame the request goes to the parent's top-level window, and with neither
    // nothing is sent.
    if (!frame)
        frame = m_pParent ? wxGetTopLevelParent(m_pParent) : nullptr;
    if (frame && frame != this)
        SendMessage(frame, WM_ONLINEHELP, static_cast<WPARAM>(kHelpTopic), 0);
}

void CCarichiDlg::StoreColumnWidths()
{
    // There are no widths to store before Build has created the list, and the flag keeps a
    // repeated EndModal from storing them twice.
    if (m_bWidthsStored || !m_rows.m_pList)
        return;
    m_bWidthsStored = true;
    m_rows.StoreColumnWidths("ColArt");
}

void CCarichiDlg::EndModal(int retCode)
{
    // Done while the list still exists and can report its widths. The base call is qualified
    // because an unqualified one would call this override again.
    StoreColumnWidths();
    wxDialog::EndModal(retCode);
}
