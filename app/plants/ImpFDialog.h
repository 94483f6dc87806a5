// "Bruciatori Impianto": the burners of one plant, each with the heat generator it fires
// (table Bruciatori). Every maintenance visit records one intervention per burner, so a plant
// kept burner by burner must have at least one: the dialog does not close without.
//
//   CImpFDialog dlg(frame);
//   dlg.m_session = session;
//   dlg.m_nIDImpianto = id;
//   if (dlg.DoModal() == IDOK) ...refill the burners pane...
#pragma once

#include "core/ListEditDlg.h"
#include "db/Session.h"

class CBruciatoriSet;
class CComboText;
class CDataExchange;

class CImpFDialog : public CListEditDlg {
public:
    enum {
        IDD = 272,
        IDC_LIST = 581,
        IDC_MATRICOLA = 378,
        IDC_COSTRUTTORE = 380,
        IDC_MODELLO = 382,
        IDC_ANNO = 384,
        IDC_TIPO = 385,
        IDC_CAMPOFUNZ = 387,
        IDC_CODICE = 388,
        IDC_MATRICOLAGEN = 389,
        IDC_COSTRUTTOREGEN = 391,
        IDC_MODELLOGEN = 393,
        IDC_ANNOGEN = 395,
        IDC_TIPOGEN = 397,
        IDC_EFFENERGETICA = 399,
        IDC_POTENZATERM = 401,
        IDC_POTENZAFOC = 403,
        IDC_DATAINST = 587,
        IDC_FLUIDO = 589,
        IDC_GROUP_BRUCIATORE = 684,
        IDC_GROUP_GENERATORE = 685,
        IDC_CHIUDI = 1,
        IDC_AIUTO = 32097,
    };
    static constexpr int kHelpTopic = 17;
    static constexpr int kMaxYear = 4;

    explicit CImpFDialog(wxWindow* parent = nullptr);
    ~CImpFDialog() override;

    db::CSession m_session;
    long m_nIDImpianto = 0;

    // Builds the dialog over the plant's burners and shows it modally: IDOK or IDCANCEL.
    int DoModal();

private:
    void OnInitDialog();
    void CreateControls();
    void FillList();
    void PrefillFromPlant();
    // Adds a list row for a burner record (those with a serial number); its index or -1.
    int AppendRow(const CBruciatoriSet& set);
    void SetRowTexts(int nItem, const CBruciatoriSet& set);
    // Moves the fields to the record (save) or the record to the fields; false when a field
    // is refused.
    bool Exchange(CBruciatoriSet& set, bool save);
    void SelectType(int nIDC, const wchar_t* text, bool isNull);
    bool CheckMatricola();

    void LoadRow(int nItem) override;
    void OnInsert() override;
    void OnSave() override;
    void OnDelete() override;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnHelp(wxCommandEvent& event);
    // Closing needs at least one burner.
    bool CanClose();

    bool m_bCreated = false;
};
