// "Gestione Causale per Rifornimento Automezzi": one refuelling causal with its CauAuto row
// (fuel from a supplier or from a warehouse and its department, invoiced or not) and the article
// types it accepts (fuels, oils and coolants). Run through EditCausale; OK writes everything as
// one unit (a refusal or a failure takes back what it wrote).
#pragma once

#include "data/CauAutoSet.h"
#include "tables/CausaleEditor.h"

#include <wx/accel.h>

#include <functional>
#include <memory>

class CComboBoxExExt;
class wxImageList;
class wxRadioButton;
class wxToolBar;

class CCauAutoDlg : public CCausaleEditor {
public:
    enum {
        IDD = 583,
        IDC_CODICE = 3626,
        IDC_DESCRIZIONE = 3627,
        IDC_FORNITORE = 3616,
        IDC_MAGAZZINO = 3617,
        IDC_CODFONTE = 3618,
        IDC_FONTE = 3619,
        IDC_CARBURANTI = 3620,
        IDC_OLII = 3621,
        IDC_FATTURARE = 3622,
        IDC_NUMERAZIONE = 3624,
        IDC_CAUSALI = 3625,
        IDC_AIUTO = 3623,
        IDC_TOOLBAR = 100,
        IDC_TOOLBAR_MAG = 101,
        ID_NEWFORNITORE = 1124,
        ID_OPENFORNITORE = 1125,
        ID_MAGAZZINI = 1126,
    };
    static constexpr int kHelpMovie = 12;
    static constexpr int kViewKindFornitori = 2;

    // The warehouses dialog: run modally on the session for the company from the pair given;
    // true after its OK, with the pair chosen there.
    using WarehouseChooser = std::function<bool(wxWindow* parent, db::CSession& session, LONG company,
                                                LONG& idMagazzino, LONG& idReparto)>;
    static WarehouseChooser s_chooseWarehouse;

    explicit CCauAutoDlg(wxWindow* parent = nullptr);
    ~CCauAutoDlg() override;

    // The causal is in use: everything is shown, nothing is written.
    bool m_bReadOnly = false;

    CComboBoxExExt* GetFonte() const { return m_pFonte; }
    wxToolBar* GetFornitoriBar() const { return m_pToolFornitori; }
    wxToolBar* GetMagazziniBar() const { return m_pToolMagazzini; }
    bool IsWarehouseMode() const;

    // The user's choices, as the controls' events run them.
    void OnFonteMode(bool warehouse);
    void OnFonteSelected();
    void OnCodFonteChanged();
    void OnCommand(int id);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    bool OpenCauAuto();
    void ApplyMode(bool warehouse);
    void FillFornitori();
    void FillMagazzini();
    void AddReparti(LONG idMagazzino, LONG idParent, int indent);
    int AddSource(const wxString& text, int image, int indent, LONG first, LONG second);
    void SelectSource(LONG first, LONG second);
    void SelectFirstSource();
    void OnOK(wxCommandEvent& event);
    HRESULT WriteType(short type, bool checked);
    HRESULT WriteCategories();
    HRESULT HoldSource(wxString& refusal);
    HRESULT HoldSourceAtLanding();
    HRESULT WriteCauAuto();
    wxWindow* Frame() const;

    std::unique_ptr<TABELLE::CCauAutoSet> m_pCauAuto;
    std::unique_ptr<wxImageList> m_imlFonte;
    CComboBoxExExt* m_pFonte = nullptr;
    wxTextCtrl* m_pCodFonte = nullptr;
    wxRadioButton* m_pFornitore = nullptr;
    wxRadioButton* m_pMagazzino = nullptr;
    wxToolBar* m_pToolFornitori = nullptr;
    wxToolBar* m_pToolMagazzini = nullptr;
    bool m_bErasingSource = false;
};
