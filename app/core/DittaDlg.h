// The maintainer firm's own data (name, address, tax number, register entries, qualification):
// twenty texts of the profile section Settings, shown and edited in dialog 271.
//
// The caller fills the m_str... members (LoadFromProfile reads them all; the first run proposes
// m_strNome, m_strCognome and m_strRagSoc), sets m_pSession to the program's session, and shows
// the dialog modally. "Chiudi" checks the lengths, writes the twenty values to Settings and
// ends with wxID_OK, the members holding what was written; Escape or the close box end with
// wxID_CANCEL and write nothing.
#pragma once

#include <wx/dialog.h>

namespace db {
class CSession;
}
class CComboText;
class CEditComune;
class wxTextCtrl;

class CDittaDlg : public wxDialog {
public:
    enum {
        IDD = 271,
        IDC_NOME = 352,
        IDC_COGNOME = 354,
        IDC_RAGSOC = 355,
        IDC_TELEFONO = 356,
        IDC_VIA = 357,
        IDC_INDIRIZZO = 358,
        IDC_NUMCIV = 359,
        IDC_COMUNE = 360,
        IDC_CAP = 361,
        IDC_PROVINCIA = 362,
        IDC_MANUTENTORE = 363,
        IDC_CELLULARE = 364,
        IDC_SETTORE = 366,
        IDC_PARTIVA = 369,
        IDC_QUALIFICA = 372,
        IDC_CIAA = 377,
        IDC_ALBO = 379,
        IDC_NUMALBO = 381,
        IDC_FAX = 383,
        IDC_EMAIL = 386,
        IDC_CHIUDI = 1,
        IDC_AIUTO = 32098,
    };
    // The help topic of this dialog.
    static constexpr int kHelpTopic = 18;
    // The kinds of street offered, in this order; an empty stored kind shows kDefaultVia.
    static const wxString kVie[9];
    static constexpr int kDefaultVia = 6;

    explicit CDittaDlg(wxWindow* parent = nullptr);

    // Reads the twenty values from the profile section Settings (empty when missing).
    void LoadFromProfile();

    bool TransferDataToWindow() override;
    // False, with a message and the focus on the field, when a text is longer than its value
    // may be; the members are then left as they were.
    bool TransferDataFromWindow() override;

    wxString m_strNome;
    wxString m_strCognome;
    wxString m_strRagSoc;
    wxString m_strVia; // kind of street: "Via", "Piazza" ...
    wxString m_strIndirizzo;
    wxString m_strNumCiv;
    wxString m_strTelefono;
    wxString m_strCAP;
    wxString m_strComune;
    wxString m_strProvincia;
    wxString m_strManutentore; // the maintainer's qualification document
    wxString m_strCellulare;
    wxString m_strQualifica;
    wxString m_strSettore;
    wxString m_strFax;
    wxString m_strEMail;
    wxString m_strPartIva;
    wxString m_strCIAA;
    wxString m_strAlbo;
    wxString m_strNumAlbo;

    // The program's database: the town and name completions look up there. Without it they
    // stay off.
    db::CSession* m_pSession = nullptr;

    // One value of the firm: profile name, control, longest text, member.
    struct Field {
        const char* key;
        int id;
        int maxChars;
        wxString CDittaDlg::*member;
    };
    // The twenty values in the order in which they are stored.
    static const Field kFields[20];

protected:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnChangeNome(wxCommandEvent& event);
    void OnChangeCognome(wxCommandEvent& event);
    void OnNameKey(wxKeyEvent& event);
    void OnNameKillFocus(wxFocusEvent& event);
    void OnAiuto(wxCommandEvent& event);

private:
    void CompleteName(wxTextCtrl* edit, bool bNome);
    void WriteToProfile();

    CEditComune* m_editComune = nullptr;
    CEditComune* m_editCAP = nullptr;
    CComboText* m_comboVia = nullptr;
    wxTextCtrl* m_editNome = nullptr;
    wxTextCtrl* m_editCognome = nullptr;
    bool m_bCompleteNames = true;  // off while a name completion writes its edit
    bool m_bDeleteKeyDown = false; // Backspace or Delete is held in a name edit

    wxDECLARE_EVENT_TABLE();
};
