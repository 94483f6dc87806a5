/*
 * Moves single fields between a record's bound column buffers and the controls of a dialog.
 * m_bSaveAndValidate gives the direction: loading shows the value according to its status, saving
 * checks the input and sets value and status, plus the length for texts and photos, with a null
 * status for no value. Refused input goes to Fail, and the statements after it take for granted
 * that it does not return. The helpers at the top bound texts by the buffer size and the column's
 * maximum and accept controls that a dialog does not have.
 */
#include "DdxRecord.h"

#include "AvvisoDlg.h"
#include "ComboBoxExExt.h"
#include "CustDrawButton.h"
#include "EditSel.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "data/BancheSet.h"
#include "data/ComuniSet.h"
#include "utl/DdxSupport.h"
#include "utl/FiscalCode.h"
#include "win/profile.h"

#include <wx/radiobut.h>
#include <wx/textentry.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// The most characters a text column takes: its maximum, never more than its buffer holds.
std::size_t Room(std::size_t capacity, int maxChars)
{
    // One place of the buffer is kept for the terminator: capacity 41 with maximum 50 or 0 gives
    // 40, with maximum 30 it gives 30.
    const std::size_t room = capacity > 0 ? capacity - 1 : 0;
    return maxChars > 0 ? std::min<std::size_t>(static_cast<std::size_t>(maxChars), room) : room;
}

wxString Stored(const wchar_t* value, std::size_t capacity)
{
    // The search for the terminator stops at the buffer's end, so a text that lacks one is still
    // read within bounds.
    return capacity ? wxString(value, wcsnlen(value, capacity - 1)) : wxString();
}

// Copies a text that is known to fit (at most capacity - 1 characters) with its terminator.
void Put(const wxString& text, wchar_t* value, DBLENGTH& length)
{
    const std::wstring wide = text.ToStdWstring();
    std::copy(wide.begin(), wide.end(), value);
    value[wide.size()] = L'\0';
    // The length counts two bytes a character whatever the size of wchar_t here: four characters
    // make 8.
    length = static_cast<DBLENGTH>(wide.size() * 2);
}

wxWindow* Companion(CDataExchange* pDX, int nID)
{
    // An id of 0 means that the dialog has no such control. TextOf, Show, Limit and Enabled accept
    // the null this gives.
    return nID ? pDX->m_pDlgWnd->FindWindow(nID) : nullptr;
}

wxString TextOf(wxWindow* ctrl, std::size_t most = 249)
{
    wxString text;
    if (ctrl)
        ddx::ReadText(ctrl, text);
    // Callers that judge the full length pass npos for most, since a text cut here would pass
    // their check unnoticed.
    return text.Left(most);
}

void Show(wxWindow* ctrl, const wxString& text, int maxChars = 0)
{
    if (ctrl)
        ddx::ShowText(ctrl, text, maxChars);
}

// Limits an edit (or an editable combo) without changing its text.
void Limit(wxWindow* ctrl, int maxChars)
{
    // The limit never falls below the text already there: a limit of 5 on a text of 8 characters
    // becomes 8.
    if (auto* edit = dynamic_cast<wxTextEntry*>(ctrl))
        edit->SetMaxLength(std::max<unsigned long>(static_cast<unsigned long>(std::max(maxChars, 0)),
                                                   edit->GetValue().length()));
}

bool Enabled(wxWindow* ctrl)
{
    return ctrl && ctrl->IsEnabled();
}

} // namespace

// ---- Photo --------------------------------------------------------------------------------

void DDX_OleDBFotoBuffer(CDataExchange* pDX, int nIDC, BYTE* value, std::size_t capacity, DBLENGTH& length,
                         DBSTATUS& status)
{
    auto* foto = dynamic_cast<CFotoWnd*>(pDX->PrepareCtrl(nIDC));
    if (!foto || !value)
        return;

    if (pDX->m_bSaveAndValidate) {
        const std::vector<std::uint8_t>& jpeg = foto->GetJpegBytes();
        if (jpeg.empty()) {
            status = DBSTATUS_S_ISNULL;
            length = 0;
            return;
        }
        // The box admits only photos that fit; a column smaller than that still keeps its value.
        if (jpeg.size() > capacity || !FotoFitsColumn(jpeg.size()))
            pDX->Fail(FotoSizeMessage(jpeg.size()));
        std::memcpy(value, jpeg.data(), jpeg.size());
        length = static_cast<DBLENGTH>(jpeg.size());
        status = DBSTATUS_S_OK;
        return;
    }

    // The recorded length may exceed the buffer, so no more than capacity is read.
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), capacity);
    if (status == DBSTATUS_S_OK && size != 0)
        foto->LoadJpeg(value, size); // bytes that are no picture leave the box empty
    else
        foto->ClearPhoto();
    foto->Refresh(true);
}

