#include "registers/ContactLists.h"

#include "Lookups.h"
#include "SaveRetry.h"
#include "data/AnaDataSet.h"
#include "framework/BoundQuery.h"
#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "utl/ControlHelpers.h"
#include "db/WorkKeeping.h"

#include <wx/combobox.h>
#include <wx/utils.h>

#include <string>

int ContactLimit(int kind)
{
    return kind == CK_EMAIL ? 40 : 100;
}

bool IsNewContactValue(int kind, const wxString& text, bool foundInList)
{
    if (text.empty() || foundInList)
        return false;
    if (kind == CK_EMAIL)
        return text.Contains("@");
    if (kind == CK_WEB)
        return text.Contains(".") && text.length() > 1;
    return true;
}

int FindStringPrefix(const wxItemContainerImmutable& items, const wxString& text, int after)
{
    const int count = static_cast<int>(items.GetCount());
    const wxString prefix = text.Lower();
    for (int n = 0; n < count; ++n) {
        const int i = (after + 1 + n) % count;
        if (items.GetString(static_cast<unsigned>(i)).Lower().StartsWith(prefix))
            return i;
    }
    return -1;
}

int SelectStringPrefix(wxComboBox* combo, const wxString& text)
{
    const int found = FindStringPrefix(*combo, text);
    if (found >= 0)
        combo->SetSelection(found); // also shows the entry's text in the edit
    return found;
}

bool LoadContactValues(db::CSession& session, AnaRegister reg, LONG idAna, ContactValues& values)
{
    for (auto& list : values)
        list.clear();
    ANAGRAFICHE::CAnaDataSet set;
    set.m_TipoAnaParam = reg;
    set.m_IDAnaParam = idAna;
    if (set.Open(session) != S_OK)
        return false;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
        if (set.m_DataStatus != DBSTATUS_S_OK || set.m_TipoStatus != DBSTATUS_S_OK || set.m_Tipo < 0 ||
            set.m_Tipo >= CK_COUNT)
            continue;
        values[set.m_Tipo].push_back(shvw::Text(set.m_Data));
    }
    return true;
}

HRESULT StoreContactValues(db::CSession& session, AnaRegister reg, LONG idAna, const ContactValues& values)
{
    const LONG tipoAna = reg;
    const auto store = [&] {
        return db::RunInSavepoint(session, [&]() -> HRESULT {
            // The entry's lists held on the server by a lock of their own (as a numbering series
            // is), which holds nothing else: the record itself stays free for the postings.
            HRESULT hr =
                db::LockNumbering(session, "AnaData " + std::to_string(tipoAna) + " " + std::to_string(idAna));
            if (SUCCEEDED(hr))
                hr = shvw::ExecuteBound(session, L"DELETE FROM AnaData WHERE TipoAna = ? AND IDAna = ?",
                                        {tipoAna, idAna});
            for (LONG kind : {CK_TELUFF, CK_TELCEL, CK_FAX, CK_EMAIL, CK_WEB})
                for (const wxString& value : values[kind])
                    if (SUCCEEDED(hr))
                        hr = shvw::ExecuteBound(session,
                                                L"INSERT INTO AnaData (Data, IDAna, Tipo, TipoAna) VALUES(?, ?, ?, ?)",
                                                {value.ToStdWstring(), idAna, kind, tipoAna});
            return FAILED(hr) ? hr : S_OK;
        });
    };
    if (session.IsTransactionActive() || db::KeepingOf(session) != db::WorkKeeping::Draft)
        return store();
    // A card that keeps its work in a draft runs no transaction: the lists go into the draft
    // whole or not at all inside a deferred one of their own, which writes only the connection's
    // temporary tables and so takes no write lock of the shared file.
    HRESULT hr = session.Execute(L"SAVEPOINT contact_lists");
    if (FAILED(hr))
        return hr;
    hr = store();
    if (FAILED(hr))
        (void)session.Execute(L"ROLLBACK TO contact_lists");
    const HRESULT released = session.Execute(L"RELEASE contact_lists");
    return FAILED(hr) ? hr : released;
}

bool SaveContactValues(db::CSession& session, wxWindow* parent, AnaRegister reg, LONG idAna,
                       const ContactValues& values)
{
    bool busy = false;
    const HRESULT hr =
        saveretry::Run(session, parent, [&] { return StoreContactValues(session, reg, idAna, values); }, &busy);
    if (FAILED(hr) && !busy)
        GetOleError(hr);
    return SUCCEEDED(hr);
}

