/*
 * Edits the causal used to refuel vehicles: the source of the goods, either a supplier or a
 * warehouse with its departments, the article types it covers and the invoicing flag. The row of
 * CauAuto behind m_pCauAuto is the shared state, and its m_MagFor decides the mode that ApplyMode
 * turns into combo entries and tool bars. Combo entries carry a pair of keys, (supplier, 0) or
 * (warehouse, department), which the selection handlers and the data exchange read. The code field
 * and the combo follow each other, with m_bNotify lowered so that one does not set off the other.
 * OnOK writes types, category links and the row as one step, after holding the chosen source.
 */
#include "tables/CauAutoDlg.h"

#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "Lookups.h"
#include "SaveStep.h"
#include "ViewProtocol.h"
#include "docpages/DocReferences.h"
#include "framework/BoundQuery.h"
#include "tables/CausaleModel.h"
#include "tables/PagamentiDialog.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "warehouses/MagazziniDlg.h"
#include "utl/DdxOleDB.h"
#include "win/hostapp.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The warehouses dialog, opened on the causal's source pair; its OK hands back the pair chosen.
bool ChooseWarehouse(wxWindow* parent, db::CSession& session, LONG company, LONG& idMagazzino, LONG& idReparto)
{
    CMagazziniDlg dialog(parent);
    dialog.m_session = session;
    dialog.m_nIDDitta = company;
    dialog.m_nIDMagazzino = idMagazzino;
    dialog.m_nIDReparto = idReparto;
    // On cancel the caller's pair is left as it was, so the references change only together with a
    // true result.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    idMagazzino = dialog.m_nIDMagazzino;
    idReparto = dialog.m_nIDReparto;
    return true;
}

} // namespace

// OnCommand opens the warehouses through this static and ignores the command when it is empty, so
// another chooser with the same signature can stand in for the modal dialog.
CCauAutoDlg::WarehouseChooser CCauAutoDlg::s_chooseWarehouse = ChooseWarehouse;

namespace {

// The source combo's images: 0 a warehouse, 1 a department with sub-departments, 2 a department,
// 3 a supplier.
std::unique_ptr<wxImageList> CreateSourceImages()
{
    // Pixels left in this grey become transparent through the wxMask below, so no drawing colour
    // may equal it.
    const wxColour mask(192, 192, 192);
    // The positions are used as numbers elsewhere: FillMagazzini passes 0, AddReparti 2 and then 1
    // for a department with entries below it, FillFornitori 3. Changing the drawing order means
    // changing those calls.
    auto images = std::make_unique<wxImageList>(16, 16, true, 4);
    for (int i = 0; i < 4; ++i) {
        wxBitmap bitmap(16, 16, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(mask));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(64, 64, 64)));
        if (i == 0) {
            dc.SetBrush(wxBrush(wxColour(200, 120, 60)));
            const wxPoint roof[] = {wxPoint(1, 7), wxPoint(8, 1), wxPoint(15, 7)};
            dc.DrawPolygon(3, roof);
            dc.SetBrush(wxBrush(wxColour(230, 220, 190)));
            dc.DrawRectangle(3, 7, 11, 8);
        } else if (i == 3) {
            dc.SetBrush(wxBrush(wxColour(60, 110, 200)));
            dc.DrawCircle(8, 4, 3);
            dc.DrawRectangle(3, 8, 10, 7);
        } else {
            dc.SetBrush(wxBrush(i == 1 ? wxColour(240, 200, 60) : wxColour(250, 230, 150)));
            dc.DrawRectangle(1, 3, 6, 3);
            dc.DrawRectangle(1, 5, 14, 9);
        }
        // The bitmap has to leave the DC before it is masked and copied into the list.
        dc.SelectObject(wxNullBitmap);
        bitmap.SetMask(new wxMask(bitmap, mask));
        images->Add(bitmap);
    }
    return images;
}

// The first row's first column of a bound query as text ("" without a row).
wxString FirstText(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values, LONG* id = nullptr)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK || query.MoveFirst() != S_OK)
        return wxString();
    std::wstring text;
    query.GetValue(1, text);
    // A caller that passes id must select the key as the second column. Without a row the function
    // has returned already and *id keeps its value, which is why OnCodFonteChanged starts from 0.
    if (id)
        query.GetValue(2, *id);
    // The text is cut to ten characters; a longer code appears shortened in the field.
    return wxString(text).Left(10);
}

struct KeyedText {
    LONG key;
    wxString text;
};

