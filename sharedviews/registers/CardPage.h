// What every record page of the library's cards shares (the company sheet's pages and the
// register cards of customers, suppliers and contacts): the session and company the caller
// hands in, the one-button field toolbars beside the fields with their Ctrl keys and tooltips,
// the municipality pickers, dialling, the principal-activity list with its code edit, the
// fiscal code composed from a person's data, the help video, and the answer of the pages after
// the first to the sheet's sibling query while the card moves from record to record.
#pragma once

#include "PropertyPage.h"
#include "framework/HeldKeys.h"
#include "db/Session.h"
#include "win/message.h"

#include <wx/accel.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <type_traits>
#include <vector>

class CContactLists;
class CDatePickerNone;
class CEditSel;
class CHyperEdit;
class wxChoice;
class wxFlexGridSizer;
class wxImage;
class wxKeyEvent;
class wxObject;
class wxSizer;
class wxTextCtrl;
class wxToolBar;

class CCardPage : public CPropertyPage {
    friend class CAccountField; // a field of the page, with the page's guard and host
public:
    // The contact group's controls: the five boxes and the principal activity's list and edit.
    struct ContactIds {
        int telUff, fax, telCel, mail, web, istat, istatEdit;
    };
    // The bank group's controls: ids given by the page, edits made by CreateBanca.
    struct BankIds {
        int banca, conto, abi, cab, cin, agenzia, indirizzo, comune;
    };
    struct BankEdits {
        CEditSel* banca = nullptr;
        CEditSel* abi = nullptr;
        CEditSel* cab = nullptr;
        CEditSel* comune = nullptr;
        wxWindow* cin = nullptr;
        wxWindow* agenzia = nullptr;
        wxWindow* indirizzo = nullptr;
    };

    // The field toolbars and their commands.
    enum {
        IDC_FIELD_TOOLBAR = 100,
        ID_GEST_COM = 1124,
        ID_GEST_COM_NASC = 1125,
        ID_PHONE = 1126,
        ID_CELL = 1127,
        ID_MAIL = 1128,
        ID_WEB = 1129,
    };
    // The help video of the card pages.
    static constexpr int kHelpMovie = 1;

    CCardPage(int nIDTemplate, const wxString& strCaption);

    // Set by the caller before the sheet runs.
    db::CSession m_session;
    long m_nIDDitta = 0;
    // Called after a navigating card read another record into the shared one (or went back to
    // the one it left): the card's owner notes what it now shows as read.
    std::function<void()> m_recordMoved;
    // Asked before a navigating card writes the record it leaves: false keeps the card on it as
    // typed (another workstation changed it meanwhile and the user chose not to write over it).
    std::function<bool()> m_recordLeaving;
    // Called once a navigating card wrote the record it leaves, before it reads another: the
    // card's owner notes what that record now holds unstored.
    std::function<void()> m_recordWritten;
    // Called when the user chose, at an exchange of the page's, to leave another workstation's change
    // of what the card had written while it waited (SaveRetry's question, No): the card's earlier
    // writes are gone, and its owner notes the record it shows as read before the card wrote it.
    std::function<void()> m_workDropped;

    // Enables the sheet's Help button when the help videos have an address.
    BOOL OnSetActive() override;
    // The controls to the record, once the card's work set aside on the server while it waited for
    // its user was run again (another workstation's change met meanwhile asked about, a lock
    // offering Riprova): false, with the card as typed, when it was not.
    bool TransferDataFromWindow() override;

    // The tooltip of a toolbar command (empty for others); the pages fill it as the fields say.
    virtual wxString ToolTipText(int id) const = 0;
    // The tooltip of the common commands 1124 to 1129 for the text of the field beside them.
    static wxString CommandToolTip(int id, const wxString& fieldText);

    // The activity entry whose item data is id, selected; its index, or -1 (the selection stays).
    int SelectIstat(LONG id);

protected:
    // The sibling query of a moving card (pages after the first): wParam 1 keeps what the page
    // shows in the record, anything else shows the record now loaded; 0 lets the query go on.
    virtual LRESULT OnSelVal(WPARAM wParam, LPARAM lParam);
    // What a page refreshes after the record changed under it.
    virtual void RefreshAfterLoad() {}