// ---- Option groups ------------------------------------------------------------------------

namespace {

struct Radio {
    wxRadioButton* button;
    wxString option;
};

// Which radios show checked, as a key of what the group looked like after loading.
wxString CheckedState(const Radio (&radios)[3])
{
    // One digit a radio, absent ones counted as 0: the second of three checked gives "010".
    wxString state;
    for (const Radio& r : radios)
        state += r.button && r.button->GetValue() ? '1' : '0';
    return state;
}

} // namespace

// Exchanges a text column that holds one of up to three option texts. The first radio present
// serves as the key under which ddx remembers that a stored text matched no option, so that an
// untouched group saves null and not the radio GTK leaves checked.
void DDX_OleDBOptionsBuffer(CDataExchange* pDX, int nIDC1, int nIDC2, int nIDC3, wchar_t* value,
                            std::size_t capacity, DBLENGTH& length, DBSTATUS& status, wxString opt1,
                            wxString opt2, wxString opt3, int maxChars)
{
    Radio radios[3] = {
        {dynamic_cast<wxRadioButton*>(nIDC1 ? pDX->PrepareCtrl(nIDC1) : nullptr), opt1},
        {dynamic_cast<wxRadioButton*>(Companion(pDX, nIDC2)), opt2},
        {dynamic_cast<wxRadioButton*>(Companion(pDX, nIDC3)), opt3},
    };
    wxRadioButton* key = nullptr;
    for (const Radio& r : radios)
        if (!key && r.button)
            key = r.button;
    if (!key || !value || capacity == 0)
        return;

    if (pDX->m_bSaveAndValidate) {
        // Stays null unless a checked radio with an option text is found below, so an option with
        // an empty text stands for null. With opt1 empty, the first radio saves null, and null
        // loads as the first radio.
        status = DBSTATUS_S_ISNULL;
        // A text that matched no option left the group with none checked; GTK still shows one.
        if (ddx::IsNullKept(key, CheckedState(radios)))
            return;
        const std::size_t room = Room(capacity, maxChars);
        for (const Radio& r : radios) {
            if (r.button && !r.option.empty() && r.button->GetValue()) {
                Put(r.option.Left(room), value, length);
                status = DBSTATUS_S_OK;
            }
        }
        return;
    }

    // Forgets the mark of the record shown before, which could otherwise let this one be saved as
    // null.
    ddx::ForgetNull(key);
    if (ddx::IsNull(status)) {
        if (radios[0].button)
            radios[0].button->SetValue(true);
        for (int i = 1; i < 3; ++i)
            if (radios[i].button)
                radios[i].button->SetValue(false);
        return;
    }
    const wxString stored = Stored(value, capacity).Lower();
    bool matched = false;
    for (const Radio& r : radios) {
        if (!r.button || r.option.empty())
            continue;
        const bool same = r.option.Lower() == stored;
        matched = matched || same;
        r.button->SetValue(same);
    }
    // The mark is needed just when a radio still shows checked although no option matched; with
    // none checked, saving gives null anyway.
    if (!matched && CheckedState(radios).Contains('1'))
        ddx::MarkNullShown(key, CheckedState(radios), {radios[0].button, radios[1].button, radios[2].button});
}

// ---- Addresses ----------------------------------------------------------------------------

