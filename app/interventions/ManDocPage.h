// The two documentation pages of form F ("Documentazione I" and "II"): five documents each, a
// drop list "Presente" / "Assente" bound to a yes/no column of the documentation record and a
// note beside it, enabled only for a document that is present.
#pragma once

#include "interventions/ManPage.h"

#include <vector>

class CManDocPage : public CManPage {
protected:
    // One document row: the drop list's and the note's ids and label; the columns are bound
    // by the page's ExchangeRow.
    struct Row {
        int nCombo;
        int nNote;
        const char* label;
    };

    CManDocPage(int nIDTemplate, const wxString& strCaption, int nPositionF, int nHelpTopic, int nStripId,
                const wxString& group, std::vector<Row> rows);

    void BuildControls() override;
    // One document: its drop list to the yes/no column, its note to the note column.
    template <std::size_t N, class Len>
    void ExchangeRow(CDataExchange* pDX, const Row& row, short& value, DBSTATUS& status, wchar_t (&note)[N],
                     Len& noteLength, DBSTATUS& noteStatus)
    {
        DBLENGTH len = static_cast<DBLENGTH>(noteLength);
        ExchangeRowBuffer(pDX, row, value, status, note, N, len, noteStatus);
        noteLength = static_cast<Len>(len);
    }

    std::vector<Row> m_rows;

private:
    void ExchangeRowBuffer(CDataExchange* pDX, const Row& row, short& value, DBSTATUS& status, wchar_t* note,
                           std::size_t capacity, DBLENGTH& noteLength, DBSTATUS& noteStatus);
    void OnSelendok(wxCommandEvent& event);

    wxString m_strGroup;
};
