/*
 * Runs a record's command text, copies rowset columns into the record's members and back, and
 * builds the INSERT, UPDATE and DELETE that write a row. Open prepares, binds parameters and
 * executes, then ResolveColumns ties members to rowset columns; reads and writes both depend on
 * that index. Moves end in AfterMove, which fills the members and sets m_onRow, while Insert
 * clears it and sets m_afterInsert. RowCondition uses these two flags to decide how SetData and
 * Delete find their row. Release drops the rowset, the prepared writes and the flags before each
 * new opening.
 */
#include "db/CommandCore.h"

#include "db/DateText.h"
#include "db/Dialect.h"
#include "db/ErrorInfo.h"
#include "db/TextMemo.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwchar>

namespace db {

namespace {

// A name as SQL: plain identifiers stay as written (so PostgreSQL folds them as it folded the
// schema's), anything else is quoted.
std::string SqlName(std::string_view name)
{
    // Campi stays as it is, while a name with a space or a leading digit, such as 2nd, is quoted.
    // The casts matter because the character tests are undefined for negative char values.
    const bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                       });
    return plain ? std::string(name) : QuoteIdentifier(name);
}

bool ValidDate(int year, int month, int day)
{
    // Each field is checked on its own, and the day is not weighed against the month. A zeroed
    // date (0/0/0) fails, so writing a cleared record's DBDATE or DBTIMESTAMP whose status is OK
    // gives an error instead of a wrong date.
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Whether `wide` is the text `utf8` holds, telling only plain ASCII texts apart: a record is
// opened again and again with the same text, which need not be converted each time.
bool SameAsciiText(const wchar_t* wide, const std::string& utf8)
{
    std::size_t i = 0;
    // The length test comes before utf8[i] is read, so a longer wide text stops the loop in time.
    // Text beyond ASCII counts as different and is simply converted again.
    for (; wide[i] != 0; ++i)
        if (wide[i] >= 0x80 || i >= utf8.size() || static_cast<unsigned char>(utf8[i]) != wide[i])
            return false;
    // The wide text may be only the beginning of the other one: "SELECT 1" against "SELECT 10"
    // gets here with i = 8 and a size of 9, which is not a match.
    return i == utf8.size();
}

// Plain ASCII: names are UTF-8, whose bytes beyond ASCII no locale may change, and a wide
// record compares a hundred names at each opening.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A lower-case name against a name compared without regard to case: <0, 0, >0.
int CompareLowered(std::string_view lowered, std::string_view name)
{
    const std::size_t n = std::min(lowered.size(), name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char a = lowered[i];
        const char b = Lower(name[i]);
        // Bytes are ordered as unsigned, the order std::string::compare used to sort the names in
        // ResolveColumns. With another order the binary search there would miss names containing
        // bytes beyond ASCII.
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
    }
    // When one name begins the other, the shorter sorts first: "id" comes before "IDCampo".
    return lowered.size() == name.size() ? 0 : lowered.size() < name.size() ? -1 : 1;
}

// Lets Open skip the rewriting of the text when no parameter is a yes/no one.
bool HasYesNoParams(const RecordMap& map)
{
    return std::any_of(map.params.begin(), map.params.end(),
                       [](const Binding& p) { return p.type == BindType::Bool16 || p.type == BindType::Bool32; });
}

} // namespace

// Size of the member's storage, not of the data in it. ReadValue uses it as the length of
// fixed-size types, and ClearRecord and NullTexts as the number of bytes to zero, so a size larger
// than the member would overwrite its neighbours.
std::size_t Binding::ValueBytes() const
{
    switch (type) {
    case BindType::I2:
    case BindType::Bool16: return 2;
    case BindType::I4:
    case BindType::Bool32:
    case BindType::R4: return 4;
    case BindType::I8:
    case BindType::R8:
    case BindType::Date:
    case BindType::CY: return 8;
    case BindType::DbDate: return sizeof(DBDATE);
    case BindType::DbTimestamp: return sizeof(DBTIMESTAMP);
    // The capacity of a text counts characters, the terminator included: 51 places hold 50
    // characters and, with a 2-byte wchar_t, take 102 bytes.
    case BindType::WStr: return capacity * sizeof(wchar_t);
    case BindType::Bytes: return capacity;
    }
    return 0;
}

// Replaces the last error records with this single one and hands hr back, so that a caller can
// report and return in one statement.
HRESULT CommandCore::Fail(HRESULT hr, std::string message, std::string sqlState)
{
    SetLastErrorRecords({{std::move(message), 0, std::move(sqlState)}});
    return hr;
}

// For failures the database reported: the connection's own records become the last error. Without
// a connection the earlier records stay as they are.
HRESULT CommandCore::FailFromConnection(HRESULT hr)
{
    if (m_connection)
        SetLastErrorRecords(m_connection->Errors());
    return hr;
}

// ---- Open and close ---------------------------------------------------------------------

