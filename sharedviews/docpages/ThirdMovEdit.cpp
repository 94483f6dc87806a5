// The rows page's edit area: a row added, rewritten or deleted straight on the page's session
// (inside the view's transaction), and a row of the list loaded back into the fields.
#include "docpages/ThirdMov.h"

#include "ComboBoxExExt.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "data/ConvertValuta.h"
#include "devices/TestDispDialog.h"
#include "db/Savepoint.h"
#include "docpages/CarriedRow.h"
#include "framework/BoundQuery.h"
#include "tables/ReaderSettings.h"
#include "tables/TableDialog.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "utl/RegEx.h"
#include "win/msgbox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace {

constexpr const wchar_t* kNoInfo = L"Nessuna Informazione Disponibile.";

// The value is written even when it is not present, so a reader of the column must look at the
// status before the member.
template <class T>
void SetColumn(T& member, DBSTATUS& status, const T& value, bool present)
{
    member = value;
    status = present ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

// A text column of at most N characters; blank text is stored empty.
template <size_t N>
void SetColumnText(wchar_t (&member)[N], DBSTATUS& status, const wxString& text)
{
    // One place is left for the terminator, and the array is cleared first so that a shorter text
    // leaves no remains of a longer one.
    const std::wstring value = text.Left(N - 1).ToStdWstring();
    std::fill(std::begin(member), std::end(member), L'\0');
    std::copy(value.begin(), value.end(), member);
    // Trimming counts only for the status: blanks alone give null, while " abc" is stored with its
    // leading blank.
    status = text.Strip(wxString::both).empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
}

// Gives -1 when nothing is selected, which a caller can tell from an item whose data is 0.
long ItemData(wxChoice* choice)
{
    const int sel = choice->GetSelection();
    return sel < 0 ? -1 : GetComboItemData(choice, static_cast<unsigned>(sel));
}

constexpr const char* kDiscountTooLarge = "Inserire uno sconto valido, non oltre il 100%!";
constexpr const char* kAmountTooLarge = "L'importo della riga è troppo grande: ridurre il prezzo o la quantità!";

// Whether every figure the row gives the document fits the currency type: its amount (price
// times quantity), its discounts in cascade, its commission, its tax at the VAT rate and its
// total with the tax, as the totals compute them. A figure past the range would count as
// nothing in the document's totals. A row without price or quantity gives no figures.
bool RowFiguresFit(const MOVIMENTI::DocumentRowColumns& c, std::optional<double> vat, bool automezzi)
{
    if (c.m_PrezzoStatus != DBSTATUS_S_OK || c.m_QtStatus != DBSTATUS_S_OK)
        return true;
    // Price 100, quantity 2, discounts 0.10 and 0.05: 200 becomes 180, then 171. With VAT at 0.22
    // the tax is 37.62 and the total 208.62, and each of these steps must stay in range.
    COleCurrency amount = MulCurrency(COleCurrency(c.m_Prezzo), c.m_Qt);
    if (amount.GetStatus() != COleCurrency::valid)
        return false;
    // Vehicle rows keep the IDC_EDIT_CONTA value in the first discount column, so it must not be
    // taken off the amount here.
    if (!automezzi) {
        const std::pair<float, DBSTATUS> discounts[] = {
            {c.m_Sconto1, c.m_Sconto1Status}, {c.m_Sconto2, c.m_Sconto2Status}, {c.m_Sconto3, c.m_Sconto3Status}};
        for (const auto& [sconto, status] : discounts) {
            if (status != DBSTATUS_S_OK)
                continue;
            // Each discount is taken on what the previous one left, not on the full amount. The
            // subtraction runs on the scaled 64-bit integers, where an overflow can be detected.
            const COleCurrency discount = MulCurrency(amount, sconto);
            std::int64_t left = 0;
            if (discount.GetStatus() != COleCurrency::valid ||
                __builtin_sub_overflow(amount.m_cur.int64, discount.m_cur.int64, &left))
                return false;
            amount = COleCurrency::FromScaled(left);
        }
        // The commission is worked out on the discounted amount and tested by itself; it does not
        // change the amount that the tax is based on.
        if (c.m_ProvvigioneStatus == DBSTATUS_S_OK &&
            MulCurrency(amount, c.m_Provvigione).GetStatus() != COleCurrency::valid)
            return false;
    }
    // A row without a VAT rate is taxed at 0, so its total equals its amount.
    const COleCurrency tax = MulCurrency(amount, vat.value_or(0));
    std::int64_t total = 0;
    return tax.GetStatus() == COleCurrency::valid &&
           !__builtin_add_overflow(amount.m_cur.int64, tax.m_cur.int64, &total);
}

} // namespace

