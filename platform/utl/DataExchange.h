// Dialog data exchange: moving values between a dialog's controls and the members they show,
// in one function per dialog that runs in both directions.
//
// A dialog, page or panel derives from CDataExchangeWindow<wxDialog> (or <wxPanel>, ...) and
// writes one DoDataExchange(CDataExchange*), in which each DDX_... call binds one control (found
// by its window id) to one member. TransferDataToWindow runs it with m_bSaveAndValidate false
// (members to controls, from InitDialog when the dialog is shown); TransferDataFromWindow runs
// it with true (controls to members, from the dialog's OK). A value that a DDX_... call
// refuses ends the exchange at once: the call has told the user why, the focus goes to the
// control last prepared, the rest of DoDataExchange does not run and TransferDataFromWindow
// returns false, so that the dialog stays open.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>

class CDataExchange {
public:
    CDataExchange(wxWindow* dlgWnd, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    // The control of the exchange window with this id (searched through its children); it
    // becomes the one that gets the focus if the exchange fails. Null when there is none.
    wxWindow* PrepareCtrl(int nIDC);
    // The same for an edit: on failure its text is also selected, ready to be retyped.
    wxWindow* PrepareEditCtrl(int nIDC);

    // Ends the exchange as failed, the focus on the control last prepared. Callers show their
    // message first. Does not return.
    [[noreturn]] void Fail();

    // Shows the message (the program's caption when none is given) and fails.
    [[noreturn]] void Fail(const wxString& message, const wxString& caption = wxString());

    bool m_bSaveAndValidate;
    wxWindow* m_pDlgWnd;

private:
    wxWindow* m_pLastCtrl = nullptr;
    bool m_bEditLastCtrl = false;
};

// Thrown by CDataExchange::Fail and caught by RunDataExchange, which is where every exchange
// runs (a CDataExchange made anywhere else would let it escape into the event loop).
struct DataExchangeFailed {};

// Runs one exchange over the window; false when it failed.
bool RunDataExchange(wxWindow* window, bool saveAndValidate, const std::function<void(CDataExchange*)>& exchange);

template <class Base>
class CDataExchangeWindow : public Base {
public:
    using Base::Base;

    bool TransferDataToWindow() override
    {
        return RunDataExchange(this, false, [this](CDataExchange* pDX) { DoDataExchange(pDX); }) &&
               Base::TransferDataToWindow();
    }

    bool TransferDataFromWindow() override
    {
        return RunDataExchange(this, true, [this](CDataExchange* pDX) { DoDataExchange(pDX); }) &&
               Base::TransferDataFromWindow();
    }

    // true: controls to members (false when a value was refused); false: members to controls.
    bool UpdateData(bool saveAndValidate = true)
    {
        return saveAndValidate ? TransferDataFromWindow() : TransferDataToWindow();
    }

protected:
    virtual void DoDataExchange(CDataExchange* pDX) {}
};
