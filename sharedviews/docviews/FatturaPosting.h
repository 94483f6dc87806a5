// The posting of an invoice to the company's first-note journal: one entry that carries the
// invoice's key, with one line per amount, the accounts, sides and kinds of amount set by the
// invoice's accounting causal, written with its summary row (which the journal lists) and the
// balances of the register records its lines name. Plain code over the session, inside the
// caller's transaction; the register choices and the success notice reach the user through a
// small interface, which the invoices view fills with its dialogs and tests script. The notice
// is only prepared here: the caller shows it once the invoice is committed.
//
// Every entry posted from a complete causal balances: each line enters its side's total with what
// it counts (a rounding line at its rounded amount), expenses included, and the balancing party
// line takes its amount once every other row has been posted. The entry number and the VAT
// protocol are read under the journal's numbering locks, which the transaction keeps until it
// ends, so that two workstations never share one.
#pragma once

#include "accounting/PNLines.h"
#include "docpages/DocFigures.h"

#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <set>
#include <vector>

namespace db {
class CSession;
}
namespace MOVIMENTI {
class CPNSet;
class DocumentColumns;
}

namespace docviews {

// What the posting asks of the window that runs it.
class PostingHost {
public:
    virtual ~PostingHost() = default;
    // The record of the account's register (a VAT code on a VAT-register account) for a line of
    // a linked causal: 0 for none, -1 when the user cancels, kNotYet when it is to be asked once
    // the save holds nothing (the posting then stops with saveretry::kAskFirst).
    virtual LONG ChooseAna(LONG idConto) = 0;
    static constexpr LONG kNotYet = -2;
    // The success notice with its "do not show again" box; true when the box was ticked.
    // Shown through ShowPostingNotice once the invoice is committed.
    virtual bool ShowNotice(const wxString& text) = 0;
    // A database failure, and a linked causal that could not be posted (each shown to the user).
    virtual void ReportError(HRESULT hr) = 0;
    virtual void ReportLinkedFailure() = 0;
};

// The dialogs of the program: the VAT codes or the register chooser, CAvvisoDlg and the error box.
class CDialogPostingHost : public PostingHost {
public:
    CDialogPostingHost(db::CSession& session, LONG idDitta) : m_session(session), m_nIDDitta(idDitta) {}
    LONG ChooseAna(LONG idConto) override;
    bool ShowNotice(const wxString& text) override;
    void ReportError(HRESULT hr) override;
    void ReportLinkedFailure() override;

protected:
    db::CSession& m_session;
    LONG m_nIDDitta;
};

// The same dialogs for a posting inside a save that holds its locks (an invoice's Finish), where
// no window may wait for a person: a register choice not made yet stops the posting (kNotYet);
// the sheet, once the attempt is undone and nothing is held, asks it (AskPending) and stores
// again, the choices made so far given back in the order the posting asks for them. A choice
// with nothing to choose from is answered at once. A failure is told by the sheet after the
// attempt; a linked causal that could not be posted, by the caller once the invoice is kept.
class CFinishPostingHost : public CDialogPostingHost {
public:
    using CDialogPostingHost::CDialogPostingHost;
    LONG ChooseAna(LONG idConto) override;
    void ReportError(HRESULT) override {}
    void ReportLinkedFailure() override { m_linkedFailed = true; }

    // Before each attempt: the choices made are given again from the first.
    void Restart();
    // Asks the choice the last attempt stopped at; false when it stopped at none.
    bool AskPending();
    // Whether the last attempt met a linked causal it could not post.
    bool LinkedFailed() const { return m_linkedFailed; }

private:
    struct Choice {
        LONG conto = 0;
        LONG answer = 0;
    };
    std::vector<Choice> m_choices;
    std::size_t m_next = 0;
    LONG m_pending = 0;
    bool m_linkedFailed = false;
};

class CFatturaPosting {
public:
    CFatturaPosting(db::CSession& session, LONG idDitta, PostingHost& host);

    // The first posting of a saved invoice. S_OK with the new entry's key, or 0 when the invoice
    // gets none (a final discount of 1 or more, a causal without account rows); a failure is
    // reported to the host and returned, and the caller takes the whole save back.
    HRESULT Post(LONG idFattura, LONG& idPrimaNota);
    // The posting again of an edited invoice: its entry keeps its number and, in the same year
    // and register, its protocol, and its lines are written anew (the balances of a record only
    // its former lines named are recomputed too). An invoice that is not posted keeps its entry
    // as it was (0 comes back).
    HRESULT Repost(LONG idFattura, LONG& idPrimaNota);

    // Locks, for the rest of the transaction, the rows of the register records that the posting
    // of the invoice with this header (not stored yet) will rewrite: its parties and every record
    // its entry names so far, a customer the edit replaced included. Its Finish takes them before
    // the references and the number, so that it never waits for one of them while holding the
    // series every invoice of the company waits for, nor takes them in another order than a
    // payment does. Nothing on SQLite, nor for an invoice the posting leaves as it is.
    HRESULT LockRecordsAhead(const MOVIMENTI::DocumentColumns& header, LONG idFattura);