void CContactLists::Attach(const std::array<wxComboBox*, CK_COUNT>& boxes)
{
    m_boxes = boxes;
    for (int kind = 0; kind < CK_COUNT; ++kind) {
        wxComboBox* box = m_boxes[kind];
        box->Bind(wxEVT_TEXT, [this, kind](wxCommandEvent& e) {
            e.Skip();
            OnEditUpdate(kind);
        });
        box->Bind(wxEVT_COMBOBOX, [this, kind](wxCommandEvent& e) {
            e.Skip();
            m_selected[kind] = m_boxes[kind]->GetSelection();
            if (m_changed)
                m_changed();
        });
        box->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, kind](wxCommandEvent& e) {
            e.Skip();
            OnKillFocus(kind);
        });
        // GTK reports the focus loss of the combo's entry as the combo's own.
        box->Bind(wxEVT_KILL_FOCUS, [this, kind](wxFocusEvent& e) {
            e.Skip();
            OnKillFocus(kind);
        });
    }
}

void CContactLists::Select(int kind, int index)
{
    m_bWriting = true;
    if (index >= 0)
        m_boxes[kind]->SetSelection(index);
    m_bWriting = false;
    m_selected[kind] = index;
}

void CContactLists::Load(db::CSession& session, AnaRegister reg, LONG idAna,
                         const std::array<wxString, CK_COUNT>& current)
{
    ContactValues values;
    LoadContactValues(session, reg, idAna, values);
    m_bWriting = true;
    for (int kind = 0; kind < CK_COUNT; ++kind) {
        wxComboBox* box = m_boxes[kind];
        const wxString text = box->GetValue();
        box->Clear();
        for (const wxString& value : values[kind])
            box->Append(value);
        box->ChangeValue(text); // Clear empties the edit too; the exchange put the record's value there
        SetComboDropWidth(box);
        m_selected[kind] = -1;
        if (!current[kind].empty())
            m_selected[kind] = SelectStringPrefix(box, current[kind]);
    }
    m_bWriting = false;
    if (m_changed)
        m_changed();
}

ContactValues CContactLists::Values() const
{
    ContactValues values;
    for (int kind = 0; kind < CK_COUNT; ++kind)
        for (unsigned i = 0; i < m_boxes[kind]->GetCount(); ++i)
            values[kind].push_back(m_boxes[kind]->GetString(i));
    return values;
}

void CContactLists::OnEditUpdate(int kind)
{
    if (m_bWriting)
        return;
    wxComboBox* box = m_boxes[kind];
    const wxString text = box->GetValue();
    if (text.empty() && m_selected[kind] >= 0) {
        // GTK empties the edit on its way to a new text (a pick from the list, a paste): only
        // an edit still empty once that is over removes the entry.
        const int selected = m_selected[kind];
        box->CallAfter([this, kind, selected] { RemoveIfEmptied(kind, selected); });
    } else if (static_cast<int>(text.length()) > ContactLimit(kind)) {
        m_bWriting = true;
        box->ChangeValue(text.Left(static_cast<size_t>(ContactLimit(kind))));
        box->SetInsertionPointEnd();
        m_bWriting = false;
        wxBell();
    }
    if (m_changed)
        m_changed();
}

void CContactLists::RemoveIfEmptied(int kind, int selected)
{
    wxComboBox* box = m_boxes[kind];
    if (!box->GetValue().empty() || m_selected[kind] != selected || selected >= static_cast<int>(box->GetCount()))
        return;
    m_bWriting = true;
    box->Delete(static_cast<unsigned>(selected));
    box->ChangeValue(wxString());
    m_bWriting = false;
    SetComboDropWidth(box);
    m_selected[kind] = -1;
    if (box->GetCount() > 0)
        Select(kind, selected > 0 ? selected - 1 : 0);
    if (m_changed)
        m_changed();
}

void CContactLists::OnKillFocus(int kind)
{
    wxComboBox* box = m_boxes[kind];
    const wxString text = box->GetValue();
    if (!IsNewContactValue(kind, text, FindStringPrefix(*box, text) >= 0))
        return;
    m_bWriting = true;
    const int index = box->Append(text); // sorted: its index is its place
    m_bWriting = false;
    SetComboDropWidth(box);
    Select(kind, index);
    if (m_changed)
        m_changed();
}