HRESULT CommandCore::Open(const CSession& session, const wchar_t* command, const CDBPropSet* properties,
                          bool bindColumns)
{
    // The old rowset goes first, so an opening that fails leaves the command closed instead of on
    // the previous rows. The record's values survive, since parameters are set in it before this
    // call.
    Release();
    if (!session.IsOpen())
        return Fail(E_UNEXPECTED, "the session is not open", "08003");
    if (!command || !*command)
        return Fail(E_INVALIDARG, "no command text", "42000");
    m_connection = session.GetConnection();
    if (!SameAsciiText(command, m_commandText))
        m_commandText = ToUtf8(command);
    // Without an updatability property this stays 0, and CheckUpdatable then refuses every insert,
    // change and delete.
    m_updatability = 0;
    if (properties) {
        const CDBProp* updatability = properties->Find(DBPROP_UPDATABILITY);
        if (updatability && !updatability->isBool)
            m_updatability = updatability->longValue;
    }
    // These indexes belong to the text of one opening; BindParams would skip the wrong parameters
    // if old ones were left.
    m_consumedParams.clear();
    std::string yesNoText;
    // The rewritten text depends on the values the parameters have now, so it is made at each
    // opening. It is kept apart from m_commandText, which TableName reads and the next opening
    // compares with.
    if (HasYesNoParams(m_map))
        yesNoText = TextWithYesNoParams();
    std::unique_ptr<Statement> statement;
    HRESULT hr = m_connection->Prepare(yesNoText.empty() ? m_commandText : yesNoText, statement);
    if (FAILED(hr))
        return FailFromConnection(hr);
    // m_statement is still null here. BindValue may be used all the same because, with column
    // false, it does not look at the rowset.
    if (FAILED(hr = BindParams(*statement)))
        return hr;
    if (FAILED(hr = statement->Execute()))
        return FailFromConnection(hr);
    // Ownership passes over only after a successful execution; until then a failure destroys the
    // local statement and the command stays closed.
    m_statement = std::move(statement);
    if (bindColumns && FAILED(hr = ResolveColumns())) {
        // Members matched before the failing one already have a column; Release takes these back
        // along with the rowset.
        Release();
        return hr;
    }
    return S_OK;
}

// Returns to the closed state but leaves the record's values, the command text and the column
// matches of the last opening, which ResolveColumns may use again.
void CommandCore::Release()
{
    m_statement.reset();
    // Pointers handed out by Writer end here, as m_writers owns the prepared statements.
    m_writers.clear();
    m_insertSql[0].clear();
    m_insertSql[1].clear();
    m_onRow = false;
    m_afterInsert = false;
    m_haveInsertedKey = false;
    // -1 marks a member without a column: ReadValue skips it and Writable refuses it.
    for (auto& b : m_map.columns)
        b.column = -1;
}

void CommandCore::Close()
{
    // Only a command that was open clears its record, so closing one already closed keeps the
    // values the caller has put in the members.
    const bool wasOpen = IsOpen();
    Release();
    if (wasOpen)
        ClearRecord(-1);
}

HRESULT CommandCore::ResolveColumns()
{
    // A record opened again with the same text gets the same rowset columns (the statement
    // comes back from the connection's pool): when the names are byte for byte those of the
    // last opening, each member keeps the column it was matched to then.
    const int count = m_statement->ColumnCount();
    // The member count is compared too, because m_resolved is read below by the index of the
    // member.
    bool same = m_resolvedNames.size() == static_cast<std::size_t>(count) &&
                m_resolved.size() == m_map.columns.size();
    for (int c = 0; same && c < count; ++c)
        same = m_resolvedNames[static_cast<std::size_t>(c)] == m_statement->Column(c).name;
    if (same) {
        for (std::size_t i = 0; i < m_resolved.size(); ++i)
            m_map.columns[i].column = m_resolved[i];
        return S_OK;
    }
    // Emptied before matching starts, so that a failure halfway leaves no partial result for the
    // next opening to take as valid.
    m_resolved.clear();
    m_resolvedNames.clear();
    // Names compare without regard to case; the rowset's names are sorted (the first of equal
    // names keeps the lowest position) so that wide records bind in n log n.
    m_lowered.resize(static_cast<std::size_t>(count));
    m_order.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        std::string& lowered = m_lowered[static_cast<std::size_t>(c)];
        lowered.assign(m_statement->Column(c).name);
        for (char& ch : lowered)
            ch = Lower(ch);
        // m_order holds column positions and is what gets sorted. The names stay at their own
        // index, so a match gives the rowset column directly.
        m_order[static_cast<std::size_t>(c)] = c;
    }
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const int order = m_lowered[static_cast<std::size_t>(a)].compare(m_lowered[static_cast<std::size_t>(b)]);
        // Position breaks ties, so if columns 2 and 5 have the same name, 2 comes first and is the
        // one lower_bound finds.
        return order != 0 ? order < 0 : a < b;
    });
    for (auto& b : m_map.columns) {
        b.column = -1;
        if (b.name.empty()) {
            // A member without a name is bound by position. Ordinals count from 1 and columns from
            // 0, so ordinal 3 reads column 2.
            if (b.ordinal >= 1 && b.ordinal <= count)
                b.column = b.ordinal - 1;
            else
                return Fail(E_FAIL, "the rowset has no column " + std::to_string(b.ordinal), "42S22");
            continue;
        }
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), b.name, [this](int c, const std::string& name) {
            return CompareLowered(m_lowered[static_cast<std::size_t>(c)], name) < 0;
        });
        // lower_bound gives the first name not below the one sought, which may be a different name
        // or the end, hence the second comparison.
        if (it == m_order.end() || CompareLowered(m_lowered[static_cast<std::size_t>(*it)], b.name) != 0)
            return Fail(E_FAIL, "the rowset has no column " + b.name, "42S22");
        b.column = *it;
    }
    // One conversion buffer per member, under the same index as m_map.columns. Insert, SetData and
    // BindCondition index it without checking its size.
    m_columnScratch.resize(m_map.columns.size());
    m_resolved.reserve(m_map.columns.size());
    // Stored only now that every member has its column, so the shortcut at the top works from
    // complete matches.
    for (const auto& b : m_map.columns)
        m_resolved.push_back(b.column);
    m_resolvedNames.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c)
        m_resolvedNames.push_back(m_statement->Column(c).name);
    return S_OK;
}

