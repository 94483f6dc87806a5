// "Banca, Note ed Altro": the second page of the supplier card. The supplier's bank and account
// or IBAN, the registration data with the share capital, and free notes with a grey hint while
// they are empty.
#pragma once

#include "data/FornitoriSet.h"
#include "registers/CardPage.h"
#include "registers/NotesHint.h"

class CSecondFor : public CCardPage {
public:
    enum {
        IDD = 540,
        IDC_EDIT_BANCA = 3239,
        IDC_EDIT_CONTO = 3240,
        IDC_EDIT_ABI = 3241,
        IDC_EDIT_CAB = 3242,
        IDC_EDIT_CIN = 3243,
        IDC_EDIT_AGENZIA = 3244,
        IDC_EDIT_INDBANCA = 3245,
        IDC_EDIT_COMBANCA = 3246,
        IDC_EDIT_NOTE = 3247,
        IDC_EDIT_REA = 3248,
        IDC_EDIT_CAMCOM = 3249,
        IDC_EDIT_TRIB = 3250,
        IDC_EDIT_CAPSOC = 3251,
        ID_GEST_BANCA = 1124,
    };

    CSecondFor();

    ANAGRAFICHE::CFornitoriSet* m_pSet = nullptr;

    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnGestBanca(wxCommandEvent& event);

    BankEdits m_bank;
    CNotesHint m_notes;
    bool m_bBancaOnly = false;
};
