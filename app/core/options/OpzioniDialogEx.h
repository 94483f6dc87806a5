// Page "Archivi" of the options sheet: the main database (a file or a server database) and
// the firm's logo, kept as logo.jpg in the per-user folder.
#pragma once

#include "PropSheetEx.h"
#include "res/resource.h"

#include <wx/image.h>

class CLogoFrame;

class COpzioniDialogEx : public CPropertyPage {
public:
    enum { IDD = IDD_OPZIONI_DIALOG_EX };
    enum { KIND_FILE = 0, KIND_SERVER = 1 };

    COpzioniDialogEx();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int m_nTipoArchivio = KIND_FILE; // 550
    wxString m_strArchivio;          // 455: the file's path or the server database's name
    wxString m_strServer;            // the server's values, not shown
    wxString m_strUser;
    wxString m_strPassword;

protected:
    void BuildControls() override;

    void OnBnClickedButtonArchivio(wxCommandEvent& event);
    void OnCbnSelendokComboTipoArchivio(wxCommandEvent& event);
    void OnStnClickedLogo(wxMouseEvent& event);
    void OnHelp(wxCommandEvent& event);

private:
    CLogoFrame* m_pLogo = nullptr;
};

// The firm's logo file: logo.jpg in the per-user folder (its content is a BMP image).
wxString LogoFilePath();
// Writes the image as the firm's logo, replacing the old one only once the new one is whole.
bool SaveLogo(const wxImage& image);