// Gives each parameter a truth of 1 or 0, or -1 when it is not a yes/no one, and lets
// CompareYesNoParams write the comparison into the text. The parameters it took over come back in
// m_consumedParams, which BindParams needs afterwards.
std::string CommandCore::TextWithYesNoParams()
{
    std::vector<int> truths;
    bool any = false;
    for (const auto& p : m_map.params) {
        int truth = -1;
        if (p.type == BindType::Bool16)
            truth = *static_cast<const std::int16_t*>(p.value) != 0 ? 1 : 0;
        else if (p.type == BindType::Bool32)
            truth = *static_cast<const std::int32_t*>(p.value) != 0 ? 1 : 0;
        any = any || truth >= 0;
        truths.push_back(truth);
    }
    return any ? CompareYesNoParams(m_commandText, truths, m_consumedParams) : m_commandText;
}

HRESULT CommandCore::BindParams(Statement& st)
{
    // The yes/no parameters compared in the text itself have no marker left.
    const int markers = st.ParamCount();
    m_paramScratch.resize(m_map.params.size());
    // Markers count from 1 and run apart from the parameter index. With parameters 0, 1 and 2 of
    // which 1 is consumed, parameter 0 goes to marker 1 and parameter 2 to marker 2. Parameters
    // beyond the last marker are not bound.
    int marker = 0;
    for (std::size_t i = 0; i < m_map.params.size() && marker < markers; ++i) {
        if (std::find(m_consumedParams.begin(), m_consumedParams.end(), static_cast<int>(i)) != m_consumedParams.end())
            continue;
        const HRESULT hr = BindValue(st, ++marker, m_map.params[i], false, m_paramScratch[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// ---- Moves and reads ----------------------------------------------------------------------

HRESULT CommandCore::AfterMove(HRESULT hr)
{
    // A move leaves the inserted record behind; from here the row is identified by the rowset
    // again.
    m_afterInsert = false;
    // The test is for S_OK and not for success, because DB_S_ENDOFROWSET is a success code too but
    // leaves no row to read.
    m_onRow = hr == S_OK;
    if (FAILED(hr))
        return FailFromConnection(hr);
    // At the end of the rowset the members keep the values of the last row read.
    if (hr == S_OK)
        for (const auto& b : m_map.columns)
            if (b.automatic)
                ReadValue(b);
    return hr;
}

HRESULT CommandCore::MoveFirst()
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    return AfterMove(m_statement->MoveTo(0));
}

HRESULT CommandCore::MoveNext()
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    return AfterMove(m_statement->MoveNext());
}

HRESULT CommandCore::MovePrev()
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    // On the first row, or before it, the statement is put at -1, before the rows, so that a
    // MoveNext afterwards can start from row 0. The end-of-rowset result is set here, whatever
    // that move returned.
    const std::int64_t row = m_statement->CurrentRow();
    if (row <= 0) {
        m_statement->MoveTo(-1);
        return AfterMove(DB_S_ENDOFROWSET);
    }
    return AfterMove(m_statement->MoveTo(row - 1));
}

HRESULT CommandCore::MoveLast()
{
    // GetRowCount also checks that the command is open, which is why m_statement is used below
    // without a test of its own.
    std::int64_t count = 0;
    const HRESULT hr = GetRowCount(count);
    if (FAILED(hr))
        return hr;
    // With no rows, count - 1 would be -1, the place before the first row; asking for row 0 lets
    // the statement report that there is none.
    if (count == 0)
        return AfterMove(m_statement->MoveTo(0));
    return AfterMove(m_statement->MoveTo(count - 1));
}

HRESULT CommandCore::MoveToRow(std::int64_t row)
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    return AfterMove(m_statement->MoveTo(row));
}

HRESULT CommandCore::GetRowCount(std::int64_t& count)
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    const HRESULT hr = m_statement->GetRowCount(count);
    return FAILED(hr) ? FailFromConnection(hr) : hr;
}

HRESULT CommandCore::GetData(int accessor)
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    if (m_afterInsert)
        return S_OK; // the record holds the inserted row, its new key included
    if (!m_onRow)
        return Fail(DB_E_BADROWHANDLE, "no current row");
    // This is how an accessor declared not automatic gets its values, since AfterMove passes over
    // its columns.
    for (const auto& b : m_map.columns)
        if (b.accessor == accessor)
            ReadValue(b);
    return S_OK;
}

