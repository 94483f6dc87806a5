/*
 * Shows the causals of one kind at a time as icons or rows, and lets the user create, open and
 * delete them. Toolbars, accelerators and the context menu send the same command ids, which OnTool
 * passes to the handlers. The items carry the causal's key as item data, and the handlers get from
 * the selected item to its database row through it; m_nKind holds the category shown. The work
 * runs in the transaction started at initialisation: closing with Enter or "Chiudi" commits, while
 * Esc goes through the base class's cancel. Deletions may stay pending until then, so the list
 * hides those rows.
 */
#include "tables/CausaliDialog.h"

#include "HelpVideo.h"
#include "Lookups.h"
#include "db/Savepoint.h"
#include "framework/BoundQuery.h"
#include "tables/CausaleModel.h"
#include "tables/CausaleProtocol.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// The item's text: the code, a line feed and the description.
wxString ItemText(const wxString& codice, const wxString& descrizione)
{
    // RowName cuts the text at this line feed to get the code back, so the separator must stay the
    // same in both.
    return codice + L"\n" + descrizione;
}

wxBitmap Art(const wxArtID& id, int size)
{
    return wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(size, size));
}

// One image per causal kind: warehouse, accounting, vehicles.
std::unique_ptr<wxImageList> KindImages(int size)
{
    auto images = std::make_unique<wxImageList>(size, size, true, 3);
    // The order follows the kinds 1, 2 and 3, because items are inserted with the image index kind
    // - 1.
    for (const char* id : {wxART_FOLDER, wxART_REPORT_VIEW, wxART_EXECUTABLE_FILE})
        images->Add(Art(id, size));
    return images;
}

} // namespace

CCausaliDialog::CCausaliDialog(wxWindow* parent)
    : CTableDialog(parent, IDD, L"Gestione Causali", ID_AIUTO, kHelpMovie)
{
    // Comes first because the bindings below use the list control it creates.
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CCausaliDialog::OnInitDialog, this);
    // Relies on the command ids being consecutive from ID_CAUMAG to ID_AIUTO: an id outside that
    // range would never reach OnTool.
    for (int id = ID_CAUMAG; id <= ID_AIUTO; ++id)
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { OnTool(id); }, id);
    m_pCausali->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOpen(); });
    m_pCausali->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { EnableOpenDelete(true); });
    m_pCausali->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
        // When the selection moves from one item to another, a deselection is reported too, so the
        // tools are disabled only if nothing is selected any more.
        if (SelectedItem() == -1)
            EnableOpenDelete(false);
    });
    m_pCausali->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { OnContextMenu(); });
    // No OK or Annulla buttons: Enter closes as "&Chiudi", Esc as the close box.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The hook sees keys before the focused control does, so a plain Enter closes the dialog
        // instead of activating the selected item.
        if (event.GetKeyCode() == WXK_ESCAPE) {
            wxCommandEvent cancel;
            OnCancel(cancel);
        } else if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
                   !event.HasAnyModifiers()) {
            OnExit();
        } else {
            // Hands the other keys on; without this the list navigation and the shortcuts would
            // stop working.
            event.Skip();
        }
    });
    // The shortcuts arrive as menu commands with the toolbar's ids. They do not depend on the
    // buttons, so OnOpen and OnDelete test the selection themselves. The count passed to the table
    // must match this array.
    wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_CTRL, 'N', ID_NUOVA),
                                 wxAcceleratorEntry(wxACCEL_CTRL, 'O', ID_APRI),
                                 wxAcceleratorEntry(wxACCEL_CTRL, WXK_DELETE, ID_ELIMINA_CAUSALE)};
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
}

CCausaliDialog::~CCausaliDialog() = default;

