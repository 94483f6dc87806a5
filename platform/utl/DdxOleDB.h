// The data-exchange family between dialog controls and record columns: each call binds one
// control (found by its window id) to one column of a record buffer - its value, its length
// for texts and its status (DBSTATUS_S_OK value, DBSTATUS_S_ISNULL null; any other status is
// read as null) - in the direction of the exchange (see DataExchange.h).
//
// Loading shows the value, or an empty control for null: empty text, unchecked box, no
// selection, a date picker showing none. Storing writes value, length and status: an empty
// control stores null where null is allowed. A value that cannot be stored is refused: the
// user is told why (a message box), the focus goes to the control, the exchange ends as failed
// and the column is left exactly as it was.
//
// The allow-null flags (the first flag of the whole numbers and reals, the flag of the combo
// data, the combo text and the dates): TRUE stores an empty control as null; FALSE is the strict
// form, in which a value is required and an empty control is refused ("Il campo non può avere
// valore nullo!"). Texts and amounts differ, see there.
//
// Controls: texts and numbers in an edit (any wxTextEntry: wxTextCtrl, an editable wxComboBox)
// or, for texts, the selected entry of a wxChoice / read-only combo; check boxes wxCheckBox or
// wxToggleButton; dates in a wxDatePickerCtrl (null needs wxDP_ALLOWNONE), a wxTimePickerCtrl
// (time of day) or an edit ("dd/mm/yyyy"); combos are any wxItemContainer (wxChoice, wxComboBox,
// wxBitmapComboBox, wxOwnerDrawnComboBox) whose item data is the untyped client data holding
// the id (SetComboItemData below).
//
// Numbers and amounts are shown and read in the Italian form of Format.h.
#pragma once

#include "utl/DataExchange.h"
#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/ctrlsub.h>
#include <wx/string.h>

#include <cstddef>

// ---- Texts --------------------------------------------------------------------------------
// A text column is wchar_t[N + 1] with its length in bytes (characters × 2). maxChars is the
// most the column takes (0: as many as the buffer holds); a longer text is refused, never cut,
// and nothing is ever written past the buffer. Loading limits a one-line edit to maxChars.

// The core of the text exchanges, on a buffer of capacity characters (the terminator included).
void DDX_OleDBTextBuffer(CDataExchange* pDX, int nIDC, wchar_t* value, std::size_t capacity, DBLENGTH& length,
                         DBSTATUS& status, int maxChars, BOOL bAllowNull, BOOL bRequired,
                         const wxString& caption, const wxString& message);

// The two flags: a value is required only when the first flag (bAllowNull) is FALSE and the
// second (bRequired) is TRUE; an empty text is then refused with the caller's caption and
// message (the program's caption when caption is empty, the general message when message is
// empty). Otherwise an empty text stores null: the flags 1, 0 of optional texts and the 0, 0 of
// texts that come without a caption and message alike.
template <std::size_t N, class Len>
void DDX_OleDBText(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status, int maxChars,
                   BOOL bAllowNull = TRUE, BOOL bRequired = FALSE, const wxString& caption = wxString(),
                   const wxString& message = wxString())
{
    DBLENGTH len = static_cast<DBLENGTH>(length);
    DDX_OleDBTextBuffer(pDX, nIDC, value, N, len, status, maxChars, bAllowNull, bRequired, caption, message);
    length = static_cast<Len>(len);
}

// A multi-line notes edit; an empty one is always null.
constexpr int kMemoMaxChars = 150000;

template <std::size_t N, class Len>
void DDX_OleDBMemo(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status,
                   int maxChars = kMemoMaxChars)
{
    DDX_OleDBText(pDX, nIDC, value, length, status, maxChars, TRUE, FALSE);
}

// The text of a combo box: its edit for an editable one, its selected entry for a drop list
// (loading selects the entry with that text, none when there is no such entry). Its one flag
// allows null: FALSE requires a text (general message).
template <std::size_t N, class Len>
void DDX_OleDBComboText(CDataExchange* pDX, int nIDC, wchar_t (&value)[N], Len& length, DBSTATUS& status,
                        int maxChars, BOOL bAllowNull = TRUE)
{
    DDX_OleDBText(pDX, nIDC, value, length, status, maxChars, bAllowNull, !bAllowNull);
}

