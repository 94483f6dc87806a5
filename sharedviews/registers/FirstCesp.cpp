/*
 * Edits a fixed asset on the first page of its card and moves the card from one asset to another.
 * Opening the page fills the lists first and then loads the record, since the load looks its
 * values up among their entries. The purchase date drives two other controls: it sets the earliest
 * date of use and the period from which invoices are offered, and a chosen invoice in turn writes
 * the asset's value. Four account fields, each a chooser with a code box, are handled in loops
 * over parallel tables. When the sheet navigates, OnSelVal either stores the edits in the shared
 * record or loads another asset into it, and then passes the message to the sibling pages.
 */
#include "registers/FirstCesp.h"

#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "FotoWnd.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "articles/ArticleImages.h"
#include "framework/BoundQuery.h"
#include "registers/CodeProposal.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/oledate.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/gbsizer.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

namespace {

// The control and command ids of one account field, so that the four fields can be built by a
// single loop.
struct AccountIds {
    int code, chooser, newCommand, openCommand;
    bool none; // "<Nessuno>" first
};
// Row i belongs with label i in BuildControls and with column pair i in OnInitDialog and
// DoDataExchange. Reordering one of these tables alone would store an account in another account's
// column. The first account is the one without a "<Nessuno>" entry.
constexpr AccountIds kAccounts[CFirstCesp::ACC_COUNT] = {
    {CFirstCesp::IDC_EDIT_CODCONTO, CFirstCesp::IDC_COMBOBOXEX_CONTO, CFirstCesp::ID_NEW_CONTO, CFirstCesp::ID_OPEN_CONTO,
     false},
    {CFirstCesp::IDC_EDIT_CODCONTO_RES, CFirstCesp::IDC_COMBOBOXEX_CONTO_RES, CFirstCesp::ID_NEW_CONTO_RES,
     CFirstCesp::ID_OPEN_CONTO_RES, true},
    {CFirstCesp::IDC_EDIT_CODCONTO_MIN, CFirstCesp::IDC_COMBOBOXEX_CONTO_MIN, CFirstCesp::ID_NEW_CONTO_MIN,
     CFirstCesp::ID_OPEN_CONTO_MIN, true},
    {CFirstCesp::IDC_EDIT_CODCONTO_PLUS, CFirstCesp::IDC_COMBOBOXEX_CONTO_PLUS, CFirstCesp::ID_NEW_CONTO_PLUS,
     CFirstCesp::ID_OPEN_CONTO_PLUS, true},
};

AccountChooserForm AssetAccountForm(bool none)
{
    AccountChooserForm form;
    form.bracketed = true;
    form.none = none;
    return form;
}

wxDateTime ToDateTime(DATE date)
{
    const COleDateTime d(date);
    // A value that is no valid date becomes today, so callers get a usable date in every case.
    if (d.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    // COleDateTime counts months from 1 and wxDateTime from 0, so March goes from 3 to 2.
    // FromDateTime adds the 1 back.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.GetDay()),
                      static_cast<wxDateTime::Month>(d.GetMonth() - 1), d.GetYear());
}

COleDateTime FromDateTime(const wxDateTime& day, int hour, int minute, int second)
{
    COleDateTime d;
    d.SetDateTime(day.GetYear(), day.GetMonth() + 1, day.GetDay(), hour, minute, second);
    return d;
}

} // namespace

CFirstCesp::CFirstCesp() : CCardPage(IDD, "Cespite")
{
    // The fields exist from construction but have no controls until BuildControls attaches them,
    // so Init and Exchange have to wait for that.
    for (int i = 0; i < ACC_COUNT; ++i)
        m_accounts[i] = std::make_unique<CAccountField>(*this, AssetAccountForm(kAccounts[i].none));
}

CFirstCesp::~CFirstCesp() = default;

