/*
 * Keeps a code edit and a combo of carriers in step. Filling loads the company's carriers into the
 * combo and their codes into a vector with the same indexes; choosing an item writes its code, and
 * typing a code looks up the best match and selects it. Both handlers return at once while the
 * shared flag m_bNotify is off, so writes made here are not taken for the user's input. Attach has
 * to run first, as the control pointers start out null.
 */
#include "docpages/CarrierField.h"

#include "ViewProtocol.h"
#include "docpages/DocPage.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>

CCarrierField::CCarrierField(CDocPage& page, bool& notify, int newTool, int openTool)
    : m_page(page), m_bNotify(notify), m_newTool(newTool), m_openTool(openTool)
{
}

void CCarrierField::Attach(wxTextCtrl* code, wxChoice* combo)
{
    m_code = code;
    m_combo = combo;
    m_page.WatchHeldKeys(code);
}

int CCarrierField::SelectedIndex() const
{
    return m_combo->GetSelection();
}

LONG CCarrierField::At(int index) const
{
    // No selection (-1) and the empty item 0 both come out as id 0, so callers need a single test
    // for "no carrier".
    if (index < 0 || index >= static_cast<int>(m_combo->GetCount()))
        return 0;
    return static_cast<LONG>(reinterpret_cast<wxIntPtr>(m_combo->GetClientData(static_cast<unsigned>(index))));
}

int CCarrierField::Find(LONG id) const
{
    for (unsigned i = 0; i < m_combo->GetCount(); ++i)
        if (At(static_cast<int>(i)) == id)
            return static_cast<int>(i);
    return -1;
}

bool CCarrierField::HasCarriers() const
{
    // Item 0 is the empty one: three carriers make a count of 4, none a count of 1.
    return m_combo->GetCount() > 1;
}

void CCarrierField::EnableTools(bool enable)
{
    m_page.EnableTool(m_newTool, enable);
    m_page.EnableTool(m_openTool, enable && HasCarriers());
}

void CCarrierField::WriteCode(const wxString& code, long selectFrom)
{
    CHandlersOff off(m_bNotify);
    m_code->ChangeValue(code);
    // Selects the completed tail so that the next key replaces it: "AB" completed to "AB12"
    // selects from 2 to 4. The minimum keeps the start inside the text when the code is shorter
    // than what was typed, as "A*1*2" matching "A12" can be.
    if (selectFrom >= 0)
        m_code->SetSelection(std::min(selectFrom, m_code->GetLastPosition()), m_code->GetLastPosition());
}

void CCarrierField::Fill(LONG idVettore)
{
    CHandlersOff off(m_bNotify);
    m_combo->Clear();
    m_combo->Append(wxString());
    SetComboItemData(m_combo, 0, 0);
    // Starts with a blank for item 0, so that a code and its combo item share one index.
    m_codes.assign(1, wxString());
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_page.m_session,
                        L"SELECT IDFornitore, Codice, RagSoc, Nome FROM Fornitori WHERE IDDitta = ? AND Vettore <> 0 "
                        L"AND IDFornitore > ? ORDER BY RagSoc, Nome",
                        {m_page.m_lIDDitta, LONG{0}}) == S_OK) {
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring codice, ragSoc, nome;
            query.GetValue(1, id);
            query.GetValue(2, codice);
            query.GetValue(3, ragSoc);
            query.GetValue(4, nome);
            const wxString text = nome.empty() ? wxString::Format("%s (%s)", codice, ragSoc)
                                               : wxString::Format("%s (%s %s)", codice, ragSoc, nome);
            const unsigned index = m_combo->Append(text);
            SetComboItemData(m_combo, index, id);
            m_codes.push_back(codice);
        }
    }
    // An id that is not listed gives -1 and falls back to the empty item.
    const int selected = idVettore > 0 ? Find(idVettore) : -1;
    m_combo->SetSelection(selected > 0 ? selected : 0);
    ShowSelectedCode();
    m_page.EnableTool(m_openTool, HasCarriers());
    SetComboDropWidth(m_combo);
}

void CCarrierField::ShowSelectedCode()
{
    const int selected = SelectedIndex();
    WriteCode(selected > 0 && static_cast<size_t>(selected) < m_codes.size() ? m_codes[static_cast<size_t>(selected)]
                                                                              : wxString());
}

void CCarrierField::OnSelected()
{
    if (!m_bNotify)
        return;
    // Off first and on again at the end, so the early return for the empty item leaves the show
    // button disabled.
    m_page.EnableTool(m_openTool, false);
    const int index = SelectedIndex();
    if (index <= 0) {
        WriteCode(wxString());
        return;
    }
    shvw::CBoundQuery query;
    std::wstring code;
    if (shvw::OpenBound(query, m_page.m_session, L"SELECT Codice FROM Fornitori WHERE IDFornitore = ?", {At(index)}) ==
            S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, code);
    WriteCode(code);
    m_page.EnableTool(m_openTool, true);
}

void CCarrierField::OnCodeTyped()
{
    // Completing while a delete key is held would put back the characters just removed.
    if (!m_bNotify || m_page.IsDeleteHeld(m_code))
        return;
    const wxString typed = m_code->GetValue();
    const std::wstring text = typed.ToStdWstring();
    shvw::CBoundQuery query;
    // The code typed is a prefix, "*" any run of characters; a carrier whose code is that very
    // text comes before those whose code only begins with it.
    if (shvw::OpenBound(query, m_page.m_session,
                        L"SELECT IDFornitore, Codice FROM Fornitori WHERE IDDitta = ? AND Vettore <> 0 AND Codice LIKE ? "
                        L"ESCAPE '\\' ORDER BY CASE WHEN Codice = ? THEN 0 ELSE 1 END, Codice",
                        {m_page.m_lIDDitta, shvw::LikePattern(text), text}) != S_OK ||
        query.MoveFirst() != S_OK)
        return;
    LONG id = 0;
    std::wstring code;
    query.GetValue(1, id);
    query.GetValue(2, code);
    WriteCode(wxString(code).Left(10), static_cast<long>(typed.length()));
    // The guard inside WriteCode ended with that call; this one covers the change of selection.
    CHandlersOff off(m_bNotify);
    const int index = Find(id);
    // A carrier stored after the last Fill can match the query without having an item; the
    // selection then stays as it was.
    if (index >= 0)
        m_combo->SetSelection(index);
}

void CCarrierField::Refill(LONG answer)
{
    // The host's answer is used as the id to select; 0 or less leaves the list and the selection
    // alone.
    if (answer <= 0)
        return;
    Fill(answer);
    NotifyDataChanged(VIEW_KIND_FORNITORI);
}

void CCarrierField::OnNew()
{
    if (m_page.GetToolState(m_newTool) == kToolStateNone)
        return;
    Refill(static_cast<LONG>(m_page.AskHost(WM_RECORDNEW, VIEW_KIND_FORNITORI, 0)));
}

void CCarrierField::OnOpen()
{
    const LONG current = Selected();
    if (m_page.GetToolState(m_openTool) == kToolStateNone || current <= 0)
        return;
    Refill(static_cast<LONG>(m_page.AskHost(WM_RECORDOPEN, VIEW_KIND_FORNITORI, current)));
}
