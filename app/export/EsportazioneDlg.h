// "Esportazione dati": the user picks a period and, optionally, a town, ticks the maintenance
// visits to export, chooses an export template (or makes one with the template editor) and
// presses "Esporta". The visits are then written through the template to the chosen file
// (CExportWriter), which can be packed into a zip archive and handed to the mail client.
//
// The opener constructs it, sets m_session and runs it modally; the result is not used.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <vector>

class CListCtrl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxDateEvent;

class CEsportazioneDlg : public wxDialog {
public:
    enum {
        IDD = 318,
        IDC_OK = 1,
        IDC_ANNULLA = 2,
        IDC_MODELLO = 521,
        IDC_NUOVO = 523,
        IDC_DATAINIZIALE = 525,
        IDC_DATAFINALE = 527,
        IDC_AGGIORNA = 528,
        IDC_ESPORTATE = 529,
        IDC_COMUNE = 530,
        IDC_SELEZIONA = 531,
        IDC_INVERTI = 532,
        IDC_LIST = 533,
        IDC_APRI = 534,
        IDC_COMPRESSO = 546,
        IDC_AIUTO = 547,
        IDC_EMAIL = 548,
    };

    explicit CEsportazioneDlg(wxWindow* parent = nullptr);

    db::CSession m_session;

    // Refills the visit list and the town combo for the period (and the town chosen in the
    // combo, when one is); bNoEsportate leaves out the visits already exported.
    void FillInterventi(bool bNoEsportate);

    // Hands the file to the mail client for the address; true when the client took it.
    // The attachment travels under its own name (the last part of the path).
    bool SendMail(wxString path, wxString name, wxString address);

    // The two ends of the period: the pickers' days with the times of day the dialog keeps
    // beside them (the moment it opened, and the same time seven days later).
    wxDateTime GetDataIniziale() const;
    wxDateTime GetDataFinale() const;

    // The row colours: odd rows, even rows, and the text of all rows.
    wxColour GetOddRowColour() const;
    wxColour GetEvenRowColour() const;
    wxColour GetRowTextColour() const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnNuovo(wxCommandEvent& event);
    void OnApri(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);
    void OnAggiorna(wxCommandEvent& event);
    void OnEsportate(wxCommandEvent& event);
    void OnSelchangeComune(wxCommandEvent& event);
    void OnSeleziona(wxCommandEvent& event);
    void OnInverti(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    void FillModelli();
    // Adds a template name where a case-blind sort puts it; answers its index.
    int AddModello(const wxString& name);
    // The visit ids of the ticked rows, in list order.
    std::vector<LONG> TickedVisits() const;
    // Asks for the output file; false when the user cancels.
    bool AskOutputPath(const wxString& proposed, wxString& path);
    // Zips, reports and mails an exported file; the steps after a written file.
    void Deliver(const wxString& path, const wxString& address, bool compress, bool mail);

    wxDateTime m_dtIniziale; // times of day kept beside the pickers
    wxDateTime m_dtFinale;
    COLORREF m_crOdd = 0;
    COLORREF m_crEven = 0;
    COLORREF m_crText = 0;

    wxChoice* m_comboModello = nullptr;
    wxButton* m_btnApri = nullptr;
    wxDatePickerCtrl* m_dateIniziale = nullptr;
    wxDatePickerCtrl* m_dateFinale = nullptr;
    wxButton* m_btnAggiorna = nullptr;
    wxCheckBox* m_checkEsportate = nullptr;
    wxChoice* m_comboComune = nullptr;
    wxCheckBox* m_checkSeleziona = nullptr;
    CListCtrl* m_list = nullptr;
    wxCheckBox* m_checkCompresso = nullptr;
    wxCheckBox* m_checkEmail = nullptr;
};