// One column of the current row into its members. A null leaves the value as it was.
void CommandCore::ReadValue(const Binding& b)
{
    Statement& st = *m_statement;
    const int c = b.column;
    if (c < 0)
        return;
    // Callers must look at the status before the value: after a null, the member may still hold
    // what an earlier row left there.
    if (st.IsNull(c)) {
        b.SetStatus(DBSTATUS_S_ISNULL);
        b.SetLength(0);
        return;
    }
    DBSTATUS status = DBSTATUS_S_OK;
    std::uint64_t length = b.ValueBytes();
    switch (b.type) {
    case BindType::I4: *static_cast<std::int32_t*>(b.value) = static_cast<std::int32_t>(st.GetInt(c)); break;
    case BindType::I2: *static_cast<std::int16_t*>(b.value) = static_cast<std::int16_t>(st.GetInt(c)); break;
    case BindType::I8: *static_cast<std::int64_t*>(b.value) = st.GetInt(c); break;
    case BindType::R4: *static_cast<float*>(b.value) = static_cast<float>(st.GetDouble(c)); break;
    case BindType::R8: *static_cast<double*>(b.value) = st.GetDouble(c); break;
    case BindType::CY: static_cast<CURRENCY*>(b.value)->int64 = st.GetCurrency(c); break;
    // True is stored as -1, all bits set, as VARIANT_TRUE is. BindValue turns any non-zero member
    // back into 1 when writing.
    case BindType::Bool16: *static_cast<std::int16_t*>(b.value) = st.GetInt(c) != 0 ? -1 : 0; break;
    case BindType::Bool32: *static_cast<std::int32_t*>(b.value) = st.GetInt(c) != 0 ? -1 : 0; break;
    case BindType::Date:
    case BindType::DbDate:
    case BindType::DbTimestamp: {
        DBTIMESTAMP ts;
        if (!st.GetDate(c, ts)) {
            // The member keeps its old value when the date cannot be converted; only the status
            // tells.
            status = DBSTATUS_E_CANTCONVERTVALUE;
            break;
        }
        if (b.type == BindType::DbTimestamp) {
            *static_cast<DBTIMESTAMP*>(b.value) = ts;
        } else if (b.type == BindType::DbDate) {
            auto* d = static_cast<DBDATE*>(b.value);
            // Just the day is taken over; a time of day in the column is dropped for this type.
            d->year = ts.year;
            d->month = ts.month;
            d->day = ts.day;
        } else if (!TimestampToOleDate(ts, *static_cast<DATE*>(b.value))) {
            status = DBSTATUS_E_CANTCONVERTVALUE;
        }
        break;
    }
    case BindType::WStr: {
        // Bounded by the member: a longer text is cut, never written past it.
        const std::size_t n = Utf8ToWide(st.GetText(c), static_cast<wchar_t*>(b.value), b.capacity);
        length = n * 2;
        break;
    }
    case BindType::Bytes: {
        const auto bytes = st.GetBytes(c);
        const std::size_t n = std::min(bytes.size(), b.capacity);
        // An empty value may come with a null data pointer, which memcpy must not be given even
        // for 0 bytes.
        if (n)
            std::memcpy(b.value, bytes.data(), n);
        length = n;
        // For a value of 300 bytes in a member of 200, the first 200 are copied, the length is 200
        // and the status says the value was cut.
        if (bytes.size() > b.capacity)
            status = DBSTATUS_S_TRUNCATED;
        break;
    }
    }
    b.SetStatus(status);
    b.SetLength(length);
}

// Empties the text members that have a status and marks them null, for one accessor or, when
// negative, for all. A later write stores NULL for them until the caller sets their status back to
// OK, even if text has been put in.
void CommandCore::NullTexts(int accessor)
{
    for (const auto& b : m_map.columns) {
        if ((accessor >= 0 && b.accessor != accessor) || b.type != BindType::WStr || !b.status)
            continue;
        std::memset(b.value, 0, b.ValueBytes());
        if (b.HasLength())
            b.SetLength(0);
        b.SetStatus(DBSTATUS_S_ISNULL);
    }
}

// Zeroes values only. Statuses, lengths and parameters stay, so a member marked null is still
// written as NULL afterwards.
void CommandCore::ClearRecord(int accessor)
{
    for (const auto& b : m_map.columns)
        if (accessor < 0 || b.accessor == accessor)
            std::memset(b.value, 0, b.ValueBytes());
}

// ---- Values to parameters -----------------------------------------------------------------

