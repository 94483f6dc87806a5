// The account chooser: the company's chart of accounts (Conti, Type 0) as an indented tree in an
// extended combo box, each entry carrying its IDConto. The chart is read in one query and the
// tree built in memory, depth first, sub-accounts in key order under their parent. A form says
// how the entries read and which accounts are offered: the VAT codes' two choosers, the whole
// chart as the causals' and cost-centre dialogs show it, and the party's account on the cards.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <vector>

class CComboBoxExExt;
class wxImageList;
namespace db {
class CSession;
}

struct AccountChooserForm {
    // "[%s] %s" with Codice and Nome; otherwise Codice, then a space and Nome when it has one.
    bool bracketed = false;
    // "<Nessuno>" first, with item data 0.
    bool none = false;
    // Only the accounts of this CONTO_ASSOCIA (the high word of Tipo), each with those of its
    // sub-accounts that have it too; one whose parent lacks it stands at the top level. -1: all.
    int associa = -1;
    // Accounts without a Tipo or a Codice are left out (with their sub-accounts where Tipo is
    // missing), and a parent's image follows the nature of its first sub-account; otherwise every
    // account shows and a parent's image is its own one made a parent's.
    bool strict = false;
    // "%s (%s)" with Codice and Nome (Codice alone without a Nome), unless bracketed.
    bool parenthesised = false;

    // Part of the VAT codes: the position (accounts of the VAT register) and the non-deductible share.
    static AccountChooserForm VatPosition() { return {false, true, 3, true}; }
    static AccountChooserForm VatAccounts() { return {false, true, -1, true}; }
    // The whole chart, as the causals' and the cost-centre dialogs show it.
    static AccountChooserForm Chart() { return {true, false, -1, false}; }
    // The ledger account of a customer (1) or a supplier (2) on their cards.
    static AccountChooserForm Party(int associa) { return {false, true, associa, true, true}; }
};

struct AccountEntry {
    long id = 0;
    wxString text;
    int image = 0;
    int indent = 0;
};

// The chooser's images, 16 × 16 on a light grey mask: 1, 4, 7 parents and 2, 5, 8 leaves of
// the other natures, natures 1 and 3, natures 2 and 4; 9 "<Nessuno>".
enum AccountImage { AI_PARENT = 1, AI_LEAF = 2, AI_PARENT_13 = 4, AI_LEAF_13 = 5, AI_PARENT_24 = 7, AI_LEAF_24 = 8, AI_NONE = 9 };
wxImageList* CreateAccountImages();
// The image of an account that is not a parent, by the nature in the low word of its Tipo.
int AccountLeafImage(long tipo);

// The entries of the form in their order; false when the chart cannot be read (the entries then
// hold "<Nessuno>" alone where the form has it).
bool ReadAccountEntries(db::CSession& session, long idDitta, const AccountChooserForm& form,
                        std::vector<AccountEntry>& entries);
// Empties the chooser and fills it; no entry is selected. False as ReadAccountEntries.
bool FillAccountChooser(CComboBoxExExt& chooser, db::CSession& session, long idDitta, const AccountChooserForm& form);
// An entry's text in the form's way.
wxString AccountEntryText(const AccountChooserForm& form, const wxString& codice, const wxString* nome);
// The first entry carrying `id`, -1 without.
int FindAccountEntry(const CComboBoxExExt& chooser, long id);
// The first entry whose complete code begins with `typed` (compared exactly), with that code in
// `code`: what the account code fields complete a typed code to. -1 when none does.
int FindAccountByCode(const CComboBoxExExt& chooser, db::CSession& session, const wxString& typed, wxString& code);
