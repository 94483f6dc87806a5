// The base of the causal editors: the caller's members, the code and description with the code
// proposal and the duplicate check, and the numbering-series combo coupled with the list of the
// other causals of the space. Each editor builds its own layout with these four controls and
// calls AttachCausaleControls; its DoDataExchange starts with ExchangeCausale.
#pragma once

#include "Lookups.h"
#include "data/CausaliSet.h"
#include "framework/HeldKeys.h"
#include "db/Session.h"
#include "utl/DataExchange.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <memory>

class wxChoice;
class wxListBox;
class wxSizer;
class wxTextCtrl;


class CCausaleEditor : public CDataExchangeWindow<wxDialog> {
public:
    // Set by the caller before the dialog runs (the protocol of EditCausale).
    TABELLE::CCausaliSet* m_pCausale = nullptr;
    db::CSession m_session;
    LONG m_nIDDitta = 0;

    wxTextCtrl* GetCodice() const { return m_pCodice; }
    wxChoice* GetNumerazione() const { return m_pNumerazione; }
    wxListBox* GetCausali() const { return m_pCausali; }
    // The causal's key (0 without a record).
    LONG IDCausale() const;

    // The editor's filling of its controls: the causal's detail rows it reads are kept as shown in
    // the draft of the dialog it works in, for its OK there to be compared with.
    void InitDialog() override;

    // The choices of the series combo and of the list, as the user makes them.
    void OnNumerazioneChosen();
    // `line` is the line the user clicked (the one with the focus).
    void OnCausaliChanged(int line);

protected:
    CCausaleEditor(wxWindow* parent, int id, const wxString& title, short kind, int descriptionMax);

    // The etched line and the buttons OK (default), "Annulla" and the help button `helpLabel`
    // (id `helpId`, opening video `helpMovie`; disabled without the maker's site), added to `top`.
    void AddEditorButtons(wxSizer* top, int helpId, const wchar_t* helpLabel, int helpMovie);
    void AttachCausaleControls(wxTextCtrl* codice, wxTextCtrl* descrizione, wxChoice* numerazione,
                               wxListBox* causali);
    // The series combo and the list filled for the editor's space; false (the error shown) when
    // they cannot be read.
    bool FillNumbering();
    // The causal's detail row, read into a record the editor keeps: S_OK on the row, or
    // DB_S_ENDOFROWSET without one; a failure is shown and leaves no record.
    template <class TSet>
    HRESULT OpenDetail(std::unique_ptr<TSet>& set)
    {
        set = std::make_unique<TSet>();
        set->m_IDCausaleParam = IDCausale();
        HRESULT hr = set->OpenRowset(m_session);
        if (hr == S_OK)
            hr = set->MoveFirst();
        if (FAILED(hr)) {
            GetOleError(hr);
            set.reset();
        }
        return hr;
    }
    // Code, description (duplicate check on saving) and series.
    void ExchangeCausale(CDataExchange* pDX);

    // The notification guard: closed while the dialog changes its own controls.
    bool m_bNotify = true;
    short m_nKind;

private:
    void OnCodiceChanged();

    int m_nDescriptionMax;
    bool m_bErasing = false;
    wxTextCtrl* m_pCodice = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    wxChoice* m_pNumerazione = nullptr;
    wxListBox* m_pCausali = nullptr;
};