wxTextCtrl* CFirstCesp::Edit(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

void CFirstCesp::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxGridBagSizer(4, 6);
    // Windows and sizers share only wxObject as a base, and the grid has a separate Add for each.
    // The cast finds out which one was passed, as the account rows are sizers and the other items
    // are windows.
    auto place = [grid](wxObject* item, int row, int col, int span = 1) {
        const bool label = dynamic_cast<wxStaticText*>(item) != nullptr;
        const int flags = wxALIGN_CENTER_VERTICAL | (label ? 0 : wxEXPAND);
        if (auto* w = dynamic_cast<wxWindow*>(item))
            grid->Add(w, wxGBPosition(row, col), wxGBSpan(1, span), flags);
        else
            grid->Add(static_cast<wxSizer*>(item), wxGBPosition(row, col), wxGBSpan(1, span), flags);
    };
    auto* codice = new wxTextCtrl(this, IDC_EDIT_CODICE);
    SetEditStyle(codice, ES_UPPERCASE);
    codice->SetMaxLength(10);
    codice->SetHint(" Esempio codice: CES00X");
    WatchHeldKeys(codice);
    place(Label("&Codice:"), 0, 0);
    place(codice, 0, 1);
    m_pDesc = new CComboBoxExExt(this, IDC_COMBOBOXEX_DESC, wxDefaultPosition, wxDefaultSize, 0);
    place(Label("&Descrizione:"), 1, 0);
    place(m_pDesc, 1, 1, 3);
    m_pDataAcq = new wxDatePickerCtrl(this, IDC_DATETIMEPICKER_DATACQ, wxDefaultDateTime, wxDefaultPosition,
                                      wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pDataUtil = new wxDatePickerCtrl(this, IDC_DATETIMEPICKER_DATAUTIL, wxDefaultDateTime, wxDefaultPosition,
                                       wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    place(Label("D&ata Acquisto:"), 2, 0);
    place(m_pDataAcq, 2, 1);
    place(Label("Data &Utilizzo:"), 2, 2);
    place(m_pDataUtil, 2, 3);
    m_pFatt = new wxChoice(this, IDC_COMBO_FATT);
    place(Label("Fattu&ra Acq.:"), 3, 0);
    place(m_pFatt, 3, 1, 3);
    auto* valore = new wxTextCtrl(this, IDC_EDIT_VALORE);
    valore->SetHint(L" Esempio valore: €. 2.000,00");
    place(Label("Va&lore:"), 4, 0);
    place(valore, 4, 1);
    place(Label("&Quota Amm.to:"), 4, 2);
    place(new wxTextCtrl(this, IDC_EDIT_QUOTAAMM), 4, 3);
    // The box accepts free text, so a category not used before can be typed as well as chosen.
    m_pCategoria = new wxComboBox(this, IDC_COMBO_CATEGORIA, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN | wxCB_SORT);
    place(Label("Cate&goria:"), 5, 0);
    place(m_pCategoria, 5, 1, 3);
    static const wchar_t* const kLabels[ACC_COUNT] = {L"Con&to Accant.:", L"Conto R&esiduo:", L"Conto Min.&Val.:",
                                                      L"Conto Plu&s.Val.:"};
    // The accounts take grid rows 6 to 9, below the category in row 5. A further field above them
    // means moving this base.
    for (int i = 0; i < ACC_COUNT; ++i) {
        const AccountIds& ids = kAccounts[i];
        auto* code = new wxTextCtrl(this, ids.code);
        code->SetMinSize(wxSize(FromDIP(80), -1));
        auto* chooser = new CComboBoxExExt(this, ids.chooser);
        chooser->SetMinSize(wxSize(FromDIP(280), -1)); // "[code] Name" shown whole
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        pair->Add(code, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        pair->Add(FieldWithTools(chooser, {{ids.newCommand, TTI_INSERT}, {ids.openCommand, TTI_TABLE}}), 1,
                  wxALIGN_CENTER_VERTICAL);
        place(Label(kLabels[i]), 6 + i, 0);
        place(pair, 6 + i, 1, 3);
        // The field object drives both controls and both commands from here on, which is why this
        // page binds no handlers of its own for them.
        m_accounts[i]->Attach(chooser, code, ids.newCommand, ids.openCommand);
    }
    grid->AddGrowableCol(1, 1);
    grid->AddGrowableCol(3, 1);
    top->Add(grid, 1, wxALIGN_TOP | wxRIGHT, 10);
    auto* photo = new wxBoxSizer(wxVERTICAL);
    photo->Add(Label("&Foto:"), 0, wxBOTTOM, 2);
    photo->Add(new CFotoWnd(this, IDC_STATIC_FOTO, wxDefaultPosition, FromDIP(wxSize(140, 105))), 0);
    top->Add(photo, 0);
    main->Add(top, 0, wxEXPAND | wxBOTTOM, 6);
    main->Add(Label("N&ote:"), 0, wxBOTTOM, 2);
    main->Add(new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, wxSize(-1, FromDIP(70)),
                             wxTE_MULTILINE | wxVSCROLL),
              1, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditCodice(); }, IDC_EDIT_CODICE);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboFatt(); }, IDC_COMBO_FATT);
    m_pDataAcq->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& e) {
        // Skip lets other handlers of the date event run as well.
        e.Skip();
        OnDtnDatetimechangeDatetimepickerDatacq();
    });
    BindMessage(this, WM_SELVAL, &CFirstCesp::OnSelVal);
    // The same letters stand in the texts of ToolTipText and have to be changed there too.
    SetKeys({{'N', ID_NEW_CONTO}, {'O', ID_OPEN_CONTO}, {'A', ID_NEW_CONTO_RES}, {'B', ID_OPEN_CONTO_RES},
             {'D', ID_NEW_CONTO_MIN}, {'E', ID_OPEN_CONTO_MIN}, {'F', ID_NEW_CONTO_PLUS}, {'G', ID_OPEN_CONTO_PLUS}});
    UpdateToolTips();
}

