// "Altri Dati": the accounting page of the customer and supplier cards, one design for both
// records. The party's ledger account (a tree of the company's accounts of the party's kind),
// currency, payment terms and prevailing VAT code, each chosen in a list with a code edit beside
// it that completes as the user types; three default discounts and a photo. Buttons beside the
// lists create or open an account through the host and open the tables' dialogs.
#pragma once

#include "registers/CardPage.h"

#include "registers/AccountField.h"


class CComboBoxExExt;
class CFotoWnd;
class wxChoice;
class wxTextCtrl;

template <class TSet>
class CAltriDatiPage : public CCardPage {
public:
    // The controls of one of the two pages.
    struct Ids {
        int codConto, conto, codValuta, valuta, codPag, pagamento, codIva, iva, sconto1, sconto2, sconto3, foto;
    };
    enum {
        ID_NEW_CONTO = 1124,
        ID_OPEN_CONTO = 1125,
        ID_GEST_IVA = 1126,
        ID_GEST_PAG = 1127,
        ID_GEST_CAMBIO = 1128,
        ID_CONTEXT_HELP = 57669,
    };
    // The account card's kind in the host's card messages.
    static constexpr int kViewKindConto = CAccountField::kViewKindConto;
    // The euro entry and its code.
    static constexpr const wchar_t* kEuro = L"€. (Euro) [Comunità Economica Europea]";
    static constexpr const wchar_t* kEuroCode = L"UE";

    CAltriDatiPage(int nIDTemplate, const Ids& ids, int associa, const wxString& scontiText);
    ~CAltriDatiPage() override;

    TSet* m_pSet = nullptr;

    // A wizard's last page offers Back and Finish.
    BOOL OnSetActive() override;
    wxString ToolTipText(int id) const override;

    // The lists and their code edits, for the tests and the host.
    CComboBoxExExt* Conti() const { return m_conto.Chooser(); }
    wxChoice* Valute() const { return m_pValuta; }
    wxChoice* Pagamenti() const { return m_pPagamento; }
    wxChoice* Iva() const { return m_pIva; }
    const Ids& GetIds() const { return m_ids; }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnSelVal(WPARAM wParam, LPARAM lParam) override;
    // The answer to the sibling query after a load: the last page of its sheet ends it (1).
    virtual LRESULT SelValResult() const = 0;

private:
    wxTextCtrl* Code(int id) const;
    void WriteCode(int id, const wxString& text, long selectFrom = -1);

    void FillValute();
    void FillPagamenti();
    void FillIva();
    void SelectValuta(long id);
    void SelectByData(wxChoice* list, int codeId, long id, bool currency);
    void DefaultValuta();

    void OnCbnSelendokList(wxChoice* list);
    void OnEnChangeCode(int codeId);
    void OnGestIva(wxCommandEvent& event);
    void OnGestPag(wxCommandEvent& event);
    void OnGestCambio(wxCommandEvent& event);

    Ids m_ids;
    wxString m_scontiText;
    CAccountField m_conto;
    wxChoice* m_pValuta = nullptr;
    wxChoice* m_pPagamento = nullptr;
    wxChoice* m_pIva = nullptr;
    CFotoWnd* m_pFoto = nullptr;
};
