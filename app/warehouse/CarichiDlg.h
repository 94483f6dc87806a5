// "Carichi": one load document of the warehouse, its header (number, date, supplier, order)
// and its rows (article, unit, quantity). Nothing is written while it is open: at OK the
// caller writes the header and the rows as edited (WriteRows) in one short transaction; after
// Cancel there is nothing to undo.
#pragma once

#include "db/Session.h"
#include "utl/DataExchange.h"
#include "warehouse/ArticleRows.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <functional>

class CCarichiSet;
class CListItemChangeEvent;
class wxKeyEvent;

class CCarichiDlg : public CDataExchangeWindow<wxDialog> {
public:
    enum {
        IDD = 306,
        IDC_NUMERO = 601,
        IDC_DATA = 486,
        IDC_FORNITORE = 602,
        IDC_ORDINE = 605,
        IDC_LIST = 599,
        IDC_CODICE = 600,
        IDC_ARTICOLO = 484,
        IDC_UNMIS = 603,
        IDC_QT = 604,
        IDC_AIUTO = 6,
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1824,
        ID_RIMUOVI = 1825,
        ID_SALVA = 1826,
    };
    static constexpr int kHelpTopic = 27;
    static constexpr int kMaxCodice = 20;

    explicit CCarichiDlg(wxWindow* parent = nullptr);
    ~CCarichiDlg() override;

    // The document, positioned on its row, or a new one not yet stored (the caller owns it); the
    // session it is read on.
    CCarichiSet* m_pSet = nullptr;
    db::CSession m_session;

    // At OK, once the fields are accepted, with the dialog still open: stores the document and
    // answers a CPropSheetEx::FinishAnswer (close, stay open with what was typed, or close as
    // cancelled). Unset: OK closes the dialog.
    std::function<int()> m_onOK;

    // IDOK with the header fields in the record, or IDCANCEL (at once without a record).
    int DoModal();
    // Writes the rows as edited, inside the caller's transaction, for the document.
    HRESULT WriteRows(db::CSession& session, LONG nIDCarico) const;
    // Before WriteRows, in the same transaction: the rows' articles and units are still there;
    // S_FALSE when another workstation deleted one, `deleted` saying which.
    HRESULT CheckRows(const db::CSession& session, wxString& deleted) const
    {
        return m_rows.CheckEdits(session, deleted);
    }
    // The stored rows the next WriteRows changes and deletes.
    std::vector<LONG> ChangedRows() const { return m_rows.ChangedKeys(); }
    std::vector<LONG> RemovedRows() const { return m_rows.RemovedKeys(); }
    bool RowsEdited() const { return m_rows.HasEdits(); }

    // Enables the three row tools: insert with an article, a unit and a quantity above 0; save
    // with those and a selected row; remove with a selected row.
    void UpdateButtons();
    // Loads the first selected row into the editors.
    void LoadRow();

    // The row commands (also driven by tests).
    void OnInserisci(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);

    // Stores the column widths, then ends the dialog.
    void EndModal(int retCode) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Build();
    bool OnInitDialog();
    void FillCombos();
    void FillRows();
    void ArticleChosen();
    CArticleRows::RowTexts RowTexts(LONG idArticolo, LONG idum, double qt) const;
    void SelectOnly(int nItem);
    void StoreColumnWidths();

    void OnSelendokArticolo(wxCommandEvent& event);
    void OnChangeCodice(wxCommandEvent& event);
    void OnChangeQt(wxCommandEvent& event);
    void OnKeyCodice(wxKeyEvent& event);
    void OnItemChanged(CListItemChangeEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    wxWindow* m_pParent = nullptr;
    CArticleRows m_rows; // the row list, its tools and the row editors
    bool m_bReady = true;
    bool m_bDeleting = false; // Backspace or Delete is held down in the code edit
    bool m_bBuilt = false;
    bool m_bWidthsStored = false;
};
