#include "PropertyPage.h"

#include "PropSheetEx.h"

#include <wx/frame.h>

namespace {

// Keeps the windows of pages whose sheet has ended, hidden, until the pages themselves go: a
// page object belongs to its caller, and a window of the sheet would be deleted with it. The
// window is never shown, does not keep the application running and goes with its last page.
class CPageParking : public wxFrame {
public:
    CPageParking() : wxFrame(nullptr, wxID_ANY, wxString()) {}
    bool ShouldPreventAppExit() const override { return false; }
};

CPageParking* s_pParking = nullptr;

wxWindow* Parking()
{
    if (!s_pParking)
        s_pParking = new CPageParking;
    return s_pParking;
}

} // namespace

CPropertyPage::CPropertyPage(int nIDTemplate, const wxString& strCaption)
    : m_nIDTemplate(nIDTemplate), m_strCaption(strCaption)
{
}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->ForgetPage(this);
    // The last parked page takes the parking window with it (deferred: this page is still
    // its child until the window part of this object is gone).
    if (s_pParking && GetParent() == s_pParking && s_pParking->GetChildren().size() == 1) {
        s_pParking->Destroy();
        s_pParking = nullptr;
    }
}

bool CPropertyPage::CreateWindow(wxWindow* pBook)
{
    if (GetHandle()) {
        // A page run again in a new sheet: its window comes back from the parking.
        if (GetParent() != pBook)
            Reparent(pBook);
        return true;
    }
    if (!Create(pBook, m_nIDTemplate))
        return false;
    BuildControls();
    return true;
}

void CPropertyPage::Initialise()
{
    if (m_bInitialised || !GetHandle())
        return;
    m_bInitialised = true;
    TransferDataToWindow();
    OnInitDialog();
}

void CPropertyPage::ParkWindow()
{
    m_bInitialised = false;
    if (GetHandle() && GetParent() != s_pParking) {
        Hide();
        Reparent(Parking());
    }
}

BOOL CPropertyPage::OnKillActive()
{
    return Validate() && TransferDataFromWindow();
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return m_pSheet ? m_pSheet->QuerySiblings(this, wParam, lParam) : 0;
}