void DDX_OleDBAddressBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                            DBSTATUS& status, int maxChars, BOOL bAllowNull, bool bWeb)
{
    wxWindow* ctrl = pDX->PrepareEditCtrl(nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (!ctrl->IsEnabled()) {
            status = DBSTATUS_S_ISNULL;
            return;
        }
        const wxString text = TextOf(ctrl, wxString::npos);
        const bool ok = text.empty() || (bWeb ? text.Contains(".") : text.Contains("@") && text.Contains("."));
        if (!ok)
            pDX->Fail(bWeb ? L"Indirizzo web errato!" : L"Indirizzo di posta elettronica errato!");
        DDX_OleDBTextBuffer(pDX, nIDC, value, capacity, length, status, maxChars, bAllowNull, FALSE, wxString(),
                            wxString());
        return;
    }
    DDX_OleDBTextBuffer(pDX, nIDC, value, capacity, length, status, maxChars, bAllowNull, FALSE, wxString(),
                        wxString());
    if (auto* hyper = dynamic_cast<CHyperEdit*>(ctrl); hyper && !ddx::IsNull(status))
        hyper->SetURL((bWeb ? L"http:" : L"mailto:") + Stored(value, capacity));
}

// ---- Fiscal codes and VAT numbers ---------------------------------------------------------

wxString CodiceQuestion(int maxChars)
{
    // The wording goes by the column's maximum, while CodiceValid goes by the length typed.
    return wxString(maxChars == 11 ? L"\nPartita iva non valida!\n" : L"\nCodice Fiscale non valido!\n") +
           L"Ritenete comunque che il valore da voi immesso sia giusto?";
}

namespace {

bool CodiceValid(const wxString& text)
{
    // The last character is compared with the check character worked out from those before it: 10
    // + 1 for a VAT number, 15 + 1 for a fiscal code. Empty text is valid, other lengths are not.
    switch (text.length()) {
    case 0:
        return true;
    case 11:
        return GetPartIvaCheck(text.Left(10)) == text.Right(1);
    case 16:
        return GetCodFiscCheck(text.Left(15)) == text.Right(1);
    default:
        return false;
    }
}

} // namespace

void DDX_OleDBCodiceBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                           DBSTATUS& status, int maxChars, BOOL bAllowNull, const wxString& strSetting)
{
    wxWindow* ctrl = pDX->PrepareEditCtrl(nIDC);
    if (!ctrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (!ctrl->IsEnabled()) {
            status = DBSTATUS_S_ISNULL;
            return;
        }
        // A text the column cannot hold is refused before anyone is asked to confirm it.
        const std::size_t room = Room(capacity, maxChars);
        const wxString text = TextOf(ctrl, wxString::npos);
        if (text.length() > room)
            pDX->Fail(ddx::MsgTooLong(static_cast<int>(room)));
        // An invalid code leads to a question, not to a refusal. With a setting name the question
        // can be switched off: a missing entry counts as 1 and asks, a stored 0 stays silent.
        // Without a name it is asked each time.
        const bool asked = !CodiceValid(text) &&
                           (strSetting.empty() || GetAppProfile().GetProfileInt("Settings", strSetting, 1) != 0);
        if (asked) {
            CAvvisoDlg question;
            question.m_strMessage = CodiceQuestion(maxChars);
            question.m_nKind = AVVISO_QUESTION;
            question.m_strCheckText = L"&Ignora questo controllo in futuro";
            // Fail gets no message, as the user has just answered the question. It also leaves
            // before the next step, so the wish not to be asked again is kept only together with a
            // yes.
            if (question.DoModal() != IDYES)
                pDX->Fail();
            if (question.m_bNoRepeat && !strSetting.empty())
                GetAppProfile().WriteProfileInt("Settings", strSetting, 0);
        }
    }
    DDX_OleDBTextBuffer(pDX, nIDC, value, capacity, length, status, maxChars, bAllowNull, FALSE, wxString(),
                        wxString());
}

// ---- Host names ---------------------------------------------------------------------------

namespace {

// Maximum lengths of the two side fields. With the two dots they leave 50 - 3 - 5 - 2 = 40
// characters for the name in a column of 50.
constexpr int kPrefixChars = 3;
constexpr int kSuffixChars = 5;

} // namespace

