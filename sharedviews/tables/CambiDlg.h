// "Gestione Cambi": the currencies shared by all companies, with the value of one euro in each
// and the euro value of one unit. The customer, supplier and contact pages and the price lists
// open it and read back the currency chosen. "Aggiorna" (F5) asks the frame to bring the values
// up to date and lists them again.
#pragma once

#include "tables/TableDialog.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
namespace TABELLE {
class CCambiSet;
}

class CCambiDlg : public CTableDialog {
public:
    enum {
        IDD = 551,
        IDC_LIST_CAMBI = 3344,
        IDC_SIMBOLO = 3345,
        IDC_DESCRIZIONE = 3346,
        IDC_VALORE = 3347,
        IDC_STATO = 3348,
        IDC_EURO = 3349,
        IDC_AGGIORNABILE = 3350,
        IDC_AIUTO = 3643,
        ID_AGGIORNA = 1127,
    };
    static constexpr int kHelpMovie = 2;

    explicit CCambiDlg(wxWindow* parent = nullptr);

    // Set by the caller before the dialog runs (with m_session); after OK the currency selected
    // last.
    LONG m_nIDCambio = 0;

    // "Valore in Euro = …" for a value: the euro value of one unit, "-" for none.
    static wxString EuroText(bool given, float valore);

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillData();
    void RetriveData();
    void OnTool(int id) override;
    void OnRefresh() override;
    // Its rows kept in a draft on an SQLite file (a level of a card's draft when a card opened it).
    db::DraftSetup DraftSetup() const override;
    void OnLanded() override;
    void OnDeletesRefused() override;
    ChosenRow Chosen() const override { return {L"Cambi", L"IDCambio", m_nIDCambio}; }
    void WriteRow(int row, const TABELLE::CCambiSet& set);
    // The required fields and a value above zero; refused with the message and the focus.
    bool CheckFields();
    void CopyFields(TABELLE::CCambiSet& set) const;
    void OnAddCam();
    void OnSaveCam();
    void OnDelCam();
    void OnUptCam();
    bool IsUsed(LONG id, const wxString& symbol);
    void OnEnChangeEditValore();
    void OnHdnItemclickListCambi(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_pStato = nullptr;
    wxTextCtrl* m_pSimbolo = nullptr;
    wxTextCtrl* m_pValore = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    wxStaticText* m_pEuro = nullptr;
    wxCheckBox* m_pAggiornabile = nullptr;
};
