// "Dipendenti": the company's employees (table Dipendenti) in a host frame. The register list
// machinery with the employees' columns, the hiring and leaving dates always restricted by fixed
// pairs of bound parameters, the kind matched by its name, dialling from the telephone columns
// and the counts by province on the map; the card "Gestione Dipendente" to create and edit an
// employee, deletes refused while the employee is in the journal or the work plans, and four
// side lists of the selected employee's exported work plans in the host's period: building
// sites, vehicles, operations and a summary of hours by kind of activity.
#pragma once

#include "registers/RegisterListView.h"

#include <memory>

namespace ANAGRAFICHE {
class CDipendentiSet;
}
namespace db {
class CSession;
}

class CDipendentiView : public CRegisterListView {
public:
    // The descriptors' contents, by index.
    enum Column {
        COL_CODICE,
        COL_COGNOME,
        COL_NOME,
        COL_INDIRIZZO,
        COL_COMUNE,
        COL_QUALIFICA,
        COL_CODFISC,
        COL_TELEFONO,
        COL_CELLULARE,
        COL_TIPO,
        COL_DATALIC,
        COL_DATAASS,
        COL_COUNT
    };
    // The kinds of employee (Dipendenti.Tipo 0 to 2) as the list shows them.
    static const wchar_t* const kTipi[3];
    // The host's menu command of the map.
    static constexpr int ID_ITALY = 1129;
    // The kinds of record the side lists' double clicks ask the frame for.
    static constexpr int kViewKindCantieri = 6;
    static constexpr int kViewKindAutomezzi = 5;

    CDipendentiView();

    static const registers::ListDef& ListDefinition();
    // A descriptor's filter in the list: texts as bound prefixes, the kind by its name, dates
    // none (they are the fixed pairs of the list's condition; the layout keeps the text).
    static listquery::Filter ListFilter(int index, const wxString& text);
    // The same for the type-ahead search: apostrophes dropped, dates from the start of the day.
    static listquery::Filter SearchFilter(int index, const wxString& text);
    // The kinds whose name contains the text (any case) as a bound condition; a text that names
    // no kind gives a condition no employee meets.
    static listquery::Filter KindFilter(const wxString& text);

    // The list's columns: the company, then the fixed pair of the leaving date and of the hiring
    // date (1 January 1800 while not filtered); the search's with its own filters.
    listquery::Columns QueryColumns(int searched) const override;
    static listquery::Columns ListColumns(listquery::Columns columns, const CObArray* layout, bool search);

    // ---- side lists handed in by the host ----
    void SetListCommesse(CListCtrl* list);
    void SetListAutomezzi(CListCtrl* list);
    void SetListLavori(CListCtrl* list);
    void SetListAltro(CListCtrl* list);
    void FillCommesse();
    void FillAutomezzi();
    void FillLavori();
    void FillAltro();

    CListCtrl* m_pListCommesse = nullptr;
    CListCtrl* m_pListAutomezzi = nullptr;
    CListCtrl* m_pListLavori = nullptr;
    CListCtrl* m_pListAltro = nullptr;

    // ---- protocol handlers ----
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnListDblClk(WPARAM wParam, LPARAM lParam);

    // The record a new employee's card starts from: the company, a clerk, the daily working
    // time from the company's hours, every other column null.
    static void InitNewDipendente(ANAGRAFICHE::CDipendentiSet& record, db::CSession& session, long idDitta);
    // The name of an employee in the messages: "[code] surname name" of the parts it has.
    static wxString MessageName(const ANAGRAFICHE::CDipendentiSet& set);
    // The name the dialling dialog shows: surname, a blank and the name when there is one;
    // empty without a surname.
    static wxString CallName(const ANAGRAFICHE::CDipendentiSet& set);

protected:
    void FillSideLists() override;
    void EmptySideLists() override;
    // A double click on a row opens its card.
    void OpenRow(long id) override { OnOpen(0, id); }
    void Dial(int row, const wxString& text, const wxString& digits) override;
    // An employee read for printing: its fields 400 to 441.
    PrintRecord ReadPrintRecord(long id) override;

private:
    // An employee of the company (a large record); null when it cannot be read.
    std::unique_ptr<ANAGRAFICHE::CDipendentiSet> ReadEmployee(long id, HRESULT& hr) const;
    int RunSheet(ANAGRAFICHE::CDipendentiSet& set, bool wizard);
    // The first check that finds the employee in use: its message, empty when none; a failure when
    // the employee or a check could not be read (the session's error records say why). Run before
    // the question and again inside the deleting transaction.
    HRESULT CheckInUse(long id, wxString& message);
    // The employee's daily working time; `fallback` when it has none or cannot be read.
    double DailyTime(long id, double fallback) const;

    wxDECLARE_DYNAMIC_CLASS(CDipendentiView);
};
