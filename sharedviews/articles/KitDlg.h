// "Gestione Kit": the components of one kit article, each an article or an article variant with
// its quantity in one of the component's two units. The article card opens it from its kit
// button. Every insert and remove is written at once on the caller's session (no transaction of
// its own): OK and "Annulla" only close the dialog. A kit that delivery notes, invoices or
// operations already use is shown read-only.
#pragma once

#include "tables/TableDialog.h"

#include <wx/timer.h>

#include <map>
#include <memory>

class CComboBoxExExt;
class wxChoice;
class wxImageList;
class wxTextCtrl;
class wxToolBar;

class CKitDlg : public CTableDialog {
public:
    enum {
        IDD = 592,
        IDC_LIST_KIT = 3656,
        IDC_EDIT_ARTICOLO = 3658,
        IDC_COMBOBOXEX_ARTICOLO = 3660,
        IDC_COMBO_UM = 3661,
        IDC_EDIT_QUANTITA = 3662,
        IDC_AIUTO = 3101,
        IDC_TOOLBAR_ART = 101,
        ID_ADDART = 1124,
        ID_DELART = 1125,
        ID_VIEWART = 1126,
        ID_FINDART = 1127,
        // The code look-up's timer.
        ID_TIMER_LOOKUP = 1,
    };
    static constexpr int kHelpMovie = 2;
    static constexpr int kLookupMs = 100;

    explicit CKitDlg(wxWindow* parent = nullptr);
    ~CKitDlg() override;

    // Set by the caller before DoModal, with m_session: the company and the kit (its
    // Articoli.IDArticolo). The rows are written whichever way the dialog ends.
    LONG m_nIDDitta = 0;
    LONG m_nIDKit = 0;

    int DoModal() { return ShowModal(); }
    // The column widths are written however the dialog ends.
    void EndModal(int retCode) override;

    // The component shown in the fields (0 and 0 for none).
    LONG m_nIDArticolo = 0;
    LONG m_nIDVariante = 0;
    // Whether the article combo box holds every article yet (it does after its first drop-down).
    bool m_bArtFilled = false;
    bool m_bReadOnly = false;
    // The company's units: IDUM to Sigla, read once at opening.
    std::map<LONG, wxString> m_mapUM;

    // Shows a component in the fields, selecting `unit` among its two units (0: the first).
    void SetArticolo(LONG idArticolo, LONG idVariante, LONG unit);
    // Appends the list row of one ArtInKit row; its index, or -1 when the row cannot be read.
    int AddRow(LONG idArtInKit);
    // Loads list row nRow into the fields.
    void ShowRow(int nRow);

    // The quantity q after a change of unit: to the second unit it is multiplied by the
    // article's specific weight, to the base unit divided by it. A weight of 0 or less would
    // divide by zero or turn the sign: the quantity is then left as it is.
    static double ConvertQuantity(double q, float pesoSpec, bool toBaseUnit);

    // The code look-up as the timer runs it, for the tests that do not wait; whether one waits.
    void RunCodeLookup();
    bool IsLookupPending() const { return m_lookupTimer.IsRunning(); }

    wxToolBar* GetArtToolBar() const { return m_pToolArt; }
    CComboBoxExExt* GetArticoli() const { return m_pArticoli; }
    wxChoice* GetUnita() const { return m_pUnita; }

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillComponents();
    bool PresetFirstArticle(LONG& idArticolo, LONG& idUMBase, wxString& descrizione);
    void ReadUnits();
    bool IsKitUsed();
    void OnTool(int id) override;
    void OnRefresh() override {}
    void OnAddArt();
    void OnDelArt();
    void OnViewArt();
    void OnFindArt();
    void OnCbnDropdownComboboxexArticolo(wxCommandEvent& event);
    void OnCbnSelendokComboboxexArticolo(wxCommandEvent& event);
    void OnEnChangeEditArticolo(wxCommandEvent& event);
    void OnEnChangeEditQuantita(wxCommandEvent& event);
    void OnCbnSelendokComboUm(wxCommandEvent& event);
    void OnLvnItemchangedListKit(wxListEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Unit entry nEntry (0 base, 1 second) set to `id` when the map holds it, else removed.
    void SetUnitEntry(unsigned nEntry, LONG id, LONG unit);
    LONG SelectedUnit() const;
    double Quantity() const;
    wxWindow* Frame() const;

    wxTextCtrl* m_pCodice = nullptr;
    CComboBoxExExt* m_pArticoli = nullptr;
    wxChoice* m_pUnita = nullptr;
    wxTextCtrl* m_pQuantita = nullptr;
    wxToolBar* m_pToolArt = nullptr;
    std::unique_ptr<wxImageList> m_listImages;
    std::unique_ptr<wxImageList> m_comboImages;
    wxTimer m_lookupTimer;
    // Off while the dialog itself sets the controls: their handlers then do nothing.
    bool m_bHandlers = true;
    // Backspace or Delete held in the code edit: erasing starts no look-up.
    bool m_bErasing = false;
};
