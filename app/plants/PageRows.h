// The label-and-field lines of the plant sheet's pages: each line starts with a label in the
// first column (so that the first fields of all lines align) and may carry further labels and
// fields after its first field.
//
//   CPageRows rows(this);
//   rows.Line("&Telefono....", phone).Also("C&ellulare....", mobile);
//   rows.Line(checkBox);                 // a line without a label
//   sizer->Add(rows.GetSizer(), ...);
#pragma once

#include <wx/string.h>

class wxBoxSizer;
class wxFlexGridSizer;
class wxSizer;
class wxWindow;

class CPageRows {
public:
    explicit CPageRows(wxWindow* page);

    // A new line: the label, then the field. proportion 0 keeps the field at its own width.
    CPageRows& Line(const wxString& label, wxWindow* field, int proportion = 1);
    CPageRows& Line(const wxString& label, wxSizer* fields, int proportion = 1);
    // A new line with no label: the field in the fields' column.
    CPageRows& Line(wxWindow* field, int proportion = 0);
    // A further label and field on the current line (no label when it is empty).
    CPageRows& Also(const wxString& label, wxWindow* field, int proportion = 1);

    wxFlexGridSizer* GetSizer() const { return m_pGrid; }

private:
    void NewLine(const wxString& label);

    wxWindow* m_pPage;
    wxFlexGridSizer* m_pGrid;
    wxBoxSizer* m_pLine = nullptr;
};
