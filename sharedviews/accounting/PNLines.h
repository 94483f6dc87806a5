// The journal lines of one first-note entry as the entry dialog builds them, kept apart from the
// dialog: a line read, written and removed, the entry's balance, the VAT of a line on a
// VAT-register account with its register, the texts the dialog shows of a line and of an account,
// and an accounting causal turned into a set of lines for one amount. While the dialog runs its
// lines are kept in memory and the database is only read, so that no other workstation waits on a
// window; the writes run on the caller's session, inside the caller's transaction, with their
// values bound.
#pragma once

#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <cstddef>
#include <set>
#include <vector>

namespace db {
class CSession;
}
namespace MOVIMENTI {
class CPNSet;
}

namespace pn {

// The register kinds an account may carry (the high word of Conti.Tipo).
enum AnaKind {
    ANA_NESSUNA = 0,
    ANA_CLIENTI = 1,
    ANA_FORNITORI = 2,
    ANA_IVA = 3,
    ANA_DIPENDENTI = 4,
    ANA_AUTOMEZZI = 5,
    ANA_CANTIERI = 6
};

inline int AnaKindOf(LONG tipo)
{
    return static_cast<int>((static_cast<unsigned long>(tipo) >> 16) & 0xFFFF);
}

struct Line {
    LONG id = 0;
    LONG conto = 0;
    bool dare = true;
    bool arrotondamento = false;
    LONG ana = 0; // the register record or VAT code; 0 stored as null
    COleCurrency importo;

    // What the line counts with: a rounding line only with its amount rounded to the cent.
    COleCurrency Counted() const;
};

// One line by its key: S_OK, DB_E_DELETEDROW when it is gone, or the failure.
HRESULT ReadLine(db::CSession& session, LONG idSottoPrimaNota, Line& line);
// The entry's lines in key order; false when they cannot be read.
bool ReadEntryLines(db::CSession& session, LONG idPrimaNota, std::vector<Line>& lines);
// The entry's lines in key order (the order they were written).
std::vector<LONG> ReadLineKeys(db::CSession& session, LONG idPrimaNota);
// Writes a new line of the entry and sets its key.
HRESULT InsertLine(db::CSession& session, LONG idPrimaNota, Line& line);
// Rewrites the stored line `line.id` (account, side, rounding, record and amount).
HRESULT UpdateLine(db::CSession& session, const Line& line);
HRESULT DeleteLine(db::CSession& session, LONG idSottoPrimaNota);
HRESULT DeleteEntryLines(db::CSession& session, LONG idPrimaNota);

// The entry's debit and credit totals: each line with what it counts, each total then brought
// to the cent as it is shown. The summary of the entry and the invoice's posting use these.
struct Totals {
    COleCurrency dare;
    COleCurrency avere;
    bool Balanced() const;
};
// The totals of lines in memory.
Totals LinesTotals(const std::vector<Line>& lines);
// The totals of the stored lines; false when they cannot be read (the totals are then zero).
bool ComputeBalance(db::CSession& session, LONG idPrimaNota, Totals& totals);

// The VAT register of an account of the VAT register kind: the topmost account of its chain of
// masters that still carries a register kind (the account itself when its master has none).
LONG GetRegIva(db::CSession& session, LONG idConto);

struct VatCode {
    double valore = 1; // the rate as a fraction (1 when the code has none)
    bool hasValore = false; // the code has a rate of its own
    bool indetraibile = false;
    double quotaInd = 0; // the non-deductible share as a fraction
    LONG contoInd = 0;   // the account of the non-deductible part, 0 for none
};
// False when the code cannot be read or does not exist.
bool ReadVatCode(db::CSession& session, LONG idIva, VatCode& code);

// A VAT amount split into the deductible VAT and its non-deductible part.
struct VatSplit {
    COleCurrency iva;
    COleCurrency indetraibile;
};
// The VAT of `vat` (already computed on the base) less its non-deductible part.
VatSplit SplitVat(const COleCurrency& vat, const VatCode& code);

// Gives the entry the VAT register of an account of that kind. True when the entry has no
// protocol yet: it is given the register's next one when it is saved (GiveNumbers), under the
// register's numbering lock, never while a window is open.
bool GiveRegister(db::CSession& session, MOVIMENTI::CPNSet& entry, LONG idConto);

// "[code] description" of an account, as the lines show it.
wxString AccountText(db::CSession& session, LONG idConto);
// What the lines show of a line's record: the VAT code "[%s] %s (%s)" for a VAT-register account,
// the register record of the account's kind otherwise; empty without one.
wxString AnaText(db::CSession& session, LONG idConto, LONG idAna);
// The chosen account's debit and credit before this entry.
wxString SituazioneText(const COleCurrency& dare, const COleCurrency& avere);
// The text of a register row from its code and up to two further columns, each left out when
// null: "[code] a b". Empty when none is given.
wxString RegisterRowText(const wxString* codice, const wxString* second, const wxString* third);

// An account row of an accounting causal (CauConti): its account, side, rounding, the kind of
// amount an invoice's posting gives it (-1 when none) and its linked causal (0 for none).
struct CausalRow {
    LONG conto = 0;
    bool dare = false;
    bool arrotondamento = false;
    int tipoTot = -1;
    LONG collegata = 0;
};
// The account rows of a causal's invoicing detail (CauFatt key), in key order; the failure of the
// read.
HRESULT ReadCausalRows(db::CSession& session, LONG idCauFatt, std::vector<CausalRow>& rows);

// What an accounting causal needs of the window that applies it.
class CausalHost {
public:
    virtual ~CausalHost() = default;
    // The register record or VAT code chosen for a line on the account: 0 for none, -1 cancelled.
    virtual LONG ChooseAna(LONG idConto) = 0;
    // A line appended to the lines (at `index`); a line already there whose amount changed.
    virtual void LineAppended(std::size_t index) = 0;
    virtual void LineChanged(std::size_t index) = 0;
    // The entry took a VAT register while it had no protocol: the protocol is given at saving.
    virtual void ProtocolPending() = 0;
    // A database failure, and the failure of a linked causal (each shown to the user).
    virtual void ReportError(HRESULT hr) = 0;
    virtual void ReportLinkedFailure() = 0;
};

// Makes the lines of the accounting causal for `value` (the entry's series and VAT register change
// with it), appending them to `lines`, the entry's lines in the order shown, whose earlier lines on
// a VAT row's side give up its VAT; the lines of the linked causals follow their row. Nothing is
// written. False on a failure or a cancelled choice: the lines made so far stay for the caller to
// remove.
bool ApplyCausal(db::CSession& session, MOVIMENTI::CPNSet& entry, LONG idCausale, const COleCurrency& value,
                 std::vector<Line>& lines, CausalHost& host);

} // namespace pn