    // Posts the wizard buttons to the sheet when it runs as a wizard (PSWIZB_ flags).
    void SetWizardButtons(DWORD buttons);
    // A one-button field toolbar beside the field, with its command and image; the returned
    // sizer holds the field and the toolbar.
    wxSizer* FieldWithTool(wxWindow* field, int command, int image);
    // The same with several buttons in one toolbar: (command, image) pairs in order.
    wxSizer* FieldWithTools(wxWindow* field, const std::vector<std::pair<int, int>>& commandImages);
    // The host frame the card's messages go to (WM_RECORDNEW, WM_RECORDOPEN, WM_ONLINEHELP):
    // the sheet's parent, else the program's main window; null without either.
    wxWindow* HostFrame() const;
    // Binds Ctrl+key to each command, as the page's accelerator table.
    void SetKeys(const std::vector<std::pair<int, int>>& keyCommands);
    // The tooltips follow the fields: call after a field that a tooltip names changed.
    void UpdateToolTips();
    // The page's grid of two label and field pairs a row, the fields growing; a pair added.
    static wxFlexGridSizer* FieldGrid();
    static void AddField(wxFlexGridSizer* grid, wxWindow* label, wxObject* field);
    // A label of the page.
    wxWindow* Label(const wxString& text, int id = wxID_ANY);
    // The page's outer border and size.
    void EndLayout(wxSizer* main);
    // The group " Domicilio ": address, town with its picker button (ID_GEST_COM), CAP (digits)
    // and province (read-only); the town fills CAP and province, the CAP town and province.
    wxSizer* CreateDomicilio(int idIndirizzo, int idComune, int idCAP, int idProv, CEditSel*& comune, CEditSel*& cap,
                             const wxString& indirizzoLabel = "Indi&rizzo:");
    // The group " Contatti ": telephone, fax, mobile, e-mail and web boxes (lists of their
    // further values, attached to `contacts`, the tooltips following them) with their buttons,
    // and the principal activity. The e-mail and web buttons open the box's address; the
    // telephone and mobile buttons (ID_PHONE, ID_CELL) are the page's to bind.
    wxSizer* CreateContatti(const ContactIds& ids, CContactLists& contacts);
    // The tooltip of a command beside a contact box, for that box's text.
    static wxString ContactToolTip(const CContactLists& contacts, int id);
    // The first page's move of a navigating card: the record written back (unless the user keeps
    // the card on it, m_recordLeaving), then the record
    // `to` read into it (its key through keyParam, the company parameter too when asked). When
    // `to` cannot be read the card goes back to the record it left, so that it never stays
    // without one (when not even that, the error is shown and the card cancelled). True when the
    // record is now `to`.
    template <class Set>
    bool MoveRecord(Set* set, LONG std::type_identity_t<Set>::*key, LONG std::type_identity_t<Set>::*keyParam, LONG to,
                    bool setCompany)
    {
        if (set && m_recordLeaving && !m_recordLeaving()) {
            // Kept on the record as typed: every page shows it again as the card now holds it,
            // with the other workstation's values in the fields the user left as read.
            UpdateData(false);
            RefreshAfterLoad();
            QuerySiblings(0, set->*key);
            return false;
        }
        if (!set || set->SetData(1) != S_OK)
            return false;
        if (m_recordWritten)
            m_recordWritten();
        const LONG left = set->*key;
        set->Close();
        const auto reopen = [&](LONG id) {
            set->*keyParam = id;
            if (setCompany)
                set->m_IDDittaParam = m_nIDDitta;
            return set->OpenRowset(m_session) == S_OK && set->MoveFirst() == S_OK;
        };
        if (reopen(to)) {
            if (m_recordMoved)
                m_recordMoved();
            return true;
        }
        set->Close();
        if (!reopen(left))
            CancelWithoutRecord();
        else if (m_recordMoved)
            m_recordMoved();
        return false;
    }
    // The group " Banca ": name (with the banks dialog's button `command`), account or IBAN (upper
    // case, 27 characters), ABI, CAB, CIN, agency, address and town; a bank found by name, ABI,
    // CAB or town fills all of them.
    wxSizer* CreateBanca(const BankIds& ids, int command, BankEdits& edits);
    void ExchangeBanca(CDataExchange* pDX, LONG& id, DBSTATUS& status, const BankEdits& edits);
    // The banks dialog over the shown bank; after OK as TakePicked. True after OK.
    bool PickBanca(const BankEdits& edits, LONG& id, DBSTATUS& status, bool& only);
    // A town edit and its CAP edit (searching by postal code) fill each other and the province.
    void LinkComune(CEditSel* comune, CEditSel* cap, wxWindow* prov);
    // A column still null takes the value, length and status of another (a default the page
    // proposes, stored with the next save as if typed).
    template <std::size_t N>
    static void DefaultFrom(wchar_t (&value)[N], DBLENGTH& length, DBSTATUS& status, const wchar_t (&from)[N],
                            DBLENGTH fromLength, DBSTATUS fromStatus)
    {
        if (status == DBSTATUS_S_OK)
            return;
        std::copy(std::begin(from), std::end(from), std::begin(value));
        length = fromLength;
        status = fromStatus;
    }
    static void DefaultFrom(LONG& value, DBSTATUS& status, LONG from, DBSTATUS fromStatus)
    {
        if (status == DBSTATUS_S_OK)
            return;
        value = from;
        status = fromStatus;
    }
    // The picked key of a town or bank picker: the column and the edit take it and the page
    // reloads that binding alone (`only` set meanwhile).
    void TakePicked(CEditSel* edit, LONG picked, LONG& id, DBSTATUS& status, bool& only);
    // The municipalities dialog over the edit's town; after OK as TakePicked. True after OK.
    bool PickComune(CEditSel* edit, LONG& id, DBSTATUS& status, bool& only);

