// "Gestione Banche": the banks shared by every company, in a virtual list that the database
// sorts and filters (the header's filter bar; typing there finds without filtering), with the
// bank's fields under it. Record pages open it from their bank button and read back the bank
// chosen; every change runs in the dialog's transaction, which OK commits and "Annulla" takes
// back.
#pragma once

#include "tables/BancheList.h"
#include "tables/TableDialog.h"
#include "ui/ListRows.h"

#include <memory>

class wxStaticText;
class wxTextCtrl;

class CBancheDialog : public CTableDialog, private CListRowSource {
public:
    enum {
        IDD = 533,
        IDC_LIST_BANCHE = 3192,
        IDC_BANCA = 3194,
        IDC_ABI = 3196,
        IDC_CAB = 3197,
        IDC_AGENZIA = 3198,
        IDC_INDIRIZZO = 3199,
        IDC_COMUNE = 3200,
        IDC_CIN = 3202,
        IDC_COUNT = 3675,
        IDC_AIUTO = 3635,
    };
    static constexpr int kHelpMovie = 1;

    explicit CBancheDialog(wxWindow* parent = nullptr);
    ~CBancheDialog() override;

    // Set by the caller before the dialog runs (with m_session): the bank to show selected
    // (0 or less: none); after OK the bank chosen, 0 after Annulla or a failed commit.
    LONG m_nIDBanca = 0;

    // The rows listed now (the filters and the sort applied).
    int GetRowCount() const { return static_cast<int>(m_nCount); }
    // The key of the bank in list row nRow (0 when it cannot be reached), and the list row of a
    // bank (-1 when it is not listed or the key is 0 or less).
    LONG GetRowData(int nRow) const override;
    int GetDataRow(LONG id) const override;
    // The list's SQL for the filters applied and the sort.
    wxString GetSQL() const;

private:
    enum Field { F_BANCA, F_AGENZIA, F_ABI, F_CAB, F_INDIRIZZO, F_COMUNE, F_CIN, F_COUNT };

    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillData();
    bool MoveTo(int nRow) const;
    wxString GetCellText(int nItem, int nSubItem) const override;
    void OnTool(int id) override;
    void OnRefresh() override;
    void RetriveData();
    void OnAddBan();
    void OnSaveBan();
    void OnDelBan();
    HRESULT SaveBanca(LONG id, bool bNoRefill);
    bool IsUsed(LONG id, const wxString& name);
    void OnHdnItemclickListBanche(wxCommandEvent& event);
    void OnHdnFilterChangeListBanche(wxCommandEvent& event);
    void OnHdnFilterBtnClickListBanche(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancelled() override;
    void OnDeletesRefused() override;
    // Its rows kept in a draft on an SQLite file (a level of a card's draft when a card opened it).
    db::DraftSetup DraftSetup() const override;
    void OnLanded() override;
    ChosenRow Chosen() const override { return {L"Banche", L"IDBanca", m_nIDBanca}; }
    std::vector<wxString> FieldTexts() const override;
    template <class Set>
    void CopyEdits(Set& set) const;

    std::unique_ptr<CBancheList> m_list;
    long m_nCount = 0;
    wxString m_strFilter[kBancheColumns];
    bool m_bNotify = true;
    wxTextCtrl* m_pEdit[F_COUNT] = {};
    wxStaticText* m_pCount = nullptr;
};
