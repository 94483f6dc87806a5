// "Gestione Ditte": the companies of the shared database. The user adds one through the
// company wizard (its base tables then seeded), changes one on the same pages, deletes a
// company row and chooses the active company, which the caller reads back after OK. Every
// change is written at once and stays whichever button closes the dialog.
#pragma once

#include "tables/TableDialog.h"

class CCustDrawButton;
class CListItemChangeEvent;

namespace ANAGRAFICHE {
class _CDitteSetAccessor;
class CDitteSet;
}

class CDitteDialog : public CTableDialog {
public:
    enum {
        IDD = 532,
        IDC_LIST_DITTE = 3191,
        IDC_BUTTON_NEW = 3187,
        IDC_BUTTON_MODIFY = 3188,
        IDC_BUTTON_DELETE = 3189,
        IDC_BUTTON_ACTIVE = 3190,
        IDC_AIUTO = 3195,
    };
    static constexpr int kHelpMovie = 0;

    explicit CDitteDialog(wxWindow* parent = nullptr);

    // In: the active company (0: none). Out after OK: the company the user made active.
    LONG m_nIDDitta = 0;

    // The texts of columns 0 and 1 of a company's row.
    static wxString NameText(const ANAGRAFICHE::_CDitteSetAccessor& ditta);
    static wxString FiscalText(const ANAGRAFICHE::_CDitteSetAccessor& ditta);

    // A new company: every column NULL but the defaults of the pages (working hours 08:00,
    // 13:00, 14:00 and 17:00, VAT every three months, Monday to Friday working).
    static void PrepareNew(ANAGRAFICHE::CDitteSet& ditta);
    // Inserts the prepared company on the record's rowset, reads its key back and seeds its
    // base tables, all or nothing: on a failure of any of them nothing stays. S_OK or the failure.
    static HRESULT InsertNew(db::CSession& session, ANAGRAFICHE::CDitteSet& ditta, LONG idDittaAttiva);

    void OnBnClickedButtonNew();
    // The selected company on the sheet. OK writes what the user changed and keeps what another
    // workstation stored meanwhile in the rest; a column changed on both is asked first (No: the
    // sheet again as typed). Nothing changed: nothing written.
    void OnBnClickedButtonModify();
    void OnBnClickedButtonDelete();
    void OnBnClickedButtonActive();
    // Sorts by the text of `column` without regard to case; equal texts keep their order.
    void SortItems(int column, bool ascending);

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillList();
    int AppendRow(const wxString& name, const wxString& fiscal, LONG id);
    void EnableButtons();
    void OnLvnItemchangedListDitte(CListItemChangeEvent& event);
    void OnHdnItemclick(wxCommandEvent& event);
    void OnCancelled() override { m_nIDDitta = m_nIDDittaOpened; }
    void OnTool(int) override {}
    void OnRefresh() override {}

    bool m_bNotify = true;
    LONG m_nIDDittaOpened = 0;
    CCustDrawButton* m_pButton[4] = {};
};
