// "Gestione Unità di Misura": the units of measure of one company, kept in a sortable list with
// the symbol and description under it. The article page opens it from its unit buttons and
// reads back the unit chosen; every change runs in the dialog's transaction, which OK commits
// and "Annulla" takes back.
#pragma once

#include "tables/TableDialog.h"

class wxTextCtrl;
namespace TABELLE {
class CUnMisSet;
}

class CUniMisDialog : public CTableDialog {
public:
    // The tables the dialog keeps its work in on an SQLite file, as its draft opens them.
    static db::DraftSetup Drafted();
    // A unit saved with `sigla`: the stock rows of its articles take the symbol, on `session`.
    static void UpdateStock(db::CSession& session, LONG id, const wxString& sigla);
    enum {
        IDD = 546,
        // The toolkit keeps window ids below 32767: these stand for 35060, 35061 and 35062.
        IDC_LIST_UNIMIS = 25060,
        IDC_SIGLA = 25061,
        IDC_DESCRIZIONE = 25062,
        IDC_AIUTO = 3676,
    };
    static constexpr int kHelpMovie = 2;

    explicit CUniMisDialog(wxWindow* parent = nullptr);

    // Set by the caller before the dialog runs (with m_session); after OK m_nIDUM holds the unit
    // selected when OK was pressed.
    LONG m_nIDUM = 0;
    LONG m_nIDDitta = 0;

    // Writes the two fields into the selected unit and renames it in the stock rows.
    bool SaveData();

    // The list's query for a sorted column (0 Sigla, 1 Descrizione; -1 unsorted).
    static wxString ListSql(int column, bool ascending);

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    bool FillData(const wxString& sql);
    void OnTool(int id) override;
    void OnRefresh() override;
    void CopyFields(TABELLE::CUnMisSet& set) const;
    void OnAddUm();
    void OnSaveUm();
    void OnDelUm();
    void OnDeletesRefused() override;
    db::DraftSetup DraftSetup() const override;
    std::string ListedTable() const override { return "UnMis"; }
    std::vector<db::DraftWatch> ShownWith(LONG key) const override;
    void OnLanded() override;
    ChosenRow Chosen() const override { return {L"UnMis", L"IDUM", m_nIDUM}; }
    std::vector<wxString> FieldTexts() const override;
    void OnHdnItemclickListUniMis(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_pSigla = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
};