void CFirstCesp::OnInitDialog()
{
    if (!m_pSet)
        return;
    shvw::CWaitCursor wait;
    auto& d = *m_pSet;
    // The lists come before UpdateData(false): the load searches for the description and category
    // by text and for the invoice by item data, and an empty list would match nothing.
    FillDescrizioni();
    const std::pair<LONG*, DBSTATUS*> columns[ACC_COUNT] = {{&d.m_IDConto, &d.m_IDContoStatus},
                                                            {&d.m_IDContoRes, &d.m_IDContoResStatus},
                                                            {&d.m_IDContoMin, &d.m_IDContoMinStatus},
                                                            {&d.m_IDContoPlus, &d.m_IDContoPlusStatus}};
    const bool guard = m_bGuard;
    // ShowSelectedCode writes into the code boxes, so the guard is lowered to keep that from
    // counting as typing.
    m_bGuard = false;
    for (int i = 0; i < ACC_COUNT; ++i) {
        m_accounts[i]->Init(*columns[i].first, *columns[i].second);
        SetComboExDropWidth(m_accounts[i]->Chooser());
        m_accounts[i]->ShowSelectedCode();
    }
    m_bGuard = guard;
    FillFatture(d.m_IDFatturaStatus == DBSTATUS_S_OK ? d.m_IDFattura : 0);
    SetComboDropWidth(m_pFatt);
    FillCategorie();
    UpdateData(false);
    // A record without an invoice, or with one that is not listed, shows "<Nessuna>" instead of a
    // blank box.
    if (m_pFatt->GetSelection() == wxNOT_FOUND)
        m_pFatt->SetSelection(0);
    // An asset without a category starts with the first one in alphabetical order, provided the
    // company has used any.
    if (d.m_CategoriaStatus != DBSTATUS_S_OK && m_pCategoria->GetCount() > 0)
        m_pCategoria->SetSelection(0);
    // The load may have changed the accounts selected above, so the code boxes are written again
    // to match.
    for (auto& account : m_accounts)
        account->ShowSelectedCode();
}

