/*
 * Shows a small window while m_tapi dials a number. Create builds the controls, connects the
 * events and then runs OnInitDialog, which dials m_strNumber before Create returns, so the number
 * has to be set first. Status messages arrive in OnUpdateMessage, which changes the text, button,
 * animation and photo. The photo is no control: SetShowPhoto invalidates its area and OnPaint
 * draws it there.
 */
#include "DialogPhone.h"

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/utils.h>

CDialogPhone::CDialogPhone(wxWindow*)
{
    // The parent is given to Create, as the callers build the dialog before they create it.
}

CDialogPhone::~CDialogPhone() = default;

bool CDialogPhone::Create(int nIDTemplate, wxWindow* pParentWnd)
{
    if (!wxDialog::Create(pParentWnd, nIDTemplate, " Chiamata telefonica", wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxFRAME_TOOL_WINDOW))
        return false;
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto duSize = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    // Positions are in dialog units, so the layout follows the font. The button is centred by
    // hand: (161 - 47) / 2 = 57.
    SetClientSize(duSize(161, 121));

    auto* ok = new wxButton(this, wxID_OK, "Annulla", du(57, 100), duSize(47, 15));
    ok->SetDefault();
    new wxStaticText(this, IDC_STATIC_TEXT, "Chiamata in corso...", du(6, 68), duSize(149, 22),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_wndAnimate = new wxActivityIndicator(this, IDC_ANIMATE, du(63, 21), duSize(37, 26));
    // Only marks where the photo goes.
    auto* frame = new wxWindow(this, IDC_PHOTO, du(43, 3), duSize(74, 59));
    frame->Hide();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedOk(); }, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnBnClickedOk(); });
    SetEscapeId(wxID_OK);
    Bind(wxEVT_PAINT, &CDialogPhone::OnPaint, this);
    BindMessage(this, WM_UPDATEMESSAGE, &CDialogPhone::OnUpdateMessage);

    CentreOnParent();
    // Last, because the dial runs inside this call and its messages need the controls and handlers
    // made above. Its result is not passed on: true only means that the window was made.
    OnInitDialog();
    return true;
}

BOOL CDialogPhone::OnInitDialog()
{
    // Visible while the call runs.
    Show();
    m_tapi.m_pWndNotify = this;
    int result;
    {
        // The braces end this object before Hide, so the other windows take input again by the
        // time this one disappears.
        wxWindowDisabler others(this);
        result = m_tapi.DialCall(m_strNumber);
    }
    if (result != 0) {
        Hide(); // ended with IDCANCEL
        return FALSE;
    }
    m_tapi.HangupCall();
    return TRUE;
}

void CDialogPhone::OnBnClickedOk()
{
    // Ending the dialog also stops a dial whose number has not gone out yet; only a line the
    // modem may hold is hung up.
    m_tapi.m_bCalling = false;
    if (m_tapi.m_hCall)
        m_tapi.HangupCall();
    OnOK();
}

void CDialogPhone::OnOK()
{
    Hide();
}

// wParam is the state, lParam a wide string or null for an empty text. Every state but
// TAPI_STATUS_CONNECTED puts back the cancel label and turns the photo off.
LRESULT CDialogPhone::OnUpdateMessage(WPARAM wParam, LPARAM lParam)
{
    const wxString text = lParam ? wxString(reinterpret_cast<const wchar_t*>(lParam)) : wxString();
    wxString shown = text;
    wxString button = "&Annulla";
    bool photo = false;
    switch (wParam) {
    case TAPI_STATUS_DIALLING:
        m_wndAnimate->Show();
        m_wndAnimate->Start();
        break;
    case TAPI_STATUS_END:
        m_wndAnimate->Stop();
        m_wndAnimate->Hide();
        break;
    case TAPI_STATUS_CONNECTED:
        m_wndAnimate->Stop();
        m_wndAnimate->Hide();
        shown = wxString::Format("Connessione con %s in corso...", m_strName);
        button = "&Disconnetti";
        photo = m_pPhoto && m_pPhoto->IsOk();
        break;
    default:
        break;
    }
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATIC_TEXT))) {
        label->SetLabelText(shown); // a name's "&" is no access key
        label->Wrap(label->GetSize().x);
    }
    FindWindow(wxID_OK)->SetLabel(button);
    SetShowPhoto(photo);
    return 0;
}

// Hiding a hidden photo does nothing, but showing a shown one still drops the scaled copy and
// repaints, so a second connection gets its own picture.
void CDialogPhone::SetShowPhoto(bool show)
{
    if (show)
        m_bmpScaled = wxBitmap(); // the picture may have changed since the last connection
    if (show == m_bShowPhoto && !show)
        return;
    m_bShowPhoto = show;
    if (wxWindow* frame = FindWindow(IDC_PHOTO))
        RefreshRect(frame->GetRect());
}

void CDialogPhone::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawPhoto(dc);
}

void CDialogPhone::DrawPhoto(wxDC& dc)
{
    wxWindow* frame = FindWindow(IDC_PHOTO);
    if (!m_bShowPhoto || !m_pPhoto || !m_pPhoto->IsOk() || !frame)
        return;
    const wxRect rect = frame->GetRect();
    if (rect.IsEmpty())
        return;
    // The scaled copy is kept between paints and rebuilt when it was dropped or the area changed
    // size. Scaling ignores the picture's proportions.
    if (!m_bmpScaled.IsOk() || m_bmpScaled.GetSize() != rect.GetSize())
        m_bmpScaled = wxBitmap(m_pPhoto->Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH));
    dc.DrawBitmap(m_bmpScaled, rect.GetTopLeft());
}