// A member as the value of marker `index`. For a column being written (`column`): a status
// other than 0 writes NULL, and so does an empty byte array or an empty text (unless the
// command keeps empty texts and the text has a status of its own); a yes/no column gets 1
// for any non-zero number.
HRESULT CommandCore::BindValue(Statement& st, int index, const Binding& b, bool column, std::string& scratch)
{
    // Holds for written columns only: a parameter is bound by its value, whatever its status.
    // Columns marked ignore or default do not get here from Insert or SetData, since Writable has
    // left them out.
    if (column && b.status && b.Status() != DBSTATUS_S_OK)
        return st.BindNull(index);
    // For a yes/no column a member holding 5 is bound as 1; in a number column the same 5 stays 5.
    const bool bit = column && IsBitColumn(b);
    auto asInt = [&](std::int64_t v) { return st.BindInt(index, bit ? (v != 0) : v); };
    const void* v = b.value;
    switch (b.type) {
    case BindType::I4: return asInt(*static_cast<const std::int32_t*>(v));
    case BindType::I2: return asInt(*static_cast<const std::int16_t*>(v));
    case BindType::I8: return asInt(*static_cast<const std::int64_t*>(v));
    case BindType::Bool16: return st.BindInt(index, *static_cast<const std::int16_t*>(v) != 0 ? 1 : 0);
    case BindType::Bool32: return st.BindInt(index, *static_cast<const std::int32_t*>(v) != 0 ? 1 : 0);
    case BindType::R4: return st.BindDouble(index, static_cast<double>(*static_cast<const float*>(v)));
    case BindType::R8:
        return bit ? st.BindInt(index, *static_cast<const double*>(v) != 0.0)
                   : st.BindDouble(index, *static_cast<const double*>(v));
    case BindType::CY: return st.BindCurrency(index, static_cast<const CURRENCY*>(v)->int64);
    case BindType::Date: {
        // A DATE is a count of days with a fraction, so it has to become calendar fields first.
        // One that cannot stops the write before anything is executed.
        DBTIMESTAMP ts;
        if (!OleDateToTimestamp(*static_cast<const DATE*>(v), ts))
            return Fail(DB_E_CANTCONVERTVALUE, "date out of range", "22007");
        return st.BindDate(index, ts);
    }
    case BindType::DbDate: {
        const auto* d = static_cast<const DBDATE*>(v);
        if (!ValidDate(d->year, d->month, d->day))
            return Fail(DB_E_CANTCONVERTVALUE, "invalid date", "22007");
        DBTIMESTAMP ts;
        ts.year = d->year;
        ts.month = d->month;
        ts.day = d->day;
        return st.BindDate(index, ts);
    }
    case BindType::DbTimestamp: {
        const auto* ts = static_cast<const DBTIMESTAMP*>(v);
        if (!ValidDate(ts->year, ts->month, ts->day) || ts->hour > 23 || ts->minute > 59 || ts->second > 59)
            return Fail(DB_E_CANTCONVERTVALUE, "invalid date", "22007");
        return st.BindDate(index, *ts);
    }
    // The length is checked against the rowset column, so only written columns are tested. A
    // column size of 0 means no limit is applied.
    case BindType::WStr: {
        // The member holds at most capacity-1 characters; the last place is the terminator's.
        const auto* text = static_cast<const wchar_t*>(v);
        // The bound keeps the search inside the member even when the terminator is missing: with a
        // capacity of 51 at most 50 characters are taken.
        const std::size_t n = wcsnlen(text, b.capacity > 0 ? b.capacity - 1 : 0);
        // An empty text becomes NULL if the command says so or if the member has no status to tell
        // empty from null. Otherwise it is stored as an empty text, and a parameter is bound as
        // empty in either case.
        if (n == 0 && column && (m_emptyTextIsNull || !b.status))
            return st.BindNull(index);
        // As the file database does, a text longer than its column is refused, not cut.
        if (column && b.column >= 0 && m_statement->Column(b.column).size != 0 &&
            n > m_statement->Column(b.column).size)
            return Fail(DB_E_CANTCONVERTVALUE, "text too long for column " + ColumnName(b), "22001");
        WideToUtf8(text, n, scratch);
        return st.BindText(index, scratch);
    }
    case BindType::Bytes: {
        // Without a length member the whole capacity is written, zero bytes included. A length
        // beyond the capacity is cut to it, so the read stays inside the member.
        const std::size_t n = b.HasLength() ? std::min<std::uint64_t>(b.Length(), b.capacity) : b.capacity;
        if (n == 0 && column)
            return st.BindNull(index);
        return st.BindBytes(index, v, n);
    }
    }
    return E_INVALIDARG;
}

// The value column `column` of the current row had when read, as marker `index`.
HRESULT CommandCore::BindFromRow(Statement& st, int index, int column)
{
    // Reads the rowset and not the record, so the condition still finds the row after the caller
    // has changed the members for an update.
    Statement& row = *m_statement;
    if (row.IsNull(column))
        return st.BindNull(index);
    switch (row.Column(column).type) {
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_BOOL: return st.BindInt(index, row.GetInt(column));
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_NUMERIC: return st.BindDouble(index, row.GetDouble(column));
    case DBTYPE_CY: return st.BindCurrency(index, row.GetCurrency(column));
    case DBTYPE_DATE:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME:
    case DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP ts;
        if (row.GetDate(column, ts))
            return st.BindDate(index, ts);
        // A date that cannot be split into fields is compared as the text the rowset gives for it.
        return st.BindText(index, row.GetText(column));
    }
    case DBTYPE_BYTES: {
        const auto bytes = row.GetBytes(column);
        return st.BindBytes(index, bytes.data(), bytes.size());
    }
    default: return st.BindText(index, row.GetText(column));
    }
}

// ---- Writes -------------------------------------------------------------------------------

// The table the command text reads: the first name after FROM (inside a parenthesised join
// too). Every write asks for it, so each text is read once.
std::string CommandCore::TableName() const
{
    // One memo per thread needs no lock, and records sharing a command text share its entry.
    thread_local TextMemo<std::string> tables;
    return tables.Get(m_commandText, ReadTableName);
}

