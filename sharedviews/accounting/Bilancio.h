// The rows and the amounts of a balance printed from an account tree: which accounts and
// total rows the selection gives, and each row's Dare and Avere before and during the period.
// Plain logic over the selection and the database, so that the dialog and the view only wire it.
#pragma once

#include "win/currency.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace db {
class CSession;
enum class Engine;
}

namespace bilancio {

// The print kinds: 0 ledger accounts only, 1 to 4 totals down to that level, 5 no totals;
// -1 (nothing chosen) prints like 0.
bool HasTotals(int kind);
// 42 rows a page with the totals band, 44 without.
int RowsPerPage(int kind);
// Pages for this many rows (0 without rows).
int PageCount(int kind, std::size_t rows);

// An item of the selection tree, as the user left it.
struct Node {
    long id = 0;
    wxString text;
    bool checked = false;
    std::vector<Node> children;
};

// The print rows: an account row has a code, a total row has none.
struct Rows {
    std::vector<long> m_aPrintIds;
    std::vector<wxString> m_astrPrintNames;
    std::vector<wxString> m_astrPrintCodes;
    std::vector<unsigned> m_anPrintLevels;

    void Add(long id, const wxString& name, const wxString& code, unsigned level);
    std::size_t size() const { return m_aPrintIds.size(); }
    bool IsTotal(std::size_t i) const { return m_astrPrintCodes[i].empty(); }
    void clear();
};

// Appends the rows of the selection: each checked item as an account row (its code from
// codeOf), and for kinds 1 to 4 a total row after the sub-tree of every item down to that
// level, checked or not.
void CollectRows(const std::vector<Node>& roots, int kind, const std::function<wxString(long)>& codeOf, Rows& rows);

// The amounts of the rows, index by index.
struct Amounts {
    std::vector<COleCurrency> m_acurInitDare, m_acurInitAvere; // before the period (opening options only)
    std::vector<COleCurrency> m_acurDare, m_acurAvere;
    void clear();
};

struct Options {
    int mode = 1;                 // 1 the chart of accounts, 2 to 5 the trees of shares
    bool aperturaMastri = false;  // both options compute the opening amounts
    bool saldoIniziale = false;   // total rows then run from the first day to the end
    COleDateTime from, to;        // the period, from 00:00:00 to 23:59:59
};

// The totals of accounts and cost centres as the library's totals functions give them, for a
// whole print at once: the journal is summed once per account over the period (and before
// it), and each sub-tree is added up in memory. A tree item's total is the sum of its accounts'
// own sums; rounding lines are rounded per account, as the totals functions do.
class CTreeTotals {
public:
    enum Range { Before, Period, UpToEnd };

    // Reads the accounts' links, the shares (modes 2 to 5) and the sums of the journal from
    // `start` to `end`, those dated before `split` apart from the others. False when the
    // journal cannot be read (every total is then zero).
    bool Load(db::CSession& session, int mode, const COleDateTime& start, const COleDateTime& split,
              const COleDateTime& end);
    // Adds to dare and avere the totals of item id over the range: Before is start to split,
    // Period split to end, UpToEnd start to end.
    void Add(long id, Range range, COleCurrency& dare, COleCurrency& avere) const;

private:
    // Sums in ten-thousandths, by [before split][rounding line][debit].
    struct Sums {
        std::int64_t v[2][2][2] = {};
    };
    void AddAccount(long id, Range range, std::int64_t& dare, std::int64_t& avere) const;
    void AddSubtree(long id, Range range, COleCurrency& dare, COleCurrency& avere) const;
    void AddCentre(long id, Range range, COleCurrency& dare, COleCurrency& avere, std::unordered_set<long>& seen) const;

    int m_nMode = 1;
    std::unordered_map<long, Sums> m_sums;
    std::unordered_map<long, std::vector<long>> m_children;
    std::unordered_map<long, std::vector<std::pair<long, float>>> m_shares;
};

// The journal's statement of CTreeTotals::Load on the engine; its markers: the split, the first
// and the last instant.
std::wstring JournalSumsSql(db::Engine engine);

// Appends every row's amounts for the options: opening amounts (zero on total rows) when an
// opening option is set, then the period's, or all time up to the end on total rows with the
// opening balance.
void ComputeAmounts(db::CSession& session, const Options& options, const Rows& rows, Amounts& amounts);

} // namespace bilancio
