// The depreciation plan of one fixed asset: its movements (table MovCesp) and the rules that keep
// them consistent. The initial cost follows the asset's value and date of use; one instalment a
// year, the years missing before a new one filled on request, no instalment beyond the residual,
// later instalments recomputed after the cost changes, and nothing but a disposal in the year of
// the last instalment. Every write goes to the database at once, inside the caller's transaction,
// through the save loop (another workstation's lock offers "Riprova").
// The movements page shows it; the figures come from GetValCesp.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class wxWindow;

namespace cespiti {

// MOVCESP_TIPO, and the texts the page lists them with.
enum MovType { kCostoIniziale = 0, kQuotaAmmortamento = 1, kRivalutazione = 2, kSvalutazione = 3, kDismissione = 4 };
constexpr int kMovTypes = 5;
extern const wchar_t* const kMovTypeTexts[kMovTypes];
// The type's text, empty for an unknown one.
wxString MovTypeText(int type);

struct Movement {
    long id = 0;
    short year = 0;
    float rate = 0;
    short type = 0;
    COleCurrency amount;
};

// The asset's figures over all years (year 0) or up to a year: the cost, the depreciation (of
// that year alone with a year) and the disposals.
struct Figures {
    COleCurrency cost, depreciation, disposal;
    COleCurrency Residual() const { return cost - depreciation; }
};

// One row of the yearly totals: the year, its depreciation and the residual after it.
struct YearTotal {
    short year = 0;
    COleCurrency accantonato, residuo;
};

// The three total fields: accumulated depreciation, residual, gain or loss on disposal.
struct TotalFields {
    COleCurrency accantonato, residuo, minusPlus;
};

// What the user asks to insert: the type chosen and the three texts as typed.
struct InsertRequest {
    int type = -1;
    wxString year, rate, amount;
};

struct InsertOutcome {
    // Declined: the user said no to the missing years, or the write was told and nothing of it
    // kept (another workstation's lock and Annulla, or a failure): Insert tells its own failures.
    enum Status { Inserted, Refused, Declined, Failed } status = Refused;
    wxString message;  // the refusal (Refused)
    int focus = 0;     // the field the refusal is about: kFieldYear, kFieldRate, kFieldAmount, 0 none
    HRESULT hr = S_OK; // the provider's failure (Failed)
    std::vector<long> ids;     // the rows inserted, in year order (also those before a failure)
    std::vector<short> years;  // their years
    short year = 0;            // the year asked for
    bool disposed = false;     // a disposal was accepted
};

class CDepreciationPlan {
public:
    // The fields a refusal sends the focus to: the page's controls.
    static constexpr int kFieldYear = 3777;
    static constexpr int kFieldRate = 3773;
    static constexpr int kFieldAmount = 3774;

    // valore null (status not OK) counts as 0; dataUtil 0 when the asset has no date of use.
    // parent: the window the save loop's messages are shown over.
    CDepreciationPlan(db::CSession& session, long idCespite, DATE dataUtil, const COleCurrency& valore, float quotaAmm,
                      wxWindow* parent = nullptr);

    long IdCespite() const { return m_idCespite; }
    // The year of the date of use, -1 when it cannot be read.
    short UseYear() const;

    // At activation: writes (through the save loop) the initial-cost row (a new one, or the first one created rewritten
    // with the asset's year of use and value: an instalment that comes first by year is left
    // alone) and reads every movement in order. False when the movements cannot be read.
    bool Load(std::vector<Movement>& rows);
    // One movement by key; false when it cannot be read.
    bool ReadMovement(long id, Movement& row);
    // The key of the first movement created (the initial cost), 0 when there is none or the
    // query fails.
    long FirstMovementId();
    // The key of the disposal, 0 without.
    long DisposalId();
    // The year proposed for the next instalment: the year after the last initial cost or
    // instalment, else the year of use.
    short ProposedYear();
    // GetValCesp over all years (0) or up to a year.
    bool GetFigures(short year, Figures& figures);
    // One row a year with movements: its depreciation and the residual after it; years whose
    // figures cannot be read are left out.
    std::vector<YearTotal> YearTotals();
    // After an insert: each year inserted gets its depreciation and the all-years residual,
    // appended when it is not listed.
    void UpdateTotals(std::vector<YearTotal>& totals, const std::vector<short>& years);
    // The total fields from the all-years figures. At activation the gain or loss is the disposal
    // less the residual even without a disposal; after an insert it is that only with a disposal,
    // else the disposal (0).
    static TotalFields Totals(const Figures& all, bool afterInsert);

    // The amount of a rate (cost times rate) and the rate of an amount (amount over cost, 0 for a
    // cost of 0), on the all-years cost; 0 when the figures cannot be read or the input is not
    // above 0.
    COleCurrency AmountOfRate(double rate);
    float RateOfAmount(const COleCurrency& amount);

    // Inserts what the request asks under the plan's rules, every row of it in one step of the
    // save loop. ask answers the question of the missing years (true: fill them).
    InsertOutcome Insert(const InsertRequest& request, const std::function<bool(const wxString&)>& ask);
    // Recomputes every instalment from the year on over the cost before that year plus the cost
    // changes met in order. S_OK, or the failure that stopped it.
    HRESULT Recalc(short year);

private:
    // The first column of the first row of a query on the asset as a year; Missing without a value.
    enum class Scalar { Value, Missing, Failed };
    Scalar FirstValue(const wchar_t* sql, const std::vector<long>& values, long& out);
    HRESULT InsertRow(short year, float rate, int type, const COleCurrency& amount, long& id);

    // What one insert has read from the request and its checks have settled: the rows go from
    // `from` to `year`, each with the rate and the amount.
    struct InsertPlan {
        int type = -1;
        short year = 0, from = 0;
        float rate = 0;
        COleCurrency amount;
    };
    // Insert's steps, in the order it runs them; false when `out` holds the refusal or the
    // user's no.
    bool ReadInsert(const InsertRequest& request, InsertPlan& plan, InsertOutcome& out);
    bool CheckInsertType(InsertPlan& plan, const std::function<bool(const wxString&)>& ask, InsertOutcome& out);
    void WriteInsert(const InsertPlan& plan, InsertOutcome& out);

    db::CSession& m_session;
    long m_idCespite;
    DATE m_dataUtil;
    COleCurrency m_valore;
    float m_quotaAmm;
    wxWindow* m_parent;
};

// The asset's summary row from its movements: accumulated depreciation, residual, and the gain
// or loss when it was disposed of. Written with an UPDATE, or an INSERT when the asset has no
// row yet; the amounts bound as decimals. S_OK, or the failure (the figures unreadable: E_FAIL).
HRESULT StoreSummary(db::CSession& session, long idCespite);

} // namespace cespiti
