// "Scarico Ricambi": the spare parts taken from the warehouse for the intervention. The rows
// added, changed and removed are kept in memory; the sheet writes them (WriteRows) in its one
// short transaction when the intervention is saved, with the intervention's key.
#pragma once

#include "interventions/ManPage.h"
#include "warehouse/ArticleRows.h"

class wxKeyEvent;
class wxListEvent;

class CScarichiDlg : public CManPage {
public:
    enum {
        IDD = 346,
        IDC_STRIP = 652,
        IDC_LIST = 488,
        IDC_CODICE = 489,
        IDC_ARTICOLO = 490,
        IDC_UNMIS = 491,
        IDC_QT = 492,
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1924,
        ID_RIMUOVI = 1925,
        ID_SALVA = 1926,
    };
    CScarichiDlg();
    ~CScarichiDlg() override;

    LONG m_nIDIntervento = 0; // 0 for a new intervention

    // Writes the rows as edited, inside the caller's transaction, for the intervention.
    HRESULT WriteRows(db::CSession& session, LONG nIDIntervento) const;
    // Before WriteRows, in the same transaction: the rows' articles and units are still there;
    // S_FALSE when another workstation deleted one, `deleted` saying which.
    HRESULT CheckRows(const db::CSession& session, wxString& deleted) const
    {
        return m_rows.CheckEdits(session, deleted);
    }
    // The rows as edited: which stored rows the save changes and deletes, and their articles.
    const CArticleRows& Rows() const { return m_rows; }
    // Before the page is shown: the edits typed in an earlier showing of the same intervention.
    void KeepEdits(CArticleRows::Edits edits) { m_rows.KeepEdits(std::move(edits)); }

    // The command handlers (also driven by tests).
    void OnInserisci(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);
    // "&Inserisci" may run: an article, a unit and a positive quantity.
    bool CanInsert() const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;

private:
    void FillCombos();
    void FillRows();
    void UpdateButtons();
    void ArticleChosen();
    void LoadSelectedRow();
    CArticleRows::RowTexts RowTexts() const;
    void OnSelendokArticolo(wxCommandEvent& event);
    void OnChangeCodice(wxCommandEvent& event);
    void OnChangeQt(wxCommandEvent& event);
    void OnKeyCodice(wxKeyEvent& event);
    void OnItemSelected(wxListEvent& event);

    CArticleRows m_rows; // the row list, its tools and the row editors
    bool m_bReady = false;
    bool m_bDeleting = false; // Backspace or Delete is held down in the code edit
};
