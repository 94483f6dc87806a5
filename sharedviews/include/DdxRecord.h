// The record pages' own data exchanges, beside the utility layer's DDX_OleDB... family
// (utl/DdxOleDB.h, same column convention: value, length in bytes, status): a photo as JPEG
// bytes, a group of radio buttons stored as a short text, e-mail and web addresses, host names
// in three parts, an e-mail address in two columns, fiscal codes and VAT numbers, and the pair
// of values of an extended combo box.
//
// Every text is bounded by its column buffer (the template size): a value that would not fit
// is refused (the user is told, the exchange fails, the column keeps its value), never cut
// past the buffer.
#pragma once

#include "utl/DdxOleDB.h"
#include "win/types.h"

#include <wx/string.h>

#include <cstddef>

class CEditSel;
class wxWindow;

namespace db {
class CSession;
}

// ---- Photo --------------------------------------------------------------------------------
// A photo box (CFotoWnd) and a raw byte column. Storing writes the JPEG bytes the box keeps
// (null for an empty box); a photo larger than the column is refused with the box's size
// message. Loading shows the bytes, or empties the box for null.
void DDX_OleDBFotoBuffer(CDataExchange* pDX, int nIDC, BYTE* value, std::size_t capacity, DBLENGTH& length,
                         DBSTATUS& status);

template <std::size_t N, class Len>
void DDX_OleDBFoto(CDataExchange* pDX, int nIDC, BYTE (&value)[N], Len& length, DBSTATUS& status)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBFotoBuffer(pDX, nIDC, value, N, len, status);
    length = static_cast<Len>(len);
}

// ---- Push-like check boxes ---------------------------------------------------------------
// A yes/no column in a push-like check box of the push-button drawing (CCustDrawButton with
// its toggle): as DDX_OleDBCheck, pressed in stores 1, out 0, never null.
void DDX_OleDBCustCheck(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status);

// ---- Option groups ------------------------------------------------------------------------
// Up to three radio buttons (id 0: absent), each standing for its option text ("Si", "No",
// "Nc"). Storing writes the text of the checked one (the last checked wins), null when none
// is. Loading null checks the first; a text checks the radio of the same option text (case
// ignored), and one that matches none leaves none checked - as stored again, since GTK cannot
// show a group with none checked.
void DDX_OleDBOptionsBuffer(CDataExchange* pDX, int nIDC1, int nIDC2, int nIDC3, wchar_t* value,
                            std::size_t capacity, DBLENGTH& length, DBSTATUS& status, wxString opt1,
                            wxString opt2, wxString opt3, int maxChars);

template <std::size_t N, class Len>
void DDX_OleDBOptions(CDataExchange* pDX, int nIDC1, int nIDC2, int nIDC3, wchar_t (&value)[N], Len& length,
                      DBSTATUS& status, wxString opt1, wxString opt2, wxString opt3, int maxChars)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBOptionsBuffer(pDX, nIDC1, nIDC2, nIDC3, value, N, len, status, opt1, opt2, opt3, maxChars);
    length = static_cast<Len>(len);
}

// ---- Addresses ----------------------------------------------------------------------------
// An e-mail address (it needs an "@" and a dot) or a web address (a dot) in an edit, a
// CHyperEdit whose link follows the text. A disabled edit stores null; an empty one is stored
// as the utility layer's text exchange stores it, with bAllowNull as its first flag.
void DDX_OleDBAddressBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                            DBSTATUS& status, int maxChars, BOOL bAllowNull, bool bWeb);

template <std::size_t N, class Len>
void DDX_OleDBMail(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status, int maxChars,
                   BOOL bAllowNull)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBAddressBuffer(pDX, nIDC, value, N, len, status, maxChars, bAllowNull, false);
    length = static_cast<Len>(len);
}

template <std::size_t N, class Len>
void DDX_OleDBWeb(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status, int maxChars,
                  BOOL bAllowNull)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBAddressBuffer(pDX, nIDC, value, N, len, status, maxChars, bAllowNull, true);
    length = static_cast<Len>(len);
}

// ---- Fiscal codes and VAT numbers ---------------------------------------------------------
// maxChars 11 for a VAT number, 16 for a fiscal code. A text whose check character is wrong
// (or of another length) is questioned - stored only when the user confirms it - unless the
// user switched the question off: the setting strSetting of section "Settings" at 0, which the
// question's "&Ignora questo controllo in futuro" writes. A disabled edit stores null; a text
// longer than the column is refused before any question.
void DDX_OleDBCodiceBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                           DBSTATUS& status, int maxChars, BOOL bAllowNull, const wxString& strSetting);

template <std::size_t N, class Len>
void DDX_OleDBCodice(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status,
                     int maxChars, BOOL bAllowNull, const wxString& strSetting)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBCodiceBuffer(pDX, nIDC, value, N, len, status, maxChars, bAllowNull, strSetting);
    length = static_cast<Len>(len);
}