// Connects the edit area's commands and fields to their handlers. The controls must exist already,
// since they are looked up here.
void CThirdMov::BindEditArea()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddRow(); }, ID_ADD_ROW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDeleteRow(); }, ID_DELETE_ROW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSaveRow(); }, ID_SAVE_ROW);
    Bind(wxEVT_LVN_ITEMCHANGED, &CThirdMov::OnLvnItemchangedListRows, this, IDC_LIST_ROWS);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CThirdMov::OnNMDblclkListRows, this, IDC_LIST_ROWS);
    Edit(IDC_EDIT_QT)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEnChangeEditQt(); });
    Edit(IDC_EDIT_PREZZO)->Bind(wxEVT_SET_FOCUS, &CThirdMov::OnEnSetfocusEditPrezzo, this);
    m_cbUM->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboUm(); });
    m_cbCalcolato->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCbnSelendokComboCalcolato(); });
    m_cbArticolo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        // Skipping the event lets the control go on with its own handling of the drop-down after
        // the list is filled.
        event.Skip();
        OnCbnDropdownComboboxexArticolo();
    });
    m_cbArticolo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnCbnSelendokComboboxexArticolo(); });
    m_cbArticolo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCbnEditchangeComboboxexArticolo(); });
    // The check on m_bNotify stands here for the site combo, so the handler itself can still be
    // called directly, as SelectCantiere does after setting the selection with handlers off.
    m_cbCantiere->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_bNotify)
            OnCbnSelendokComboboxexContolav();
    });
    const std::pair<int, void (CThirdMov::*)()> edits[] = {{IDC_EDIT_CODIVA, &CThirdMov::OnEnChangeEditCodIva},
                                                           {IDC_EDIT_CODART, &CThirdMov::OnEnChangeEditCodart},
                                                           {IDC_EDIT_CODAUTO, &CThirdMov::OnEnChangeEditCodauto},
                                                           {IDC_EDIT_CODCANT, &CThirdMov::OnEnChangeEditCodcant}};
    for (const auto& [id, handler] : edits) {
        // Watching the keys goes with the code fields because their handlers need to know whether
        // Delete is held, as OnEnChangeEditCodart asks through IsDeleteHeld.
        WatchHeldKeys(Edit(id));
        // The handler is copied into the lambda by name, because a structured binding cannot be
        // captured directly before C++20; the copy also outlives the loop.
        Edit(id)->Bind(wxEVT_TEXT, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); });
    }
    const std::pair<int, void (CThirdMov::*)()> commands[] = {
        {ID_NEW_ART, &CThirdMov::OnNewArt},     {ID_OPEN_ART, &CThirdMov::OnOpenArt},   {ID_FIND_ART, &CThirdMov::OnFindArt},
        {ID_NEW_AUTO, &CThirdMov::OnNewAuto},   {ID_OPEN_AUTO, &CThirdMov::OnOpenAuto}, {ID_GEST_IVA, &CThirdMov::OnGestIva},
        {ID_GEST_LOTTO, &CThirdMov::OnGestLotto}, {ID_NEW_CANT, &CThirdMov::OnNewCant}, {ID_OPEN_CANT, &CThirdMov::OnOpenCant},
        {ID_FIND_CANT, &CThirdMov::OnFindCant}};
    for (const auto& [id, handler] : commands)
        Bind(wxEVT_MENU, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
    // The description and the lot go into columns of 255 and 50 characters.
    Edit(IDC_EDIT_DESCRIZIONE)->SetMaxLength(255);
    Edit(IDC_EDIT_LOTTO)->SetMaxLength(50);
}