    // Dials the digits of the text (nothing without any), showing the name and the photo
    // decoded from its bytes in memory (none without bytes).
    void Dial(const wxString& text, const wxString& name, const BYTE* photo, size_t photoLength);
    // Places the call with the dialling dialog (photo null when there is none).
    virtual void PlaceCall(const wxString& digits, const wxString& name, wxImage* photo);

    // Backspace or Delete held down in the edit, as its own key-down and key-up last told.
    void WatchHeldKeys(wxWindow* edit);
    bool IsDeleteHeld(const wxWindow* edit) const;

    // The fiscal code a person's data give (the town of birth found by its name with a
    // cadastral code); empty when the code is not to be composed or cannot be.
    wxString ComposeCodFisc(bool person, const wxString& codFisc, const wxString& cognome, const wxString& nome,
                            const wxDateTime& nascita, const wxString& luogo, bool male);
    // The fiscal code follows what it is made of: `recompose` runs after every change of the
    // edits `textIds` (names, birthplace) and of the birth date, picked or its box ticked.
    void RecomposeCodFiscOnChange(const std::vector<int>& textIds, CDatePickerNone* birth,
                                  const std::function<void()>& recompose);

    // The principal activity: the list (empty entry 0, then the activities by description) and
    // the code edit beside it, made and bound once.
    wxSizer* CreateIstat(int idList, int idEdit);
    // The code of the activity shown in the edit.
    void ShowIstatCode(LONG id);
    // The record's activity (when it has one) selected in the list and its code shown.
    void ShowRecordIstat(LONG id, DBSTATUS status)
    {
        if (status != DBSTATUS_S_OK)
            return;
        SelectIstat(id);
        ShowIstatCode(id);
    }
    // While one lives during a load exchange, the typing handlers do not react to what the load
    // writes into the controls; the guard is as before afterwards.
    class CLoadGuard {
    public:
        CLoadGuard(CCardPage& page, bool loading) : m_guard(page.m_bGuard), m_saved(page.m_bGuard)
        {
            if (loading)
                m_guard = false;
        }
        ~CLoadGuard() { m_guard = m_saved; }
        CLoadGuard(const CLoadGuard&) = delete;
        CLoadGuard& operator=(const CLoadGuard&) = delete;