// The question's text for a value that failed its check.
wxString CodiceQuestion(int maxChars);

// ---- Host names ---------------------------------------------------------------------------
// A host name in a prefix edit (3 characters, "www" or "ftp" by default), a name edit and a
// suffix combo (5 characters, "it" by default), stored as "prefix.name.suffix". The status is
// null when the name is empty (the parts are stored all the same) or the name edit disabled.
// Loading limits the name edit so that the whole host name fits the column.
void DDX_OleDBHostBuffer(CDataExchange* pDX, int nIDPrefix, int nIDName, int nIDSuffix, wchar_t* value,
                         std::size_t capacity, DBLENGTH& length, DBSTATUS& status, int maxChars,
                         const wxString& defaultPrefix);

template <std::size_t N, class Len>
void DDX_OleDBDominio(CDataExchange* pDX, int nIDPrefix, int nIDName, int nIDSuffix, wchar_t (&value)[N],
                      Len& length, DBSTATUS& status, int maxChars)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBHostBuffer(pDX, nIDPrefix, nIDName, nIDSuffix, value, N, len, status, maxChars, "www");
    length = static_cast<Len>(len);
}

template <std::size_t N, class Len>
void DDX_OleDBFtp(CDataExchange* pDX, int nIDPrefix, int nIDName, int nIDSuffix, wchar_t (&value)[N],
                  Len& length, DBSTATUS& status, int maxChars)
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBHostBuffer(pDX, nIDPrefix, nIDName, nIDSuffix, value, N, len, status, maxChars, "ftp");
    length = static_cast<Len>(len);
}

// An e-mail address in two columns, the user part and the domain with its suffix (the "@" is
// not stored), edited in a user edit, a domain edit and a suffix combo ("it" by default).
// Either edit disabled stores null in both.
void DDX_OleDBEMailBuffer(CDataExchange* pDX, int nIDUser, int nIDDomain, int nIDSuffix, wchar_t* user,
                          std::size_t userCapacity, wchar_t* domain, std::size_t domainCapacity,
                          DBLENGTH& userLength, DBLENGTH& domainLength, DBSTATUS& userStatus,
                          DBSTATUS& domainStatus, int userMaxChars, int domainMaxChars);

template <std::size_t N1, std::size_t N2, class Len1, class Len2>
void DDX_OleDBEMail(CDataExchange* pDX, int nIDUser, int nIDDomain, int nIDSuffix, wchar_t (&user)[N1],
                    wchar_t (&domain)[N2], Len1& userLength, Len2& domainLength, DBSTATUS& userStatus,
                    DBSTATUS& domainStatus, int userMaxChars, int domainMaxChars)
{
    DBLENGTH ul = static_cast<DBLENGTH>(userLength);
    DBLENGTH dl = static_cast<DBLENGTH>(domainLength);
    DDX_OleDBEMailBuffer(pDX, nIDUser, nIDDomain, nIDSuffix, user, N1, domain, N2, ul, dl, userStatus, domainStatus,
                         userMaxChars, domainMaxChars);
    userLength = static_cast<Len1>(ul);
    domainLength = static_cast<Len2>(dl);
}

// ---- Extended combo -----------------------------------------------------------------------
// A CComboBoxExExt whose items carry a pair of values (an article and its variant). A combo
// without items is left alone. Storing with no selection (or a first value of 0 or less) is
// null when bNull allows it and refused otherwise; with bEnabledCheck a disabled combo stores
// null. Loading selects the item with both values (the first alone when the second is null or
// 0); with none matching the selection stays.
void DDX_OleDBComboExt(CDataExchange* pDX, int nIDC, LONG& first, LONG& second, DBSTATUS& firstStatus,
                       DBSTATUS& secondStatus, bool bNull, bool bEnabledCheck);

// ---- Towns and banks ----------------------------------------------------------------------
// A municipality id bound to a town type-ahead edit, with its postcode edit and province
// window when given. Storing takes the id the edit found (null when it found none, the user
// emptied it, or it is disabled: then the id is left as it was). Loading reads the town by id
// on the session and shows its name, postcode and province without starting a search; a null
// column or an id that is not there leaves them empty and the edit with no id.
void DDX_OleDBComuni(CDataExchange* pDX, LONG& id, DBSTATUS& status, const db::CSession& session,
                     CEditSel* pComune, CEditSel* pCAP = nullptr, wxWindow* pProvincia = nullptr);

// A bank id bound to a bank type-ahead edit and its companions (ABI, CAB and town edits,
// branch, address and CIN windows; each may be absent), stored and loaded as the town above.
void DDX_OleDBBanche(CDataExchange* pDX, LONG& id, DBSTATUS& status, const db::CSession& session,
                     CEditSel* pBanca, CEditSel* pABI = nullptr, CEditSel* pCAB = nullptr,
                     wxWindow* pAgenzia = nullptr, wxWindow* pIndirizzo = nullptr, CEditSel* pComune = nullptr,
                     wxWindow* pCin = nullptr);
