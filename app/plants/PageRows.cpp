/*
 * Builds a page's lines in a grid of two columns, the label in the first and a horizontal box of
 * fields in the second. m_pLine is the box of the latest line, and Also extends it until the next
 * Line starts another.
 */
#include "plants/PageRows.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kGap = 6;
}

CPageRows::CPageRows(wxWindow* page) : m_pPage(page), m_pGrid(new wxFlexGridSizer(2, 4, kGap))
{
    // Only the fields' column takes the extra width.
    m_pGrid->AddGrowableCol(1);
}

void CPageRows::NewLine(const wxString& label)
{
    // The grid fills its cells in order: without the spacer the fields would land in the label
    // column.
    if (label.empty())
        m_pGrid->AddSpacer(0);
    else
        m_pGrid->Add(new wxStaticText(m_pPage, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    m_pLine = new wxBoxSizer(wxHORIZONTAL);
    m_pGrid->Add(m_pLine, 1, wxEXPAND);
}

CPageRows& CPageRows::Line(const wxString& label, wxWindow* field, int proportion)
{
    NewLine(label);
    m_pLine->Add(field, proportion, wxALIGN_CENTER_VERTICAL);
    return *this;
}

CPageRows& CPageRows::Line(const wxString& label, wxSizer* fields, int proportion)
{
    NewLine(label);
    m_pLine->Add(fields, proportion, wxALIGN_CENTER_VERTICAL);
    return *this;
}

CPageRows& CPageRows::Line(wxWindow* field, int proportion)
{
    return Line(wxString(), field, proportion);
}

CPageRows& CPageRows::Also(const wxString& label, wxWindow* field, int proportion)
{
    // Called before any Line, it starts the first line itself.
    if (!m_pLine)
        return Line(label, field, proportion);
    if (!label.empty())
        m_pLine->Add(new wxStaticText(m_pPage, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * kGap);
    m_pLine->Add(field, proportion, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    return *this;
}
