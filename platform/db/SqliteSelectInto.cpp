// SELECT * INTO <table> IN '<file>' FROM <source>: the file database's way of copying a
// table, with its rows, into another database file. On SQLite the other file is attached
// (its path bound as a parameter, never spliced into SQL), the table is created there with
// the source's own declaration (so its numbered key keeps numbering, where a plain copy of
// the columns would lose the key), the rows and indexes are copied, and the key counter is
// carried over. The target table must not exist yet.
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"
#include "db/TextMemo.h"

#include <initializer_list>

namespace db {

namespace {

using Tokens = std::vector<SqlToken>;

constexpr std::string_view kAlias = "select_into_target";

// Joins pieces of SQL (one allocation, and no string temporaries for the compiler to
// misjudge).
std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto p : parts)
        out.append(p);
    return out;
}

struct SelectInto {
    std::string target;
    std::string file;
    std::string source;
};

std::vector<size_t> Significant(const Tokens& t)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i].is(SqlToken::Space) && !t[i].is(SqlToken::Comment) && !(t[i].is(SqlToken::Punct) && t[i].text == ";"))
            out.push_back(i);
    return out;
}

std::string Name(const SqlToken& token)
{
    if (token.is(SqlToken::QuotedIdent) && token.text.size() >= 2)
        return token.text.substr(1, token.text.size() - 2);
    return token.text;
}

std::string Unquoted(const std::string& literal)
{
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'' && literal[i + 1] == '\'')
            ++i;
    }
    return out;
}

bool IsName(const SqlToken& t)
{
    return t.is(SqlToken::Word) || t.is(SqlToken::QuotedIdent);
}

bool Parse(std::string_view sql, SelectInto& out)
{
    const Tokens t = TokenizeSql(sql);
    const auto s = Significant(t);
    if (s.size() != 8)
        return false;
    if (!t[s[0]].isWord("SELECT") || !(t[s[1]].is(SqlToken::Punct) && t[s[1]].text == "*") || !t[s[2]].isWord("INTO") ||
        !IsName(t[s[3]]) || !t[s[4]].isWord("IN") || !t[s[5]].is(SqlToken::String) || !t[s[6]].isWord("FROM") ||
        !IsName(t[s[7]]))
        return false;
    out.target = Name(t[s[3]]);
    out.file = Unquoted(t[s[5]].text);
    out.source = Name(t[s[7]]);
    return true;
}

// A CREATE TABLE or CREATE INDEX text of the source, aimed at the attached file.
std::string Retarget(const std::string& createSql, const std::string& target, bool index)
{
    Tokens t = TokenizeSql(createSql);
    std::vector<size_t> s;
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i].is(SqlToken::Space) && !t[i].is(SqlToken::Comment))
            s.push_back(i);
    const std::string qualified = Cat({kAlias, ".", QuoteIdentifier(target)});
    if (!index) { // CREATE TABLE <name> (...)
        t[s[2]] = {SqlToken::Word, qualified};
        return JoinSql(t);
    }
    // CREATE [UNIQUE] INDEX <name> ON <table> (...)
    size_t k = t[s[1]].isWord("UNIQUE") ? 3 : 2;
    t[s[k]] = {SqlToken::Word, Cat({kAlias, ".", QuoteIdentifier(Cat({target, "_", Name(t[s[k]])}))})};
    t[s[k + 2]] = {SqlToken::Word, QuoteIdentifier(target)};
    return JoinSql(t);
}

class Copy {
public:
    explicit Copy(SqliteConnection& c) : m_c(c) {}

