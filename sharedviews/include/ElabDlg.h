// The progress dialog of long recalculations and postings (dialog 595): a title line, an
// explanation and a bar. Modeless: its user creates it, sets the caption and the two texts,
// shows it, advances the bar while it works, then hides and destroys it.
#pragma once

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class CElabDlg : public wxDialog {
public:
    enum { IDD = 595, IDC_PROGRESS = 3671, IDC_TEXT = 3672, IDC_TITLE = 3673 };

    explicit CElabDlg(wxWindow* parent = nullptr);

    // Creates the window (hidden) from template 595; false when it could not be created.
    bool Create(int nIDTemplate = IDD, wxWindow* parent = nullptr);

    // The bar, kept as a progress control keeps it: a range, a position and a step. The
    // position stays within the range; a step past the top starts over from the bottom.
    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int SetPos(int nPos); // returns the position before
    int GetPos() const { return m_nPos; }
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int GetStep() const { return m_nStep; }
    int StepIt();

    void SetTitleLine(const wxString& text);
    void SetMessageLine(const wxString& text);

    wxGauge* m_Progress = nullptr;   // 3671
    wxStaticText* m_Text = nullptr;  // 3672, the explanation
    wxStaticText* m_Title = nullptr; // 3673, the title line

private:
    void ShowPos();

    wxWindow* m_pParentHint;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
};