// Moves the fields into the row without touching the database. On a refused value it tells the
// user, puts the focus on the field and returns false, leaving the row partly filled, so the
// caller must drop it. With adding false the rules for quantity, price and commission differ.
bool CThirdMov::ReadEditArea(docpages::NewDocRow& row, bool adding, bool checkQt)
{
    MOVIMENTI::DocumentRowColumns& c = row.cols;
    // A row has either an article or a free description: with an article the description is left
    // blank, and without one both ids are stored as 0.
    const bool article = m_lIDArticolo > 0;
    const bool vehicles = m_bAutomezzi;
    const bool sites = m_bContoLav && !m_bAutomezzi && !IsInvoice();
    SetColumn(c.m_IDArticolo, c.m_IDArticoloStatus, LONG(article ? m_lIDArticolo : 0), true);
    SetColumn(c.m_IDVariante, c.m_IDVarianteStatus, LONG(article ? m_lIDVarArt : 0), true);
    SetColumnText(c.m_Descrizione, c.m_DescrizioneStatus, article ? wxString() : Edit(IDC_EDIT_DESCRIZIONE)->GetValue());
    row.idVehicle = 0;
    row.idVehicleStatus = DBSTATUS_S_ISNULL;
    // The vehicle id and the site id share one member of the row; the kind of page decides which
    // combo fills it. With neither combo, or nothing selected, it stays null.
    CComboBoxExExt* picker = vehicles ? m_cbAutomezzo : (sites ? m_cbCantiere : nullptr);
    if (picker && picker->GetSelection() >= 0) {
        row.idVehicle = static_cast<LONG>(picker->GetItemData(static_cast<unsigned>(picker->GetSelection())));
        row.idVehicleStatus = DBSTATUS_S_OK;
    }
    SetColumn(c.m_IDUM, c.m_IDUMStatus, LONG(ItemData(m_cbUM)), true);
    const double qt = ParseNumber(Edit(IDC_EDIT_QT)->GetValue(), 0, 0);
    // Zero is refused in both cases, but a negative quantity is accepted for a new row and refused
    // when saving: -2 can be added, yet the row cannot then be saved again with -2. OnSaveRow
    // turns the check off for a fulfilment, whose quantity is put back from the stored row.
    if (checkQt && (qt == 0 || (!adding && qt < 0))) {
        AfxMessageBox("Inserire una quantità valida!", MB_OK, this);
        Ctrl(IDC_EDIT_QT)->SetFocus();
        return false;
    }
    SetColumn(c.m_Qt, c.m_QtStatus, qt, true);

    // Rates are handled as fractions, 1.0 being 100%, which is also the limit the discounts are
    // tested against below.
    auto rate = [this](int id) { return static_cast<float>(ParseNumber(Edit(id)->GetValue(), 1, 1)); };
    // A discount takes at most the whole amount: more would turn the row, and the document,
    // negative. Only discounts that are stored are looked at.
    if (m_bFatturare && !vehicles)
        for (int id : {IDC_EDIT_SCONTO1, IDC_EDIT_SCONTO2, IDC_EDIT_SCONTO3})
            if (ParseNumber(Edit(id)->GetValue(), 1, 1) > 1.0) {
                AfxMessageBox(kDiscountTooLarge, MB_OK, this);
                Ctrl(id)->SetFocus();
                return false;
            }
    if (vehicles) {
        // On vehicle rows the first discount column holds this reading, stored even when the page
        // does not invoice. RetrieveRow writes it back into the same field.
        SetColumn(c.m_Sconto1, c.m_Sconto1Status, static_cast<float>(ParseNumber(Edit(IDC_EDIT_CONTA)->GetValue(), 0, 1)),
                  true);
    } else {
        const float sconto1 = rate(IDC_EDIT_SCONTO1);
        // A discount of 0 is stored as null, which RetrieveRow shows as 0 again.
        SetColumn(c.m_Sconto1, c.m_Sconto1Status, sconto1, m_bFatturare && sconto1 > 0);
    }
    const float sconto2 = rate(IDC_EDIT_SCONTO2), sconto3 = rate(IDC_EDIT_SCONTO3);
    SetColumn(c.m_Sconto2, c.m_Sconto2Status, sconto2, m_bFatturare && !vehicles && sconto2 > 0);
    SetColumn(c.m_Sconto3, c.m_Sconto3Status, sconto3, m_bFatturare && !vehicles && sconto3 > 0);
    const int iva = m_cbIva->GetSelection();
    // Position 0 of the VAT combo means no rate, so only positions above it give an id;
    // RetrieveRow selects position 0 for a row without VAT.
    SetColumn(c.m_IDIva, c.m_IDIvaStatus, LONG(iva > 0 ? GetComboItemData(m_cbIva, static_cast<unsigned>(iva)) : 0),
              m_bFatturare && iva > 0);
    SetColumnText(c.m_NumLotto, c.m_NumLottoStatus, Edit(IDC_EDIT_LOTTO)->GetValue());
    // Price and commission start as null, so a page that does not invoice can return just below
    // with neither stored.
    c.m_PrezzoStatus = c.m_ProvvigioneStatus = DBSTATUS_S_ISNULL;
    if (!m_bFatturare)
        return true;

    COleCurrency price = ParseCurrency(Edit(IDC_EDIT_PREZZO)->GetValue(), article ? 1 : 0);
    const bool validPrice = price.GetStatus() == COleCurrency::valid;
    // The percentage applies only to a new row. On a saved one the stored price already includes
    // it, and applying it again would compound it.
    const bool computed = adding && validPrice && m_cbCalcolato->GetSelection() > 0;
    // A price of 200 at the rate 0.5 becomes 100. The rate is applied before the conversion, while
    // the price is still in the currency it was typed in.
    if (computed)
        price = MulCurrency(price, ParseNumber(Edit(IDC_EDIT_CALCOLATO)->GetValue(), 1, 1));
    // Back into the system currency with the currency the price was shown in, so that the
    // stored price shows again as typed.
    if (!Sistema() && validPrice)
        price = ConvertValuta(price, 0, RowCurrency().id, m_session);
    // A price that the percentage or the conversion takes past the currency's range is no
    // price to store; the computed row's choice stays for the user to change.
    if (validPrice && price.GetStatus() != COleCurrency::valid) {
        AfxMessageBox(kAmountTooLarge, MB_OK, this);
        Ctrl(IDC_EDIT_PREZZO)->SetFocus();
        return false;
    }
    // The choice is reset once the price has been accepted, so the next row starts from a plain
    // price.
    if (computed) {
        m_cbCalcolato->SetSelection(0);
        OnCbnSelendokComboCalcolato();
    }
    // A price of 0 is stored for a new row but left null when saving; an amount that cannot be
    // parsed is null in both cases.
    if (validPrice && (adding || price != COleCurrency())) {
        c.m_Prezzo = price.m_cur;
        c.m_PrezzoStatus = DBSTATUS_S_OK;
    }
    // Site rows can carry a commission when added but not when saved, so saving one hands over a
    // null commission.
    const bool commission = adding ? !vehicles : !vehicles && !sites;
    if (commission) {
        const float provvigione = rate(IDC_EDIT_PROVVIGIONE);
        if (provvigione > 0) {
            // A commission needs an agent in the document's header. One of 0 is left null, so it
            // passes without an agent.
            const MOVIMENTI::DocumentColumns* record = Record();
            if (!record || record->m_IDAgenteStatus != DBSTATUS_S_OK) {
                AfxMessageBox("Selezionare un agente nell'intestazione d.d.t. per poter inserire la provvigione!",
                              MB_OK | MB_ICONINFORMATION, this);
                Ctrl(IDC_EDIT_PROVVIGIONE)->SetFocus();
                return false;
            }
            SetColumn(c.m_Provvigione, c.m_ProvvigioneStatus, provvigione, true);
        }
    }
    return true;
}