// Builds the command bar on top, the category bar on the left and the list beside it. It only
// creates controls and reads the saved column width; the rows come later, once the transaction is
// open.
void CCausaliDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pMain = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                            wxTB_FLAT | wxTB_HORIZONTAL | wxTB_HORZ_TEXT | wxTB_NODIVIDER | wxTB_NOALIGN);
    m_pMain->SetToolBitmapSize(wxSize(16, 16));
    m_pMain->AddTool(ID_NUOVA, L"Nuova", Art(wxART_NEW, 16), L"Nuova Causale (Ctrl+N)");
    m_pMain->AddTool(ID_APRI, L"Apri", Art(wxART_FILE_OPEN, 16), L"Apri Causale (Ctrl+O)");
    m_pMain->AddSeparator();
    m_pMain->AddTool(ID_ELIMINA_CAUSALE, wxString(), Art(wxART_DELETE, 16), L"Elimina Causale (Ctrl+Canc)");
    m_pMain->AddSeparator();
    // Neighbouring radio tools form one group, closed by the separators around them, and its first
    // tool starts pressed. Large icons therefore come first, matching the style the list is given
    // below.
    m_pMain->AddRadioTool(ID_ICONE, wxString(), Art(wxART_HELP_BOOK, 16), wxNullBitmap, L"Visualizza Icone Grandi");
    m_pMain->AddRadioTool(ID_ICONE_PICCOLE, wxString(), Art(wxART_NORMAL_FILE, 16), wxNullBitmap,
                          L"Visualizza Icone Piccole");
    m_pMain->AddRadioTool(ID_LISTA, wxString(), Art(wxART_LIST_VIEW, 16), wxNullBitmap, L"Visualizza Lista Icone");
    m_pMain->AddRadioTool(ID_REPORT, wxString(), Art(wxART_REPORT_VIEW, 16), wxNullBitmap, L"Visualizza Report");
    m_pMain->AddSeparator();
    m_pMain->AddTool(ID_AIUTO, wxString(), Art(wxART_HELP, 16), L"Visualizza Aiuto (F1)");
    // Tools added earlier take effect on the bar only with this call, so it has to follow them.
    m_pMain->Realize();
    top->Add(m_pMain, 0, wxEXPAND | wxLEFT, 5);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_pCategorie = new wxToolBar(this, IDC_CATEGORIE, wxDefaultPosition, wxDefaultSize,
                                 wxTB_FLAT | wxTB_VERTICAL | wxTB_TEXT | wxTB_NODIVIDER);
    m_pCategorie->SetToolBitmapSize(wxSize(24, 24));
    m_pCategorie->AddRadioTool(ID_CAUMAG, L"Magazzino", Art(wxART_FOLDER, 24));
    m_pCategorie->AddRadioTool(ID_CAUFATT, L"Contabilità", Art(wxART_REPORT_VIEW, 24));
    m_pCategorie->AddRadioTool(ID_CAUAUTO, L"Automezzi", Art(wxART_EXECUTABLE_FILE, 24));
    m_pCategorie->AddSeparator();
    m_pCategorie->AddTool(ID_ESCI, L"Chiudi", Art(wxART_QUIT, 24));
    m_pCategorie->Realize();
    // Nothing enables the vehicles category.
    m_pCategorie->EnableTool(ID_CAUAUTO, false);
    body->Add(m_pCategorie, 0, wxEXPAND | wxALL, 1);

    // Created in report style so that the column can be inserted with its saved width, and
    // switched to large icons right after. The column then serves when the user chooses the report
    // view.
    m_pCausali = new wxListCtrl(this, IDC_LIST_CAUSALI, wxDefaultPosition, wxSize(560, 360),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_pCausali->InsertColumn(0, L"Causale", wxLIST_FORMAT_LEFT,
                             GetAppProfile().GetProfileInt("Lists", "ColCau0", 200));
    m_pCausali->SetSingleStyle(wxLC_ICON);
    m_imlSmall = KindImages(16);
    m_imlLarge = KindImages(32);
    // SetImageList does not take ownership, so the dialog keeps both image lists in members for as
    // long as the control uses them.
    m_pCausali->SetImageList(m_imlSmall.get(), wxIMAGE_LIST_SMALL);
    m_pCausali->SetImageList(m_imlLarge.get(), wxIMAGE_LIST_NORMAL);
    body->Add(m_pCausali, 1, wxEXPAND | wxALL, 4);
    top->Add(body, 1, wxEXPAND);
    SetSizerAndFit(top);
}

void CCausaliDialog::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        // Closing is put off until the pending events are handled, because the modal loop is not
        // running yet while the dialog initialises.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    // FillList does not set m_nKind, so this call relies on the member starting at the warehouse
    // kind, as the first category button does.
    FillList(CAUSALE_MAGAZZINO);
}

