// A carrier of a document page (page 4's carrier, page 5's second carrier): a code edit that
// completes the typed code from the company's carriers, a combo of those carriers (item 0
// empty, the item data the supplier's id), and the new and show buttons that ask the host
// frame for a supplier's card.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <vector>

class CDocPage;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

class CCarrierField {
public:
    // The page's handlers-active flag guards the handlers; the page's toolbar carries the
    // commands newTool and openTool.
    CCarrierField(CDocPage& page, bool& notify, int newTool, int openTool);

    // Takes the two controls and handles their changes.
    void Attach(wxTextCtrl* code, wxChoice* combo);

    // Fills the combo and selects the carrier given (none for 0 or one not listed), writing
    // its code.
    void Fill(LONG idVettore);
    // The selected carrier's code into the edit (after the exchange selected one).
    void ShowSelectedCode();
    // The selected carrier's id, 0 for none.
    LONG Selected() const { return At(SelectedIndex()); }
    bool HasCarriers() const;
    // The show button after a change of the means of transport or of the enabling.
    void EnableTools(bool enable);

    // The carrier chosen in the combo: its code into the edit.
    void OnSelected();
    // The code typed: the first carrier whose code begins with it is completed and selected.
    void OnCodeTyped();
    // New and show: the supplier's card through the host, then the list again.
    void OnNew();
    void OnOpen();

private:
    int SelectedIndex() const;
    LONG At(int index) const;
    int Find(LONG id) const;
    void WriteCode(const wxString& code, long selectFrom = -1);
    void Refill(LONG answer);

    CDocPage& m_page;
    bool& m_bNotify;
    int m_newTool, m_openTool;
    wxTextCtrl* m_code = nullptr;
    wxChoice* m_combo = nullptr;
    std::vector<wxString> m_codes; // each item's code as stored (it may hold blanks)
};