    HRESULT Run(const SelectInto& into)
    {
        if (m_c.InTransaction())
            return m_c.Fail(E_UNEXPECTED, "a table cannot be copied to another file inside a transaction",
                            SQLITE_MISUSE, "25000");
        std::string table, createSql;
        std::vector<std::string> indexes;
        std::int64_t sequence = -1;
        HRESULT hr = ReadSource(into.source, table, createSql, indexes, sequence);
        if (FAILED(hr))
            return hr;
        std::unique_ptr<Statement> attach;
        if (FAILED(hr = m_c.PrepareNative(Cat({"ATTACH DATABASE ? AS ", kAlias}), attach)) ||
            FAILED(hr = attach->BindText(1, into.file)) || FAILED(hr = attach->Execute()))
            return hr;
        hr = Fill(into, table, createSql, indexes, sequence);
        const ErrorRecords errors = m_c.Errors();
        m_c.ExecNative(Cat({"DETACH DATABASE ", kAlias}));
        if (FAILED(hr))
            m_c.Fail(hr, errors.empty() ? "" : errors.front().message);
        return hr;
    }

private:
    HRESULT ReadSource(const std::string& source, std::string& table, std::string& createSql,
                       std::vector<std::string>& indexes, std::int64_t& sequence)
    {
        std::unique_ptr<Statement> st;
        HRESULT hr = m_c.PrepareNative(
            "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", st);
        if (SUCCEEDED(hr))
            hr = st->BindText(1, source);
        if (SUCCEEDED(hr))
            hr = st->Execute();
        if (FAILED(hr))
            return hr;
        if (st->MoveNext() != S_OK)
            return m_c.Fail(DB_E_NOTABLE, "no such table: " + source, SQLITE_ERROR, "42S02");
        table = std::string(st->GetText(0));
        createSql = std::string(st->GetText(1));
        if (FAILED(hr = m_c.PrepareNative("SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                          "AND sql IS NOT NULL",
                                          st)) ||
            FAILED(hr = st->BindText(1, table)) || FAILED(hr = st->Execute()))
            return hr;
        while (st->MoveNext() == S_OK)
            indexes.emplace_back(st->GetText(0));
        if (SUCCEEDED(m_c.PrepareNative("SELECT seq FROM main.sqlite_sequence WHERE name = ?", st)) &&
            SUCCEEDED(st->BindText(1, table)) && SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK)
            sequence = st->GetInt(0);
        return S_OK;
    }

    HRESULT Fill(const SelectInto& into, const std::string& table, const std::string& createSql,
                 const std::vector<std::string>& indexes, std::int64_t sequence)
    {
        HRESULT hr = m_c.ExecNative("BEGIN IMMEDIATE");
        if (FAILED(hr))
            return hr;
        hr = m_c.ExecNative(Retarget(createSql, into.target, false));
        if (SUCCEEDED(hr))
            hr = m_c.ExecNative(Cat({"INSERT INTO ", kAlias, ".", QuoteIdentifier(into.target), " SELECT * FROM main.",
                                     QuoteIdentifier(table)}));
        for (const auto& sql : indexes)
            if (SUCCEEDED(hr))
                hr = m_c.ExecNative(Retarget(sql, into.target, true));
        if (SUCCEEDED(hr) && sequence >= 0) {
            std::unique_ptr<Statement> st;
            if (SUCCEEDED(hr = m_c.PrepareNative(
                              Cat({"UPDATE ", kAlias, ".sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"}), st)) &&
                SUCCEEDED(hr = st->BindInt(1, sequence)) && SUCCEEDED(hr = st->BindText(2, into.target)))
                hr = st->Execute();
        }
        if (FAILED(hr)) {
            const ErrorRecords errors = m_c.Errors();
            m_c.ExecNative("ROLLBACK");
            m_c.Fail(hr, errors.empty() ? "" : errors.front().message);
            return hr;
        }
        return m_c.ExecNative("COMMIT");
    }

    SqliteConnection& m_c;
};

} // namespace

// Asked of every statement naming INTO, inserts included: each text is read once.
bool IsSelectIntoIn(std::string_view sql)
{
    thread_local TextMemo<bool> answers;
    return answers.Get(sql, [](std::string_view text) {
        SelectInto into;
        return Parse(text, into);
    });
}

HRESULT SelectIntoByAttach(SqliteConnection& connection, std::string_view sql)
{
    SelectInto into;
    if (!Parse(sql, into))
        return connection.Fail(DB_E_ERRORSINCOMMAND, "not a SELECT * INTO ... IN statement", SQLITE_ERROR, "42000");
    return Copy(connection).Run(into);
}

} // namespace db
