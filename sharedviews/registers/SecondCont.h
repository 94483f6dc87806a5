// "Valuta, Agente e Note": the second page of the contact card. The contact's currency (a
// foreign town's currency proposed), its sales agent (chosen in the list or found by typing
// the start of the agent's code) with the agent's numbers and e-mail, free notes with a grey
// hint while they are empty, and a photo. As the card's last page it ends the sibling query.
#pragma once

#include "data/ContattiSet.h"
#include "registers/CardPage.h"
#include "registers/NotesHint.h"

class CFotoWnd;
class CHyperEdit;
class wxChoice;
class wxTextCtrl;

class CSecondCont : public CCardPage {
public:
    enum {
        IDD = 630,
        IDC_EDIT_CODAGENTE = 3805,
        IDC_COMBO_AGENTE = 3806,
        IDC_EDIT_TELAGENTE = 3807,
        IDC_EDIT_CELAGENTE = 3808,
        IDC_EDIT_MAILAGENTE = 3809,
        IDC_EDIT_NOTE = 3810,
        IDC_EDIT_CODVALUTA = 3811,
        IDC_COMBO_VALUTA = 3812,
        IDC_FOTO = 3813,
        ID_CALL_TEL = 1124,
        ID_CALL_CELL = 1125,
        ID_NEW_AGENTE = 1126,
        ID_OPEN_AGENTE = 1127,
        ID_GEST_CAMBIO = 1128,
    };
    static constexpr int kViewKindDipendenti = 4;
    static constexpr const wchar_t* kNotesHint = L"Inserire le note sul contatto qui...\r\nPer andare a nuova riga premere INVIO.";

    CSecondCont();

    ANAGRAFICHE::CContattiSet* m_pSet = nullptr;

    // In a wizard the last page offers Back and Finish.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // The agent list again, that agent selected (0: the empty entry), then the agent's details.
    void FillAgenti(long idToSelect);
    // The selected agent's telephone, mobile, e-mail link and code (empty for none).
    void OnCbnSelendokComboAgente();
    // The typed start of an agent's code: the first agent whose code begins so is selected and
    // its code completed, the completion selected.
    void OnEnChangeEditCodage();
    // The currency list and its code edit.
    void FillValute();
    void OnEnChangeEditCodvaluta();
    void OnCbnSelendokComboValuta();

    wxChoice* Agenti() const { return m_pAgente; }
    wxChoice* Valute() const { return m_pValuta; }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;

private:
    long SelectedAgente() const;
    void AskAgente(UINT message, LPARAM lParam);
    void Call(int id);
    // The currency entry of that id (0 the euro) and its code; nothing when it is not listed.
    void SelectValuta(long id);
    // A contact without a currency whose town lies abroad: that state's currency.
    void DefaultValuta();
    void OnGestCambio(wxCommandEvent& event);

    wxChoice* m_pAgente = nullptr;
    wxChoice* m_pValuta = nullptr;
    CHyperEdit* m_pMail = nullptr;
    CFotoWnd* m_pFoto = nullptr;
    CNotesHint m_notes;
};