    private:
        bool& m_guard;
        bool m_saved;
    };
    // The list's selection to and from the record's column.
    void ExchangeIstat(CDataExchange* pDX, LONG& id, DBSTATUS& status);
    void OnCbnSelendokComboIstat(wxCommandEvent& event);
    void OnEnChangeEditIstat(wxCommandEvent& event);

    // Writes the edit's text with the reactions off; with `from` 0 or more the characters from
    // there to the end are selected (the part the page completed).
    void WriteSelected(wxTextCtrl* edit, const wxString& text, long from = -1);
    // The next free code while a new record's code is typed: with the reactions on, no code in
    // the record yet, neither Backspace nor Delete held, and a text that gets a proposal, the
    // edit takes what `propose` gives for the company, the part after the typed text selected.
    void OfferCode(wxTextCtrl* edit, bool recordHasCode,
                   wxString (*propose)(db::CSession& session, long idDitta, const wxString& typed));
    // A read-only edit that shows another record's data; the keyboard passes it by.
    wxTextCtrl* ReadOnlyEdit(int id);
    // A read-only edit that shows another record's e-mail address in the text's colour, linked
    // to its mailto address (ShowMailLink), underlined while hovered.
    CHyperEdit* CreateMailLink(int id);
    static void ShowMailLink(CHyperEdit* edit, const wxString& mail);

    // The agents' list of a page: an empty entry (item data 0), then the company's employees of
    // the agents' kind with both names, as "surname name" by name; the agent idToSelect
    // selected, else the empty entry.
    void FillAgents(wxChoice* list, long idToSelect);
    // The currencies' list of a page: the euro entry (item data 0), then the currencies with a
    // symbol and a rate as "symbol (description)".
    void FillCurrencies(wxChoice* list);
    // The currency of a town abroad (province "EE"): the one whose state is the town's name; 0
    // for a town at home or a state without one.
    LONG ForeignCurrency(LONG idComune);
    // An agent's telephone, mobile, e-mail link and code into the page's edits (all empty for
    // none, 0); false when the agent's record cannot be opened (the error shown).
    bool ShowAgent(long idAgente, int telId, int cellId, CHyperEdit* mail, int codeId);
    // Asks the host frame for an agent's card (WM_RECORDNEW or WM_RECORDOPEN of the employees'
    // kind); its answer, the agent's key, 0 when refused. A positive answer is announced.
    LRESULT AskAgent(UINT message, LPARAM lParam);
    // Dials the text of an edit of the page, showing the party's name (company name, a blank
    // and the first name when there is one) and photo.
    template <class Set>
    void DialFor(int editId, const Set& set)
    {
        wxString name = set.m_RagSocStatus == DBSTATUS_S_OK ? wxString(set.m_RagSoc) : wxString();
        if (set.m_NomeStatus == DBSTATUS_S_OK)
            name += " " + wxString(set.m_Nome);
        const bool photo = set.m_FotoStatus == DBSTATUS_S_OK;
        Dial(EditText(editId), name, photo ? set.m_Foto : nullptr,
             photo ? std::min<size_t>(set.m_FotoLength, sizeof set.m_Foto) : 0);
    }
    wxString EditText(int id) const;

    // True except while the page writes a control's text itself.
    bool m_bGuard = true;
    std::vector<wxToolBar*> m_toolBars;
    wxChoice* m_pIstat = nullptr;
    wxTextCtrl* m_pIstatEdit = nullptr;

private:
    // A card left without any record: the error shown and the card cancelled.
    void CancelWithoutRecord();
    void OnHelp(wxCommandEvent& event);
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);
    void FillIstat();
    wxString IstatCode(LONG id);
    void SetIstatText(const wxString& text);

    CHeldKeys m_heldKeys;
};
