// The first-note journal of a company (PrimaNota with its summary row AppPN) for the host's
// period: number, protocol, date, description, invoice reference, debit and credit totals,
// balance and numbering series. A register list of the library in every other respect (sort
// clicks, the filter bar, type-ahead, the column chooser, the selection kept in the profile),
// with its rows counted and read by position so that a million entries stay quick, the period
// that a date filter takes the place of, and printing with the frame's bars hidden around the
// preview.
#pragma once

#include "registers/RegisterListView.h"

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

protected:
    // The company's entries of the period, which a date filter replaces.
    listquery::Columns QueryColumns(int searched) const override;
    // After the preview: the frame's bars back, its layout and title rebuilt.
    void OnEndPrintPreview() override;

    wxDECLARE_DYNAMIC_CLASS(CPNView);
};
