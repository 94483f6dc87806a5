// "Ricerca Articolo": looks an article or an article variant up by description, supplier's code
// or the three parts of its bar code, and hands the caller four parallel arrays of results. It
// shows no results itself: OK runs the search and ends the dialog. The kit dialog, the document
// rows pages and the order rows page run it and walk the arrays.
#pragma once

#include "Lookups.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <vector>

class wxTextCtrl;

class CFindArtDlg : public wxDialog {
public:
    enum {
        IDD = 575,
        IDC_EDIT_CODFORN = 3525,
        IDC_EDIT_CODBARRE1 = 3527,
        IDC_EDIT_CODBARRE2 = 3529,
        IDC_EDIT_CODBARRE3 = 3531,
        IDC_EDIT_DESCRIZIONE = 3537,
    };

    explicit CFindArtDlg(wxWindow* parent = nullptr);

    // Set by the caller before DoModal.
    db::CSession m_session;
    LONG m_nIDDitta = 0;

    // Entry i of each array describes result i. The dialog appends and never empties them;
    // "Annulla" leaves them as they were.
    std::vector<LONG> m_arIDArticolo;
    std::vector<LONG> m_arIDVarArt;   // 0 for every result of the article query
    std::vector<LONG> m_arIDFamArt;   // 0 when null
    std::vector<short> m_arTipo;      // ARTICOLO_TIPO, -1 when null

    // wxID_OK whenever OK was pressed, found or not, query run or not; wxID_CANCEL otherwise.
    int DoModal() { return ShowModal(); }

    // Runs the search with the texts in the fields, as OK does.
    void Search();

private:
    wxTextCtrl* AddEdit(int id, int limit);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnEnChangeEditCodbarre1(wxCommandEvent& event);
    void OnEnChangeEditCodbarre2(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // Runs one query and appends its rows; false when it cannot be run (its error is shown
    // when `report` is true).
    bool Append(const wxString& sql, const std::vector<SqlParam>& values, bool report);

    wxTextCtrl* m_descrizione = nullptr;
    wxTextCtrl* m_codForn = nullptr;
    wxTextCtrl* m_codBarre1 = nullptr;
    wxTextCtrl* m_codBarre2 = nullptr;
    wxTextCtrl* m_codBarre3 = nullptr;
};