    // The success notice of the last first posting, with the entry's date, number and protocol
    // as written; empty when there is none to show (a posting again, no entry).
    const wxString& Notice() const { return m_notice; }

    // The profile value that keeps the success notice from showing again.
    static bool NoticeSuppressed();

    // The amounts and accounts the posting works with.
    // The taxable amount of the invoice's rows of a VAT code, of every row for 0 or less: the sum
    // of the rows' amounts, each to the cent, before the final discount.
    COleCurrency GetCurImponibile(LONG idFattura, LONG idIva);
    // The VAT of those rows, on their taxable amount to the cent: 0 for a code that is not the
    // company's or has no rate.
    COleCurrency GetCurImposta(LONG idFattura, LONG idIva);
    // The account of a register record (register kinds 1 to 6) below the causal's account root.
    LONG GetRightConto(LONG id, int kind, LONG root);

private:
    struct Party {
        int kind = 0; // register kind (1 customers, 2 suppliers, 5 vehicles, 6 sites), 0 none
        LONG id = 0;
    };
    using Row = pn::CausalRow;
    struct Invoice;
    struct Pending;

    HRESULT Run(LONG idFattura, bool reposting, LONG& idPrimaNota);
    HRESULT ReadInvoice(LONG idFattura, Invoice& invoice);
    bool ReadParties(LONG idCausale, const MOVIMENTI::DocumentColumns& header, LONG& idCauFatt);
    short ReadSeries(LONG idCauFatt);
    // The rows of the records whose balances the posting rewrites (its parties, and the records
    // the invoice's entry named so far), locked before the entry and its numbering are touched.
    HRESULT LockRecords(LONG idFattura, bool reposting);
    HRESULT OpenEntry(const Invoice& invoice, LONG idCauFatt, bool reposting, MOVIMENTI::CPNSet& entry);
    HRESULT WriteLines(const Invoice& invoice, const std::vector<Row>& rows, bool reposting);
    HRESULT WriteVatLines(const Invoice& invoice, const Row& row, bool reposting);
    HRESULT WriteTaxable(const Invoice& invoice, const Row& row, bool reposting);
    HRESULT WriteSurcharge(const Invoice& invoice, const Row& row, int which);
    HRESULT WriteExpense(const Invoice& invoice, const Row& row);
    HRESULT SettleBalancing(std::vector<Pending>& pending, bool reposting);
    // The protocol of the entry in the VAT register of the account (which becomes the register
    // actually used): 0 for an account of no VAT register.
    HRESULT GetNumProt(LONG& registro, LONG& protocol);
    // Takes the protocol locks of every VAT register the rows may number in (a document row on
    // a register's account, an "Iva" surcharge row), in ascending register order, before any
    // protocol is read: two postings naming the same registers in another row order then wait
    // for each other in turn, never crosswise.
    HRESULT LockRegisters(const Invoice& invoice, const std::vector<Row>& rows);
    // The VAT register of an account, 0 when the account belongs to none.
    LONG RegisterOf(LONG conto);
    HRESULT Fail(HRESULT hr);
    // The entry's summary row and the register balances of its lines, with the entry.
    HRESULT WriteJournalFigures(LONG idFattura);
    void PartyAccount(LONG root, bool reposting, LONG& conto, LONG& ana);

    // One line written and counted on its side; its key comes back in `id`.
    HRESULT Insert(LONG conto, bool dare, bool arrotondamento, LONG ana, const COleCurrency& importo, LONG iva = 0,
                   LONG* id = nullptr, bool count = true);
    // A linked causal posted for the amount into the entry: ended on a cancelled choice or a
    // chain that comes back to itself (told), failed on a database failure.
    HRESULT ElaboraCausale(LONG idCausale, const COleCurrency& amount);
    HRESULT ElaboraRows(LONG idCausale, const COleCurrency& amount);
    HRESULT Linked(LONG idCausale, const COleCurrency& amount, bool post);

    db::CSession& m_session;
    LONG m_nIDDitta;
    PostingHost& m_host;

    // The invoice's figures, read once while a posting runs: the lines post exactly the taxable
    // amount, the VAT of each code, the surcharge lines and the charges that the invoice prints
    // and its summary keeps, so that the party's line takes the invoice's total.
    docpages::DocumentFigures m_figures;
    bool m_refuellingRows = false;

    // Working values of one posting.
    LONG m_entry = 0;
    int m_year = 0;
    COleCurrency m_dare, m_avere;
    LONG m_protocol = 0; // 0 until a VAT-register row has been handled
    LONG m_registro = 0;
    LONG m_keptProtocol = 0, m_keptRegistro = 0; // the protocol an edited entry already has
    std::vector<Party> m_parties;               // origin, then destination
    std::set<LONG> m_active;                    // the causals being posted
    bool m_linkedReported = false;
    std::vector<pn::Line> m_formerLines;        // an edited entry's lines before they are written anew
    wxString m_notice;
};

// Shows a posting's success notice (none for an empty one, or once the user asked not to see it
// again) and keeps the box's answer in the profile. Called once the invoice is committed, so that
// nothing waits for the user's click and the figures shown are the ones kept.
void ShowPostingNotice(PostingHost& host, const wxString& notice);

} // namespace docviews