void CFirstCesp::FillDescrizioni()
{
    m_descImages = CreateArticleImages();
    // The box receives a plain pointer and the page keeps the ownership in m_descImages, so the
    // images have to live as long as the box uses them.
    m_pDesc->SetImageList(m_descImages.get());
    m_pDesc->ResetContentEx();
    // A heading entry at the top level, under which the article descriptions are indented.
    COMBOBOXEXITEM root;
    root.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    root.pszText = "Articoli";
    root.iImage = root.iSelectedImage = 2;
    m_pDesc->InsertItem(root);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Descrizione FROM Articoli WHERE IDDitta = ? AND IDArticolo > ? AND (Tipo = 1 OR Tipo = 2) "
                        L"ORDER BY Descrizione",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring text;
            if (query.GetValue(1, text) != DBSTATUS_S_OK)
                continue;
            // Copying the heading keeps its mask, so only the text, the image and the indent need
            // to be set for each article.
            COMBOBOXEXITEM item = root;
            item.pszText = text;
            item.iImage = item.iSelectedImage = 3;
            item.iIndent = 1;
            m_pDesc->InsertItem(item);
        }
    SetComboExDropWidth(m_pDesc);
}

void CFirstCesp::FillCategorie()
{
    m_pCategoria->Clear();
    shvw::CBoundQuery query;
    // No order is asked for because the box sorts its own entries.
    if (shvw::OpenBound(query, m_session, L"SELECT DISTINCT Categoria FROM Cespiti WHERE IDDitta = ?",
                        {static_cast<LONG>(m_nIDDitta)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::wstring text;
        // Null and empty categories would give blank entries. The cut at 200 matches the longest
        // text ExchangeCategoria accepts.
        if (query.GetValue(1, text) == DBSTATUS_S_OK && !text.empty())
            m_pCategoria->Append(wxString(text).Left(200));
    }
}

void CFirstCesp::FillFatture(long keep)
{
    m_pFatt->Clear();
    // The list is unsorted, so this entry stays at position 0 and the invoices start at 1. The
    // handlers rely on this when they test for an entry below 1.
    SetComboItemData(m_pFatt, m_pFatt->Append("<Nessuna>"), 0);
    shvw::CBoundQuery query;
    // Invoices are offered from the start of the purchase day to the end of today, so those of
    // both days are included whatever their time. A purchase date after today makes the range
    // empty and leaves just "<Nessuna>".
    const wxDateTime from = m_pDataAcq->GetValue().IsValid() ? m_pDataAcq->GetValue() : wxDateTime::Today();
    if (shvw::OpenBound(query, m_session,
                        L"SELECT Fatture.IDFattura, Fatture.Numero, Fatture.Data, Fatture.Descrizione FROM Fatture "
                        L"INNER JOIN AppFatture ON Fatture.IDFattura = AppFatture.IDFattura WHERE Fatture.IDDitta = ? "
                        L"AND (Fatture.Data BETWEEN ? AND ?) ORDER BY Fatture.Data",
                        {static_cast<LONG>(m_nIDDitta), FromDateTime(from, 0, 0, 0),
                         FromDateTime(wxDateTime::Today(), 23, 59, 59)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring numero, descrizione;
            DBTIMESTAMP data{};
            if (query.GetValue(1, id) != DBSTATUS_S_OK)
                continue;
            // The results of these two reads are not tested: an invoice without number or
            // description is still listed, with that part of its text blank. Only a missing id
            // excludes it, as the choice could not be stored.
            query.GetValue(2, numero);
            query.GetValue(4, descrizione);
            const wxString day = query.GetValue(3, data) == DBSTATUS_S_OK
                                     ? wxString::Format("%02d/%02d/%04d", data.day, data.month, data.year)
                                     : wxString();
            const int entry = m_pFatt->Append(
                wxString::Format("N.%s del %s - %s", wxString(numero), day, wxString(descrizione)));
            SetComboItemData(m_pFatt, static_cast<unsigned>(entry), id);
            // When the invoice to keep is no longer in the period, nothing is selected. The
            // callers test for that and choose "<Nessuna>" themselves.
            if (keep > 0 && id == keep)
                m_pFatt->SetSelection(entry);
        }
}

void CFirstCesp::OnCbnSelendokComboFatt()
{
    const int entry = m_pFatt->GetSelection();
    // This also covers wxNOT_FOUND, which is -1.
    if (entry < 1)
        return; // "<Nessuna>" leaves the value as it is
    const long id = GetComboItemData(m_pFatt, static_cast<unsigned>(entry));
    shvw::CBoundQuery query;
    CURRENCY imponibile{};
    // The checks run in order and stop at the first that fails, so an invoice without a taxable
    // amount leaves the typed value alone.
    if (id < 1 ||
        shvw::OpenBound(query, m_session, L"SELECT Imponibile FROM AppFatture WHERE IDFattura = ?",
                        {static_cast<LONG>(id)}) != S_OK ||
        query.MoveFirst() != S_OK || query.GetValue(1, imponibile) != DBSTATUS_S_OK)
        return;
    wxTextCtrl* valore = Edit(IDC_EDIT_VALORE);
    valore->ChangeValue(FormatCurrency(COleCurrency(imponibile), wxString()));
    // ChangeValue clears the control's modified mark and sends no event, so the box is marked by
    // hand as changed by the user.
    valore->MarkDirty();
}

void CFirstCesp::OnDtnDatetimechangeDatetimepickerDatacq()
{
    const wxDateTime acquisto = m_pDataAcq->GetValue();
    if (!acquisto.IsValid())
        return;
    // The asset cannot be put into use before it was bought.
    if (!acquisto.IsSameDate(m_pDataUtil->GetValue())) {
        m_pDataUtil->SetRange(acquisto, wxDefaultDateTime);
        // An earlier date of use is moved up to the purchase: bought on the 10th and used from the
        // 5th becomes used from the 10th, while a use from the 20th stays.
        if (m_pDataUtil->GetValue().IsValid() && m_pDataUtil->GetValue().IsEarlierThan(acquisto))
            m_pDataUtil->SetValue(acquisto);
    }
    const int entry = m_pFatt->GetSelection();
    if (entry < 1)
        return;
    // The id is read as the argument, before FillFatture clears the list that holds it.
    FillFatture(GetComboItemData(m_pFatt, static_cast<unsigned>(entry)));
    // An invoice dated before the new purchase date has dropped out of the list, and the value
    // stays as it was. One that is still listed writes its amount again, replacing a value typed
    // by hand since it was chosen.
    if (m_pFatt->GetSelection() == wxNOT_FOUND)
        m_pFatt->SetSelection(0);
    else
        OnCbnSelendokComboFatt();
}

void CFirstCesp::OnEnChangeEditCodice()
{
    // Every typed beginning gets its proposal, also in an asset that has a code.
    OfferCode(Edit(IDC_EDIT_CODICE), false, ProposeCespiteCode);
}

BOOL CFirstCesp::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    return CCardPage::OnSetActive();
}

wxString CFirstCesp::ToolTipText(int id) const
{
    switch (id) {
    case ID_NEW_CONTO: return "Nuovo Conto per Accantonato (Ctrl+N)";
    case ID_OPEN_CONTO: return "Visualizza Conto per Accantonato (Ctrl+O)";
    case ID_NEW_CONTO_RES: return "Nuovo Conto per Residuo(Ctrl+A)";
    case ID_OPEN_CONTO_RES: return "Visualizza Conto per Residuo (Ctrl+B)";
    case ID_NEW_CONTO_MIN: return "Nuovo Conto per Minus-Valenze (Ctrl+D)";
    case ID_OPEN_CONTO_MIN: return "Visualizza Conto per Minus-Valenze (Ctrl+E)";
    case ID_NEW_CONTO_PLUS: return "Nuovo Conto per Plus-Valenze (Ctrl+F)";
    case ID_OPEN_CONTO_PLUS: return "Visualizza Conto per Plus-Valenze (Ctrl+G)";
    default: return wxString();
    }
}

void CFirstCesp::ExchangeDescrizione(CDataExchange* pDX)
{
    auto& d = *m_pSet;
    pDX->PrepareCtrl(IDC_COMBOBOXEX_DESC);
    if (!pDX->m_bSaveAndValidate) {
        const wxString text = d.m_DescrizioneStatus == DBSTATUS_S_OK ? shvw::Text(d.m_Descrizione) : wxString();
        // The search respects case. A description that is among the articles is selected as an
        // entry, and one that is not is shown as free text, so an asset need not be named after an
        // article.
        const int entry = text.empty() ? wxNOT_FOUND : m_pDesc->FindString(text, true);
        if (entry != wxNOT_FOUND)
            m_pDesc->SetSelection(entry);
        else
            m_pDesc->SetValue(text);
        return;
    }
    const wxString text = m_pDesc->GetValue();
    // The column is set to null before the failure is reported, so the record does not keep the
    // former text as valid. The copy below counts on Fail not returning: a text of 250 characters
    // would otherwise put its terminator at index 250.
    const auto refuse = [&](const wchar_t* message) {
        d.m_DescrizioneStatus = DBSTATUS_S_ISNULL;
        pDX->Fail(message);
    };
    if (text.empty())
        refuse(L"Il campo non può avere valore nullo!");
    if (text.length() > 200)
        refuse(L"Il campo non può avere più di 200 caratteri!");
    // At exactly 200 characters wcsncpy adds no terminator, so the next line writes it, at index
    // 200. The array needs room for 201.
    wcsncpy(d.m_Descrizione, text.wc_str(), 200);
    d.m_Descrizione[text.length()] = 0;
    // The length is in bytes and leaves out the terminator: 5 characters count as 5 times
    // sizeof(wchar_t).
    d.m_DescrizioneLength = text.length() * sizeof(wchar_t);
    d.m_DescrizioneStatus = DBSTATUS_S_OK;
}

void CFirstCesp::ExchangeCategoria(CDataExchange* pDX)
{
    auto& d = *m_pSet;
    pDX->PrepareCtrl(IDC_COMBO_CATEGORIA);
    if (!pDX->m_bSaveAndValidate) {
        const wxString text = d.m_CategoriaStatus == DBSTATUS_S_OK ? shvw::Text(d.m_Categoria) : wxString();
        // Works as in ExchangeDescrizione: a known category is selected, and any other is shown as
        // text, here with ChangeValue so that no text event follows.
        const int entry = text.empty() ? wxNOT_FOUND : m_pCategoria->FindString(text, true);
        if (entry != wxNOT_FOUND)
            m_pCategoria->SetSelection(entry);
        else
            m_pCategoria->ChangeValue(text);
        return;
    }
    // A category typed here is offered for other assets once this one is stored, because
    // FillCategorie reads the list from the assets themselves.
    const wxString text = m_pCategoria->GetValue();
    const auto refuse = [&](const wchar_t* message) {
        d.m_CategoriaStatus = DBSTATUS_S_ISNULL;
        pDX->Fail(message);
    };
    if (text.empty())
        refuse(L"Il campo non può avere valore nullo!");
    if (text.length() > 200)
        refuse(L"Il campo non può avere un valore maggiore di 200 caratteri!");
    wcsncpy(d.m_Categoria, text.wc_str(), 200);
    d.m_Categoria[text.length()] = 0;
    d.m_CategoriaLength = text.length() * sizeof(wchar_t);
    d.m_CategoriaStatus = DBSTATUS_S_OK;
}

void CFirstCesp::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    const bool guard = m_bGuard;
    if (!pDX->m_bSaveAndValidate)
        m_bGuard = false; // the load writes the controls: no typing handler may react
    DDX_OleDBText(pDX, IDC_EDIT_CODICE, d.m_Codice, d.m_CodiceLength, d.m_CodiceStatus, 10);
    ExchangeDescrizione(pDX);
    // The purchase date has to be exchanged before the date of use. On saving, this call puts the
    // newly entered date into the record, and the minimum below is then taken from it and not from
    // the former purchase date.
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATACQ, d.m_DataAcq, d.m_DataAcqStatus, FALSE);
    const wxString minimum =
        d.m_DataAcqStatus == DBSTATUS_S_OK ? ToDateTime(d.m_DataAcq).Format("%d/%m/%Y") : wxString();
    // The range is moved before the date of use is loaded, since the picker may still carry the
    // limit of the asset shown before, which can lie after this one's date.
    if (!pDX->m_bSaveAndValidate && d.m_DataAcqStatus == DBSTATUS_S_OK)
        m_pDataUtil->SetRange(ToDateTime(d.m_DataAcq), wxDefaultDateTime);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATAUTIL, d.m_DataUtil, d.m_DataUtilStatus, FALSE, minimum);
    const std::pair<LONG*, DBSTATUS*> columns[ACC_COUNT] = {{&d.m_IDConto, &d.m_IDContoStatus},
                                                            {&d.m_IDContoRes, &d.m_IDContoResStatus},
                                                            {&d.m_IDContoMin, &d.m_IDContoMinStatus},
                                                            {&d.m_IDContoPlus, &d.m_IDContoPlusStatus}};
    for (int i = 0; i < ACC_COUNT; ++i)
        m_accounts[i]->Exchange(pDX, *columns[i].first, *columns[i].second);
    DDX_OleDBFloat(pDX, IDC_EDIT_QUOTAAMM, d.m_QuotaAmm, d.m_QuotaAmmStatus, 1, TRUE);
    ExchangeCategoria(pDX);
    DDX_OleDBComboData(pDX, IDC_COMBO_FATT, d.m_IDFattura, d.m_IDFatturaStatus, TRUE);
    DDX_OleDBCurrency(pDX, IDC_EDIT_VALORE, d.m_Valore, d.m_ValoreStatus, 1);
    // COleCurrency() is zero, so the value must be greater than zero: 0,01 passes, while 0,00, a
    // negative amount and an empty box are refused.
    if (pDX->m_bSaveAndValidate && (d.m_ValoreStatus != DBSTATUS_S_OK || !(COleCurrency() < COleCurrency(d.m_Valore)))) {
        d.m_ValoreStatus = DBSTATUS_S_ISNULL;
        // The value box is named again just before failing, so that the failure refers to it.
        pDX->PrepareEditCtrl(IDC_EDIT_VALORE);
        pDX->Fail(L"Il campo deve avere un valore maggiore di €. 0,00!");
    }
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTES, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    DDX_OleDBFoto(pDX, IDC_STATIC_FOTO, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
    // The guard is lowered for a load alone, so a save that ends early in Fail has nothing to
    // restore.
    m_bGuard = guard;
}

LRESULT CFirstCesp::OnSelVal(WPARAM wParam, LPARAM lParam)
{
    if (lParam <= 0 || !m_pSet)
        return 0;
    if (wParam == 1) {
        // Edits that do not pass the checks return 0, which keeps the sheet on this asset.
        if (!UpdateData(true))
            return 0;
        // The siblings are told after this page's own data has been accepted.
        QuerySiblings(1, lParam);
        return 1;
    }
    // The record it leaves is written: asked first when another workstation changed it meanwhile.
    if (!m_pSet->IsOpen() || !MoveRecord(m_pSet, &ANAGRAFICHE::CCespitiSet::m_IDCespite,
                                         &ANAGRAFICHE::CCespitiSet::m_IDCespiteParam, static_cast<LONG>(lParam), true))
        return 0;
    if (m_pTouched)
        m_pTouched->insert(static_cast<long>(lParam)); // its movements page writes its initial cost
    // The order matters: the shared record already holds the new asset, this page shows it first,
    // and the siblings are told last, when the record is complete.
    UpdateData(false);
    RefreshAfterLoad();
    QuerySiblings(wParam, lParam);
    return 1;
}

void CFirstCesp::RefreshAfterLoad()
{
    // The load sets the choosers, and the code boxes beside them have to follow or they would show
    // the accounts of the asset just left.
    for (auto& account : m_accounts)
        account->ShowSelectedCode();
}
