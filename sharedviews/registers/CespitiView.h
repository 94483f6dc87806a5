// The register of a company's fixed assets (table Cespiti with its summary row in AppCespiti) in
// a host frame: the register list machinery with the assets' columns, restricted to the host's
// period by the date of use (a filter on that date takes the period's place), the record sheet
// "Gestione Cespite" to create and open assets, and deletes. After every stored card the summary
// of each asset the sheet touched is recomputed from its movements.
#pragma once

#include "registers/RegisterListView.h"

#include <memory>
#include <set>

namespace ANAGRAFICHE {
class CCespitiSet;
}

class CCespitiView : public CRegisterListView {
public:
    CCespitiView();
    ~CCespitiView() override;

    // The assets' list: columns, condition and texts.
    static const registers::ListDef& ListDefinition();
    // The descriptor of the date of use.
    static constexpr int kDateColumn = 2;

    // The base's start, then a double click on a row opens its card.
    void OnInitialUpdate() override;

    // ---- protocol handlers ----
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);

    // The date part of the list's condition: the period, or the date filter in its place, with
    // its two bound dates. Empty when the date filter's text holds no date.
    static listquery::Filter DateCondition(const wxString& filterText);
    // The list's column table for a company and period, the date of use's descriptor deciding
    // whether its filter or the period restricts the rows.
    static listquery::Columns AssetColumns(const registers::CRegisterRows& rows, long idDitta, const SYSTEMTIME& from,
                                           const SYSTEMTIME& to, const CListObject* date);

protected:
    listquery::Columns QueryColumns(int searched) const override;

private:
    long SingleSelectedId() const;
    std::unique_ptr<ANAGRAFICHE::CCespitiSet> ReadAsset(long id, HRESULT& hr);
    // The sheet's two pages over one record; a wizard for a new asset. touched collects every
    // asset the sheet stored.
    int RunSheet(ANAGRAFICHE::CCespitiSet& set, bool wizard, bool navigation, std::set<long>& touched);
    // The defaults of a new asset: today or the period's end, 20 %, the least-used accounts.
    void InitNewAsset(ANAGRAFICHE::CCespitiSet& set);
    // Writes the card's record.
    HRESULT StoreCard(ANAGRAFICHE::CCespitiSet& set);
    // The summaries of the assets the card touched, `draftId` standing for `id` (a new asset's
    // stored key once its draft is written back).
    HRESULT StoreSummaries(const std::set<long>& touched, long draftId, long id);
    // The draft of the card of asset `id` (0 a new one): the asset and its movements.
    db::DraftSetup AssetDraftSetup(long id) const;
    void OnRowActivated(wxListEvent& event);
    void OnHelpCommand(wxCommandEvent& event);

    bool m_bListBound = false;
    // While an opened card runs: what its first page calls after navigation read another asset.
    std::function<void()> m_cardMoved;
    // ... and once it wrote the asset it leaves.
    std::function<void()> m_cardWritten;
    // ... and once the card's earlier writes were dropped (CCardPage::m_workDropped).
    std::function<void()> m_cardDropped;

    wxDECLARE_DYNAMIC_CLASS(CCespitiView);
};
