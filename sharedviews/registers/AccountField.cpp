/*
 * Keeps three things in step on a card page: the entry selected in the account chooser, the code
 * in the edit beside it and the account column of the record. Attach or CreateRow has to come
 * first, because Init, Exchange and the handlers use the two control pointers without testing
 * them. The text and selection handlers act only while the page's m_bGuard is true, so OnNew and
 * OnOpen lower it while they change the chooser. Requests to create or open an account go to the
 * host frame as messages, and a positive answer is taken as the account's id.
 */
#include "registers/AccountField.h"

#include "ComboBoxExExt.h"
#include "ViewProtocol.h"
#include "data/ContoTexts.h"
#include "framework/BoundQuery.h"
#include "registers/CardPage.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/ControlHelpers.h"
#include "utl/DataExchange.h"

#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

CAccountField::CAccountField(CCardPage& page, int associa) : m_page(page), m_form(AccountChooserForm::Party(associa)) {}

CAccountField::CAccountField(CCardPage& page, const AccountChooserForm& form) : m_page(page), m_form(form) {}

CAccountField::~CAccountField() = default;

// The events are bound on the page by control id, so the ids passed in must not be shared with
// other controls of that page. The lambdas hold a pointer to this field, which therefore must not
// move or go away while the page can still deliver them.
void CAccountField::Attach(CComboBoxExExt* chooser, wxTextCtrl* code, int newCommand, int openCommand)
{
    m_pChooser = chooser;
    m_pCode = code;
    m_page.WatchHeldKeys(code);
    m_page.Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodeChanged(); }, code->GetId());
    m_page.Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ShowSelectedCode(); }, chooser->GetId());
    m_page.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnNew(); }, newCommand);
    m_page.Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnOpen(); }, openCommand);
}

