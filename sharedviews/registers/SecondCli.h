// "Destinazione Merce, Agente e Note": the second page of the customer card. Where the
// customer's goods go (an address and town of their own, the customer's own by default), the
// sales agent (an employee of kind 2, changed only through the host's agent card) with the
// agent's numbers and e-mail, and free notes with a grey hint while they are empty.
#pragma once

#include "data/ClientiSet.h"
#include "registers/CardPage.h"
#include "registers/NotesHint.h"

class CEditSel;
class CHyperEdit;
class wxChoice;
class wxTextCtrl;

class CSecondCli : public CCardPage {
public:
    enum {
        IDD = 512,
        IDC_EDIT_NOTE = 3070,
        IDC_EDIT_INDIRIZZO = 3234,
        IDC_EDIT_COMUNE = 3235,
        IDC_EDIT_CAP = 3236,
        IDC_EDIT_PROV = 3237,
        IDC_EDIT_CODAGENTE = 3238,
        IDC_COMBO_AGENTE = 3252,
        IDC_EDIT_TELAGENTE = 3253,
        IDC_EDIT_CELAGENTE = 3254,
        IDC_EDIT_MAILAGENTE = 3255,
        // Commands of the page's field toolbars (1124 is the destination town).
        ID_CALL_TEL = 1125,
        ID_CALL_CELL = 1126,
        ID_NEW_AGENTE = 1127,
        ID_OPEN_AGENTE = 1128,
    };
    // The employees' kind in the host's card messages, and the kind of an agent.
    static constexpr int kViewKindDipendenti = 4;
    static constexpr long kTipoAgente = 2;

    CSecondCli();

    ANAGRAFICHE::CClientiSet* m_pSet = nullptr;

    // In a wizard the middle page offers Back and Next.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // The agent list again, that agent selected (0: none), then the agent's details.
    void FillAgenti(long idToSelect);
    // The selected agent's telephone, mobile, e-mail link and code (empty for none).
    void OnCbnSelendokComboAgente();

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void RefreshAfterLoad() override { OnCbnSelendokComboAgente(); }

private:
    // The destination is the customer's own address and town until it is given one.
    void DefaultDestination();
    long SelectedAgente() const;
    void AskAgente(UINT message, LPARAM lParam);
    void Call(int id);

    void OnGestCom(wxCommandEvent& event);
    void OnPhone(wxCommandEvent& event);
    void OnCell(wxCommandEvent& event);
    void OnNewAgente(wxCommandEvent& event);
    void OnOpenAgente(wxCommandEvent& event);

    CEditSel* m_pComune = nullptr;
    CEditSel* m_pCAP = nullptr;
    wxChoice* m_pAgente = nullptr;
    CHyperEdit* m_pMail = nullptr;
    CNotesHint m_notes;
    bool m_bComuneOnly = false;
    bool m_bDefaulted = false;
};
