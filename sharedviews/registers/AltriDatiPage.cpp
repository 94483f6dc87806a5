/*
 * Links three lists (currency, payment, VAT) and the account field to their code edits and to the
 * fields of the record in m_pSet. BuildControls makes and binds the controls, OnInitDialog fills
 * the lists and selects the stored values, and DoDataExchange moves values between controls and
 * record. A choice in a list passes through OnCbnSelendokList to SelectByData, which writes the
 * code; typing passes through OnEnChangeCode, which completes the code and selects the entry. Both
 * handlers do nothing while m_bGuard is false, the state in which the page loads its controls.
 * Entry 0 means no choice in the payment and VAT lists and the euro in the currency list.
 */
#include "registers/AltriDatiPage.h"

#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "EditSel.h"
#include "FotoWnd.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/ClientiSet.h"
#include "data/ComuniSet.h"
#include "data/FornitoriSet.h"
#include "framework/BoundQuery.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A code lookup of the page: the statement (the typed prefix or the id bound), the longest code.
struct CodeLookup {
    // Selects the id first and the code second, the order in which OnEnChangeCode reads them. Rows
    // are sorted by code because just the first is used: with 10 and 100 stored, typing 1
    // completes to 10.
    const wchar_t* byPrefix;
    // Takes the id as its single parameter and returns the code in the first column, for
    // SelectByData.
    const wchar_t* byId;
    // True when byPrefix expects the company id ahead of the prefix. It must agree with the
    // placeholders of that statement, since OnEnChangeCode builds the parameter list from it.
    bool company;
};

const CodeLookup kIvaLookup{L"SELECT IDIva, Codice FROM Iva WHERE IDDitta = ? AND Codice LIKE ? ORDER BY Codice",
                            L"SELECT Codice FROM Iva WHERE IDIva = ?", true};
const CodeLookup kPagLookup{
    L"SELECT IDPagamento, Codice FROM Pagamenti WHERE IDDitta = ? AND Codice LIKE ? ORDER BY Codice",
    L"SELECT Codice FROM Pagamenti WHERE IDPagamento = ?", true};
const CodeLookup kValutaLookup{L"SELECT IDCambio, Stato FROM Cambi WHERE Stato LIKE ? ORDER BY Stato",
                               L"SELECT Stato FROM Cambi WHERE IDCambio = ?", false};

// Searches from the top and returns the first entry with this id; an id of 0 finds the blank entry
// that FillPagamenti and FillIva put in.
int FindData(const wxChoice* list, long id)
{
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (GetComboItemData(list, i) == id)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

// Gives 0 both for no selection and for an entry whose data is 0, so a caller that has to tell
// them apart must check the selection itself.
long SelectedData(const wxChoice* list)
{
    const int selected = list->GetSelection();
    return selected == wxNOT_FOUND ? 0 : GetComboItemData(list, static_cast<unsigned>(selected));
}

} // namespace

template <class TSet>
CAltriDatiPage<TSet>::CAltriDatiPage(int nIDTemplate, const Ids& ids, int associa, const wxString& scontiText)
    : CCardPage(nIDTemplate, "Altri Dati"), m_ids(ids), m_scontiText(scontiText), m_conto(*this, associa)
{
}

template <class TSet>
CAltriDatiPage<TSet>::~CAltriDatiPage() = default;

