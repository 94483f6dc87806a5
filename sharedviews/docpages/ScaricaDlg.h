// "Scarica": the earlier delivery notes and accompanying invoices that delivered to the party the
// current document comes from, each with its rows that still have a quantity left, as a tree
// with check boxes. The ticked rows come back with their kind and the quantity shown; the page
// copies them into the document.
#pragma once

#include "SuperGridCtrl.h"
#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/Session.h"
#include "docpages/ScaricaRows.h"
#include "win/types.h"

#include <wx/dialog.h>

#include <list>
#include <memory>
#include <vector>

class wxImageList;
class wxListEvent;

class CScaricaDlg : public wxDialog {
public:
    enum { IDD = 594, IDC_GRID = 256, IDC_STATIC_POSTO = 3670, IDC_AIUTO = 3721 };
    // The kinds of the grid's items and of the rows handed back.
    enum { KIND_DOCUMENTO = 0, KIND_RIGA_BOLLA = 1, KIND_RIGA_FATTURA = 2 };

    explicit CScaricaDlg(wxWindow* pParent = nullptr);
    ~CScaricaDlg() override;

    // Set by the caller.
    long m_lIDDitta = 0;
    db::CSession m_session;
    MOVIMENTI::CBolleSet* m_pBolla = nullptr;
    MOVIMENTI::CFattureSet* m_pFattura = nullptr;
    std::list<long> m_listArticoli;
    SYSTEMTIME m_stData{}; // the reference date when no document is set

    // Filled on OK, in grid order.
    std::vector<long> m_arrIDRiga;
    std::vector<double> m_arrQt;
    std::vector<BYTE> m_arrTipoRiga;

    // IDOK with the ticked rows (maybe none); IDCANCEL on "Annulla", Escape, or a failure
    // while opening (shown).
    int DoModal();

    CSuperGridCtrl* Grid() const { return m_grid; }

protected:
    bool Load();
    void OnOK();
    void OnCheck(wxListEvent& event);

private:
    void BuildControls();
    void AddDocument(const docpages::ImportDocument& doc);
    void SetItemCheck(CSuperGridTree::CTreeItem* item, bool check);
    bool IsChecked(CSuperGridTree::CTreeItem* item) const;
    void SaveColumns();

    CSuperGridCtrl* m_grid = nullptr;
    std::unique_ptr<wxImageList> m_ilScarica;
    bool m_bNotify = true;
};
