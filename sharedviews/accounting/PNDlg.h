// "Movimento di Prima Nota": one first-note entry with its number, VAT protocol, date,
// description and notes, and its journal lines. The journal list opens it on an entry it has read
// (or a new one, not stored yet), with no transaction open: the user builds the lines in memory, by
// hand on an account of the chart or by applying an accounting causal to one amount, and the
// database is only read while the window waits for the user, so that other workstations never
// wait on it. At OK the entry's columns go back into the record, with the lines, the invoice
// reference and the debit and credit totals, and the caller's save writes them all in one short
// transaction while the dialog is still up; a save that fails keeps everything typed.
#pragma once

#include "accounting/PNLines.h"
#include "db/Session.h"
#include "utl/DataExchange.h"
#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <vector>

class CComboBoxExExt;
class CListCtrl;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxImageList;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;
namespace MOVIMENTI {
class CPNSet;
}

class CPNDlg : public CDataExchangeWindow<wxDialog> {
public:
    enum {
        IDD = 579,
        IDC_NUMERO = 3565,
        IDC_NUMPROT = 3397,
        IDC_DATA = 3566,
        IDC_DESCRIZIONE = 3567,
        IDC_VALORE = 3570,
        IDC_CODCAUSALE = 3568,
        IDC_CAUSALI = 3569,
        IDC_DARE = 3666,
        IDC_AVERE = 3667,
        IDC_ARROTONDAMENTO = 3573,
        IDC_CODCONTO = 3574,
        IDC_CONTI = 3575,
        IDC_SITUAZIONE = 3724,
        IDC_RIGHE = 3535,
        IDC_NOTES = 3576,
        IDC_LBL_RIFFATT = 3571,
        IDC_RIFFATT = 3572,
        IDC_QUADRATURA = 3577,
        IDC_AIUTO = 3091,
        IDC_TOOLBAR_CAUSALI = 100,
        IDC_TOOLBAR_CONTI = 101,
        IDC_TOOLBAR_RIGHE = 102,
        ID_NEWCAUSALE = 1124,
        ID_OPENCAUSALE = 1125,
        ID_NEWCONTO = 1126,
        ID_OPENCONTO = 1127,
        ID_INSERISCI = 1128,
        ID_SALVA = 1129,
        ID_RIMUOVI = 1130,
    };
    static constexpr int kViewKindConto = 70;
    static constexpr int kHelpMovie = 7;
    // The columns of the lines, and the image of a credit line's first column.
    enum { COL_DARE, COL_VALORE_DARE, COL_AVERE, COL_VALORE_AVERE, COL_ANAGRAFICHE, kLineColumns };
    static constexpr int kEmptyImage = 10;

    explicit CPNDlg(wxWindow* parent = nullptr);
    ~CPNDlg() override;

    // What the number fields show while their number is given at saving.
    static const wchar_t* const kAtSaveHint;

    // Set by the caller before the dialog runs. The record holds the entry's columns (no rowset
    // is kept open on it); a stored entry's lines are read when the dialog opens.
    MOVIMENTI::CPNSet* m_pRecord = nullptr;
    LONG m_lIDDitta = 0;
    db::CSession m_session;
    LONG m_lHostValue = 0; // handed to the causal editor
    SYSTEMTIME m_stFrom{};
    SYSTEMTIME m_stTo{};
    // Whether the number and the protocol are given when the entry is saved (a new entry's are);
    // the dialog sets them too, when a causal or a VAT register calls for a new one. A field the
    // user fills keeps what was typed.
    bool m_bNumeroAtSave = false;
    bool m_bNumProtAtSave = false;
    // Run at OK once the fields are in the record, while the dialog is still up: true when the
    // entry was saved (the dialog then closes), false to keep it with everything typed (the save
    // has told the user why). Without it OK only closes the dialog.
    std::function<bool(CPNDlg&)> m_save;

    // Read by the caller after OK: the invoice reference (empty unless the entry comes from an
    // invoice) and the entry's totals as the balance check last computed them.
    wxString m_strRifFatt;
    COleCurrency m_curDare;
    COleCurrency m_curAvere;

    // The entry's lines as the list shows them, row by row; and its stored lines as they were read
    // when the dialog opened (empty for a new entry).
    const std::vector<pn::Line>& Lines() const { return m_lines; }
    const std::vector<pn::Line>& StoredLines() const { return m_stored; }

