// "Scelta Stampa" (dialog 529): which saved page template to print for one entity. The list is
// the one the template document records in the profile (section "Modelli": "t<entity>" the
// count, "t<entity>n<i>" the paths). Only files that exist are listed; one alone is taken
// without asking, none ends with a message and the cancel result. A path is shown and returned,
// never opened here.
#pragma once

#include <wx/dialog.h>

#include <vector>

class wxListBox;

// The name a template path is listed under: the part after the last "/" once the last 5
// characters (".tram") are cut; false for a path with no "/" there, or only a leading one.
bool TemplateNameOf(const wxString& path, wxString& name);

class CPrintTemplate : public wxDialog {
public:
    enum { IDD = 529, IDC_LIST = 3142, IDC_AIUTO = 3095 };
    // The designer's video guide.
    static constexpr int kHelpVideo = 5;

    explicit CPrintTemplate(wxWindow* parent = nullptr);
    ~CPrintTemplate() override;

    // Set before ShowModal: the entity whose templates are listed.
    int m_nEntity = 0;
    // After OK: the chosen template's full path (empty otherwise).
    wxString m_strPath;

    // Reads the list, then: one template → wxID_OK at once; none → the message and
    // wxID_CANCEL; several → the dialog.
    int ShowModal() override;
    bool TransferDataFromWindow() override;

    wxListBox* GetList() const { return m_pList; }

private:
    void FillList();
    void OnOK(wxCommandEvent& event);
    void OnDblClk(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    wxListBox* m_pList = nullptr;
    std::vector<wxString> m_arrPath;
};