std::string CommandCore::ReadTableName(std::string_view commandText)
{
    const auto tokens = TokenizeSql(commandText);
    // Only a FROM outside parentheses counts: "SELECT (SELECT MAX(x) FROM a) FROM b" gives b,
    // because the first FROM is met at depth 1.
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (t.is(SqlToken::Punct) && t.text == "(")
            ++depth;
        else if (t.is(SqlToken::Punct) && t.text == ")")
            --depth;
        if (depth != 0 || !t.isWord("FROM"))
            continue;
        // Opening parentheses are stepped over, so "FROM (a INNER JOIN b ..." gives a.
        for (std::size_t k = i + 1; k < tokens.size(); ++k) {
            const auto& n = tokens[k];
            if (n.is(SqlToken::Space) || n.is(SqlToken::Comment) || (n.is(SqlToken::Punct) && n.text == "("))
                continue;
            if (n.is(SqlToken::Word))
                return n.text;
            // Takes off the quoting character at each end; SqlName puts the engine's own quoting
            // back where the name needs it.
            if (n.is(SqlToken::QuotedIdent) && n.text.size() >= 2)
                return n.text.substr(1, n.text.size() - 2);
            // Anything else after FROM is not a table name. The empty result makes CheckUpdatable
            // refuse writes.
            return {};
        }
    }
    return {};
}

const std::string& CommandCore::ColumnName(const Binding& b) const
{
    return m_statement->Column(b.column).name;
}

bool CommandCore::IsBitColumn(const Binding& b) const
{
    return m_statement && b.column >= 0 && m_statement->Column(b.column).type == DBTYPE_BOOL;
}

bool CommandCore::IsAutoKey(const Binding& b) const
{
    return b.column >= 0 && m_statement->Column(b.column).autoKey;
}

// The member that receives a new row's key: the accessor-0 column of a class with two
// accessors, else the member bound to a key column the database numbers.
const Binding* CommandCore::KeyBinding() const
{
    // The first match in map order is taken, and members without a column are passed over because
    // the key's column name is needed for the SQL.
    for (const auto& b : m_map.columns) {
        if (b.column < 0)
            continue;
        if (m_map.accessorCount >= 2 ? b.accessor == 0 : IsAutoKey(b))
            return &b;
    }
    return nullptr;
}

// Decides which members of an accessor go into an INSERT or UPDATE. Columns marked ignore or
// default are left out of the statement altogether, while one marked null stays in and is written
// as NULL.
bool CommandCore::Writable(const Binding& b, int accessor) const
{
    if (b.accessor != accessor || b.column < 0 || IsAutoKey(b))
        return false;
    if (m_map.accessorCount >= 2 && b.accessor == 0)
        return false; // the key: numbered by the database
    const DBSTATUS s = b.Status();
    return !(b.status && (s == DBSTATUS_S_IGNORE || s == DBSTATUS_S_DEFAULT));
}

// Common gate of the three writes. It makes sure of an open rowset, of the bit for this kind of
// change and of a table name, so the code after it can use all three unchecked.
HRESULT CommandCore::CheckUpdatable(LONG bit)
{
    if (!m_statement)
        return Fail(E_UNEXPECTED, "the command is not open");
    if ((m_updatability & bit) == 0)
        return Fail(DB_E_NOTSUPPORTED, "the rowset was not opened for this change");
    if (TableName().empty())
        return Fail(DB_E_NOTSUPPORTED, "the command reads no table");
    return S_OK;
}

// Prepares each distinct text once per opening and gives the same statement back later. The caller
// must not keep the pointer past Release and must bind every marker again before executing.
HRESULT CommandCore::Writer(const std::string& sql, Statement*& out)
{
    auto it = m_writers.find(sql);
    if (it == m_writers.end()) {
        std::unique_ptr<Statement> st;
        const HRESULT hr = m_connection->Prepare(sql, st);
        if (FAILED(hr))
            return FailFromConnection(hr);
        it = m_writers.emplace(sql, std::move(st)).first;
    }
    out = it->second.get();
    return S_OK;
}

// Executes an UPDATE or DELETE whose markers are all bound. Having changed no row counts as a
// failure here, and NoRowWritten finds the reason.
HRESULT CommandCore::RunWrite(Statement& st, const RowMatch& match)
{
    m_rowsAffected = 0;
    const HRESULT hr = st.Execute();
    if (FAILED(hr))
        return FailFromConnection(hr);
    m_rowsAffected = st.RowsAffected();
    if (m_rowsAffected == 0)
        return NoRowWritten(match);
    return S_OK;
}