void DDX_OleDBHostBuffer(CDataExchange* pDX, int nIDPrefix, int nIDName, int nIDSuffix, wchar_t* value,
                         std::size_t capacity, DBLENGTH& length, DBSTATUS& status, int maxChars,
                         const wxString& defaultPrefix)
{
    wxWindow* prefix = Companion(pDX, nIDPrefix);
    wxWindow* name = pDX->PrepareEditCtrl(nIDName);
    wxWindow* suffix = Companion(pDX, nIDSuffix);
    if (!name || !value || capacity == 0)
        return;
    const std::size_t room = Room(capacity, maxChars);

    if (pDX->m_bSaveAndValidate) {
        if (!name->IsEnabled()) {
            status = DBSTATUS_S_ISNULL;
            return;
        }
        const wxString pre = TextOf(prefix), body = TextOf(name), suf = TextOf(suffix);
        wxString text;
        if (!pre.empty())
            text << pre << '.';
        text << body;
        if (!suf.empty())
            text << '.' << suf;
        if (text.length() > room)
            pDX->Fail(ddx::MsgTooLong(static_cast<int>(room)));
        Put(text, value, length);
        // The name alone decides about null, since prefix and suffix may hold nothing but the
        // defaults shown for a null column.
        status = body.empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
        return;
    }

    // Prefix, suffix and both dots must fit beside a name of full length.
    const int nameChars = std::max(1, static_cast<int>(room) - kPrefixChars - kSuffixChars - 2);
    if (ddx::IsNull(status)) {
        Show(prefix, defaultPrefix, kPrefixChars);
        Show(suffix, "it", kSuffixChars);
        Limit(name, nameChars);
        return;
    }
    wxString rest = Stored(value, capacity);
    if (rest.find('.') == static_cast<std::size_t>(kPrefixChars)) {
        Show(prefix, rest.Left(kPrefixChars), kPrefixChars);
        rest = rest.Mid(kPrefixChars + 1);
    } else {
        Limit(prefix, kPrefixChars);
    }
    // The last dot splits off the suffix, so "ditta.co.it" gives "it" and the name "ditta.co". A
    // dot at position 0 does not count, as the name would be empty.
    const std::size_t dot = rest.rfind('.');
    if (dot != wxString::npos && dot > 0) {
        Show(suffix, rest.Mid(dot + 1), kSuffixChars);
        rest = rest.Left(dot);
    } else {
        Limit(suffix, kSuffixChars);
    }
    Show(name, rest, nameChars);
}

void DDX_OleDBEMailBuffer(CDataExchange* pDX, int nIDUser, int nIDDomain, int nIDSuffix, wchar_t* user,
                          std::size_t userCapacity, wchar_t* domain, std::size_t domainCapacity,
                          DBLENGTH& userLength, DBLENGTH& domainLength, DBSTATUS& userStatus,
                          DBSTATUS& domainStatus, int userMaxChars, int domainMaxChars)
{
    wxWindow* userEdit = pDX->PrepareEditCtrl(nIDUser);
    wxWindow* domainEdit = Companion(pDX, nIDDomain);
    wxWindow* suffix = Companion(pDX, nIDSuffix);
    if (!userEdit || !domainEdit || !user || !domain || userCapacity == 0 || domainCapacity == 0)
        return;
    const std::size_t userRoom = Room(userCapacity, userMaxChars);
    const std::size_t domainRoom = Room(domainCapacity, domainMaxChars);

    if (pDX->m_bSaveAndValidate) {
        // The two columns form one address, so one disabled field makes both null.
        if (!Enabled(userEdit) || !Enabled(domainEdit)) {
            userStatus = DBSTATUS_S_ISNULL;
            domainStatus = DBSTATUS_S_ISNULL;
            return;
        }
        wxString dom = TextOf(domainEdit, wxString::npos);
        const wxString usr = TextOf(userEdit, wxString::npos);
        const wxString suf = TextOf(suffix);
        if (!suf.empty())
            dom << '.' << suf;
        // Both lengths are checked before either buffer is written, so a refusal leaves the
        // record's texts as they were.
        if (usr.length() > userRoom)
            pDX->Fail(ddx::MsgTooLong(static_cast<int>(userRoom)));
        if (dom.length() > domainRoom) {
            // Prepares the domain field again, so that the failure concerns it and not the user
            // field prepared last.
            pDX->PrepareEditCtrl(nIDDomain);
            pDX->Fail(ddx::MsgTooLong(static_cast<int>(domainRoom)));
        }
        domainStatus = TextOf(domainEdit, wxString::npos).empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
        userStatus = usr.empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
        Put(dom, domain, domainLength);
        Put(usr, user, userLength);
        return;
    }

    const int userChars = std::max(1, static_cast<int>(userRoom) - 1);
    // Leaves space for the dot and a suffix of 5: a column of 50 admits 43, and 43 + 1 + 5 = 49
    // fits.
    const int domainChars = std::max(1, static_cast<int>(domainRoom) - 7);
    if (!ddx::IsNull(userStatus))
        Show(userEdit, Stored(user, userCapacity), userChars);
    else
        Limit(userEdit, userChars);
    if (ddx::IsNull(domainStatus)) {
        Show(suffix, "it", kSuffixChars);
        Limit(domainEdit, domainChars);
        return;
    }
    const wxString text = Stored(domain, domainCapacity);
    const std::size_t dot = text.rfind('.');
    if (dot != wxString::npos && dot > 0) {
        Show(suffix, text.Mid(dot + 1), kSuffixChars);
        Show(domainEdit, text.Left(dot), domainChars);
    } else {
        Limit(suffix, kSuffixChars);
        Show(domainEdit, text, domainChars);
    }
}

