// "Dati Anagrafici": the first page of the vehicle card. What the vehicle is (code with the next
// free code proposed while typing, description, plate, kind, purchase and registration dates,
// photo and notes) and who insures it: a supplier that is not a carrier, chosen in a list or by
// its code, with its numbers to dial and its e-mail address. The page edits the record the
// vehicles view owns; the view stores it.
#pragma once

#include "data/AutomezziSet.h"
#include "registers/CardPage.h"

class CHyperEdit;
class wxChoice;
class wxTextCtrl;

// The record a new vehicle's card starts from: the company, not out of service, every other
// column null.
void InitNewAutomezzo(ANAGRAFICHE::CAutomezziSet& record, long idDitta);

class CFirstAuto : public CCardPage {
public:
    enum {
        IDD = 553,
        IDC_EDIT_CODICE = 3357,
        IDC_EDIT_NOME = 3358,
        IDC_EDIT_TARGA = 3359,
        IDC_DATETIMEPICKER_DATACQ = 3360,
        IDC_EDIT_CODASS = 3361,
        IDC_COMBO_ASSICURATORE = 3362,
        IDC_EDIT_TELUFF = 3363,
        IDC_EDIT_EMAIL = 3364,
        IDC_EDIT_TELCEL = 3365,
        IDC_DATETIMEPICKER_DATIMM = 3366,
        IDC_EDIT_NOTES = 3367,
        IDC_STATIC_FOTO = 3368,
        IDC_COMBO_TIPO = 3419,
        ID_NEW_ASSICURATORE = 1124,
        ID_OPEN_ASSICURATORE = 1125,
        ID_PHONE_ASSICURATORE = 1126,
        ID_CELL_ASSICURATORE = 1127,
    };
    // The suppliers' kind in the host's card messages.
    static constexpr int kViewKindFornitori = 2;
    // The kinds of vehicle, in the order of Automezzi.Tipo.
    static const wchar_t* const kTipi[10];

    CFirstAuto();

    ANAGRAFICHE::CAutomezziSet* m_pSet = nullptr;

    // A wizard's first page offers Next only.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    wxTextCtrl* Edit(int id) const;
    // The insurers: an empty entry, then the company's suppliers that are not carriers.
    void FillAssicuratori(long idToSelect);
    long SelectedAssicuratore() const;
    // The chosen insurer's numbers, e-mail and code; all empty for the empty entry.
    void ShowAssicuratore();
    void Call(int fieldId);
    void AskAssicuratore(UINT message, LPARAM lParam);

    void OnEnChangeEditCodice();
    void OnEnChangeEditCodass();

    wxChoice* m_pAssicuratore = nullptr;
    CHyperEdit* m_pMail = nullptr;
};