HRESULT CommandCore::Insert(int accessor)
{
    m_rowsAffected = 0;
    HRESULT hr = CheckUpdatable(DBPROPVAL_UP_INSERT);
    if (FAILED(hr))
        return hr;
    // Accessor 0 has a slot of its own and all others share the second. Switching between them
    // only causes a rebuild when their masks differ.
    const std::size_t slot = accessor == 0 ? 0 : 1;
    // The statement is built again only when the set of columns written changes.
    std::vector<bool>& mask = m_insertMask[slot];
    bool changed = mask.size() != m_map.columns.size();
    mask.resize(m_map.columns.size());
    for (std::size_t i = 0; i < m_map.columns.size(); ++i) {
        const bool w = Writable(m_map.columns[i], accessor);
        if (mask[i] != w) {
            mask[i] = w;
            changed = true;
        }
    }
    // On the server the new key comes back from the insert itself, instead of from a statement
    // of its own after it: one round trip per row.
    const Binding* key = KeyBinding();
    // Only PostgreSQL takes this path; for the other engines the key is asked from the connection
    // after the insert.
    const bool returning = key && m_connection->engine() == Engine::PostgreSQL;
    // The mask outlives Release but the text does not, so the test for an empty text forces a
    // rebuild after a new opening even when the mask is the same.
    if (changed || m_insertSql[slot].empty() ||
        (m_insertSql[slot].find(" RETURNING ") != std::string::npos) != returning) {
        std::string names, markers;
        for (std::size_t i = 0; i < m_map.columns.size(); ++i) {
            if (!mask[i])
                continue;
            names += (names.empty() ? "" : ", ") + SqlName(ColumnName(m_map.columns[i]));
            markers += markers.empty() ? "?" : ", ?";
        }
        // Two written columns A and B of table T give "INSERT INTO T (A, B) VALUES (?, ?)". With
        // no column to write, an empty list would be invalid, so the row is made from defaults.
        m_insertSql[slot] = names.empty() ? "INSERT INTO " + SqlName(TableName()) + " DEFAULT VALUES"
                                          : "INSERT INTO " + SqlName(TableName()) + " (" + names + ") VALUES (" +
                                                markers + ")";
        if (returning)
            m_insertSql[slot] += " RETURNING " + SqlName(ColumnName(*key));
    }
    Statement* st = nullptr;
    if (FAILED(hr = Writer(m_insertSql[slot], st)))
        return hr;
    int index = 0;
    // Goes through the mask in the same order as the building of the text, so the n-th name and
    // the n-th marker belong together.
    for (std::size_t i = 0; i < m_map.columns.size(); ++i)
        if (mask[i] && FAILED(hr = BindValue(*st, ++index, m_map.columns[i], true, m_columnScratch[i])))
            return hr;
    if (FAILED(hr = st->Execute()))
        return FailFromConnection(hr);
    m_rowsAffected = st->RowsAffected();
    m_afterInsert = true;
    // The rowset's current row is not the inserted one. Clearing this keeps SetData and Delete
    // from acting on the row read before the insert.
    m_onRow = false;
    m_haveInsertedKey = false;
    if (key) {
        std::int64_t value = 0;
        if (returning) {
            const bool numbered = st->MoveNext() == S_OK && !st->IsNull(0);
            value = numbered ? st->GetInt(0) : 0;
            // The statement stays in m_writers for the next insert, so its result is closed once
            // the key has been read.
            st->Close();
            if (!numbered)
                return Fail(E_FAIL, "the column is not a key numbered by the database");
        } else if (FAILED(hr = m_connection->LastInsertedKey(TableName(), ColumnName(*key), value))) {
            return FailFromConnection(hr);
        }
        m_insertedKey = value;
        m_haveInsertedKey = true;
        // The key goes into the member at the member's own width, so that the record shows the new
        // row as GetData promises after an insert.
        if (key->type == BindType::I2)
            *static_cast<std::int16_t*>(key->value) = static_cast<std::int16_t>(value);
        else if (key->type == BindType::I8)
            *static_cast<std::int64_t*>(key->value) = value;
        else
            *static_cast<std::int32_t*>(key->value) = static_cast<std::int32_t>(value);
        key->SetStatus(DBSTATUS_S_OK);
        key->SetLength(key->ValueBytes());
    }
    return S_OK;
}

// Chooses the terms that identify the row and where their values come from: the key Insert
// obtained, the members, or the rowset row. ConditionSql and BindCondition then both follow this
// one description.
HRESULT CommandCore::RowCondition(RowMatch& match)
{
    match = RowMatch{};
    if (m_afterInsert) {
        if (m_haveInsertedKey && m_map.accessorCount >= 2) {
            match.useInsertedKey = true;
            match.terms.push_back({KeyBinding(), false});
            return S_OK;
        }
        // The inserted row is not in the rowset, so the values come from the members marked as
        // key. These must still hold what was inserted when SetData or Delete is called.
        match.fromBuffer = true;
        match.guarded = true;
        for (const auto& b : m_map.columns)
            if (b.key && b.column >= 0)
                match.terms.push_back({&b, false});
        if (match.terms.empty())
            return Fail(DB_E_NOTSUPPORTED, "the inserted row has no key to find it by");
        return S_OK;
    }
    if (!m_onRow)
        return Fail(DB_E_BADROWHANDLE, "no current row");
    // The two-accessor classes' key is the table's numbered primary key: one row at most.
    // Columns marked as key, or every column, may match several rows: the write is guarded.
    match.guarded = m_map.accessorCount < 2;
    for (const auto& b : m_map.columns)
        if (b.column >= 0 && (m_map.accessorCount >= 2 ? b.accessor == 0 : b.key))
            match.terms.push_back({&b, false});
    // With no key column bound, every column but the byte arrays takes part, compared null-safe
    // because "= ?" is not true for a null and the row would not be found.
    if (match.terms.empty())
        for (const auto& b : m_map.columns)
            if (b.column >= 0 && b.type != BindType::Bytes)
                match.terms.push_back({&b, true});
    if (match.terms.empty())
        return Fail(DB_E_NOTSUPPORTED, "no column identifies the row");
    return S_OK;
}

// With one term on column A of table T, a guarded condition reads " WHERE A = ? AND (SELECT
// COUNT(*) FROM T WHERE A = ?) = 1". The terms appear twice, so there are two markers for each.
std::string CommandCore::ConditionSql(const RowMatch& match) const
{
    const Engine engine = m_connection->engine();
    const char* nullSafe = engine == Engine::PostgreSQL ? " IS NOT DISTINCT FROM ?"
                           : engine == Engine::MariaDB  ? " <=> ?"
                                                        : " IS ?";
    // Each engine has its own comparison that treats two nulls as equal; the last form is for
    // engines other than PostgreSQL and MariaDB.
    std::string sql;
    for (const auto& t : match.terms) {
        sql += sql.empty() ? " WHERE " : " AND ";
        sql += SqlName(ColumnName(*t.binding));
        sql += t.nullSafe ? nullSafe : " = ?";
    }
    // A row found by values rather than by a unique key is written only when it is the one
    // row with those values: the count is taken in the same statement, so no other
    // workstation's write can come between the check and the change.
    if (match.guarded)
        sql += " AND (SELECT COUNT(*) FROM " + SqlName(TableName()) + sql + ") = 1";
    return sql;
}