// The rows of a query of a key and a text, those with a text, read whole before the caller runs
// further queries of its own.
std::vector<KeyedText> ReadKeyedTexts(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    std::vector<KeyedText> rows;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, values) != S_OK)
        return rows;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG key = 0;
        std::wstring text;
        query.GetValue(1, key);
        // Rows with a null text are dropped here, so a warehouse without a description is left out
        // of the combo together with its departments.
        if (query.GetValue(2, text) == DBSTATUS_S_OK)
            rows.push_back({key, text});
    }
    return rows;
}

} // namespace

CCauAutoDlg::CCauAutoDlg(wxWindow* parent)
    : CCausaleEditor(parent, IDD, L"Gestione Causale per Rifornimento Automezzi", CAUSALE_AUTOMEZZI, 150)
{
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CCauAutoDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CCauAutoDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFonteMode(false); }, IDC_FORNITORE);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFonteMode(true); }, IDC_MAGAZZINO);
    m_pFonte->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFonteSelected(); });
    m_pCodFonte->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodFonteChanged(); });
    // While the user is erasing, OnCodFonteChanged must not complete the code, or the characters
    // just deleted would come straight back.
    TrackErasingKeys(m_pCodFonte, m_bErasingSource);
    for (int id : {int(ID_NEWFORNITORE), int(ID_OPENFORNITORE), int(ID_MAGAZZINI)}) {
        Bind(wxEVT_TOOL, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
    }
    // The shortcuts belong to the whole dialog and also arrive while their tool bar is hidden, so
    // OnCommand checks the mode itself.
    wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_CTRL, 'N', ID_NEWFORNITORE),
                                 wxAcceleratorEntry(wxACCEL_CTRL, 'O', ID_OPENFORNITORE),
                                 wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_MAGAZZINI)};
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
}

// The detail row is missing when the dialog was never initialised, hence the test before its
// rowset is closed.
CCauAutoDlg::~CCauAutoDlg()
{
    if (m_pCauAuto)
        m_pCauAuto->Close();
}

void CCauAutoDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, wxSize(6, 6));
    fields->AddGrowableCol(1);
    auto* codice = new wxTextCtrl(this, IDC_CODICE, wxString(), wxDefaultPosition, wxSize(110, -1));
    auto* descrizione = new wxTextCtrl(this, IDC_DESCRIZIONE, wxString(), wxDefaultPosition, wxSize(300, -1));
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Codice:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(codice);
    fields->Add(new wxStaticText(this, wxID_ANY, L"&Descrizione:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(descrizione, 0, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);

    auto* source = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* box = source->GetStaticBox();
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    m_pFornitore = new wxRadioButton(box, IDC_FORNITORE, L"&Fornitore", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pMagazzino = new wxRadioButton(box, IDC_MAGAZZINO, L"&Magazzino");
    radios->Add(m_pFornitore, 0, wxRIGHT, 16);
    radios->Add(m_pMagazzino);
    source->Add(radios, 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pCodFonte = new wxTextCtrl(box, IDC_CODFONTE, wxString(), wxDefaultPosition, wxSize(90, -1));
    SetEditStyle(m_pCodFonte, ES_UPPERCASE);
    m_pFonte = new CComboBoxExExt(box, IDC_FONTE, wxDefaultPosition, wxSize(250, -1));
    // The combo gets a bare pointer, while m_imlFonte keeps the ownership and so has to live as
    // long as the combo uses the images.
    m_imlFonte = CreateSourceImages();
    m_pFonte->SetImageList(m_imlFonte.get());
    // Both tool bars sit beside the combo in the same row, and ApplyMode shows the one that fits
    // the mode.
    m_pToolFornitori = CreateFieldToolBar(box, IDC_TOOLBAR,
                                          {{ID_NEWFORNITORE, L"", TTI_INSERT, L"Nuovo Fornitore (Ctrl+N)"},
                                           {ID_OPENFORNITORE, L"", TTI_FIND, L"Visualizza Fornitore (Ctrl+O)"}});
    m_pToolMagazzini =
        CreateFieldToolBar(box, IDC_TOOLBAR_MAG, {{ID_MAGAZZINI, L"", TTI_TABLE, L"Visualizza Magazzini (Ctrl+S)"}});
    row->Add(m_pCodFonte, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxSizer* beside = PlaceBesideField(m_pFonte, m_pToolFornitori);
    beside->Add(m_pToolMagazzini, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    row->Add(beside, 1, wxEXPAND);
    source->Add(row, 0, wxEXPAND | wxALL, 4);
    top->Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    // These boxes have no members of their own: OnInitDialog, ApplyMode and OnOK find them by
    // their ids.
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    types->Add(new wxCheckBox(this, IDC_CARBURANTI, L"Car&buranti"), 0, wxRIGHT, 16);
    types->Add(new wxCheckBox(this, IDC_OLII, L"&Olii e Refrigeranti"), 0, wxRIGHT, 16);
    types->Add(new wxCheckBox(this, IDC_FATTURARE, L"Dati Fa&tturazione"));
    top->Add(types, 0, wxALL, 8);

    auto* series = new wxBoxSizer(wxHORIZONTAL);
    auto* numerazione = new wxChoice(this, IDC_NUMERAZIONE, wxDefaultPosition, wxSize(200, -1));
    series->Add(new wxStaticText(this, wxID_ANY, L"&Numerazione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    series->Add(numerazione);
    top->Add(series, 0, wxLEFT | wxRIGHT, 8);
    auto* causali = new wxListBox(this, IDC_CAUSALI, wxDefaultPosition, wxSize(-1, 84), 0, nullptr,
                                  wxLB_EXTENDED | wxLB_HSCROLL);
    top->Add(causali, 0, wxEXPAND | wxALL, 8);

    AddEditorButtons(top, IDC_AIUTO, L"&Aiuto", kHelpMovie);
    SetSizerAndFit(top);
    AttachCausaleControls(codice, descrizione, numerazione, causali);
}

wxWindow* CCauAutoDlg::Frame() const
{
    return GetParent() ? wxGetTopLevelParent(GetParent()) : HostMainWindow();
}

// A missing row, a null flag and a 0 all count as supplier mode.
bool CCauAutoDlg::IsWarehouseMode() const
{
    return m_pCauAuto && m_pCauAuto->m_MagForStatus == DBSTATUS_S_OK && m_pCauAuto->m_MagFor != 0;
}

// The order matters: the row is opened first because it tells the mode, ApplyMode then fills the
// combo, and UpdateData(false) comes after that because it looks for the stored pair among the
// entries.
void CCauAutoDlg::OnInitDialog(wxInitDialogEvent&)
{
    shvw::CWaitCursor wait;
    if (m_bReadOnly) {
        SetTitle(GetTitle() + L" (Sola Lettura)");
        wxBell();
    }
    if (!OpenCauAuto()) {
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    ApplyMode(IsWarehouseMode());
    FillNumbering();
    UpdateData(false);
    // A stored source that was found gets its code shown. With an empty list there is no supplier
    // to open, so that tool is disabled. Otherwise the stored source is not listed, or there was
    // none, and the first entry is proposed.
    if (m_pFonte->GetSelection() != wxNOT_FOUND)
        OnFonteSelected();
    else if (m_pFonte->GetCount() == 0)
        m_pToolFornitori->EnableTool(ID_OPENFORNITORE, false);
    else
        SelectFirstSource();
    // Type 3 stands for the fuels box and type 4 for the oils box, the same numbers that OnOK
    // hands to WriteType. A box is ticked when a row of TypeInMov links the causal to its type.
    for (short type : {short(3), short(4)}) {
        std::vector<LONG> rows;
        shvw::ReadIds(m_session, L"SELECT IDCausale FROM TypeInMov WHERE IDCausale = ? AND Tipo = ?",
                      {IDCausale(), LONG(type)}, rows);
        static_cast<wxCheckBox*>(FindWindow(type == 3 ? IDC_CARBURANTI : IDC_OLII))->SetValue(!rows.empty());
    }
}

bool CCauAutoDlg::OpenCauAuto()
{
    const HRESULT hr = OpenDetail(m_pCauAuto);
    if (FAILED(hr))
        return false;
    TABELLE::CCauAutoSet& r = *m_pCauAuto;
    // Without a stored row the columns are marked null. The null key status is what later makes
    // WriteCauAuto insert instead of update.
    if (hr != S_OK)
        for (DBSTATUS* status : {&r.m_IDCauAutoStatus, &r.m_FatturareStatus, &r.m_IDCausaleStatus, &r.m_IDMagForStatus,
                                 &r.m_IDRepartoStatus, &r.m_MagForStatus})
            *status = DBSTATUS_S_ISNULL;
    // The mode is read before the status is overwritten: a null flag may leave an old number in
    // m_MagFor, which would count as soon as the status said it was valid. From here on the flag
    // has a value, 0 for a supplier.
    const bool warehouse = IsWarehouseMode();
    r.m_MagFor = warehouse ? r.m_MagFor : 0;
    r.m_MagForStatus = DBSTATUS_S_OK;
    return true;
}

// Sets the mode in the row first, because OnFonteSelected and the commands ask the row, not the
// radio buttons. It leaves the combo without choosing an entry; the callers do that.
void CCauAutoDlg::ApplyMode(bool warehouse)
{
    shvw::CWaitCursor wait;
    m_pCauAuto->m_MagFor = warehouse ? 1 : 0;
    m_pCauAuto->m_MagForStatus = DBSTATUS_S_OK;
    (warehouse ? m_pMagazzino : m_pFornitore)->SetValue(true);
    auto* invoiced = static_cast<wxCheckBox*>(FindWindow(IDC_FATTURARE));
    // A warehouse source is not invoiced, so the tick is removed and the box locked. Going back to
    // a supplier unlocks the box but does not bring the tick back.
    if (warehouse)
        invoiced->SetValue(false);
    invoiced->Enable(!warehouse);
    // The old entries have to go before the new ones come, as the same pair means different
    // things: (5, 0) is supplier 5 in one mode and warehouse 5 in the other.
    m_pFonte->ResetContentEx();
    m_pFonte->Clear();
    if (warehouse)
        FillMagazzini();
    else
        FillFornitori();
    m_pToolFornitori->Show(!warehouse);
    m_pToolMagazzini->Show(warehouse);
    m_pToolFornitori->EnableTool(ID_NEWFORNITORE, true);
    m_pToolFornitori->EnableTool(ID_OPENFORNITORE, true);
    m_pToolMagazzini->EnableTool(ID_MAGAZZINI, true);
    Layout();
}

void CCauAutoDlg::OnFonteMode(bool warehouse)
{
    // A click on the mode already in force changes nothing, so the chosen source is not reset to
    // the first entry.
    if (!m_pCauAuto || IsWarehouseMode() == warehouse)
        return;
    ApplyMode(warehouse);
    if (m_pFonte->GetCount() > 0)
        SelectFirstSource();
}

// Adds an entry with its pair of keys and returns its index, negative when the insert failed.
// AddReparti needs the index to change the image afterwards.
int CCauAutoDlg::AddSource(const wxString& text, int image, int indent, LONG first, LONG second)
{
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.pszText = text;
    item.iImage = item.iSelectedImage = image;
    item.iIndent = indent;
    const int index = m_pFonte->InsertItem(item);
    if (index >= 0)
        m_pFonte->SetItemDataEx(index, first, second);
    return index;
}

void CCauAutoDlg::FillFornitori()
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDFornitore, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? AND IDFornitore > ? "
                        L"ORDER BY RagSoc, Nome",
                        {m_nIDDitta, LONG(0)}) != S_OK)
        return;
    for (HRESULT row = query.MoveFirst(); row == S_OK; row = query.MoveNext()) {
        LONG id = 0;
        std::wstring ragSoc, nome;
        query.GetValue(1, id);
        // A supplier without RagSoc is skipped, while a missing Nome just shortens the text:
        // "Alfa" with "Nord" reads "Alfa Nord", without it "Alfa".
        if (query.GetValue(2, ragSoc) != DBSTATUS_S_OK)
            continue;
        wxString text = ragSoc;
        if (query.GetValue(3, nome) == DBSTATUS_S_OK)
            text += L" " + wxString(nome);
        AddSource(text, 3, 0, id, 0);
    }
}

void CCauAutoDlg::FillMagazzini()
{
    for (const KeyedText& warehouse :
         ReadKeyedTexts(m_session,
                        L"SELECT IDMagazzino, Descrizione FROM Magazzini WHERE IDDitta = ? AND IDMagazzino > ? "
                        L"ORDER BY IDMagazzino",
                        {m_nIDDitta, LONG(0)})) {
        // The warehouse goes in ahead of its departments; OnCodFonteChanged relies on this when it
        // stops at the first entry with the warehouse's key.
        AddSource(warehouse.text, 0, 0, warehouse.key, 0);
        AddReparti(warehouse.key, 0, 1);
    }
}

// Adds the departments below idParent depth first, one indent deeper at each level. The top level
// is selected by warehouse with parent 0, the lower ones by their parent alone; a department
// without children ends the recursion.
void CCauAutoDlg::AddReparti(LONG idMagazzino, LONG idParent, int indent)
{
    const std::vector<KeyedText> departments =
        idParent == 0
            ? ReadKeyedTexts(m_session,
                             L"SELECT IDReparto, Descrizione FROM Reparti WHERE IDMagazzino = ? AND IDParent = 0 "
                             L"ORDER BY IDReparto",
                             {idMagazzino})
            : ReadKeyedTexts(m_session, L"SELECT IDReparto, Descrizione FROM Reparti WHERE IDParent = ? ORDER BY IDReparto",
                             {idParent});
    for (const KeyedText& department : departments) {
        const int entry = AddSource(department.text, 2, indent, idMagazzino, department.key);
        const unsigned before = m_pFonte->GetCount();
        AddReparti(idMagazzino, department.key, indent + 1);
        // A count that grew during the recursive call means entries were added below this one:
        // with 3 entries before and 5 after, the department gets image 1. Going by the count saves
        // a query and ignores children left out for want of a description.
        if (m_pFonte->GetCount() > before && entry >= 0) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
            item.iItem = entry;
            item.iImage = item.iSelectedImage = 1;
            m_pFonte->SetItem(item);
        }
    }
}

// Looks for the exact pair and runs the selection handler itself, so that the code field follows.
// When the pair is not listed the selection stays as it is.
void CCauAutoDlg::SelectSource(LONG first, LONG second)
{
    for (unsigned i = 0; i < m_pFonte->GetCount(); ++i) {
        long a = 0, b = 0;
        m_pFonte->GetItemDataEx(static_cast<int>(i), a, b);
        if (a == first && b == second) {
            m_pFonte->SetSelection(static_cast<int>(i));
            OnFonteSelected();
            return;
        }
    }
}

// The callers make sure that the combo has at least one entry.
void CCauAutoDlg::SelectFirstSource()
{
    m_pFonte->SetSelection(0);
    OnFonteSelected();
}

void CCauAutoDlg::OnFonteSelected()
{
    const int entry = m_pFonte->GetSelection();
    if (!m_bNotify || !m_pCauAuto || entry == wxNOT_FOUND)
        return;
    long first = 0, second = 0;
    m_pFonte->GetItemDataEx(entry, first, second);
    const bool warehouse = IsWarehouseMode();
    // The query uses just the first key of the pair, so choosing a department shows the code of
    // its warehouse.
    const wxString code =
        FirstText(m_session,
                  warehouse ? L"SELECT Codice FROM Magazzini WHERE IDMagazzino = ?"
                            : L"SELECT Codice FROM Fornitori WHERE IDFornitore = ?",
                  {LONG(first)});
    m_bNotify = false;
    m_pCodFonte->ChangeValue(code);
    m_bNotify = true;
    if (!warehouse)
        m_pToolFornitori->EnableTool(ID_OPENFORNITORE, true);
}

// Completes the code as it is typed: for "AB" with a stored "AB12" the field shows "AB12" and the
// combo moves to that source. The part from position 2 on is selected, so the next key typed
// replaces the "12".
void CCauAutoDlg::OnCodFonteChanged()
{
    if (!m_bNotify || !m_pCauAuto || m_bErasingSource)
        return;
    const wxString typed = m_pCodFonte->GetValue();
    const bool warehouse = IsWarehouseMode();
    const std::vector<SqlParam> values{CPagamentiDialog::CodePattern(typed).ToStdWstring(), m_nIDDitta};
    LONG id = 0;
    // Within the company and in code order, so that both engines propose the same record.
    const wxString code = FirstText(
        m_session,
        warehouse ? L"SELECT Codice, IDMagazzino FROM Magazzini WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                    L"ORDER BY Codice, IDMagazzino"
                  : L"SELECT Codice, IDFornitore FROM Fornitori WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? "
                    L"ORDER BY Codice, IDFornitore",
        values, &id);
    // No code matches, so the typed text and the current source stay as they are.
    if (id == 0)
        return;
    m_bNotify = false;
    for (unsigned i = 0; i < m_pFonte->GetCount(); ++i) {
        long a = 0, b = 0;
        m_pFonte->GetItemDataEx(static_cast<int>(i), a, b);
        // The first key alone decides: departments share their warehouse's key but come after it,
        // so the match is the warehouse itself.
        if (a == id) {
            m_pFonte->SetSelection(static_cast<int>(i));
            break;
        }
    }
    m_pCodFonte->ChangeValue(code);
    m_pCodFonte->SetSelection(static_cast<long>(typed.length()), -1);
    m_bNotify = true;
}

void CCauAutoDlg::OnCommand(int id)
{
    if (!m_pCauAuto)
        return;
    const bool warehouse = IsWarehouseMode();
    if (id == ID_NEWFORNITORE || id == ID_OPENFORNITORE) {
        if (warehouse)
            return;
        // The context is the key of the supplier to open, and stays 0 for a new one.
        LPARAM context = 0;
        if (id == ID_OPENFORNITORE) {
            const int entry = m_pFonte->GetSelection();
            if (entry == wxNOT_FOUND)
                return;
            long first = 0, second = 0;
            m_pFonte->GetItemDataEx(entry, first, second);
            context = first;
        }
        wxWindow* frame = Frame();
        const LRESULT result =
            frame ? SendMessage(frame, id == ID_NEWFORNITORE ? WM_RECORDNEW : WM_RECORDOPEN, kViewKindFornitori, context)
                  : 0;
        // A positive result is the key of the supplier to select; zero or less leaves the combo
        // untouched, as does a missing frame.
        if (result <= 0)
            return;
        // The list is read again because the supplier may be new or renamed, and the order by name
        // may have changed with it.
        m_pFonte->ResetContentEx();
        m_pFonte->Clear();
        FillFornitori();
        SelectSource(static_cast<LONG>(result), 0);
        return;
    }
    if (id != ID_MAGAZZINI || !warehouse || !s_chooseWarehouse)
        return;
    const int entry = m_pFonte->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    long first = 0, second = 0;
    m_pFonte->GetItemDataEx(entry, first, second);
    // The chooser works on copies that start from the selected pair; a cancelled choice returns
    // before the list is refilled.
    LONG idMagazzino = first, idReparto = second;
    if (!s_chooseWarehouse(this, m_session, m_nIDDitta, idMagazzino, idReparto))
        return;
    m_pFonte->ResetContentEx();
    m_pFonte->Clear();
    FillMagazzini();
    SelectSource(idMagazzino, idReparto);
}

void CCauAutoDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCausale(pDX);
    if (!m_pCauAuto)
        return;
    TABELLE::CCauAutoSet& r = *m_pCauAuto;
    if (pDX->m_bSaveAndValidate) {
        // When saving, the radio button decides the mode; when loading, the row decides the radio
        // button.
        r.m_MagFor = m_pFornitore->GetValue() ? 0 : 1;
        r.m_MagForStatus = DBSTATUS_S_OK;
    } else {
        (IsWarehouseMode() ? m_pMagazzino : m_pFornitore)->SetValue(true);
    }
    // The pair of the chosen entry goes into m_IDMagFor and m_IDReparto. In supplier mode
    // m_IDMagFor therefore holds a supplier's key and m_IDReparto 0, and m_MagFor is needed to
    // tell the two apart.
    DDX_OleDBComboExt(pDX, IDC_FONTE, r.m_IDMagFor, r.m_IDReparto, r.m_IDMagForStatus, r.m_IDRepartoStatus, false,
                      false);
    DDX_OleDBCheck(pDX, IDC_FATTURARE, r.m_Fatturare, r.m_FatturareStatus);
}

HRESULT CCauAutoDlg::WriteType(short type, bool checked)
{
    // One list of values serves all three statements, which therefore name the causal first and
    // the type second.
    const std::vector<SqlParam> keys{IDCausale(), LONG(type)};
    if (!checked)
        return shvw::ExecuteBound(m_session, L"DELETE FROM TypeInMov WHERE IDCausale = ? AND Tipo = ?", keys);
    return InsertCausaleFilter(m_session, L"SELECT IDCausale FROM TypeInMov WHERE IDCausale = ? AND Tipo = ?",
                               L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES(?, ?)", keys);
}

// Links the causal to the company's categories that it does not have yet: with categories 1, 2 and
// 3 and a link to 2, it inserts 1 and 3. Existing links are kept, and a company without categories
// gives S_OK.
HRESULT CCauAutoDlg::WriteCategories()
{
    std::vector<LONG> categories;
    if (!shvw::ReadIds(m_session, L"SELECT IDFamArt FROM FamArt WHERE IDDitta = ? AND IDFamArt > ? ORDER BY IDFamArt",
                       {m_nIDDitta, LONG(0)}, categories))
        return E_FAIL;
    std::vector<LONG> linked;
    if (!shvw::ReadIds(m_session, L"SELECT IDFamArt FROM CatInMov WHERE IDCausale = ?", {IDCausale()}, linked))
        return E_FAIL;
    for (LONG category : categories) {
        if (std::find(linked.begin(), linked.end(), category) != linked.end())
            continue;
        const HRESULT hr = shvw::ExecuteBound(m_session, L"INSERT INTO CatInMov (IDCausale, IDFamArt) VALUES(?, ?)",
                                              {IDCausale(), category});
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

namespace {

wxString SourceDeletedMessage(const docpages::DocReference& missing)
{
    return wxString::Format(L"Mentre la causale era aperta, un'altra postazione ha eliminato %s. La causale non "
                            L"è stata salvata: %s e salvare di nuovo.",
                            docpages::ReferenceName(missing), docpages::ChooseAnother(missing));
}

// Holds the warehouse and the department that a refuelling causal's row names: S_FALSE with the
// refusal when one is gone.
HRESULT HoldSourceOf(db::CSession& session, std::vector<docpages::DocReference> refs, wxString& refusal)
{
    docpages::DocReference missing;
    const HRESULT hr = docpages::HoldReferences(session, std::move(refs), refusal, &missing);
    // S_FALSE means that a reference is gone. The text is replaced by one that says the causal was
    // not saved and asks for another source; other results pass through with the refusal as it is.
    if (hr == S_FALSE)
        refusal = SourceDeletedMessage(missing);
    return hr;
}

// The source as the causal's stored row names it, when it is a warehouse.
HRESULT StoredSource(db::CSession& session, LONG idCausale, std::vector<docpages::DocReference>& refs)
{
    refs.clear();
    // The conditions on MagFor keep a supplier's key from being taken for a warehouse, and those
    // above 0 leave out a missing department. A causal supplied by a supplier therefore yields no
    // references.
    const std::vector<std::pair<docpages::DocReference::Kind, const wchar_t*>> columns = {
        {docpages::DocReference::Kind::Warehouse,
         L"SELECT IDMagFor FROM CauAuto WHERE IDCausale = ? AND MagFor <> 0 AND IDMagFor > 0"},
        {docpages::DocReference::Kind::Department,
         L"SELECT IDReparto FROM CauAuto WHERE IDCausale = ? AND MagFor <> 0 AND IDReparto > 0"}};
    for (const auto& [kind, sql] : columns) {
        std::vector<LONG> ids;
        if (!shvw::ReadIds(session, sql, {idCausale}, ids))
            return session.Failed(E_FAIL);
        for (LONG id : ids) {
            docpages::DocReference ref;
            ref.kind = kind;
            ref.id = id;
            refs.push_back(ref);
        }
    }
    return S_OK;
}

} // namespace

HRESULT CCauAutoDlg::HoldSource(wxString& refusal)
{
    // Another workstation's delete of the warehouse or department checks the causals under its
    // own lock, which cannot see this one until it is committed: held here, that delete waits for
    // the commit and then finds the causal naming them; one deleted already refuses the OK.
    const TABELLE::CCauAutoSet& r = *m_pCauAuto;
    // Reads the row's fields, so UpdateData(true) must have run before. A supplier is not held
    // here.
    if (!IsWarehouseMode())
        return S_OK;
    std::vector<docpages::DocReference> refs;
    // Skips a null or zero key: an entry for a whole warehouse carries department 0, and then only
    // the warehouse is held.
    const auto add = [&refs](docpages::DocReference::Kind kind, LONG id, DBSTATUS status) {
        if (status != DBSTATUS_S_OK || id <= 0)
            return;
        docpages::DocReference ref;
        ref.kind = kind;
        ref.id = id;
        refs.push_back(ref);
    };
    add(docpages::DocReference::Kind::Warehouse, r.m_IDMagFor, r.m_IDMagForStatus);
    add(docpages::DocReference::Kind::Department, r.m_IDReparto, r.m_IDRepartoStatus);
    return HoldSourceOf(m_session, std::move(refs), refusal);
}

HRESULT CCauAutoDlg::HoldSourceAtLanding()
{
    // Kept in a draft (the causals' on a file), the causal reaches the file only when the draft
    // lands, and until then another workstation's delete of its source cannot see it: the draft
    // holds the source again then, as its stored row names it.
    if (!db::CDraftTables::IsOpenOn(m_session))
        return S_OK;
    db::DraftCheck check;
    // The causal's key is captured by value, since the check runs later, when the dialog may be
    // gone. StoredKey turns it into the key under which the causal was stored, which a new causal
    // does not know beforehand.
    check.run = [idCausale = IDCausale()](db::CSession& session, const db::DraftOutcome& outcome,
                                          std::string& refusal) {
        std::vector<docpages::DocReference> refs;
        HRESULT hr = StoredSource(session, static_cast<LONG>(outcome.StoredKey("Causali", idCausale)), refs);
        // An empty list means that the stored source is no warehouse, and the landing goes on.
        if (FAILED(hr) || refs.empty())
            return hr;
        wxString why;
        hr = HoldSourceOf(session, std::move(refs), why);
        if (hr == S_FALSE)
            refusal = why.utf8_string();
        return hr;
    };
    return db::CDraftTables::AddCheck(m_session, std::move(check));
}

HRESULT CCauAutoDlg::WriteCauAuto()
{
    TABELLE::CCauAutoSet& r = *m_pCauAuto;
    // A valid key status means that the row exists and is updated in place. Otherwise the causal's
    // key is filled in, the row is inserted and then read back, which brings in its own key.
    if (r.m_IDCauAutoStatus == DBSTATUS_S_OK)
        return r.SetData(1);
    r.m_IDCausale = IDCausale();
    r.m_IDCausaleStatus = DBSTATUS_S_OK;
    HRESULT hr = r.Insert(1);
    if (hr == S_OK)
        hr = r.GetData(0);
    return hr;
}

void CCauAutoDlg::OnOK(wxCommandEvent&)
{
    if (m_bReadOnly) {
        EndModal(wxID_CANCEL);
        return;
    }
    if (!m_pCausale || !m_pCauAuto)
        return;
    // Read once before the step, so that a repeated attempt writes the same choice.
    const bool fuels = static_cast<wxCheckBox*>(FindWindow(IDC_CARBURANTI))->GetValue();
    const bool oils = static_cast<wxCheckBox*>(FindWindow(IDC_OLII))->GetValue();
    // One unit: a refusal or a failure leaves every table of the causal as it was, and the
    // controls keep the user's choices for the next OK (or for Riprova after a wait).
    wxString refusal;
    // lookups stays true until the first write to TypeInMov, and source is set when holding the
    // source was refused or failed; together they decide below on closing, icon and focus.
    bool lookups = true;
    bool source = false;
    // Has to be noted before the step, because a successful insert changes the status it is taken
    // from.
    const bool inserting = m_pCauAuto->m_IDCauAutoStatus != DBSTATUS_S_OK;
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        // The step can run more than once, so what an earlier attempt left in these three is
        // cleared first.
        refusal.clear();
        lookups = true;
        source = false;
        if (!UpdateData(true))
            return S_FALSE; // the fields' checks said why
        if (!fuels && !oils) {
            refusal = L"Selezionare il tipo di articolo!";
            return S_FALSE;
        }
        // The source is held after the exchange has put the chosen pair into the row and before
        // the types, links and row are written, so a refusal arrives ahead of those writes.
        HRESULT hr = HoldSource(refusal);
        if (hr != S_OK) {
            source = true;
            return hr;
        }
        std::vector<LONG> found;
        if (fuels && !shvw::ReadIds(m_session, L"SELECT IDCausale FROM TypeInMov WHERE IDCausale = ? AND Tipo = 3",
                                    {IDCausale()}, found))
            return E_FAIL;
        lookups = false;
        // From here each part runs only if the one before succeeded, and an unticked type has its
        // row deleted. The landing check comes last because it will look up the source in the
        // stored row.
        hr = WriteType(3, fuels);
        if (SUCCEEDED(hr))
            hr = WriteType(4, oils);
        if (SUCCEEDED(hr))
            hr = WriteCategories();
        if (SUCCEEDED(hr))
            hr = WriteCauAuto();
        if (SUCCEEDED(hr))
            hr = HoldSourceAtLanding();
        // A row taken back is no row: the next attempt inserts it again.
        if (FAILED(hr) && inserting)
            m_pCauAuto->m_IDCauAutoStatus = DBSTATUS_S_ISNULL;
        return hr;
    });
    if (outcome == shvw::StepOutcome::Refused && !refusal.empty()) {
        // Told once nothing of the attempt is held.
        AfxMessageBox(refusal, source ? MB_OK | MB_ICONEXCLAMATION : MB_OK | MB_ICONINFORMATION, this);
        FindWindow(source ? IDC_FONTE : IDC_CARBURANTI)->SetFocus();
    }
    // A failure of the first look-ups leaves the dialog open; later ones close it as cancelled.
    if (outcome == shvw::StepOutcome::Failed && source)
        FindWindow(IDC_FONTE)->SetFocus();
    if (outcome != shvw::StepOutcome::Written) {
        // A refusal leaves the dialog open for a correction, and so does a failure before the
        // writes began; a failure after that point closes it as cancelled.
        if (outcome == shvw::StepOutcome::Failed && !lookups)
            EndModal(wxID_CANCEL);
        return;
    }
    EndModal(wxID_OK);
}