// ---- Extended combo -----------------------------------------------------------------------

void DDX_OleDBComboExt(CDataExchange* pDX, int nIDC, LONG& first, LONG& second, DBSTATUS& firstStatus,
                       DBSTATUS& secondStatus, bool bNull, bool bEnabledCheck)
{
    auto* combo = dynamic_cast<CComboBoxExExt*>(pDX->PrepareCtrl(nIDC));
    // An empty combo cannot tell a choice, so neither direction touches anything and a stored pair
    // survives a save.
    if (!combo || combo->GetCount() == 0)
        return;

    if (pDX->m_bSaveAndValidate) {
        const int sel = combo->GetSelection();
        // No selection is a valid null when bNull is set; a disabled combo counts as null only
        // when bEnabledCheck asks for it.
        if ((bEnabledCheck && !combo->IsEnabled()) || (sel == wxNOT_FOUND && bNull)) {
            first = second = 0;
            firstStatus = secondStatus = DBSTATUS_S_ISNULL;
            return;
        }
        if (sel == wxNOT_FOUND)
            pDX->Fail(ddx::MsgComboRequired());
        long a = 0, b = 0;
        combo->GetItemDataEx(sel, a, b);
        if (a <= 0 && !bNull) {
            firstStatus = secondStatus = DBSTATUS_S_ISNULL;
            pDX->Fail(ddx::MsgComboRequired());
        }
        first = static_cast<LONG>(a);
        second = static_cast<LONG>(b);
        firstStatus = DBSTATUS_S_OK;
        secondStatus = second > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        return;
    }

    if (ddx::IsNull(firstStatus))
        return;
    // With a second id both must match; without one the first item with the right first id is
    // taken. Among (5,1) and (5,2), the pair 5 and 2 selects the second item, 5 and null the
    // first.
    const bool both = !ddx::IsNull(secondStatus) && second > 0;
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        long a = 0, b = 0;
        combo->GetItemDataEx(static_cast<int>(i), a, b);
        if (a == first && (!both || b == second)) {
            combo->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

// ---- Towns and banks ----------------------------------------------------------------------

namespace {

void StoreFoundId(CEditSel* edit, LONG& id, DBSTATUS& status)
{
    if (!edit->IsEnabled()) {
        status = DBSTATUS_S_ISNULL;
        return;
    }
    id = edit->m_nID;
    status = id > 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
}

// The id a loaded record shows: a null column's buffer may still hold another record's id,
// which saving would then store as this record's.
LONG LoadedId(LONG id, DBSTATUS status)
{
    return ddx::IsNull(status) ? 0 : id;
}

// A companion window's text: an edit's value, or the label of a static or other window.
void ShowWindowText(wxWindow* wnd, const wxString& text)
{
    if (!wnd)
        return;
    if (auto* entry = dynamic_cast<wxTextEntry*>(wnd))
        entry->ChangeValue(text);
    else
        wnd->SetLabel(text);
}

bool HasValue(DBSTATUS status)
{
    // Stricter than a test for null: a truncated or failed column counts as no value.
    return status == DBSTATUS_S_OK;
}

// N is deduced from the column's array, so the reading is bounded by its real size.
template <std::size_t N>
void ShowFound(CEditSel* edit, LONG id, const wchar_t (&value)[N], DBSTATUS status)
{
    if (edit && HasValue(status))
        edit->SetFound(id, Stored(value, N));
}

template <std::size_t N>
void ShowColumn(wxWindow* wnd, const wchar_t (&value)[N], DBSTATUS status)
{
    if (HasValue(status))
        ShowWindowText(wnd, Stored(value, N));
}

} // namespace

void DDX_OleDBComuni(CDataExchange* pDX, LONG& id, DBSTATUS& status, const db::CSession& session,
                     CEditSel* pComune, CEditSel* pCAP, wxWindow* pProvincia)
{
    if (!pComune)
        return;
    if (pDX->m_bSaveAndValidate) {
        StoreFoundId(pComune, id, status);
        return;
    }

    // The fields get the id with empty texts first. If the lookup then fails, no text of another
    // town remains and the id is still there to be saved.
    const LONG loaded = LoadedId(id, status);
    for (CEditSel* edit : {pComune, pCAP})
        if (edit)
            edit->SetFound(loaded, wxString());
    ShowWindowText(pProvincia, wxString());
    if (loaded <= 0 || !session.IsOpen())
        return;

    ANAGRAFICHE::CComuniSet set;
    set.m_IDComuneParam = loaded;
    if (set.OpenRowset(session) == S_OK && set.MoveFirst() == S_OK && HasValue(set.m_ComuneStatus)) {
        ShowFound(pComune, loaded, set.m_Comune, set.m_ComuneStatus);
        ShowFound(pCAP, loaded, set.m_CAP, set.m_CAPStatus);
        ShowColumn(pProvincia, set.m_Provincia, set.m_ProvinciaStatus);
    }
    set.Close();
}

void DDX_OleDBBanche(CDataExchange* pDX, LONG& id, DBSTATUS& status, const db::CSession& session, CEditSel* pBanca,
                     CEditSel* pABI, CEditSel* pCAB, wxWindow* pAgenzia, wxWindow* pIndirizzo, CEditSel* pComune,
                     wxWindow* pCin)
{
    if (!pBanca)
        return;
    if (pDX->m_bSaveAndValidate) {
        StoreFoundId(pBanca, id, status);
        return;
    }

    const LONG loaded = LoadedId(id, status);
    // The id is the bank's in all four search fields, pComune too: its text is the bank's town,
    // but the id it gets stands for the bank.
    for (CEditSel* edit : {pBanca, pABI, pCAB, pComune})
        if (edit)
            edit->SetFound(loaded, wxString());
    for (wxWindow* wnd : {pAgenzia, pIndirizzo, pCin})
        ShowWindowText(wnd, wxString());
    if (loaded <= 0 || !session.IsOpen())
        return;

    ANAGRAFICHE::CBancheSet set;
    set.m_IDBancaParam = loaded;
    if (set.OpenRowset(session) == S_OK && set.MoveFirst() == S_OK && HasValue(set.m_BancaStatus)) {
        ShowFound(pBanca, loaded, set.m_Banca, set.m_BancaStatus);
        ShowFound(pABI, loaded, set.m_ABI, set.m_ABIStatus);
        ShowFound(pCAB, loaded, set.m_CAB, set.m_CABStatus);
        ShowColumn(pAgenzia, set.m_Agenzia, set.m_AgenziaStatus);
        ShowColumn(pIndirizzo, set.m_Indirizzo, set.m_IndirizzoStatus);
        ShowFound(pComune, loaded, set.m_Comune, set.m_ComuneStatus);
        ShowColumn(pCin, set.m_Cin, set.m_CinStatus);
    }
    set.Close();
}

void DDX_OleDBCustCheck(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status)
{
    auto* button = dynamic_cast<CCustDrawButton*>(pDX->PrepareCtrl(nIDC));
    if (!button)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // Null shows as unchecked, and saving writes 0 or 1 with status OK, so a null column
        // becomes 0 once saved unchecked.
        button->SetValue(status == DBSTATUS_S_OK && value != 0);
        return;
    }
    value = button->GetValue() ? 1 : 0;
    status = DBSTATUS_S_OK;
}