// Binds the condition's markers from `first` on, in the order ConditionSql wrote them. An UPDATE
// passes the number after its SET markers; a DELETE passes 1.
HRESULT CommandCore::BindCondition(Statement& st, int first, const RowMatch& match)
{
    int index = first;
    // The second pass fills the copy of the terms inside the count. With 3 terms and first = 5,
    // markers 5 to 7 are the row's and 8 to 10 the count's.
    for (int pass = 0; pass < (match.guarded ? 2 : 1); ++pass) {
        for (const auto& t : match.terms) {
            HRESULT hr;
            if (match.useInsertedKey)
                hr = st.BindInt(index, m_insertedKey);
            else if (match.fromBuffer)
                hr = BindValue(st, index, *t.binding, false,
                               m_columnScratch[static_cast<std::size_t>(t.binding - m_map.columns.data())]);
            else
                hr = BindFromRow(st, index, t.binding->column);
            if (FAILED(hr))
                return hr;
            ++index;
        }
    }
    return S_OK;
}

// Why a guarded write changed nothing: the row is gone, or several rows hold its values.
HRESULT CommandCore::NoRowWritten(const RowMatch& match)
{
    // The count uses the same terms without the guard, so one pass of binding is enough. It runs
    // after the write, only to choose the message, and changes nothing.
    if (match.guarded) {
        RowMatch plain = match;
        plain.guarded = false;
        std::unique_ptr<Statement> count;
        HRESULT hr = m_connection->Prepare("SELECT COUNT(*) FROM " + SqlName(TableName()) + ConditionSql(plain), count);
        if (FAILED(hr))
            return FailFromConnection(hr);
        if (FAILED(hr = BindCondition(*count, 1, plain)))
            return hr;
        if (FAILED(hr = count->Execute()) || FAILED(hr = count->MoveNext()))
            return FailFromConnection(hr);
        // A count of 0 or 1 falls through to the deleted-row error.
        if (hr == S_OK && count->GetInt(0) > 1)
            return Fail(DB_E_NOTSUPPORTED,
                        "several rows of " + TableName() +
                            " hold the values of the current row and no key tells them apart: nothing was changed",
                        "21000");
    }
    return Fail(DB_E_DELETEDROW, "the row is no longer in the table");
}

// Updates the columns of one accessor in the current or just inserted row. The row must be
// identified before the columns are looked at, so a missing row is an error even when there is
// nothing to write.
HRESULT CommandCore::SetData(int accessor)
{
    m_rowsAffected = 0;
    HRESULT hr = CheckUpdatable(DBPROPVAL_UP_CHANGE);
    if (FAILED(hr))
        return hr;
    RowMatch match;
    if (FAILED(hr = RowCondition(match)))
        return hr;
    std::string set;
    // Remembers which members were put in the SET list, so that binding follows the order of the
    // text.
    std::vector<std::size_t> written;
    for (std::size_t i = 0; i < m_map.columns.size(); ++i) {
        if (!Writable(m_map.columns[i], accessor))
            continue;
        set += (set.empty() ? " SET " : ", ") + SqlName(ColumnName(m_map.columns[i])) + " = ?";
        written.push_back(i);
    }
    // Nothing to write is a success that changed 0 rows; an UPDATE without a SET list would not be
    // valid SQL.
    if (written.empty())
        return S_OK;
    const std::string sql = "UPDATE " + SqlName(TableName()) + set + ConditionSql(match);
    Statement* st = nullptr;
    if (FAILED(hr = Writer(sql, st)))
        return hr;
    int index = 0;
    for (std::size_t i : written)
        if (FAILED(hr = BindValue(*st, ++index, m_map.columns[i], true, m_columnScratch[i])))
            return hr;
    // The condition's markers follow the SET markers: after 4 written columns it starts at 5.
    if (FAILED(hr = BindCondition(*st, index + 1, match)))
        return hr;
    return RunWrite(*st, match);
}

// Deletes the current or just inserted row, found in the same way as for SetData.
HRESULT CommandCore::Delete()
{
    m_rowsAffected = 0;
    HRESULT hr = CheckUpdatable(DBPROPVAL_UP_DELETE);
    if (FAILED(hr))
        return hr;
    RowMatch match;
    if (FAILED(hr = RowCondition(match)))
        return hr;
    const std::string sql = "DELETE FROM " + SqlName(TableName()) + ConditionSql(match);
    Statement* st = nullptr;
    if (FAILED(hr = Writer(sql, st)) || FAILED(hr = BindCondition(*st, 1, match)))
        return hr;
    if (FAILED(hr = RunWrite(*st, match)))
        return hr;
    // Only a successful delete leaves the row. Until the next move or insert, SetData, Delete and
    // GetData then report that there is no current row, though the members keep their values.
    m_afterInsert = false;
    m_onRow = false;
    return S_OK;
}

} // namespace db