wxSizer* CAccountField::CreateRow(int codeId, int chooserId, int newCommand, int openCommand)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_page.Label("Posizione nel piano dei conti:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* code = new wxTextCtrl(&m_page, codeId, wxString(), wxDefaultPosition, wxSize(m_page.FromDIP(90), -1));
    SetEditStyle(code, ES_UPPERCASE);
    row->Add(code, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* chooser = new CComboBoxExExt(&m_page, chooserId);
    chooser->SetMinSize(wxSize(m_page.FromDIP(220), -1));
    row->Add(m_page.FieldWithTools(chooser, {{newCommand, TTI_INSERT}, {openCommand, TTI_TABLE}}), 1,
             wxALIGN_CENTER_VERTICAL);
    Attach(chooser, code, newCommand, openCommand);
    return row;
}

// A null status and an id of 0 both count as no account and end on entry 0. An account that the
// chooser does not hold leaves nothing selected, and Exchange then keeps the stored id on saving.
void CAccountField::Init(LONG id, DBSTATUS status)
{
    m_images.reset(CreateAccountImages());
    m_pChooser->SetImageList(m_images.get());
    const bool chosen = status == DBSTATUS_S_OK && id != 0;
    Fill(chosen ? id : 0);
    if (!chosen && m_pChooser->GetCount() > 0) // an empty chart has no entry to show
        m_pChooser->SetSelection(0);
}

// Entry 0 stands for no account, hence the test for an entry above 0 before a code is looked up.
// When nothing is found the code edit keeps its text.
void CAccountField::Fill(long idToSelect)
{
    FillAccountChooser(*m_pChooser, m_page.m_session, m_page.m_nIDDitta, m_form);
    const int entry = idToSelect > 0 ? FindAccountEntry(*m_pChooser, idToSelect) : wxNOT_FOUND;
    m_pChooser->SetSelection(entry);
    if (entry > 0)
        WriteCode(GetContoCodice(idToSelect, &m_page.m_session, 1));
}

void CAccountField::WriteCode(const wxString& text, long selectFrom)
{
    m_page.WriteSelected(m_pCode, text, selectFrom);
}

void CAccountField::Exchange(CDataExchange* pDX, LONG& id, DBSTATUS& status)
{
    // The entries carry their ids in the extended combo's own data.
    if (pDX->m_bSaveAndValidate) {
        const int entry = m_pChooser->GetSelection();
        if (entry != wxNOT_FOUND) { // none selected: the record keeps its account
            // An entry with data 42 stores id 42 with an OK status; the entry with data 0 stores 0
            // and marks the column null.
            const long chosen = static_cast<long>(m_pChooser->GetItemData(entry));
            id = chosen > 0 ? chosen : 0;
            status = chosen > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        }
    } else if (m_pChooser->GetCount() > 0) {
        m_pChooser->SetSelection(status == DBSTATUS_S_OK ? FindAccountEntry(*m_pChooser, id) : 0);
    }
}

void CAccountField::ShowSelectedCode()
{
    const int entry = m_pChooser->GetSelection();
    if (!m_page.m_bGuard || entry == wxNOT_FOUND)
        return;
    const long id = static_cast<long>(m_pChooser->GetItemData(entry));
    WriteCode(id > 0 ? GetContoCodice(id, &m_page.m_session, 1) : wxString());
}

void CAccountField::ClearCodeWithoutSelection()
{
    if (m_pChooser->GetSelection() == wxNOT_FOUND)
        WriteCode(wxString());
}

// Completes the typed code from the first entry, in list order, whose code starts with it. With
// the codes 10 and 120, typing 12 writes 120 and passes 2 as the start of the selection, so the
// next key can replace the added part. While a delete key is held nothing is completed, or the
// removed characters would come straight back.
void CAccountField::OnCodeChanged()
{
    if (!m_page.m_bGuard || m_page.IsDeleteHeld(m_pCode))
        return;
    const wxString typed = m_pCode->GetValue();
    if (typed.empty())
        return; // the account stays as chosen
    for (int i = 0; i < static_cast<int>(m_pChooser->GetCount()); ++i) {
        const wxString code = GetContoCodice(static_cast<long>(m_pChooser->GetItemData(i)), &m_page.m_session, 1);
        if (code.length() >= typed.length() && code.StartsWith(typed)) {
            WriteCode(code, static_cast<long>(typed.length()));
            m_pChooser->SetSelection(i);
            return;
        }
    }
}

// The entry must be a valid index. Without a host frame the answer is 0, which both callers treat
// as nothing done.
LRESULT CAccountField::Ask(UINT message, int entry)
{
    wxWindow* frame = m_page.HostFrame();
    return frame ? SendMessage(frame, message, kViewKindConto, static_cast<LPARAM>(m_pChooser->GetItemData(entry))) : 0;
}

void CAccountField::OnNew()
{
    const int entry = m_pChooser->GetSelection();
    const LRESULT result = entry == wxNOT_FOUND ? 0 : Ask(WM_RECORDNEW, entry);
    if (result <= 0)
        return;
    // The old value is restored rather than true, so a call made while the guard is already down
    // leaves it down.
    const bool guard = m_page.m_bGuard;
    m_page.m_bGuard = false;
    Fill(static_cast<long>(result));
    m_page.m_bGuard = guard;
    NotifyDataChanged(kChangedConti);
}

void CAccountField::OnOpen()
{
    const int entry = m_pChooser->GetSelection();
    const LRESULT result = entry < 1 ? 0 : Ask(WM_RECORDOPEN, entry); // "<Nessuno>" has no card
    if (result <= 0)
        return;
    // The code and name are read again after the card closes, since they may have been edited
    // there, and the entry's text is rebuilt from them.
    shvw::CBoundQuery query;
    std::wstring codice, nome;
    if (shvw::OpenBound(query, m_page.m_session,
                        L"SELECT Codice, Nome FROM Conti WHERE IDDitta = ? AND IDConto = ? AND Type = 0",
                        {static_cast<LONG>(m_page.m_nIDDitta), static_cast<LONG>(result)}) == S_OK &&
        query.MoveFirst() == S_OK && query.GetValue(1, codice) == DBSTATUS_S_OK) {
        const bool hasNome = query.GetValue(2, nome) == DBSTATUS_S_OK;
        const wxString nomeText = nome;
        COMBOBOXEXITEM item;
        // The mask names the text alone; the account id kept as the entry's data is not part of
        // this request.
        item.mask = CBEIF_TEXT;
        item.iItem = entry;
        item.pszText = AccountEntryText(m_form, codice, hasNome ? &nomeText : nullptr);
        const bool guard = m_page.m_bGuard;
        m_page.m_bGuard = false;
        m_pChooser->SetItem(item);
        m_pChooser->SetSelection(entry);
        m_page.m_bGuard = guard;
        WriteCode(GetContoCodice(static_cast<long>(result), &m_page.m_session, 1));
    }
    SetComboExDropWidth(m_pChooser);
    NotifyDataChanged(kChangedConti);
}