// The cast is unchecked: the id has to be that of a code edit already made by BuildControls.
template <class TSet>
wxTextCtrl* CAltriDatiPage<TSet>::Code(int id) const
{
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

template <class TSet>
void CAltriDatiPage<TSet>::WriteCode(int id, const wxString& text, long selectFrom)
{
    WriteSelected(Code(id), text, selectFrom);
}

template <class TSet>
void CAltriDatiPage<TSet>::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    grid->AddGrowableCol(2, 1);
    auto code = [this](int id) {
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, FromDIP(wxSize(90, -1)));
        SetEditStyle(edit, ES_UPPERCASE);
        WatchHeldKeys(edit);
        return edit;
    };
    auto row = [&](const wxString& label, int codeId, wxSizer* list) {
        grid->Add(Label(label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(code(codeId), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(list, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };
    auto* conto = new CComboBoxExExt(this, m_ids.conto);
    row("&Posizione P.C.:", m_ids.codConto, FieldWithTools(conto, {{ID_NEW_CONTO, TTI_INSERT}, {ID_OPEN_CONTO, TTI_TABLE}}));
    // Attach needs the code edit, which the row call just above has created; before that call Code
    // would find no window for this id.
    m_conto.Attach(conto, Code(m_ids.codConto), ID_NEW_CONTO, ID_OPEN_CONTO);
    m_pValuta = new wxChoice(this, m_ids.valuta);
    row("&Valuta:", m_ids.codValuta, FieldWithTool(m_pValuta, ID_GEST_CAMBIO, TTI_FIND));
    // The control sorts by the text shown, so an added entry can land anywhere. That is why the
    // fill methods attach the id at the index returned by Append, and why the blank text stays at
    // entry 0.
    m_pPagamento = new wxChoice(this, m_ids.pagamento, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    row("Pa&gamento:", m_ids.codPag, FieldWithTool(m_pPagamento, ID_GEST_PAG, TTI_FIND));
    m_pIva = new wxChoice(this, m_ids.iva, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    row("&I.v.a. prevalente:", m_ids.codIva, FieldWithTool(m_pIva, ID_GEST_IVA, TTI_FIND));
    main->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* sconti = new wxStaticBoxSizer(wxVERTICAL, this, " Sconti ");
    auto* sc = new wxFlexGridSizer(2, wxSize(6, 4));
    const int scontoIds[3] = {m_ids.sconto1, m_ids.sconto2, m_ids.sconto3};
    const char* labels[3] = {"&1.", "&2.", "&3."};
    for (int i = 0; i < 3; ++i) {
        sc->Add(Label(labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        sc->Add(new wxTextCtrl(this, scontoIds[i], wxString(), wxDefaultPosition, FromDIP(wxSize(90, -1)), wxTE_RIGHT));
    }
    sconti->Add(sc, 0, wxALL, 4);
    auto* text = new wxStaticText(this, wxID_ANY, m_scontiText);
    text->Wrap(FromDIP(200));
    sconti->Add(text, 0, wxALL, 4);
    lower->Add(sconti, 0, wxRIGHT, 12);
    lower->Add(Label("&Foto:"), 0, wxRIGHT, 6);
    m_pFoto = new CFotoWnd(this, m_ids.foto, wxDefaultPosition, FromDIP(wxSize(160, 120)));
    lower->Add(m_pFoto, 0);
    main->Add(lower, 0, wxEXPAND);
    EndLayout(main);

    // The account's code edit is left out of this loop because m_conto.Attach has already bound
    // its own handler for it.
    for (int id : {m_ids.codValuta, m_ids.codPag, m_ids.codIva})
        Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnEnChangeCode(id); }, id);
    for (wxChoice* list : {m_pValuta, m_pPagamento, m_pIva})
        list->Bind(wxEVT_CHOICE, [this, list](wxCommandEvent&) { OnCbnSelendokList(list); });
    Bind(wxEVT_TOOL, &CAltriDatiPage::OnGestIva, this, ID_GEST_IVA);
    Bind(wxEVT_TOOL, &CAltriDatiPage::OnGestPag, this, ID_GEST_PAG);
    Bind(wxEVT_TOOL, &CAltriDatiPage::OnGestCambio, this, ID_GEST_CAMBIO);
    // In wxWidgets a tool event and a menu event are the same event type, so these shortcuts reach
    // the handlers bound above for the buttons.
    const wxAcceleratorEntry entries[] = {
        {wxACCEL_NORMAL, WXK_F1, ID_HELP},      {wxACCEL_CTRL, WXK_F1, ID_CONTEXT_HELP},
        {wxACCEL_CTRL, 'N', ID_NEW_CONTO},      {wxACCEL_CTRL, 'O', ID_OPEN_CONTO},
        {wxACCEL_CTRL, 'I', ID_GEST_IVA},       {wxACCEL_CTRL, 'R', ID_GEST_CAMBIO},
        {wxACCEL_CTRL, 'S', ID_GEST_PAG},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
    UpdateToolTips();
}

// The guard is down throughout, so selections and codes written here do not start the completion
// or choice handlers. Each list is filled before its value is selected, because the selection is a
// search by id among the entries, and its drop width is set once the texts are in.
template <class TSet>
void CAltriDatiPage<TSet>::OnInitDialog()
{
    m_bGuard = false;
    if (m_pSet)
        m_conto.Init(m_pSet->m_IDConto, m_pSet->m_IDContoStatus);
    else
        m_conto.Init(0, DBSTATUS_S_ISNULL);
    FillValute();
    if (m_pSet && m_pSet->m_IDValutaStatus == DBSTATUS_S_OK)
        SelectByData(m_pValuta, m_ids.codValuta, m_pSet->m_IDValuta, true);
    // Comes after the stored currency has been tried, because DefaultValuta looks at the resulting
    // selection to see whether that currency is in the list.
    DefaultValuta();
    SetComboDropWidth(m_pValuta);
    FillPagamenti();
    if (m_pSet && m_pSet->m_IDPagamentoStatus == DBSTATUS_S_OK)
        SelectByData(m_pPagamento, m_ids.codPag, m_pSet->m_IDPagamento, false);
    SetComboDropWidth(m_pPagamento);
    FillIva();
    if (m_pSet && m_pSet->m_IDIvaStatus == DBSTATUS_S_OK)
        SelectByData(m_pIva, m_ids.codIva, m_pSet->m_IDIva, false);
    SetComboDropWidth(m_pIva);
    m_bGuard = true;
}

template <class TSet>
void CAltriDatiPage<TSet>::FillValute()
{
    FillCurrencies(m_pValuta);
}

template <class TSet>
void CAltriDatiPage<TSet>::FillPagamenti()
{
    m_pPagamento->Clear();
    // The blank entry goes in before the query runs, so a list whose query fails still offers the
    // choice of none.
    SetComboItemData(m_pPagamento, m_pPagamento->Append(wxString()), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDPagamento, Descrizione FROM Pagamenti WHERE IDDitta = ? AND IDPagamento > ? "
                        L"ORDER BY Descrizione",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        // Declared inside the loop, so a row without a description cannot show the text of the row
        // before it.
        std::wstring descrizione;
        if (query.GetValue(1, id) != DBSTATUS_S_OK)
            continue;
        query.GetValue(2, descrizione);
        SetComboItemData(m_pPagamento, m_pPagamento->Append(descrizione), id);
    }
}

template <class TSet>
void CAltriDatiPage<TSet>::FillIva()
{
    m_pIva->Clear();
    SetComboItemData(m_pIva, m_pIva->Append(wxString()), 0);
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session,
                        L"SELECT IDIva, Codice, Valore, Descrizione FROM Iva WHERE IDDitta = ? AND IDIva > ? "
                        L"ORDER BY Descrizione",
                        {static_cast<LONG>(m_nIDDitta), LONG(0)}) != S_OK)
        return;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        LONG id = 0;
        double valore = 0;
        std::wstring codice, descrizione;
        if (query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, codice) != DBSTATUS_S_OK)
            continue; // a VAT code without its code is not offered
        // The shown text is the formatted value followed by the description in parentheses, and
        // either part may be missing. As the control sorts by this text, the order of the query
        // does not decide the order on screen.
        wxString text = query.GetValue(3, valore) == DBSTATUS_S_OK ? FormatNumber(valore, 1) : wxString();
        if (query.GetValue(4, descrizione) == DBSTATUS_S_OK)
            text += wxString::Format(" (%s)", wxString(descrizione));
        SetComboItemData(m_pIva, m_pIva->Append(text), id);
    }
}

// Selects the entry with this id and then writes its code beside the list. If the id is not in the
// list the selection is cleared and the code edit is left alone; OnSelVal empties it in that case.
// The code is also left alone when the lookup fails.
template <class TSet>
void CAltriDatiPage<TSet>::SelectByData(wxChoice* list, int codeId, long id, bool currency)
{
    const int entry = FindData(list, id);
    list->SetSelection(entry);
    if (entry == wxNOT_FOUND)
        return;
    // For entry 0 no query is needed: id 0 writes UE in the currency's code edit and an empty text
    // in the other two.
    if (entry == 0 || id <= 0) {
        WriteCode(codeId, currency ? wxString(kEuroCode) : wxString());
        return;
    }
    // The statement follows from which list was passed, so anything other than the VAT and payment
    // lists is looked up as a currency.
    const CodeLookup& lookup = list == m_pIva ? kIvaLookup : list == m_pPagamento ? kPagLookup : kValutaLookup;
    shvw::CBoundQuery query;
    std::wstring code;
    if (shvw::OpenBound(query, m_session, lookup.byId, {static_cast<LONG>(id)}) == S_OK && query.MoveFirst() == S_OK &&
        query.GetValue(1, code) == DBSTATUS_S_OK)
        WriteCode(codeId, code);
}

// Settles the currency shown in three cases. A stored currency that is in the list stays; a stored
// one that the list lacks becomes the euro; with none stored the euro is shown, or the currency of
// the party's state when one is found. Only the controls change here, and the record follows at
// the next saving exchange.
template <class TSet>
void CAltriDatiPage<TSet>::DefaultValuta()
{
    if (!m_pSet)
        return;
    if (m_pSet->m_IDValutaStatus == DBSTATUS_S_OK) {
        if (m_pValuta->GetSelection() == wxNOT_FOUND)
            SelectByData(m_pValuta, m_ids.codValuta, 0, true);
        return;
    }
    // The euro is the fallback and goes in first. It remains if the record has no IDComune, if
    // ForeignCurrency gives 0, or if the currency it gives is not in the list.
    SelectByData(m_pValuta, m_ids.codValuta, 0, true);
    if (m_pSet->m_IDComuneStatus != DBSTATUS_S_OK)
        return;
    // A party in a foreign state pays in that state's currency.
    if (const LONG id = ForeignCurrency(m_pSet->m_IDComune); id > 0 && FindData(m_pValuta, id) != wxNOT_FOUND)
        SelectByData(m_pValuta, m_ids.codValuta, id, true);
}

template <class TSet>
void CAltriDatiPage<TSet>::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    // Without a record there is nothing to exchange, so the code from here on can use the
    // reference freely in both directions.
    auto& d = *m_pSet;
    m_conto.Exchange(pDX, d.m_IDConto, d.m_IDContoStatus);
    auto list = [&](wxChoice* choice, LONG& value, DBSTATUS& status) {
        if (pDX->m_bSaveAndValidate && choice->GetSelection() == wxNOT_FOUND)
            return; // nothing chosen: the record keeps its value
        DDX_OleDBComboData(pDX, choice->GetId(), value, status, TRUE);
        // Loading a column without a value ends on entry 0 instead of no selection; an unselected
        // list would be skipped by the test above at the next save.
        if (!pDX->m_bSaveAndValidate && status != DBSTATUS_S_OK && choice->GetCount() > 0)
            choice->SetSelection(0); // none: the empty entry, or the euro
    };
    list(m_pValuta, d.m_IDValuta, d.m_IDValutaStatus);
    list(m_pPagamento, d.m_IDPagamento, d.m_IDPagamentoStatus);
    list(m_pIva, d.m_IDIva, d.m_IDIvaStatus);
    DDX_OleDBFloat(pDX, m_ids.sconto1, d.m_Sconto1, d.m_Sconto1Status, 1, TRUE);
    DDX_OleDBFloat(pDX, m_ids.sconto2, d.m_Sconto2, d.m_Sconto2Status, 1, TRUE);
    DDX_OleDBFloat(pDX, m_ids.sconto3, d.m_Sconto3, d.m_Sconto3Status, 1, TRUE);
    DDX_OleDBFoto(pDX, m_ids.foto, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
}

// A wParam of 1 stores the controls into the record; other values load the record into the
// controls and then bring the code edits up to date.
template <class TSet>
LRESULT CAltriDatiPage<TSet>::OnSelVal(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        UpdateData(true);
        return SelValResult();
    }
    m_bGuard = false;
    UpdateData(false);
    // The guard has to be up again before the next calls: ShowSelectedCode and OnCbnSelendokList
    // return at once while it is down, and the codes of the record shown before would stay.
    m_bGuard = true;
    m_conto.ShowSelectedCode();
    for (wxChoice* list : {m_pIva, m_pPagamento, m_pValuta})
        OnCbnSelendokList(list);
    // A choice the lists do not hold shows no code of the record left.
    m_conto.ClearCodeWithoutSelection();
    const std::pair<wxChoice*, int> codes[] = {{m_pIva, m_ids.codIva}, {m_pPagamento, m_ids.codPag}, {m_pValuta, m_ids.codValuta}};
    for (const auto& [list, codeId] : codes)
        if (list->GetSelection() == wxNOT_FOUND)
            WriteCode(codeId, wxString());
    return SelValResult();
}

template <class TSet>
BOOL CAltriDatiPage<TSet>::OnSetActive()
{
    // Posted rather than sent, so the sheet handles it after this activation has returned.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_FINISH));
    return CCardPage::OnSetActive();
}

template <class TSet>
wxString CAltriDatiPage<TSet>::ToolTipText(int id) const
{
    switch (id) {
    case ID_NEW_CONTO: return "Nuovo conto (Ctrl+N)";
    case ID_OPEN_CONTO: return "Visualizza conto (Ctrl+O)";
    case ID_GEST_IVA: return "Visualizza i.v.a. (Ctrl+I)";
    case ID_GEST_PAG: return "Visualizza pagamenti (Ctrl+S)";
    case ID_GEST_CAMBIO: return "Visualizza valute (Ctrl+R)";
    default: return wxString();
    }
}

// Passes the id already selected back to SelectByData, which selects the same entry again and
// writes its code. An unselected list is left out, because SelectedData would report it as 0 and
// the entry for none would be chosen.
template <class TSet>
void CAltriDatiPage<TSet>::OnCbnSelendokList(wxChoice* list)
{
    if (!m_bGuard || list->GetSelection() == wxNOT_FOUND)
        return;
    const int codeId = list == m_pIva ? m_ids.codIva : list == m_pPagamento ? m_ids.codPag : m_ids.codValuta;
    SelectByData(list, codeId, SelectedData(list), list == m_pValuta);
}

// Completes a typed code from the database, unlike the account field, which searches its own
// entries. If 2 is typed and 22 is the first match, the edit receives 22 with the selection
// starting at position 1, so typing on replaces the second character. Without a match both the
// edit and the list stay as they are. While a delete key is held nothing is completed.
template <class TSet>
void CAltriDatiPage<TSet>::OnEnChangeCode(int codeId)
{
    wxTextCtrl* edit = Code(codeId);
    if (!m_bGuard || IsDeleteHeld(edit))
        return;
    const wxString typed = edit->GetValue();
    const bool currency = codeId == m_ids.codValuta;
    const CodeLookup& lookup = codeId == m_ids.codIva ? kIvaLookup : codeId == m_ids.codPag ? kPagLookup : kValutaLookup;
    // The order of the values follows the placeholders: the company id where the table has one,
    // then the pattern.
    std::vector<SqlParam> values;
    if (lookup.company)
        values.push_back(static_cast<LONG>(m_nIDDitta));
    values.push_back(CEditSel::MakePrefixPattern(typed));
    shvw::CBoundQuery query;
    LONG id = 0;
    std::wstring code;
    if (shvw::OpenBound(query, m_session, lookup.byPrefix, values) != S_OK || query.MoveFirst() != S_OK ||
        query.GetValue(1, id) != DBSTATUS_S_OK || query.GetValue(2, code) != DBSTATUS_S_OK)
        return;
    WriteCode(codeId, code, static_cast<long>(typed.length()));
    // wxChoice sends no event when its selection is set from code, so OnCbnSelendokList does not
    // run and the completed code keeps its selected tail.
    wxChoice* list = currency ? m_pValuta : codeId == m_ids.codIva ? m_pIva : m_pPagamento;
    const int entry = FindData(list, id);
    if (entry != wxNOT_FOUND)
        list->SetSelection(entry);
    else if (currency)
        list->SetSelection(0); // a currency the list leaves out: the euro
}

// The dialog takes the current id in m_nIDIva and leaves the chosen one there. Testing for a
// selection above 0 sends 0 both for no selection and for the blank entry. After OK the list is
// rebuilt, which loses the selection, so the dialog's id is selected again to restore the entry
// and its code.
template <class TSet>
void CAltriDatiPage<TSet>::OnGestIva(wxCommandEvent&)
{
    CIvaDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDIva = m_pIva->GetSelection() > 0 ? SelectedData(m_pIva) : 0;
    dialog.m_nIDDitta = m_nIDDitta;
    if (dialog.ShowModal() != wxID_OK)
        return; // after Cancel the list and the stored code stay
    FillIva();
    SelectByData(m_pIva, m_ids.codIva, dialog.m_nIDIva, false);
    SetComboDropWidth(m_pIva);
}

template <class TSet>
void CAltriDatiPage<TSet>::OnGestPag(wxCommandEvent&)
{
    CPagamentiDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDPagamento = m_pPagamento->GetSelection() > 0 ? SelectedData(m_pPagamento) : 0;
    dialog.m_nIDDitta = m_nIDDitta;
    if (dialog.ShowModal() != wxID_OK)
        return;
    FillPagamenti();
    SelectByData(m_pPagamento, m_ids.codPag, dialog.m_nIDPagamento, false);
    SetComboDropWidth(m_pPagamento);
}

// Works as the VAT and payment buttons do, but passes no company id: the currency statements of
// this page are not filtered by company either.
template <class TSet>
void CAltriDatiPage<TSet>::OnGestCambio(wxCommandEvent&)
{
    CCambiDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDCambio = m_pValuta->GetSelection() > 0 ? SelectedData(m_pValuta) : 0;
    if (dialog.ShowModal() != wxID_OK)
        return;
    FillValute();
    SelectByData(m_pValuta, m_ids.codValuta, dialog.m_nIDCambio, true);
    SetComboDropWidth(m_pValuta);
}

// The member bodies are in this source file, so the two instantiations have to be here; a page for
// another record type needs its own line or it will not link.
template class CAltriDatiPage<ANAGRAFICHE::CClientiSet>;
template class CAltriDatiPage<ANAGRAFICHE::CFornitoriSet>;
