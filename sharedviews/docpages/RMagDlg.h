// "Riordino Magazzino": the quantity of one document row spread over the locations of a
// warehouse, the document's location and every department and shelf below it, each with its
// stock, the quantity placed there (typed in column 4) and the stock that results. Closing
// writes the placements. An outgoing row of an article managed L.I.F.O. or F.I.F.O. gets a
// proposal by the dates of earlier loads.
#pragma once

#include "ListEditEx.h"
#include "db/Session.h"
#include "docpages/RMagLines.h"
#include "docpages/StockPlacement.h"
#include "win/notify.h"
#include "win/oledate.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxImageList;

class CRMagDlg : public wxDialog {
public:
    enum { IDD = 587, IDC_LIST_MAG = 3653, IDC_AIUTO = 3094 };

    explicit CRMagDlg(wxWindow* pParent = nullptr);
    ~CRMagDlg() override;

    // Set by the caller.
    db::CSession m_session;
    long m_lIDDitta = 0;
    long m_lIDSottoMov = 0;
    bool m_bUscita = false;
    bool m_bBolla = true;

    // IDOK when the placements were written, IDCANCEL when loading or writing failed (the error
    // shown) or when there is no location to place into.
    int DoModal();

    CListEditEx* List() const { return m_lcMag; }
    bool IsLifo() const { return m_bLifo; }
    bool IsFifo() const { return m_bFifo; }

protected:
    bool Load();
    void OnOK();
    void OnCancel() { OnOK(); }
    void OnListEditSetEditValue(VmrNotifyEvent& event);
    void UpdateNewGiac();
    // Adds the locations under a department from row `nItem` on, at `depth`; `giac` receives the
    // stock of the subtree. False when a statement failed (its error shown).
    bool InsertChildren(long idParent, int& nItem, int depth, const wxString& um, double& giac,
                        std::vector<long>& shown);
    double GetMagGiac(long idReparto);
    double GetMagROrd(long idReparto);

private:
    void BuildControls();
    bool ReadDocumentRow();
    bool BuildTree(const wxString& um, bool placed);
    int AddLine(int nItem, const wxString& text, int image, int depth, long idReparto, const wxString& um);
    void ReadQuantities();
    void ShowFigures();
    void SetImage(int nItem, int image);
    void SaveColumns();
    docpages::PlacedRow Placed() const;

    CListEditEx* m_lcMag = nullptr;
    COleDateTime m_dtData;
    double m_fQt = 0;
    double m_fResiduo = 0;
    long m_lIDMagazzino = 0;
    long m_lIDReparto = 0; // the document's location: its department, 0 the warehouse
    long m_lIDUM = 0;
    bool m_bLifo = false;
    bool m_bFifo = false;
    long m_lIDArticolo = 0;
    long m_lIDVariante = 0;
    std::vector<unsigned> m_arrLivelli;
    std::vector<docpages::RMagLine> m_lines;
    std::unique_ptr<wxImageList> m_ilMag;
};
