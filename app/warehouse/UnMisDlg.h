// "Gestione Unità di Misura": the warehouse's units of measure (table UnMis) in one list, with a
// toolbar that inserts, renames and deletes them. The changes are kept in memory and written at
// OK in one short transaction (inside the caller's, when one is already running), so that no
// other workstation waits while the dialog waits for the user; Cancel writes nothing.
//
//   CUnMisDlg dlg(parent);
//   dlg.m_session = session;
//   if (dlg.DoModal() == IDOK) ...read the units again...
#pragma once

#include "HeaderCtrlEx.h"
#include "core/ListEditDlg.h"
#include "db/Session.h"

#include <wx/timer.h>

#include <map>
#include <utility>
#include <vector>

class CHeaderEvent;

class CUnMisDlg : public CListEditDlg {
public:
    enum {
        IDD = 345,
        IDC_LIST = 598,
        IDC_SIGLA = 597,
        IDC_AIUTO = 606,
        IDC_TOOLBAR = 100,
        ID_INSERISCI = 1124,
        ID_SALVA = 1125,
        ID_ELIMINA = 1126,
    };
    static constexpr int kHelpTopic = 101;
    static constexpr int kMaxSigla = 5;
    // The pause after a selection change before the field shows the selected unit.
    static constexpr int kSelectionDelayMs = 100;

    explicit CUnMisDlg(wxWindow* parent = nullptr);
    ~CUnMisDlg() override;

    // IDOK with every change written, IDCANCEL with none.
    int DoModal();

    // Writes the text of the field as the Sigla of the selected unit; TRUE when written.
    BOOL SaveUnMis();

    db::CSession m_session;
    // The unit selected last; the dialog opens on it.
    long m_nIDUM = 0;

    // Changes made and not yet written.
    bool HasChanges() const { return !m_added.empty() || !m_renamed.empty() || !m_removed.empty(); }
    bool IsTimerPending() const { return m_bTimer; }
    const CHeaderCtrlEx& GetHeader() const { return m_header; }

private:
    void OnInitDialog();
    void CreateControls();
    // Empties the list and fills it in the order given (" ORDER BY Sigla ASC" ...); false when
    // the units cannot be read.
    bool FillList(const wchar_t* orderBy);
    // Selects the current unit's row (else row 0) and has the field follow it.
    void SelectCurrent();
    void StartSelectionTimer();
    void OnTimer(wxTimerEvent& event);
    void OnColumnClick(CHeaderEvent& event);
    bool CellColours(int nItem, int nSubItem, wxColour& text, wxColour& back) const;
    wxString FieldText() const;
    // The "value cannot be null" message, the focus on the field.
    void TellEmpty();

    void LoadRow(int nItem) override;
    void OnInsert() override;
    void OnSave() override;
    void OnDelete() override;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnHelp(wxCommandEvent& event);
    // The units as the list shows them: the stored ones with the changes made here.
    void ApplyChanges(std::vector<std::pair<long, wxString>>& units) const;
    // Writes the changes in one transaction (none of its own inside the caller's); the new
    // units' keys then replace the provisional ones.
    HRESULT WriteChanges();

    CHeaderCtrlEx m_header;
    wxTimer m_timer;
    bool m_bTimer = false;
    // The changes: new units (keys below 0 until written), new symbols, units to delete.
    std::vector<std::pair<long, wxString>> m_added;
    std::map<long, wxString> m_renamed;
    std::vector<long> m_removed;
    // The symbols as read from the database for the units listed, so that a new symbol is not
    // written over another workstation's; what the last write found done elsewhere meanwhile.
    std::map<long, wxString> m_read;
    enum class Elsewhere { None, Changed, Deleted, UsedInArticles, UsedInMovements };
    Elsewhere m_elsewhere = Elsewhere::None;
    long m_elsewhereKey = 0;
    wxString m_elsewhereSigla;
    // Tells what the last write found done elsewhere and takes it into the dialog; true when the
    // user chose to write the new symbol over another workstation's (OK again writes).
    bool ResolveElsewhere();
    long m_nextNew = -1;
    bool m_bCreated = false;
    COLORREF m_clrOdd = 0, m_clrEven = 0, m_clrText = 0, m_clrShadow = 0;
};
