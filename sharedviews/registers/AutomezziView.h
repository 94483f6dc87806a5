// "Macchine": the company's vehicles and machines (table Automezzi) with their summary row
// (AutoGiac: next road tax, insurance and inspection, next oil change, odometer) in a host
// frame. The register list machinery with the vehicles' columns, date filters bound as fixed
// pairs of parameters, the card "Gestione Automezzo" to create and edit a vehicle with its
// deadlines recomputed in the same transaction, deletes refused while the vehicle is in use,
// and four side lists of the selected vehicle: building sites and employees of the work
// plans, goods on board and refuellings.
#pragma once

#include "registers/RegisterListView.h"

#include "win/oledate.h"

#include <functional>
#include <memory>

namespace ANAGRAFICHE {
class CAutomezziSet;
}
class wxImage;

class CAutomezziView : public CRegisterListView {
public:
    // The descriptors' contents, by index.
    enum Column {
        COL_CODICE,
        COL_NOME,
        COL_TARGA,
        COL_DATAACQ,
        COL_DATAIMM,
        COL_DATABOLLO,
        COL_DATAASS,
        COL_OLIO,
        COL_DATAREV,
        COL_TOTKM,
        COL_TIPO,
        COL_COUNT
    };
    // The kinds of vehicle (Automezzi.Tipo 0 to 9) as the list shows them and its filter
    // matches them (in lower case).
    static const wchar_t* const kTipi[10];

    CAutomezziView();

    static const registers::ListDef& ListDefinition();
    // A descriptor's filter in the list: texts as bound prefixes, numbers and kinds bound,
    // dates none (they are the fixed pairs of the list's condition); the condition kept in the
    // layout is the one the list's users know.
    static listquery::Filter ListFilter(int index, const wxString& text);
    // The same for the type-ahead search: apostrophes dropped, dates from the start of the day,
    // and always two date parameters.
    static listquery::Filter SearchFilter(int index, const wxString& text);
    // The kinds whose name contains the text (lower case) as a bound condition; a text that
    // names no kind gives a condition no vehicle meets.
    static listquery::Filter KindFilter(const wxString& text);

    // Once: the deadlines already past are recomputed, then the base's start.
    void OnInitialUpdate() override;

    // ---- side lists handed in by the host ----
    void SetListCommesse(CListCtrl* list);
    void SetListDipendenti(CListCtrl* list);
    void SetListArticoli(CListCtrl* list);
    void SetListRifornimenti(CListCtrl* list);
    void FillCommesse();
    void FillDipendenti();
    void FillArticoli();
    void FillRifornimenti();

    CListCtrl* m_pListCommesse = nullptr;
    CListCtrl* m_pListDipendenti = nullptr;
    CListCtrl* m_pListArticoli = nullptr;
    CListCtrl* m_pListRifornimenti = nullptr;

    // ---- protocol handlers ----
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);

    // ---- deadlines ----
    // The next due date of a kind (SCADDATA_KIND) for a vehicle; invalid when it has none.
    COleDateTime GetScadData(long idAutomezzo, int kind) const;
    // Recomputes a vehicle's summary row and reminders; false, the error shown, when the
    // summary row could not be written.
    bool CalcScad(long idAutomezzo);
    // The clock of the deadlines; the system's when empty.
    std::function<COleDateTime()> m_now;

    // ---- printing (templates of entity 5) ----
    // A vehicle's print field (500 to 522, the photo 508 aside); empty for a null column or
    // another id.
    static wxString FieldText(db::CSession& session, long idDitta, const ANAGRAFICHE::CAutomezziSet& set, int field);
    // The photo decoded in memory and turned upright; null without one.
    static std::unique_ptr<wxImage> FieldPhoto(const ANAGRAFICHE::CAutomezziSet& set);

    // The name of a vehicle in the messages: "[code] name [plate]" of the parts it has.
    static wxString MessageName(const ANAGRAFICHE::CAutomezziSet& set);

    // The list's columns: the company, then the fixed pair of parameters of each date column
    // (1 January 1800 while its column is not filtered); the search's with its own filters.
    listquery::Columns QueryColumns(int searched) const override;
    // The same from the register's own columns and a layout.
    static listquery::Columns ListColumns(listquery::Columns columns, const CObArray* layout, bool search);

protected:
    // A vehicle read for printing: its fields 500 to 522.
    PrintRecord ReadPrintRecord(long id) override;
    void FillSideLists() override;
    void EmptySideLists() override;
    // A double click on a row opens its card.
    void OpenRow(long id) override { OnOpen(0, id); }

private:
    COleDateTime Now() const;
    // The deadlines of the company's vehicles in service with a due date already past.
    void RecalcPastDeadlines();
    int RunSheet(ANAGRAFICHE::CAutomezziSet& set, bool wizard);
    // The first check that finds the vehicle in use: its message, empty when none; a failure when
    // the vehicle or a check could not be read (the session's error records say why). Run before
    // the question and again inside the deleting transaction.
    HRESULT CheckInUse(long id, wxString& message);

    bool m_bStarted = false;

    wxDECLARE_DYNAMIC_CLASS(CAutomezziView);
};
