// The test host's business list: a CListViewEx whose rows are customers of the shared
// database's fixture (or plain rows), with a template document, answering the messages the
// base sends to its own window by recording them, and printing the customers through a list
// template as the register views do.
#pragma once

#include "ListViewEx.h"

#include <vector>

namespace db {
class CSession;
}

namespace listviewtest {

// Print field of the customer's name in a list template's data row.
constexpr LONG kFieldRagSoc = 100;

class CTestViewEx : public CListViewEx {
public:
    CTestViewEx();

    // Plain rows "Riga <i>" in two columns.
    void FillRows(int count);
    // The customers of the company, by key, in the first column.
    void FillCustomers(db::CSession& session, long idDitta);

    struct Sent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Sent> m_sent;

    // What the printing tests look at.
    db::CSession* m_pSession = nullptr;
    long m_nIDDitta = 0;
    std::vector<wxString> m_arrPrintNames;
    bool m_bEnded = false;

    using CListViewEx::FillDittaValues;
    using CListViewEx::GetFileTemplate;
    using CListViewEx::GetNumInRep;
    using CListViewEx::OnPrepareDC;

protected:
    bool OnPreparePrinting(CPrintJob& job) override;
    bool OnPrint(wxDC& dc, const CPrintPageInfo& page) override;
    void OnEndPrinting() override;

private:
    LRESULT Record(UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<wxString> m_names;
};

} // namespace listviewtest
