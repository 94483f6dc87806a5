// "Gestione Articolo": one spare part of the warehouse (table Articoli) with its unit of measure
// and its photo. The caller opens the record, sets it and the session, runs the dialog and,
// after IDOK, writes the record: the dialog leaves the values in the record's buffer and
// touches no row itself.
//
//   auto set = std::make_unique<CArticoliMagSet>();  // ...opened on the article...
//   CArticoliDialog dlg(parent);
//   dlg.m_pSet = set.get();
//   dlg.m_session = session;
//   if (dlg.DoModal() == IDOK) ...write the record...
#pragma once

#include "db/Session.h"
#include "utl/DataExchange.h"

#include <wx/dialog.h>

#include <functional>

class CArticoliMagSet;
class CFotoWnd;
class wxChoice;

class CArticoliDialog : public CDataExchangeWindow<wxDialog> {
public:
    // OK is wxID_OK (1), Cancel wxID_CANCEL (2).
    enum {
        IDD = 303,
        IDC_CODICE = 482,
        IDC_DESCRIZIONE = 483,
        IDC_MARCA = 485,
        IDC_FORNITORE = 487,
        IDC_UNMIS = 593,
        IDC_PREZZO = 594,
        IDC_SCORTAMIN = 595,
        IDC_FOTO = 596,
        IDC_AIUTO = 5,
    };
    // The most characters each text column takes.
    static constexpr int kMaxCodice = 20;
    static constexpr int kMaxDescrizione = 150;
    static constexpr int kMaxMarca = 100;
    static constexpr int kMaxFornitore = 100;

    explicit CArticoliDialog(wxWindow* parent = nullptr);
    ~CArticoliDialog() override;

    // IDOK with the record's buffer filled from the controls, or IDCANCEL.
    int DoModal();

    CArticoliMagSet* m_pSet = nullptr;
    db::CSession m_session;
    // Run at OK once the record's buffer holds what was typed: the caller's write, while the
    // dialog is still open; false keeps it open as typed (the caller told why).
    std::function<bool()> m_onOK;
    CFotoWnd* m_pFoto = nullptr;
    wxChoice* m_cbUnMis = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog();

private:
    void Build();
    // Every unit of measure in Sigla order; the record's own unit chosen, else the first.
    void FillUnits();
    void OnOK();

    bool m_bBuilt = false;
};
