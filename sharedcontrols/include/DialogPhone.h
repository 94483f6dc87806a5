// The telephone dialling dialog: places a call through CTapiConnection and shows its progress
// (an animation while dialling, the name of the person called once the number is dialled,
// with the person's photo when the caller gives one). Its one button cancels or disconnects.
//
// The call runs inside Create; the caller destroys the window as soon as Create returns:
//
//   CDialogPhone dlg;                 // no parent
//   dlg.m_strNumber = digits;
//   dlg.m_strName = name;
//   dlg.m_pPhoto = &photo;            // or null; kept alive by the caller until Create returns
//   dlg.Create(CDialogPhone::IDD, this);
//   // leaving the scope destroys the window (one made with new: Destroy())
//
// While the call runs, the other windows of the program are disabled, as under a modal
// dialog: the call holds the modem, and the page that opened it must stay.
#pragma once

#include "utl/TapiConnection.h"
#include "win/msgbox.h"
#include "win/types.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxActivityIndicator;
class wxImage;

class CDialogPhone : public wxDialog {
public:
    // Button 1 ("Annulla" / "Disconnetti") is wxID_OK.
    enum { IDD = 951, IDC_STATIC_TEXT = 9000, IDC_ANIMATE = 9001, IDC_PHOTO = 9002 };

    explicit CDialogPhone(wxWindow* pParent = nullptr);
    ~CDialogPhone() override;

    // Creates the dialog over the parent, shows it and places the call; returns when the
    // call is over. False only when the window could not be created.
    bool Create(int nIDTemplate, wxWindow* pParentWnd);

    wxString m_strNumber;
    wxImage* m_pPhoto = nullptr; // the caller's
    wxString m_strName;
    CTapiConnection m_tapi;
    wxActivityIndicator* m_wndAnimate = nullptr;
    bool m_bShowPhoto = false;

protected:
    virtual BOOL OnInitDialog();
    void OnBnClickedOk();
    LRESULT OnUpdateMessage(WPARAM wParam, LPARAM lParam);
    void OnPaint(wxPaintEvent& event);
    // The photo stretched into the rectangle of control 9002, when it is due.
    void DrawPhoto(wxDC& dc);

private:
    void OnOK();
    void SetShowPhoto(bool show);

    wxBitmap m_bmpScaled; // the photo at the frame's size, made once per connection
};