// Reads the fields, tests the figures, inserts the row and then brings the list, the placements
// and the totals up to date. Nothing on the page is changed to show the row until the insert has
// returned S_OK.
void CThirdMov::OnAddRow()
{
    if (m_lIDArticolo <= 0 && (!m_bDescGen || Edit(IDC_EDIT_DESCRIZIONE)->GetValue().empty())) {
        AfxMessageBox("Impossibile inserire la riga!", MB_OK, this);
        return;
    }
    docpages::NewDocRow row;
    if (!ReadEditArea(row, true))
        return;
    // The rate is looked up only if the row has a VAT id; otherwise an empty value is passed,
    // which counts as 0.
    if (!RowFiguresFit(row.cols, row.cols.m_IDIvaStatus == DBSTATUS_S_OK ? VatRate(row.cols.m_IDIva) : std::nullopt,
                       m_bAutomezzi)) {
        AfxMessageBox(kAmountTooLarge, MB_OK, this);
        Ctrl(IDC_EDIT_PREZZO)->SetFocus();
        return;
    }
    LONG key = 0;
    bool busy = false;
    // InsertDocRow gives back the new key through the reference, and FillRow needs it to show the
    // row.
    const HRESULT hr = saveretry::Run(
        m_session, this, [&] { return docpages::InsertDocRow(m_session, IsInvoice(), DocumentKey(), row, key); },
        &busy);
    // When busy is set no further message is shown here. A result that is neither S_OK nor a
    // failure is passed on as E_FAIL, because TellFailure is to report an error.
    if (hr != S_OK) {
        if (!busy)
            saveretry::TellFailure(m_session, this, FAILED(hr) ? hr : E_FAIL);
        return;
    }
    // The count taken before the row is shown is the index of the new last row: with 3 rows
    // listed, the new one is item 3.
    const int item = m_lcRighe->GetItemCount();
    FillRow(item, key);
    // Selecting the row loads it back into the fields through OnLvnItemchangedListRows. This comes
    // before OnReordMag, which is given no row of its own.
    m_lcRighe->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_lcRighe->EnsureVisible(item, false);
    if (MovesWarehouse())
        OnReordMag();
    if (m_bFatturare)
        UpdateTotal();
    // In the wizard, Next is offered only while the document has at least one row.
    if (IsWizardSheet())
        PostWizardButtons(m_lcRighe->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    if (!m_bLettore)
        return;

    // The next article from the bar-code reader, with the serial settings of the host's profile.
    CTestDispDialog reader(this);
    reader.m_session = m_session;
    reader.m_nIDDitta = m_lIDDitta;
    reader.m_bTitolo = TRUE;
    reader.m_bManuale = 0;
    reader.m_bChiudi = 1;
    CRegEx reg;
    // If the profile has no readable settings key, the reader dialog is switched to m_bTastiera
    // instead of being given port values.
    if (reg.SetKey(ReaderSettingsKey(), true)) {
        reader.m_strPorta = reg.GetKeyValueString(L"Port").Left(256);
        reader.m_nBaud = reg.GetKeyValueInt(L"Baud");
        reader.m_nDati = static_cast<short>(reg.GetKeyValueInt(L"Data"));
        reader.m_nStop = static_cast<short>(reg.GetKeyValueInt(L"Stop"));
        reader.m_nParita = static_cast<short>(reg.GetKeyValueInt(L"Parity"));
    } else {
        reader.m_bTastiera = 1;
    }
    if (reader.ShowModal() != wxID_OK)
        return;
    SelectArt(reader.m_nIDArticolo, reader.m_nIDVarArt, 0);
    wxTextCtrl* qt = Edit(IDC_EDIT_QT);
    // The quantity is written after SelectArt and left selected, so typing replaces it. The
    // article read is not stored yet: the user still has to add the row.
    qt->SetValue("1,00");
    qt->SelectAll();
    qt->SetFocus();
}

// Rewrites the selected row. If the row fulfils an order, its article, variant, unit and quantity
// are taken from the stored row whatever the fields say, and the user is told at the end.
void CThirdMov::OnSaveRow()
{
    const int item = m_lcRighe->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    if (m_lIDArticolo <= 0 && (!m_bDescGen || Edit(IDC_EDIT_DESCRIZIONE)->GetValue().empty())) {
        AfxMessageBox("Impossibile salvare la riga!", MB_OK, this);
        return;
    }
    const LONG key = static_cast<LONG>(m_lcRighe->GetItemData(item));
    // Starts as true and is cleared only when the query ran and found no link. If the query fails,
    // the row is treated as a fulfilment and its quantity stays protected.
    bool fulfilment = true;
    {
        // The inner block closes the query before the row is read and rewritten. The link's target
        // kind follows the document: TipoA 2 for an invoice row, 1 for a delivery-note row.
        shvw::CBoundQuery order;
        if (shvw::OpenBound(order, m_session,
                            IsInvoice() ? L"SELECT SottoFatture.IDArticolo FROM SottoFatture INNER JOIN AssMov ON "
                                          L"SottoFatture.IDSottoFattura = AssMov.IDA WHERE AssMov.TipoDa = 1 AND "
                                          L"AssMov.TipoA = 2 AND SottoFatture.IDSottoFattura = ?"
                                        : L"SELECT SottoBolle.IDArticolo FROM SottoBolle INNER JOIN AssMov ON "
                                          L"SottoBolle.IDSottoBolla = AssMov.IDA WHERE AssMov.TipoDa = 1 AND "
                                          L"AssMov.TipoA = 1 AND SottoBolle.IDSottoBolla = ?",
                            {key}) == S_OK &&
            order.MoveFirst() != S_OK)
            fulfilment = false;
    }
    docpages::NewDocRow stored;
    HRESULT hr = docpages::ReadDocRow(m_session, IsInvoice(), key, stored);
    if (hr != S_OK) {
        // S_FALSE is not an error code, so a read that ends with it is reported as E_FAIL.
        GetOleError(hr == S_FALSE ? E_FAIL : hr);
        return;
    }
    docpages::NewDocRow row;
    if (fulfilment) {
        // An order's fulfilment keeps what it took from the order; the quantity is not checked.
        if (!ReadEditArea(row, false, false))
            return;
        MOVIMENTI::DocumentRowColumns& c = row.cols;
        const MOVIMENTI::DocumentRowColumns& s = stored.cols;
        // The stored statuses are copied along with the values, so a column that was null stays
        // null. The figures tested below therefore combine the new price with the stored quantity.
        SetColumn(c.m_IDArticolo, c.m_IDArticoloStatus, s.m_IDArticolo, s.m_IDArticoloStatus == DBSTATUS_S_OK);
        SetColumn(c.m_IDVariante, c.m_IDVarianteStatus, s.m_IDVariante, s.m_IDVarianteStatus == DBSTATUS_S_OK);
        SetColumn(c.m_IDUM, c.m_IDUMStatus, s.m_IDUM, s.m_IDUMStatus == DBSTATUS_S_OK);
        SetColumn(c.m_Qt, c.m_QtStatus, s.m_Qt, s.m_QtStatus == DBSTATUS_S_OK);
    } else if (!ReadEditArea(row, false)) {
        return;
    }
    if (!RowFiguresFit(row.cols, row.cols.m_IDIvaStatus == DBSTATUS_S_OK ? VatRate(row.cols.m_IDIva) : std::nullopt,
                       m_bAutomezzi)) {
        AfxMessageBox(kAmountTooLarge, MB_OK, this);
        Ctrl(IDC_EDIT_PREZZO)->SetFocus();
        return;
    }
    // The row and its placements (only this document kind's: delivery-note and invoice rows number
    // their keys apart) change together; the placements are chosen again below.
    bool busy = false;
    hr = saveretry::Run(
        m_session, this,
        [&] {
            // Inside the savepoint a failure of the second statement does not leave the row
            // rewritten beside its old placements.
            return db::RunInSavepoint(m_session, [&] {
                HRESULT step = docpages::UpdateDocRow(m_session, IsInvoice(), key, row);
                if (step == S_OK && MovesWarehouse())
                    step = shvw::ExecuteBound(m_session, L"DELETE FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                                              {key, PlacementKind()});
                // A step that ends with S_FALSE, for example, is turned into E_FAIL, so that it
                // counts as a failure and not as a success.
                return step == S_OK || FAILED(step) ? step : E_FAIL;
            });
        },
        &busy);
    if (hr != S_OK) {
        if (!busy)
            saveretry::TellFailure(m_session, this, FAILED(hr) ? hr : E_FAIL);
        return;
    }
    // The old placements are gone by now, so they are asked for again before the row is shown
    // anew.
    if (MovesWarehouse())
        OnReordMag();
    FillRow(item, key);
    if (m_bFatturare)
        UpdateTotal();
    // The message comes after the save because the other edits, such as price, discounts, VAT and
    // lot, have been stored.
    if (fulfilment)
        AfxMessageBox(wxString("Attenzione: l'articolo, l'unità di misura e la quantità non sono state ") +
                          "modificate, in quanto la riga è l'evasione di un ordine!",
                      MB_OK | MB_ICONINFORMATION, this);
}

// Works on exactly one selected row. The list and the totals change only after the database has
// accepted the deletion.
void CThirdMov::OnDeleteRow()
{
    if (m_lcRighe->GetSelectedCount() != 1)
        return;
    const int item = m_lcRighe->GetNextItem(-1, LVNI_SELECTED);
    const LONG key = static_cast<LONG>(m_lcRighe->GetItemData(item));
    // The row goes with its placements and the links that make it a fulfilment; a row that links
    // carry into a later document stays.
    const docpages::CarriedRowKind kind = IsInvoice() ? docpages::kInvoiceRow : docpages::kNoteRow;
    bool busy = false;
    const HRESULT hr = saveretry::Run(
        m_session, this,
        [&] {
            // The statements are handed over as a callback, so that DeleteUncarriedRow decides
            // whether they run for this row.
            return docpages::DeleteUncarriedRow(m_session, kind, key, [&] {
                HRESULT result = shvw::ExecuteBound(m_session,
                                                    L"DELETE FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                                                    {key, PlacementKind()});
                // Each statement runs only if the one before gave S_OK, and the row itself goes
                // last, after the placements and links that refer to its key.
                if (result == S_OK)
                    result = shvw::ExecuteBound(m_session, L"DELETE FROM AssMov WHERE TipoA = ? AND IDA = ?",
                                                {LinkKind(), key});
                if (result == S_OK)
                    result = shvw::ExecuteBound(m_session,
                                                IsInvoice() ? L"DELETE FROM SottoFatture WHERE IDSottoFattura = ?"
                                                            : L"DELETE FROM SottoBolle WHERE IDSottoBolla = ?",
                                                {key});
                return result;
            });
        },
        &busy);
    // Tested before the general case below, because S_FALSE here means that the row is carried
    // into a later document and calls for its own message, not for an error.
    if (hr == S_FALSE) {
        AfxMessageBox(docpages::CarriedRowRefusal(kind), MB_OK, this);
        return;
    }
    if (hr != S_OK) {
        if (!busy)
            saveretry::TellFailure(m_session, this, hr);
        return;
    }
    if (m_bFatturare)
        UpdateTotal();
    m_lcRighe->DeleteItem(item);
    // Once the last row is gone the wizard loses its Next button, as the document has no rows
    // left.
    if (m_lcRighe->GetItemCount() == 0 && IsWizardSheet())
        PostWizardButtons(PSWIZB_BACK);
}

// ---- selection -------------------------------------------------------------------------------

void CThirdMov::SelectCantiere(long id)
{
    // An id that is not in the combo leaves the selection as it was and the handler uncalled.
    for (unsigned n = 0; n < m_cbCantiere->GetCount(); ++n)
        if (static_cast<long>(m_cbCantiere->GetItemData(n)) == id) {
            {
                // The selection is set with handlers off and the handler is then called once by
                // hand, so it cannot run twice for one change.
                CHandlersOff off(m_bNotify);
                m_cbCantiere->SetSelection(static_cast<int>(n));
            }
            OnCbnSelendokComboboxexContolav();
            return;
        }
}

// Loads a list row into the fields, in an order that matters: SelectArt goes first because it
// fills fields too, then the row's own values replace what it wrote. The VAT and vehicle handlers
// run after their combos are set.
void CThirdMov::RetrieveRow(int nItem)
{
    static const wchar_t* const kCodes[] = {L"Co&d.Cant.:", L"Co&d.Verb.:", L"Co&d.Contr.:"};
    if (nItem < 0)
        return;
    const LONG key = static_cast<LONG>(m_lcRighe->GetItemData(nItem));
    Row row;
    // The first row, selected by the load, as the load read it in this activation.
    const auto* first = m_pActivation && m_pActivation->first ? &*m_pActivation->first : nullptr;
    if (first && first->first == key)
        row = first->second;
    // If the row kept by the activation has this key it is used as it is, and ReadRow is not
    // called again.
    const bool read = (first && first->first == key) || ReadRow(key, row);
    // The outcome is noted even when the read failed, so the activation knows which row was tried.
    if (m_pActivation)
        m_pActivation->retrieved = std::make_pair(key, read);
    if (!read)
        return;
    // The row's own price and information box are written below.
    SelectArt(row.idArticolo, row.hasVariante ? row.idVariante : 0, row.hasUM ? row.idUM : 0, true);
    const bool sites = m_bContoLav && !IsInvoice();
    if (!m_bAutomezzi) {
        // On a site page the same space shows either the description with the commission or the
        // site code with its combo, depending on whether this row has a site. Both branches set
        // both groups, since the row loaded before may have been of the other sort.
        if (!sites || !row.hasAutoCant) {
            SetText(IDC_EDIT_DESCRIZIONE, row.descrizione);
            if (sites) {
                Show(IDC_EDIT_CODCANT, false);
                m_cbCantiere->Hide();
                m_hTbCantiere->Hide();
                Label(IDC_STATIC_DESCRIZIONE)->SetLabel("&Descrizione");
                for (int id : {IDC_EDIT_DESCRIZIONE, IDC_EDIT_PROVVIGIONE, IDC_STATIC_PROVVIGIONE})
                    Show(id, true);
            }
        } else {
            SelectCantiere(row.idAutoCant);
            // The type is used as an index into the three labels, so it is checked first: 1 gives
            // "Co&d.Verb.:", while 3 leaves the label as it is.
            if (m_nTipoDest >= 0 && m_nTipoDest <= 2)
                Label(IDC_STATIC_DESCRIZIONE)->SetLabel(kCodes[m_nTipoDest]);
            for (int id : {IDC_EDIT_DESCRIZIONE, IDC_EDIT_PROVVIGIONE, IDC_STATIC_PROVVIGIONE})
                Show(id, false);
            Show(IDC_EDIT_CODCANT, true);
            m_cbCantiere->Show();
            m_hTbCantiere->Show();
        }
    }
    {
        // Writing the fields would otherwise run their change handlers as if the user had typed.
        CHandlersOff off(m_bNotify);
        SetText(IDC_EDIT_QT, row.qt ? FormatNumber(*row.qt) : wxString());
        SetText(IDC_EDIT_LOTTO, row.numLotto);
        docpages::PartyCurrency currency;
        if (m_bFatturare)
            currency = RowCurrency();
        // A missing price is shown as zero. The conversion is the reverse of the one in
        // ReadEditArea, with the two currency ids swapped.
        COleCurrency price = row.prezzo.value_or(COleCurrency());
        if (!Sistema())
            price = ConvertValuta(price, currency.id, 0, m_session);
        SetText(IDC_EDIT_PREZZO, FormatCurrency(price, currency.symbol));
        // Clears the field's modified mark, so a price written by the program does not pass for
        // one typed by the user.
        Edit(IDC_EDIT_PREZZO)->DiscardEdits();
        // Vehicle rows are left out because their first discount column is not a discount; it is
        // written further down.
        if (!m_bAutomezzi) {
            SetText(IDC_EDIT_SCONTO1, FormatNumber(row.sconto1.value_or(0), 1));
            SetText(IDC_EDIT_SCONTO2, FormatNumber(row.sconto2.value_or(0), 1));
            SetText(IDC_EDIT_SCONTO3, FormatNumber(row.sconto3.value_or(0), 1));
            SetText(IDC_EDIT_PROVVIGIONE, FormatNumber(row.provvigione.value_or(0), 1));
        }
    }
    if (!row.hasIva) {
        m_cbIva->SetSelection(0);
    } else {
        // If the rate is no longer in the combo, the selection stays as it was before.
        for (unsigned n = 0; n < m_cbIva->GetCount(); ++n)
            if (GetComboItemData(m_cbIva, n) == row.idIva) {
                m_cbIva->SetSelection(static_cast<int>(n));
                break;
            }
    }
    // Setting a wxChoice from code sends no event, so the handler is called by hand with an empty
    // one.
    wxCommandEvent selected;
    OnCbnSelendokComboIva(selected);
    if (m_bAutomezzi) {
        if (row.hasAutoCant)
            for (unsigned n = 0; n < m_cbAutomezzo->GetCount(); ++n)
                if (static_cast<LONG>(m_cbAutomezzo->GetItemData(n)) == row.idAutoCant) {
                    m_cbAutomezzo->SetSelection(static_cast<int>(n));
                    OnCbnSelendokComboboxexAuto(selected);
                    break;
                }
        // The reading is written after the vehicle's handler has run, so the value stored in the
        // row is the one that remains.
        CHandlersOff off(m_bNotify);
        SetText(IDC_EDIT_CONTA, row.sconto1 ? FormatNumber(*row.sconto1) : wxString());
    }
    SetText(IDC_EDIT_INFO, FulfilmentInfo(key));
}

// Follows the row's link back to its source and returns a short text with the source's number and
// date. Without a link it returns the fixed notice; if the source cannot be read, just the opening
// phrase.
wxString CThirdMov::FulfilmentInfo(LONG idRow)
{
    shvw::CBoundQuery link;
    if (shvw::OpenBound(link, m_session, L"SELECT IDA, IDDa, Qt, TipoA, TipoDa FROM AssMov WHERE TipoA = ? AND IDA = ?",
                        {LinkKind(), idRow}) != S_OK ||
        link.MoveFirst() != S_OK)
        return kNoInfo;
    LONG idDa = 0, tipoDa = 0;
    // Columns count from 1 in the order of the SELECT, so 2 is IDDa and 5 is TipoDa.
    link.GetValue(2, idDa);
    link.GetValue(5, tipoDa);
    // A delivery-note row can only come from an order here; an invoice row does so when
    // m_nTipoFatt is 1, and otherwise comes from a delivery note.
    const bool fromOrder = !IsInvoice() || m_nTipoFatt == 1;
    wxString text = fromOrder ? "Evasa dall'Ordine" : "Fatturata dal d.d.t.";
    shvw::CBoundQuery source;
    if (shvw::OpenBound(source, m_session,
                        // The outer joins of the link's source come to inner ones under the
                        // condition on the link: written so, every engine runs them.
                        fromOrder ? L"SELECT Ordini.Numero, Ordini.Data FROM (SottoOrdini INNER JOIN Ordini ON "
                                    L"SottoOrdini.IDOrdine = Ordini.IDOrdine) INNER JOIN AssMov ON AssMov.IDDa = "
                                    L"SottoOrdini.IDSottoOrdine WHERE AssMov.IDDa = ? AND AssMov.TipoDa = ?"
                                  : L"SELECT Bolle.Numero, Bolle.Data FROM (SottoBolle INNER JOIN Bolle ON "
                                    L"SottoBolle.IDBolla = Bolle.IDBolla) INNER JOIN AssMov ON AssMov.IDDa = "
                                    L"SottoBolle.IDSottoBolla WHERE AssMov.IDDa = ? AND AssMov.TipoDa = ?",
                        {idDa, tipoDa}) == S_OK &&
        source.MoveFirst() == S_OK) {
        std::wstring numero;
        // The number is tried as text first and as an integer second, so that either column type
        // can be shown.
        if (source.GetValue(1, numero) != DBSTATUS_S_OK) {
            LONG number = 0;
            if (source.GetValue(1, number) == DBSTATUS_S_OK)
                numero = std::to_wstring(number);
        }
        // At most ten characters of the number are shown. Number 125 gives "N.125" on a second
        // line, and the date is added after it only if present.
        text += wxString::Format("\r\nN.%s", wxString(numero).Left(10));
        DBTIMESTAMP data{};
        if (source.GetValue(2, data) == DBSTATUS_S_OK)
            text += wxString::Format(" Del %02d/%02d/%04d", data.day, data.month, data.year);
    }
    return text;
}

// Selecting a row loads it into the fields. The delete and save buttons follow the selection only
// in the plain list; when rows are grouped or exploded this handler leaves them alone.
void CThirdMov::OnLvnItemchangedListRows(CListItemChangeEvent& event)
{
    event.Skip();
    const bool plain = !m_bRaggruppate && !m_bEsplose;
    if (event.GetIndex() >= 0 && (event.uNewState & LVIS_SELECTED)) {
        RetrieveRow(static_cast<int>(event.GetIndex()));
        if (plain) {
            EnableTool(ID_DELETE_ROW, true);
            EnableTool(ID_SAVE_ROW, true);
        }
    }
    // Moving to another row gives one event for the row left and one for the row taken. The
    // buttons end up enabled because the deselection comes first.
    if ((event.uOldState & LVIS_SELECTED) && plain) {
        EnableTool(ID_DELETE_ROW, false);
        EnableTool(ID_SAVE_ROW, false);
    }
}

void CThirdMov::OnNMDblclkListRows(wxListEvent& event)
{
    event.Skip();
    // Activating a row opens its placements again, on pages that move the warehouse.
    if (MovesWarehouse())
        OnReordMag();
}