    // The lines' work, as the commands run it.
    void ShowLine(int index);
    // A line added at the end of the list, as a causal or a non-deductible VAT part adds it.
    void AppendLine(const pn::Line& line);
    LONG ChooseAna(LONG idConto);
    bool ApplyCausal(LONG idCausale, const COleCurrency& value);
    bool CheckBalance();

    // The user's actions, as the controls' events run them.
    void OnCommand(int id);
    void OnContoSelected();
    void OnCodContoChanged();
    void OnCausaleSelected();
    void OnCodCausaleChanged();
    void OnLinesChanged();

    CComboBoxExExt* GetConti() const { return m_pConti; }
    wxChoice* GetCausali() const { return m_pCausali; }
    CListCtrl* GetRighe() const { return m_pRighe; }
    wxTextCtrl* GetField(int id) const;
    wxToolBar* GetCausaliBar() const { return m_pToolCausali; }
    wxToolBar* GetContiBar() const { return m_pToolConti; }
    wxToolBar* GetRigheBar() const { return m_pToolRighe; }
    wxDatePickerCtrl* GetData() const { return m_pData; }
    wxRadioButton* GetDare() const { return m_pDare; }
    wxRadioButton* GetAvere() const { return m_pAvere; }
    wxCheckBox* GetArrotondamento() const { return m_pArrotondamento; }
    wxStaticText* GetSituazione() const { return m_pSituazione; }
    wxStaticText* GetQuadratura() const { return m_pQuadratura; }
    bool IsValueTyped() const { return m_bValueTyped; }
    bool IsNotesTyped() const { return m_bNotesTyped; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    class CausalWindow;

    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    // The hints of the number fields whose number is given at saving.
    void ShowNumberHints();
    void OnDestroyColumns();
    LONG EntryKey() const;
    COleDateTime PickerDate() const;

    void FillCausali(LONG select);
    void FillAccounts();
    void SelectConto(LONG idConto);
    LONG ChosenConto() const;
    void ShowSituazione(LONG idConto);
    std::vector<int> SelectedRows() const;
    void EnableLineTools(bool salva, bool rimuovi);

    // The value typed for a line; false (the user told) when there is none.
    bool ReadValue(COleCurrency& value);
    // The line on the chosen account for `value`, with a non-deductible VAT line written first
    // when due; false when nothing is to be written.
    bool PrepareLine(LONG conto, const COleCurrency& value, pn::Line& line);
    void InsertLine();
    void SaveLine();
    void RemoveLines();
    void ClearLines();
    void ProposeNumero();
    void ProtocolPending();
    void NewCausale();
    void OpenCausale();
    void AccountCard(bool open);

    // The placeholders of the notes and value edits, shown while they are empty without focus.
    void ShowNotesPlaceholder();
    void ShowValuePlaceholder();
    void PaintTyped(wxTextCtrl* edit, bool typed);
    void SetValueText(const COleCurrency& value);

    std::unique_ptr<wxImageList> m_imlConti;
    std::unique_ptr<wxImageList> m_imlRighe;
    wxTextCtrl* m_pNumero = nullptr;
    wxTextCtrl* m_pNumProt = nullptr;
    wxDatePickerCtrl* m_pData = nullptr;
    wxTextCtrl* m_pValore = nullptr;
    wxTextCtrl* m_pCodCausale = nullptr;
    wxChoice* m_pCausali = nullptr;
    wxRadioButton* m_pDare = nullptr;
    wxRadioButton* m_pAvere = nullptr;
    wxCheckBox* m_pArrotondamento = nullptr;
    wxTextCtrl* m_pCodConto = nullptr;
    CComboBoxExExt* m_pConti = nullptr;
    wxStaticText* m_pSituazione = nullptr;
    CListCtrl* m_pRighe = nullptr;
    wxTextCtrl* m_pNotes = nullptr;
    wxStaticText* m_pLblRifFatt = nullptr;
    wxTextCtrl* m_pRifFatt = nullptr;
    wxStaticText* m_pQuadratura = nullptr;
    wxToolBar* m_pToolCausali = nullptr;
    wxToolBar* m_pToolConti = nullptr;
    wxToolBar* m_pToolRighe = nullptr;

    std::vector<pn::Line> m_lines;
    std::vector<pn::Line> m_stored;
    bool m_bNotify = true;
    bool m_bNotesTyped = false;
    bool m_bValueTyped = false;
    bool m_bErasingConto = false;
    bool m_bErasingCausale = false;
};
