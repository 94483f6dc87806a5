/*
 * Runs a dialog's exchange function in either direction and turns a refused value into a plain
 * false. While the function runs, each prepared control is remembered in the CDataExchange; Fail
 * moves the focus there and throws, which skips the remaining bindings and unwinds to
 * RunDataExchange.
 */
#include "utl/DataExchange.h"

#include "win/msgbox.h"

#include <wx/log.h>
#include <wx/textentry.h>

wxWindow* CDataExchange::PrepareCtrl(int nIDC)
{
    wxWindow* ctrl = m_pDlgWnd ? m_pDlgWnd->FindWindow(nIDC) : nullptr;
    // A missing id leaves the previously prepared control as the one a later failure focuses.
    if (!ctrl) {
        wxLogDebug("Data exchange: no control %d in the window", nIDC);
        return nullptr;
    }
    m_pLastCtrl = ctrl;
    // Cleared here because the preceding binding may have prepared an edit; PrepareEditCtrl sets
    // it again after this call.
    m_bEditLastCtrl = false;
    return ctrl;
}

wxWindow* CDataExchange::PrepareEditCtrl(int nIDC)
{
    wxWindow* ctrl = PrepareCtrl(nIDC);
    if (ctrl)
        m_bEditLastCtrl = true;
    return ctrl;
}

void CDataExchange::Fail()
{
    // A failure while loading leaves the focus where it is.
    if (m_bSaveAndValidate && m_pLastCtrl) {
        m_pLastCtrl->SetFocus();
        if (auto* edit = dynamic_cast<wxTextEntry*>(m_pLastCtrl); edit && m_bEditLastCtrl)
            edit->SelectAll();
    }
    throw DataExchangeFailed{};
}

void CDataExchange::Fail(const wxString& message, const wxString& caption)
{
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION, m_pDlgWnd, caption);
    Fail();
}

bool RunDataExchange(wxWindow* window, bool saveAndValidate, const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(window, saveAndValidate);
    try {
        exchange(&dx);
    } catch (const DataExchangeFailed&) {
        return false;
    }
    return true;
}
