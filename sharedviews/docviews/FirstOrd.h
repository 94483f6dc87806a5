// "Intestazione", the first page of the order sheet "Gestione Ordine": number, date,
// description, the party (a customer or a supplier, chosen from the list or found by its code),
// the way the order is sent and the notes. The page edits the order record the orders view
// opened and never writes it; it refuses to be left while the number is taken by another order
// of the year or the party cannot receive the order the way chosen.
#pragma once

#include "data/OrdiniSet.h"
#include "registers/CardPage.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

class CComboBoxExExt;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CFirstOrd : public CCardPage {
public:
    enum {
        IDD = 569,
        IDC_EDIT_NUMERO = 3494,
        IDC_DATA = 3496,
        IDC_EDIT_DESCRIZIONE = 3498,
        IDC_EDIT_CODCF = 3499,
        IDC_COMBO_CF = 3500,
        IDC_RADIO_CLI = 3501,
        IDC_RADIO_FOR = 3502,
        IDC_COMBO_SPED = 3503,
        IDC_EDIT_NOTE = 3504,
        ID_NEW_CF = 1124,
        ID_OPEN_CF = 1125,
    };
    // The ways an order is sent: the entries of 3503.
    enum { SPED_NESSUNA = 0, SPED_FAX = 1, SPED_EMAIL = 2 };
    static constexpr int kHelpMovie = 4;

    CFirstOrd();

    // Set by the orders view before the sheet runs; the record is the view's.
    MOVIMENTI::COrdiniSet* m_pOrdine = nullptr;
    SYSTEMTIME m_stDataIni{};
    SYSTEMTIME m_stDataFin{};
    // The number the view proposed for a new order (empty when it proposed none): left
    // unchanged and taken meanwhile by another workstation, it gives way to the next free one.
    wxString m_strNumProposto;

    // Set when the sheet stores the order at Finish or OK itself: the number is confirmed there,
    // last (ConfirmNumberAtStore), not in the pages' step.
    bool m_bNumberAtStore = false;

    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;
    // At Finish or OK: the number confirmed under the lock of the company's orders of its year,
    // kept until the view commits or aborts. A typed number (or the order's own) that another
    // order now holds is refused and the page shown with the number selected.
    BOOL OnSheetFinish(CPropertyPage*& pShow) override;
    // The same inside the store of Finish or OK, after the order's references are held: false
    // with `refusal` saying why, or with it empty when IsNumberBusy or another failure was shown.
    bool ConfirmNumberAtStore(wxString& refusal) { return ConfirmNumber(&refusal); }
    // The last confirmation waited past the bound for another workstation's lock on the
    // numbering: not told here, the sheet offers to try again.
    bool IsNumberBusy() const { return m_bNumberBusy; }
    // The number selected, once the sheet shows this page again after a refusal.
    void FocusNumber();

    // The party list filled with the company's customers or suppliers, the party `id` selected
    // (the first of the list when id is below 1).
    void FillClienti(long id);
    void FillForn(long id);

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool m_bNumberBusy = false;

    bool ConfirmNumber(wxString* refusal);

    bool IsCliente() const;
    LONG PartyAt(int index) const;
    int FindParty(LONG id) const;
    void FillParties(bool clienti, long id);
    // The list's texts, with their keys alongside, in the order the list shows them.
    static void SortByText(std::vector<wxString>& texts, std::vector<void*>& keys);
    // The shipment kind checked against the party's fax and e-mail; false (the user told why)
    // when the party cannot receive the order that way.
    bool CheckSped(int kind, LONG party);
    // The number taken by another order of the company in the year of `data`.
    bool IsDuplicate(const wxString& numero, DATE data);
    void WriteCode(const wxString& code, long selectFrom = -1);

    void OnEnChangeEditCodcf(wxCommandEvent& event);
    void OnCbnSelendokComboCf(wxCommandEvent& event);
    void OnBnClickedRadioCli(wxCommandEvent& event);
    void OnBnClickedRadioFor(wxCommandEvent& event);
    void OnNewCF(wxCommandEvent& event);
    void OnOpenCF(wxCommandEvent& event);
    void OnCbnSelendokComboSped(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    // Asks the host frame for a party's card; its answer refills the list.
    void AskParty(UINT message, LPARAM lParam);

    CComboBoxExExt* m_cmbCliFor = nullptr;
    wxChoice* m_cmbSped = nullptr;
    wxTextCtrl* m_edCode = nullptr;
    wxRadioButton* m_rbCli = nullptr;
    wxRadioButton* m_rbFor = nullptr;
    bool m_bNotify = true;
};
