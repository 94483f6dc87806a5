// The articles register (the stock summary, table Giacenze) in a host frame: the register list
// machinery with the articles' columns, cells and images, the card "Gestione Articolo" to open
// and create articles (each also writing the article's summary row), deletes with their
// checks, and the side lists of the selected article: its delivery notes, orders and invoices
// of the period, and its variants with their stock.
#pragma once

#include "registers/RegisterListView.h"

#include <functional>
#include <memory>

namespace ANAGRAFICHE {
class CArticoliSet;
}

class CArticoliView : public CRegisterListView {
public:
    CArticoliView();

    // The articles' list: columns, cells and texts.
    static const registers::ListDef& ListDefinition();

    // ---- side lists handed in by the host ----
    void SetListMovimenti(CListCtrl* list);
    void SetListOrdini(CListCtrl* list);
    void SetListFatture(CListCtrl* list);
    void SetListVarianti(CListCtrl* list);
    void FillMovimenti();
    void FillOrdini();
    void FillFatture();
    void FillVarianti();

    CListCtrl* m_pListMovimenti = nullptr;
    CListCtrl* m_pListOrdini = nullptr;
    CListCtrl* m_pListFatture = nullptr;
    CListCtrl* m_pListVarianti = nullptr;

    // The category path of a category of the company: its ancestors' descriptions from the
    // root, single blanks between; empty when the category is not found.
    wxString GetFamName(long idFamArt);

    // ---- protocol handlers ----
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);
    // Notes the articles the card moves to, so that their summaries are written at OK.
    LRESULT OnGetItemData(WPARAM wParam, LPARAM lParam) override;

    // The name of an article in the messages: "[code] description".
    static wxString MessageName(const ANAGRAFICHE::CArticoliSet& set);
    // The texts Giacenze keeps for Articoli.Stato and Articoli.Tipo; empty for other values.
    static wxString StateName(int stato);
    static wxString TypeName(int tipo);

protected:
    void FillSideLists() override;
    void EmptySideLists() override;
    void OpenRow(long id) override;

    // ---- printing (ArticoliPrint.cpp) ----
    // An article read for printing with its stock summary row (null when either fails): its
    // fields 300 to 349.
    PrintRecord ReadPrintRecord(long id) override;
    // A list page prints when the first printed article and the summary row of the printed
    // article at the page's index read.
    bool ListPageReadable(int page) override;
    // The EAN field drawn as bars, every other object as it draws itself.
    void DrawPrintObject(wxDC& dc, const CDocMapping& mapping, CDrawObj& obj) override;

private:
    // The article of the company, null when it cannot be read.
    std::unique_ptr<ANAGRAFICHE::CArticoliSet> ReadArticle(long id, HRESULT* result = nullptr);
    // The card's three pages over one record; a wizard for a new article.
    int RunSheet(ANAGRAFICHE::CArticoliSet& set, bool wizard, bool navigation);
    // Writes the descriptive columns of an article's summary row from the article; a new row
    // (create) gets zero quantities and values, an existing one keeps them.
    HRESULT WriteSummary(const ANAGRAFICHE::CArticoliSet& article, bool create);
    // The summary of an article read afresh.
    HRESULT RewriteSummary(long id);
    // At the card's write-back: S_FALSE when the card's code is now another article's of the
    // company (`refusal` saying so), S_OK when free or empty, or the failure.
    HRESULT CodeStillFree(const ANAGRAFICHE::CArticoliSet& set, long id, wxString& refusal);
    // The draft of the card of article `id` (0 a new one): the article, its variants, price lists
    // and kit rows.
    static db::DraftSetup ArticleDraftSetup(long id);
    // The first check that finds the article in use: its message, empty when none; a failure when
    // the article or a check could not be read (the session's error records say why). Run before
    // the question and again inside the deleting transaction.
    HRESULT CheckInUse(long id, wxString& message);

    // The articles the open card has shown, in order; recorded only while it runs.
    std::vector<long> m_visited;
    bool m_bRecordVisits = false;
    // While an opened card runs: what its pages call after navigation read another record.
    std::function<void()> m_cardMoved;
    // ... and once they wrote the record they leave.
    std::function<void()> m_cardWritten;
    // ... and once the card's earlier writes were dropped (CCardPage::m_workDropped).
    std::function<void()> m_cardDropped;

    wxDECLARE_DYNAMIC_CLASS(CArticoliView);
};
