// What the customers and suppliers lists share beyond the register list machinery: the record
// sheet that opens and creates a party in a local transaction (or inside the host's), deletes
// with their in-use checks, the side lists of the selected party (delivery notes, invoices,
// first-note entries, and a third list of the view's own), and dialling from a telephone cell.
// The two views differ only in their values: record, texts, checks, kinds.
#pragma once

#include "ListQuery.h"
#include "registers/RegisterListView.h"

#include <functional>
#include <memory>
#include <vector>

class CCardPage;

template <class TSet>
class CAnagraficaView : public CRegisterListView {
public:
    // The values of one register of parties.
    struct AnaDef {
        LONG TSet::*key;              // the record's key column
        LONG TSet::*keyParam;         // and the parameter that selects it
        const wchar_t* caption;       // "Gestione Cliente"
        const wchar_t* recordName;    // "Cliente"
        const wchar_t* newRecord;     // "il cliente", in the notice for a new record the filters hide
        const wchar_t* deleteMany;    // "i clienti selezionati"
        const wchar_t* deleteOne;     // "il cliente selezionato"
        int movDa, movA;              // the warehouse kinds that make the party a document's origin, destination
        int associa;                  // the high word of the accounts' Tipo associated with the party
        const wchar_t* primaNota;     // the message of a first-note line on such an account
        std::vector<const wchar_t*> deletes; // the statements that delete one party, its id bound
        int thirdKind;                // the VIEW_KIND of the third side list
        registers::HeldRecord lock;   // the party's row held by a delete on the server
        const char* table;            // "Clienti"
        int contactLists;             // the AnaData register of its lists (AnaData.TipoAna)
    };

    CAnagraficaView(const registers::ListDef& def, const AnaDef& ana);
    ~CAnagraficaView() override;

    // The base's start, then a double click on a row opens its card.
    void OnInitialUpdate() override;

    // ---- side lists handed in by the host (report lists of four columns) ----
    void SetListMovimenti(CListCtrl* list);
    void SetListFatture(CListCtrl* list);
    void SetListConti(CListCtrl* list);
    void FillMovimenti();
    void FillFatture();
    void FillConti();

    CListCtrl* m_pListMovimenti = nullptr;
    CListCtrl* m_pListFatture = nullptr;
    CListCtrl* m_pListConti = nullptr;

    // ---- protocol handlers ----
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);

    // The name of a party in the messages: "[code] company name first name".
    static wxString MessageName(const TSet& set);

protected:
    // One in-use check of a delete: a row of its statement refuses with its message.
    struct Check {
        const char* sql;
        std::vector<SqlParam> params;
        const wchar_t* message; // "%s" the party's name
        const char* table = nullptr; // run only where the database has it
    };

    // The third side list and its fill.
    virtual CListCtrl* ThirdList() const = 0;
    virtual void FillThird() = 0;
    // The sheet's pages over the record; a wizard for a new party.
    virtual int RunSheet(TSet& set, bool wizard, bool navigation) = 0;
    // The checks of a delete before the first-note one, in order.
    virtual std::vector<Check> InUseChecks(long id) const = 0;
    // The columns of a new row besides the company, person/company, sex and nationality.
    virtual void SetNewDefaults(TSet&) {}

    // Runs a sheet with the view's caption over the pages (session set), modal.
    int RunPages(bool wizard, bool navigation, std::initializer_list<CCardPage*> pages);

    void FillSideLists() override;
    void EmptySideLists() override;
    void Dial(int row, const wxString& text, const wxString& digits) override;

    long SingleSelectedId() const;

    // A party read for printing: its customer or supplier fields.
    PrintRecord ReadPrintRecord(long id) override;

private:
    // The party's record of the company, null (with the error shown when asked) when it cannot
    // be read.
    std::unique_ptr<TSet> ReadRecord(long id, bool reportErrors, HRESULT* result = nullptr);
    // The delivery notes or invoices of the party whose causal makes it their origin or
    // destination.
    void FillDocuments(CListCtrl* list, bool invoices);
    // The first check that finds the party in use: its message, empty when none; a failure when
    // the party or a check could not be read (the session's error records say why). Run before
    // the question and again inside the deleting transaction.
    HRESULT CheckInUse(long id, wxString& message);
    void OnRowActivated(wxListEvent& event);
    void BindList();

    AnaDef m_ana;
    bool m_bListBound = false;
    // While an opened card runs: what its pages call after navigation read another record.
    std::function<void()> m_cardMoved;
    // ... and once they wrote the record they leave.
    std::function<void()> m_cardWritten;
    // ... and once the card's earlier writes were dropped (CCardPage::m_workDropped).
    std::function<void()> m_cardDropped;
};