void CCausaliDialog::EnableOpenDelete(bool enable)
{
    m_pMain->EnableTool(ID_APRI, enable);
    m_pMain->EnableTool(ID_ELIMINA_CAUSALE, enable);
}

// Gives -1 when nothing is selected, which the callers test before using the item.
long CCausaliDialog::SelectedItem() const
{
    return m_pCausali->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// Reloads the list from the database for one kind and sets the open and delete tools to match. If
// the query fails, the error is shown and the list stays empty with both tools disabled.
void CCausaliDialog::FillList(short kind)
{
    m_pCausali->DeleteAllItems();
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session,
                                       L"SELECT IDCausale, Codice, Descrizione FROM Causali WHERE IDDitta = ? AND "
                                       L"Tipo = ? ORDER BY Codice, Descrizione",
                                       {LONG(m_nIDDitta), LONG(kind)});
    if (hr != S_OK) {
        GetOleError(hr);
    } else {
        for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
            LONG id = 0;
            std::wstring codice, descrizione;
            query.GetValue(1, id);
            // The row is still in the table while its deletion waits, so without this test a
            // refill would bring the item back.
            if (IsDeletePending(id))
                continue; // deleted at OK
            query.GetValue(2, codice);
            query.GetValue(3, descrizione);
            // Appending at the end keeps the query's order by code and description. The image
            // follows the kind: an invoice causal, kind 2, gets image 1.
            const long item = m_pCausali->InsertItem(m_pCausali->GetItemCount(), ItemText(codice, descrizione), kind - 1);
            m_pCausali->SetItemData(item, id);
        }
    }
    if (m_pCausali->GetItemCount() > 0) {
        // Selecting the first item gives open and delete something to work on straight away.
        m_pCausali->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnableOpenDelete(true);
    } else {
        EnableOpenDelete(false);
    }
}

void CCausaliDialog::OnCategory(short kind)
{
    FillList(kind);
    m_nKind = kind;
    // The category ids follow the kinds, so kind 2 presses ID_CAUMAG + 1.
    m_pCategorie->ToggleTool(ID_CAUMAG + kind - 1, true);
}

void CCausaliDialog::OnView(int id)
{
    const long style = id == ID_ICONE ? wxLC_ICON : id == ID_ICONE_PICCOLE ? wxLC_SMALL_ICON
                       : id == ID_LISTA                                  ? wxLC_LIST
                                                                         : wxLC_REPORT;
    // The style is set only when the list does not have it yet, so choosing the current view again
    // leaves the control alone.
    if (!m_pCausali->HasFlag(style))
        m_pCausali->SetSingleStyle(style);
    m_pMain->ToggleTool(id, true);
}

void CCausaliDialog::OnTool(int id)
{
    switch (id) {
    case ID_CAUMAG:
    case ID_CAUFATT:
    case ID_CAUAUTO:
        // Turns the button's position into the kind: the first id gives 1 and the next gives 2.
        // The enabled test keeps a disabled category from being opened by a command that did not
        // come from its button.
        if (m_pCategorie->GetToolEnabled(id))
            OnCategory(static_cast<short>(id - ID_CAUMAG + 1));
        break;
    case ID_ESCI:
        OnExit();
        break;
    case ID_NUOVA:
        OnNew();
        break;
    case ID_APRI:
        OnOpen();
        break;
    case ID_ELIMINA_CAUSALE:
        OnDelete();
        break;
    case ID_ICONE:
    case ID_ICONE_PICCOLE:
    case ID_LISTA:
    case ID_REPORT:
        OnView(id);
        break;
    case ID_AIUTO:
        OpenHelpVideo(kHelpMovie);
        break;
    default:
        break;
    }
}

void CCausaliDialog::OnNew()
{
    CausaleEdit edit;
    edit.kind = m_nKind;
    edit.contoLav = m_nLavorazione;
    // On cancel EditCausale has already taken the new row back, so the list needs no change.
    if (EditCausale(this, m_session, m_nIDDitta, edit) != wxID_OK)
        return;
    // The item goes to the end whatever its code; it takes its sorted place at the next FillList.
    const long item =
        m_pCausali->InsertItem(m_pCausali->GetItemCount(), ItemText(edit.codice, edit.descrizione), m_nKind - 1);
    // EditCausale fills in the key after OK; it was 0 in the request.
    m_pCausali->SetItemData(item, edit.idCausale);
    m_pCausali->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pCausali->EnsureVisible(item);
    EnableOpenDelete(true);
}

