// An edit that completes what the user types, one second after the last key, from the
// municipalities (by name or postcode) or the banks (by name, ABI, CAB or town), and fills the
// found record's other values into its companion edits. Record pages embed it; the
// data-exchange helpers read and set the id it found.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/textctrl.h>
#include <wx/timer.h>

#include <string>

class CEditSel : public wxTextCtrl {
public:
    // Table modes.
    enum { kBanche = 0, kComuni = 1 };
    // Search kinds: municipalities 0 by name, 1 by postcode; banks 0 by name, 1 ABI, 2 CAB, 3 town.
    enum { kComuniNome = 0, kComuniCAP = 1 };
    enum { kBancheNome = 0, kBancheABI = 1, kBancheCAB = 2, kBancheComune = 3 };
    static constexpr int kPauseMs = 1000;

    CEditSel();
    CEditSel(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~CEditSel() override;

    void SetSession(const db::CSession& session) { m_session = session; }
    const db::CSession& GetSession() const { return m_session; }

    // Shows a record's text and remembers its id without searching (the data exchange's load).
    void SetFound(LONG id, const wxString& text);
    // Writes a text without searching and without forgetting the id.
    void SetTextQuiet(const wxString& text);

    // The lookup the pause runs: completes from the first match, or clears on no match.
    void Lookup();

    // The prefix pattern of a typed text: "*" becomes "%", typed "%" and "_" keep their
    // wildcard meaning, and "%" follows. Apostrophes and quotes stay plain text.
    static std::wstring MakePrefixPattern(const wxString& typed);

    // Makes four bank edits (by name, ABI, CAB and town) complete one another and fill the
    // read-only branch, address and CIN windows.
    static void LinkBanks(CEditSel* banca, CEditSel* abi, CEditSel* cab, CEditSel* comune, wxWindow* agenzia,
                          wxWindow* indirizzo, wxWindow* cin);

    // Whether the left Shift key is down or toggled, as this control last saw it.
    bool IsLeftShiftOn() const { return m_bLeftShiftDown || m_bLeftShiftToggled; }
    bool IsTimerPending() const { return m_timer.IsRunning(); }

    db::CSession m_session;
    BYTE m_bTable = kComuni;
    int m_nSearch = kComuniNome;
    LONG m_nID = 0;
    CEditSel* m_pEdit1 = nullptr;
    CEditSel* m_pEdit2 = nullptr;
    CEditSel* m_pEdit3 = nullptr;
    wxWindow* m_pWnd1 = nullptr;
    wxWindow* m_pWnd2 = nullptr;
    wxWindow* m_pWnd3 = nullptr;
    BYTE m_bSearch = 1;
    BYTE m_bUpdate = 1;

private:
    struct Found;
    void Init();
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnText(wxCommandEvent& event);
    bool StartsSearch(const wxKeyEvent& event) const;
    bool Query(const std::wstring& pattern, Found& found) const;
    void ClearCompanions();
    void Complete(const Found& found, long typedLength);

    wxTimer m_timer;
    bool m_bLeftShiftDown = false;
    bool m_bLeftShiftToggled = false;
};
