// Page 4 "Trasporto e Note" of the document sheet: consignee, transport reason, carriage,
// means, carrier, packaging, parcels, weight, start of transport, and the notes. The causal
// decides whether the transport fields may be edited; the notes always may.
#pragma once

#include "docpages/CarrierField.h"
#include "docpages/DocCausals.h"
#include "docpages/DocPage.h"
#include "registers/NotesHint.h"

class CEditSel;
class wxChoice;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CForthMov : public CDocPage {
public:
    enum {
        IDD = IDD_FORTHMOV,
        IDC_EDIT_RAGSOC = 3408,
        IDC_EDIT_NOME = 3410,
        IDC_EDIT_INDIRIZZO = 3405,
        IDC_EDIT_COMUNE = 3463,
        IDC_EDIT_CAP = 3464,
        IDC_EDIT_PROV = 3465,
        IDC_EDIT_CAUSALE = 3067,
        IDC_COMBO_PORTO = 3425,
        IDC_COMBO_MEZZO = 3427,
        IDC_EDIT_CODVETT = 3719,
        IDC_COMBO_VETTORE1 = 3428,
        IDC_EDIT_ASPETTO = 3069,
        IDC_EDIT_NUMCOLLI = 3071,
        IDC_SPIN_NUMCOLLI = 3430,
        IDC_EDIT_PESO = 3073,
        IDC_DATA_TRASP = 3432,
        IDC_ORA_TRASP = 3434,
        IDC_EDIT_NOTE = 3580,
        IDC_STATIC_VETTORE = 3545,
        ID_GEST_COM = ID_TOOL_A,
        ID_NEW_VETT = ID_TOOL_B,
        ID_OPEN_VETT = ID_TOOL_T,
    };
    // The means of transport: the entries of 3427.
    enum { MEZZO_NESSUNO = 0, MEZZO_DESTINATARIO = 1, MEZZO_MITTENTE = 2, MEZZO_VETTORE = 3 };
    static const wchar_t* const kHintNote;
    static const wchar_t* const kHintDest;
    static const wchar_t* const kHintCausale;

    CForthMov();

    BOOL OnSetActive() override;

    // Fields enabled or disabled, and emptied when disabled.
    void UpdateEnabled(bool enable);
    // Fills the carriers' list and selects the one given.
    void FillVettori(LONG idVettore);

    // The hint flags: the field holds the user's text rather than its grey hint.
    bool HasNote() const { return m_hintNote.HasNotes(); }
    bool HasRagSoc() const { return m_hintRagSoc.HasNotes(); }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    wxString ToolTipText(int id) const override;

private:
    wxTextCtrl* Edit(int id) const;
    // The carrier's controls after the means of transport changed.
    void EnableCarrier(bool enable);

    void OnGestCom(wxCommandEvent& event);
    void OnNewVett(wxCommandEvent& event);
    void OnOpenVett(wxCommandEvent& event);
    void OnCbnSelendokComboMezzo(wxCommandEvent& event);
    void OnCbnSelendokComboVettore1(wxCommandEvent& event);
    void OnEnChangeEditCodvett(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnEnChangeNumColli(wxCommandEvent& event);

    CEditSel* m_edComune = nullptr;
    CEditSel* m_edCap = nullptr;
    wxChoice* m_cbVettore = nullptr;
    wxChoice* m_cbMezzo = nullptr;
    wxComboBox* m_cbPorto = nullptr;
    wxSpinButton* m_spColli = nullptr;
    CNotesHint m_hintNote, m_hintRagSoc, m_hintNome, m_hintCausale;
    bool m_bNotify = true;
    bool m_bSoloComuni = false;
    docpages::DocCausal m_causal;
    CCarrierField m_carrier{*this, m_bNotify, ID_NEW_VETT, ID_OPEN_VETT};
};
