// A key of the keypad dialog: a toggle button of one radio group, painted from its key record
// (face colour, label in the text colour, centred on one line with an ellipsis; no mnemonic).
// A click tells the parent (wxEVT_BUTTON with the key's id); the dialog then checks it and
// releases the others.
#pragma once

#include "devices/ProgTasti.h"

#include "CustDrawButton.h"

class CTastoButton : public CCustDrawButton {
public:
    CTastoButton(wxWindow* pParent, wxWindowID id, const wxSize& size);

    void SetTasto(const CProgTasti* pTasto) { m_pTasto = pTasto; }
    void SetChecked(bool bChecked);
    bool IsChecked() const { return m_bChecked; }
    // How many times the key was painted, for the tests of what a change repaints.
    int GetPaintCount() const { return m_nPaints; }

    // The face and frame of a key in a state: pressed (the mouse holds it down), hot (the
    // mouse is over it), checked (the key being edited).
    struct Colours {
        COLORREF face;
        COLORREF frame;
    };
    static Colours ColoursFor(COLORREF crFace, bool bPressed, bool bHot, bool bChecked);

    void Draw(wxDC& dc) override;

protected:
    wxSize DoGetBestSize() const override { return m_size; }

private:
    const CProgTasti* m_pTasto = nullptr;
    wxSize m_size;
    bool m_bChecked = false;
    int m_nPaints = 0;
};