// ---- Yes/no -------------------------------------------------------------------------------
// A 16-bit yes/no column in a check box: checked stores 1, unchecked 0 (never null); any
// non-zero value loads as checked, null as unchecked.
void DDX_OleDBCheck(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status);

// A 16-bit yes/no column in a pair of radio buttons: "Si" has the id nIDC and "No" the next
// id (nIDC + 1). Si stores 1, No stores 0. A null column keeps its null until the user picks
// an answer: GTK always shows one radio of a group checked, so a pair loaded from null that
// the user does not touch stores null again.
void DDX_OleDBYesNo(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status);

// ---- Numbers ------------------------------------------------------------------------------
// Whole numbers: text that is not a whole number in the column's range is refused. flag is
// the reading flag of ParseInteger (1 in record dialogs).
void DDX_OleDBShort(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status, BOOL bAllowNull = TRUE,
                    int flag = 1);
void DDX_OleDBLong(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status, BOOL bAllowNull = TRUE,
                   int flag = 1);

// Real numbers; rate 1 shows the fraction as a percentage and reads a percentage back as a
// fraction. Text with no number in it is refused.
void DDX_OleDBFloat(CDataExchange* pDX, int nIDC, float& value, DBSTATUS& status, int rate = 0,
                    BOOL bAllowNull = TRUE);
void DDX_OleDBDouble(CDataExchange* pDX, int nIDC, double& value, DBSTATUS& status, int rate = 0,
                     BOOL bAllowNull = TRUE);

// An amount, shown without a currency symbol ("1.234,50"); text that holds no amount is refused
// and an empty edit always stores null (charges and the like are left empty, also in edits that
// are disabled). flag is the reading flag of ParseCurrency (1 in record dialogs).
void DDX_OleDBCurrency(CDataExchange* pDX, int nIDC, CURRENCY& value, DBSTATUS& status, int flag = 1);

// ---- Dates --------------------------------------------------------------------------------
// minDate and maxDate: "%d/%m/%Y" texts, empty for no bound; a date (its calendar day)
// outside them is refused. Storing keeps the time of day the column had (midnight for a new
// value); a time picker stores the time of day and keeps the column's date. A time picker
// cannot show "none": loaded from null it shows 00:00 and, while nobody changes it, stores
// null again.
void DDX_OleDBDate(CDataExchange* pDX, int nIDC, DATE& value, DBSTATUS& status, BOOL bAllowNull = TRUE,
                   const wxString& minDate = wxString(), const wxString& maxDate = wxString());
void DDX_OleDBDBDate(CDataExchange* pDX, int nIDC, DBDATE& value, DBSTATUS& status, BOOL bAllowNull = TRUE,
                     const wxString& minDate = wxString(), const wxString& maxDate = wxString());
// A date picker (null through its "none", wxDP_ALLOWNONE) and a time picker to one date.
void DDX_OleDBDateTime(CDataExchange* pDX, int nIDCDate, int nIDCTime, DATE& value, DBSTATUS& status,
                       BOOL bAllowNull = TRUE, const wxString& minDate = wxString(),
                       const wxString& maxDate = wxString());

// ---- Combo boxes --------------------------------------------------------------------------
// The position of the selected entry; no selection is null (and null selects nothing).
void DDX_OleDBComboIndex(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status);
void DDX_OleDBComboShort(CDataExchange* pDX, int nIDC, short& value, DBSTATUS& status);

// The item data (an id) of the selected entry. Loading selects the first entry carrying the
// value, nothing when none does (so that a stale selection is never stored back). An entry
// whose data is 0 or less stands for "none": like no selection it stores null when null is
// allowed and is refused otherwise.
void DDX_OleDBComboData(CDataExchange* pDX, int nIDC, LONG& value, DBSTATUS& status, BOOL bAllowNull = TRUE);

// Item data as the combo exchanges read it: the entry's untyped client data holding the id.
inline void SetComboItemData(wxItemContainer* combo, unsigned int item, long data)
{
    combo->SetClientData(item, reinterpret_cast<void*>(static_cast<wxIntPtr>(data)));
}
// 0 for an entry of a combo that carries no item data.
inline long GetComboItemData(const wxItemContainer* combo, unsigned int item)
{
    if (!combo->HasClientUntypedData())
        return 0;
    return static_cast<long>(reinterpret_cast<wxIntPtr>(combo->GetClientData(item)));
}
