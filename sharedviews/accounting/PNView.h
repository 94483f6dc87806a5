// The first-note journal of a company (PrimaNota with its summary row AppPN) for the host's
// period: number, protocol, date, description, invoice reference, debit and credit totals,
// balance and numbering series. A register list of the library in every other respect (sort
// clicks, the filter bar, type-ahead, the column chooser, the selection kept in the profile),
// with its rows counted and read by position so that a million entries stay quick, the period
// that a date filter takes the place of, and printing with the frame's bars hidden around the
// preview. Entries are created, edited and deleted here, each with its summary, the register
// balances and the chart's totals, all or nothing; an entry that another view posted (an
// invoice's) gets its summary and balances the same way.
#pragma once

#include "accounting/PNLines.h"
#include "registers/RegisterListView.h"

#include <functional>
#include <vector>

class CPNDlg;
namespace MOVIMENTI {
class CPNSet;
}

class CPNView : public CRegisterListView {
public:
    // The descriptors' fixed order.
    enum Column { kNumero, kNumProt, kData, kDescrizione, kRifFatt, kDare, kAvere, kSaldo, kNumerazione, kColumns };

    CPNView();

    static const registers::ListDef& ListDefinition();

    // A descriptor's filter from the text typed in its header field, every value bound: a
    // prefix pattern ("*" any text) for number, description and invoice reference; a
    // comparison for protocol, date (the day from midnight, or to 23:59:59 for "MINORE o
    // UGUALE a", "MAGGIORE di" and the end of "COMPRESO tra") and amounts; for the numbering
    // series a whole number selects that series. Empty when the text gives no condition.
    static listquery::Filter MakeFilter(int index, const wxString& text);
    // The journal's column table from the rows' own (the company): its filters, and the period
    // (each bound as given) which a date filter replaces.
    static listquery::Columns JournalColumns(listquery::Columns columns, const SYSTEMTIME& from, const SYSTEMTIME& to);

    void OnFilePrint(wxCommandEvent& event);
    void OnFilePrintPreview(wxCommandEvent& event);

    // Set by the host: handed unchanged to the entry dialog.
    LONG m_lHostValue = 0;

    // WM_RECORDNEW: the new entry's id, 0 when nothing was saved.
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    // WM_RECORDOPEN (lParam the entry, 0 the one selected row): the entry's id when saved, else 0.
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    // WM_RECORDDELETE: 1 when the selected entries were deleted, else 0.
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    // WM_UPDATEREG (15, entry): the summary and register balances of an entry another view has
    // just written; 1 on success, else 0.
    LRESULT OnUpdateReg(WPARAM wParam, LPARAM lParam);

protected:
    void OpenRow(long id) override;
    // The company's entries of the period, which a date filter replaces.
    listquery::Columns QueryColumns(int searched) const override;
    // After the preview: the frame's bars back, its layout and title rebuilt.
    void OnEndPrintPreview() override;

private:
    // What a saved entry brought about: the accounts the chart was told of (sent again after a
    // rollback, so that it shows what is stored) and the register kinds rewritten (told to the
    // frame after the commit).
    struct Posted {
        std::vector<LONG> accounts;
        std::vector<int> kinds;
        // The entry the attempt wrote: its key and its name for the user ("Movimento N.3 del ..."),
        // looked for when the commit's answer was lost.
        LONG key = 0;
        wxString what;
    };
    // Why a stored entry was not saved: another workstation changed or deleted it meanwhile.
    enum class Refusal { None, Changed, Deleted, AccountDeleted };
    // The columns of OnNew's entry, which is stored only at OK: dated today (the period's end when
    // today lies outside it), in series 0, its number and protocol given at saving.
    void NewEntryValues(MOVIMENTI::CPNSet& record) const;
    HRESULT ReadEntry(MOVIMENTI::CPNSet& record, LONG id);
    // The entry in its dialog, new (its id out) or the one `id` names; at OK everything saved in
    // one short transaction of the view's own or a savepoint of the host's, none open while the
    // dialog waits for the user. False when nothing was kept.
    bool EditEntry(bool isNew, LONG& id);
    // The entry dialog over the record; its answer.
    int RunEntryDialog(CPNDlg& dialog, MOVIMENTI::CPNSet& record);
    // The dialog's OK: the entry written, tried again while the user asks after a wait for another
    // workstation's lock; otherwise the failure or refusal shown. True when saved.
    bool SaveFromDialog(CPNDlg& dialog, const MOVIMENTI::CPNSet* read, LONG& id, Posted& posted);
    // One try at it, in its own transaction, kept or taken back whole: a new entry numbered and
    // inserted, a stored one (`read` as the dialog opened it) checked and rewritten (S_FALSE with
    // `refusal` set when another workstation changed it); then its date cut to midnight, its lines,
    // the chart told of each line's account under the progress window, the summary with the
    // dialog's totals and the register balances.
    HRESULT WriteEntry(const CPNDlg& dialog, const MOVIMENTI::CPNSet* read, LONG& id, Posted& posted,
                       Refusal& refusal);
    // Goes through the lines under the progress window titled `title`, telling the chart of each
    // line's account.
    void NotifyLines(const wxString& title, const std::vector<pn::Line>& lines, Posted& posted);
    // `write` (what it brought about in `posted`) in one transaction of the view's own or a
    // savepoint of the host's, kept only when it gives S_OK; tried again while the user asks after
    // a wait for another workstation's lock, otherwise its failure shown and the chart told again
    // of the accounts it was told of. True when kept.
    bool RunWrite(Posted& posted, const std::function<HRESULT(Posted&)>& write);
    void NotifyAccounts(const std::vector<LONG>& accounts);
    void NotifyRegisters(const std::vector<int>& kinds);

    wxDECLARE_DYNAMIC_CLASS(CPNView);
};
