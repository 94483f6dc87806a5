// The card of one account of the chart of accounts: name, code, description, nature and
// association. While the code is typed it shows the account's complete code and proposes the
// next free code among the siblings; on OK it refuses a code that is already taken (any chart
// code for a top-level account, a sibling's code for a sub-account). The caller inserts or
// updates the row after OK; the card writes nothing itself.
#pragma once

#include "data/ContiSet.h"
#include "db/Session.h"
#include "utl/DataExchange.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>

// Conti.Tipo packs the association in the high word and the nature in the low word.
enum CONTO_NATURA : int {
    CONTO_NESSUNA = 0,
    CONTO_PATRIMONIALE_ATTIVO = 1,
    CONTO_PATRIMONIALE_PASSIVO = 2,
    CONTO_ECONOMICO_ATTIVO = 3,
    CONTO_ECONOMICO_PASSIVO = 4,
    CONTO_TRANSITORIO = 5,
};
enum CONTO_ASSOCIA : int {
    CONTO_ASSOCIA_NESSUNA = 0,
    CONTO_ASSOCIA_CLIENTI = 1,
    CONTO_ASSOCIA_FORNITORI = 2,
    CONTO_ASSOCIA_IVA = 3,
    CONTO_ASSOCIA_DIPENDENTI = 4,
    CONTO_ASSOCIA_AUTOMEZZI = 5,
    CONTO_ASSOCIA_CANTIERI = 6,
};

inline long PackContoTipo(int associa, int natura)
{
    return static_cast<long>((static_cast<std::uint32_t>(associa) << 16) | (static_cast<std::uint32_t>(natura) & 0xFFFF));
}

// The next free code among the accounts under idMastro that begin with the typed text ("*"
// matching any run of characters), built from the greatest of them by the causals' rule; empty
// when none begins with it or the statements cannot run. Every value is bound.
wxString ProposeContoCode(db::CSession& session, long idDitta, long idMastro, const wxString& typed);

// The complete-code field after the code changed: its text up to the last "." followed by the
// code, or the code alone when it has no ".".
wxString CompleteCode(const wxString& shown, const wxString& codice);

class CContiDialog : public CDataExchangeWindow<wxDialog> {
public:
    enum {
        IDD = 538,
        IDC_EDIT_NOME = 3221,
        IDC_EDIT_CODICE = 3222,
        IDC_EDIT_CODICE_COMPLETO = 3421,
        IDC_EDIT_DESCRIZIONE = 3223,
        IDC_COMBO_TIPO = 3224,
        IDC_COMBO_ASSOCIA = 3225,
        IDC_AIUTO = 3099,
    };

    explicit CContiDialog(wxWindow* parent);

    ANAGRAFICHE::CContiSet* m_pConto = nullptr;
    std::uint16_t m_wLockNatura = 1;
    std::uint16_t m_wLockAssocia = 1;
    wxString m_strPrefisso;
    bool m_bPunto = false;
    db::CSession* m_session = nullptr;
    long m_lIDMastro = 0;
    long m_lIDDitta = 0;
    bool m_bAutoCodice = true;

    // The locks from one packed type: a word that is not zero locks its combo.
    void SetLocks(long tipo)
    {
        m_wLockNatura = static_cast<std::uint16_t>(tipo & 0xFFFF);
        m_wLockAssocia = static_cast<std::uint16_t>((static_cast<unsigned long>(tipo) >> 16) & 0xFFFF);
    }

    void OnEnChangeCodice();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    // Whether another account already has the code; a test that cannot run is reported and
    // keeps the card open, so that no duplicate slips through.
    enum class CodeTest { Free, Duplicate, Failed };
    CodeTest TestCode(const wxString& codice) const;

    // The last key pressed in the code edit and not yet released: a held Backspace or Delete
    // proposes nothing.
    int m_nHeldKey = 0;
};