void CCausaliDialog::OnOpen()
{
    const long item = SelectedItem();
    if (item == -1)
        return;
    // The key makes this an edit of an existing causal, whose editor is chosen by the kind stored
    // in its row; edit.kind serves for new ones.
    CausaleEdit edit;
    edit.idCausale = static_cast<LONG>(m_pCausali->GetItemData(item));
    edit.kind = m_nKind;
    edit.contoLav = m_nLavorazione;
    // Both checks return true when the causal is free, hence the negations. An invoice causal is
    // looked up among the invoices. The other kinds are looked up among the delivery notes and
    // also through the invoice causal linked to them, and either use makes the editor read-only.
    if (m_nKind == CAUSALE_FATTURA)
        edit.readOnly = !VerifyIfUsed(edit.idCausale, true);
    else
        edit.readOnly = !VerifyIfUsed(edit.idCausale, false) || !VerifyIfColl(edit.idCausale);
    if (EditCausale(this, m_session, m_nIDDitta, edit) == wxID_OK)
        m_pCausali->SetItemText(item, ItemText(edit.codice, edit.descrizione));
}

// Returns true when no document uses the causal, the reverse of what the name suggests. `fatture`
// chooses between invoices and delivery notes. If the statement cannot be opened the answer is
// false, so the caller treats the causal as used.
bool CCausaliDialog::VerifyIfUsed(LONG idCausale, bool fatture)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, m_session,
                                       fatture ? L"SELECT IDCausale FROM Fatture WHERE IDCausale = ?"
                                               : L"SELECT IDCausale FROM Bolle WHERE IDCausale = ?",
                                       {idCausale});
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    return query.MoveFirst() != S_OK;
}

// Follows the link from a warehouse causal to the invoice causals that name it in IDCauMag, and
// answers as VerifyIfUsed does: true when there is no link or the linked causal is free, false
// when the link cannot be read.
bool CCausaliDialog::VerifyIfColl(LONG idCausale)
{
    std::vector<LONG> linked;
    if (!shvw::ReadIds(m_session, L"SELECT IDCausale FROM CauFatt WHERE TipoFatt = 1 AND IDCauMag = ?", {idCausale},
                       linked)) {
        GetOleError(E_FAIL);
        return false;
    }
    // Only the first accompanying-invoice causal is asked.
    return linked.empty() || VerifyIfUsed(linked.front(), true);
}

// Removes the detail rows of the kind first, then the article filters, and the causal's own row
// last, so that the rows referring to it are gone before it is. The kind comes from the caller
// because it decides which detail table is cleared.
HRESULT CCausaliDialog::DeleteCausale(db::CSession& session, LONG idCausale, short kind)
{
    // All or nothing: a failure half-way must not leave a causal without its details, or
    // details without their causal, for "&Chiudi" to commit.
    return db::RunInSavepoint(session, [&]() -> HRESULT {
        const std::vector<SqlParam> key{idCausale};
        HRESULT hr = S_OK;
        if (kind == CAUSALE_MAGAZZINO) {
            hr = shvw::ExecuteBound(session, L"DELETE FROM CauMag WHERE IDCausale = ?", key);
        } else if (kind == CAUSALE_FATTURA) {
            std::vector<LONG> cauFatt;
            // The accounting lines are keyed by the invoice detail and not by the causal, so that
            // key must be read before the detail row is deleted.
            if (!shvw::ReadIds(session, L"SELECT IDCauFatt FROM CauFatt WHERE IDCausale = ?", key, cauFatt))
                return E_FAIL;
            // An invoice causal without its detail row is reported as already deleted, and nothing
            // is removed.
            if (cauFatt.empty())
                return DB_E_DELETEDROW;
            hr = shvw::ExecuteBound(session, L"DELETE FROM CauConti WHERE IDCauFatt = ?", {cauFatt.front()});
            if (SUCCEEDED(hr))
                hr = shvw::ExecuteBound(session, L"DELETE FROM CauFatt WHERE IDCausale = ?", key);
        } else if (kind == CAUSALE_AUTOMEZZI) {
            hr = shvw::ExecuteBound(session, L"DELETE FROM CauAuto WHERE IDCausale = ?", key);
        }
        for (const wchar_t* sql : {L"DELETE FROM TypeInMov WHERE IDCausale = ?", L"DELETE FROM CatInMov WHERE IDCausale = ?",
                                   L"DELETE FROM Causali WHERE IDCausale = ?"})
            if (SUCCEEDED(hr))
                hr = shvw::ExecuteBound(session, sql, key);
        // Other success codes are reduced to S_OK, so the caller sees either S_OK or a failure.
        return FAILED(hr) ? hr : S_OK;
    });
}

