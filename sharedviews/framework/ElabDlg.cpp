/*
 * Shows the progress of a long job as a title, a message and a gauge. Range, position and step
 * live in members, and ShowPos copies them to the gauge once Create has made it, so they can be
 * set before the window exists.
 */
#include "ElabDlg.h"

#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>

CElabDlg::CElabDlg(wxWindow* parent) : m_pParentHint(parent) {}

// A null parent falls back to the one given to the constructor.
bool CElabDlg::Create(int nIDTemplate, wxWindow* parent)
{
    if (!parent)
        parent = m_pParentHint;
    if (!wxDialog::Create(parent, nIDTemplate, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT))
        return false;
    // The template's layout, in dialog units of the dialog's font.
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto dz = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    m_Title = new wxStaticText(this, IDC_TITLE, wxString(), du(7, 7), dz(179, 11), wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE);
    m_Text = new wxStaticText(this, IDC_TEXT, wxString(), du(7, 28), dz(179, 26), wxST_NO_AUTORESIZE);
    m_Progress = new wxGauge(this, IDC_PROGRESS, m_nUpper - m_nLower, du(7, 60), dz(179, 12),
                             wxGA_HORIZONTAL | wxGA_SMOOTH | wxBORDER_SIMPLE);
    SetClientSize(dz(193, 79));
    CentreOnParent();
    ShowPos();
    return true;
}

void CElabDlg::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    // An upper limit below the lower one collapses to an empty range, which keeps the clamp on the
    // next line valid.
    m_nUpper = std::max(nLower, nUpper);
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
    ShowPos();
}

void CElabDlg::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CElabDlg::SetPos(int nPos)
{
    const int old = m_nPos;
    m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
    ShowPos();
    return old;
}

int CElabDlg::OffsetPos(int nPos)
{
    return SetPos(m_nPos + nPos);
}

int CElabDlg::SetStep(int nStep)
{
    const int old = m_nStep;
    m_nStep = nStep;
    return old;
}

// Wraps past the end: in 0 to 100, position 95 with step 10 gives 105 and lands on 5, while
// exactly 100 stays. A step below the start goes to the upper limit.
int CElabDlg::StepIt()
{
    const int old = m_nPos;
    int pos = m_nPos + m_nStep;
    const int span = m_nUpper - m_nLower;
    if (pos > m_nUpper)
        pos = span > 0 ? m_nLower + (pos - m_nLower) % span : m_nLower;
    else if (pos < m_nLower)
        pos = m_nUpper;
    m_nPos = pos;
    ShowPos();
    return old;
}

void CElabDlg::SetTitleLine(const wxString& text)
{
    if (m_Title)
        m_Title->SetLabelText(text);
}

void CElabDlg::SetMessageLine(const wxString& text)
{
    if (!m_Text)
        return;
    m_Text->SetLabelText(text);
    m_Text->Wrap(m_Text->GetSize().x);
}

void CElabDlg::ShowPos()
{
    if (!m_Progress)
        return;
    // The gauge counts from 0, so 15 in 10 to 30 shows as 5 of 20; an empty range still gets
    // length 1.
    m_Progress->SetRange(std::max(1, m_nUpper - m_nLower));
    m_Progress->SetValue(m_nPos - m_nLower);
}