void CCausaliDialog::OnDelete()
{
    const long item = SelectedItem();
    if (item == -1)
        return;
    const LONG id = static_cast<LONG>(m_pCausali->GetItemData(item));
    // Copied because the deletion can run later, at OK, when the user may have moved to another
    // category and m_nKind no longer fits this key.
    const short kind = m_nKind;
    const wchar_t* const usedSql = kind == CAUSALE_FATTURA ? L"SELECT IDCausale FROM Fatture WHERE IDCausale = ?"
                                                           : L"SELECT IDCausale FROM Bolle WHERE IDCausale = ?";
    // Bundles what a deferred deletion needs: the table and its key column, the query that finds a
    // use together with the message refusing it, and the function doing the work.
    const TableDelete what{L"Causali", L"IDCausale", UsesOf(0, {{usedSql, L"Causale utilizzata, impossibile eliminarla!"}}),
                           [this, kind](LONG key) { return DeleteCausale(m_session, key, kind); }};
    const wxString name = m_pCausali->GetItemText(item);
    // A false result leaves both the item and its row where they are.
    if (!DeleteAtOk(id, name, wxString::Format(L"Eliminare definitivamente %s?", name), what))
        return;
    m_pCausali->DeleteItem(item);
    if (SelectedItem() == -1)
        EnableOpenDelete(false);
}

void CCausaliDialog::OnDeletesRefused()
{
    // Items were taken off the list as soon as their deletion was accepted. Reading the list again
    // brings back those no longer pending.
    FillList(m_nKind);
}

wxString CCausaliDialog::RowName(LONG key) const
{
    // The causals are icons, not the rows of the common list: named by their code.
    const long item = m_pCausali->FindItem(-1, static_cast<wxUIntPtr>(key));
    return item >= 0 ? m_pCausali->GetItemText(item).BeforeFirst(L'\n') : wxString();
}

db::DraftSetup CCausaliDialog::DraftSetup() const
{
    // The same setup EditCausale uses for its own level, so the dialog's draft covers the tables
    // the editors write, details and filters included.
    return CausaleDraftSetup();
}

void CCausaliDialog::OnContextMenu()
{
    wxMenu menu;
    menu.Append(ID_NUOVA, L"Nuo&va");
    menu.Append(ID_APRI, L"&Apri");
    menu.Append(ID_ELIMINA_CAUSALE, L"&Elimina");
    // The menu is built anew each time, so its entries follow the selection at that moment. The
    // chosen command returns to the dialog as a menu event and goes through OnTool.
    const bool selected = SelectedItem() != -1;
    menu.Enable(ID_APRI, selected);
    menu.Enable(ID_ELIMINA_CAUSALE, selected);
    PopupMenu(&menu);
}

void CCausaliDialog::StoreWidth()
{
    // Only the details view has a column to measure.
    if (m_pCausali->InReportView())
        GetAppProfile().WriteProfileInt("Lists", "ColCau0", m_pCausali->GetColumnWidth(0));
}

void CCausaliDialog::OnExit()
{
    // The width is read from the list control, so it is saved before the dialog starts to close.
    StoreWidth();
    CommitAndClose();
}

void CCausaliDialog::OnCancel(wxCommandEvent& event)
{
    // The column width is a user preference and not part of the transaction, so it is kept even
    // when the changes are cancelled.
    StoreWidth();
    CTableDialog::OnCancel(event);
}
