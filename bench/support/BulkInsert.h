// Rows of a benchmark's generated table written many at a time: one INSERT carrying the
// values of many rows, in the caller's transaction, so that the server is not asked once a row.
#pragma once

#include "db/Provider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The values of one row, kept until its batch is written.
struct Value {
    enum Kind { Null, Text, Int, Double, Currency, Date } kind = Null;
    std::string text;
    std::int64_t i = 0;
    double d = 0;
    DBTIMESTAMP date{};
};

// Takes a row's values in column order; an empty text is null.
class Binder {
public:
    explicit Binder(std::vector<Value>& row) : m_row(row) {}
    Binder& Text(const std::string& v)
    {
        Value x;
        x.kind = v.empty() ? Value::Null : Value::Text;
        x.text = v;
        m_row.push_back(std::move(x));
        return *this;
    }
    Binder& Int(std::int64_t v) { return Add(Value::Int, v); }
    Binder& Currency(std::int64_t v) { return Add(Value::Currency, v); }
    Binder& Double(double v)
    {
        Value x;
        x.kind = Value::Double;
        x.d = v;
        m_row.push_back(x);
        return *this;
    }
    Binder& Date(const DBTIMESTAMP& v)
    {
        Value x;
        x.kind = Value::Date;
        x.date = v;
        m_row.push_back(x);
        return *this;
    }
    Binder& Null() { return Add(Value::Null, 0); }
    bool Ok() const { return true; }

private:
    Binder& Add(Value::Kind kind, std::int64_t v)
    {
        Value x;
        x.kind = kind;
        x.i = v;
        m_row.push_back(x);
        return *this;
    }
    std::vector<Value>& m_row;
};

// Rows of one table written many at a time: one INSERT with the values of kRows rows, one
// statement and one round trip a batch on the server instead of one a row.
class BulkInsert {
public:
    static constexpr int kRows = 100;

    BulkInsert(db::Connection& conn, const char* table, const char* columns, int values)
        : m_conn(conn), m_table(table), m_columns(columns), m_values(values)
    {
    }

    // A new row's values, written with its batch.
    std::vector<Value>& Row()
    {
        m_rows.emplace_back();
        m_rows.back().reserve(static_cast<std::size_t>(m_values));
        return m_rows.back();
    }
    // Writes the batch when it is full.
    bool Next(std::string& error) { return static_cast<int>(m_rows.size()) < kRows || Flush(error); }
    // Writes the rows waiting.
    bool Flush(std::string& error)
    {
        if (m_rows.empty())
            return true;
        std::unique_ptr<db::Statement>& st = static_cast<int>(m_rows.size()) == kRows ? m_full : m_part;
        if (!st || st->ParamCount() != static_cast<int>(m_rows.size()) * m_values) {
            std::string sql = std::string("INSERT INTO ") + m_table + " (" + m_columns + ") VALUES ";
            for (std::size_t r = 0; r < m_rows.size(); ++r) {
                sql += r ? ", (" : "(";
                for (int i = 0; i < m_values; ++i)
                    sql += i ? ", ?" : "?";
                sql += ")";
            }
            if (FAILED(m_conn.Prepare(sql, st)))
                return Fail(error, std::string("cannot prepare the insert into ") + m_table);
        }
        int at = 0;
        for (const std::vector<Value>& row : m_rows) {
            if (static_cast<int>(row.size()) != m_values)
                return Fail(error, std::string("a row of ") + m_table + " has the wrong number of values");
            for (const Value& v : row)
                if (FAILED(Bind(*st, ++at, v)))
                    return Fail(error, std::string("cannot bind a value of ") + m_table);
        }
        if (FAILED(st->Execute()))
            return Fail(error, std::string("cannot insert into ") + m_table);
        m_lastBatch = static_cast<std::int64_t>(m_rows.size());
        m_written += m_lastBatch;
        m_rows.clear();
        return true;
    }
    // The key of the last row written. MariaDB gives back the key of the first row of the last
    // statement, which wrote m_lastBatch rows; the keys of one statement are consecutive.
    bool LastKey(const char* column, std::int64_t& key, std::string& error)
    {
        if (FAILED(m_conn.LastInsertedKey(m_table, column, key)))
            return Fail(error, std::string("no key read back from ") + m_table);
        if (m_conn.engine() == db::Engine::MariaDB)
            key += m_lastBatch - 1;
        return true;
    }
    // The key of the first row written: the keys of one table are consecutive.
    bool FirstKey(const char* column, std::int64_t& key, std::string& error)
    {
        std::int64_t last = 0;
        if (!LastKey(column, last, error))
            return false;
        key = last - m_written + 1;
        return true;
    }

private:
    static HRESULT Bind(db::Statement& st, int at, const Value& v)
    {
        switch (v.kind) {
        case Value::Text:
            return st.BindText(at, v.text);
        case Value::Int:
            return st.BindInt(at, v.i);
        case Value::Double:
            return st.BindDouble(at, v.d);
        case Value::Currency:
            return st.BindCurrency(at, v.i);
        case Value::Date:
            return st.BindDate(at, v.date);
        default:
            return st.BindNull(at);
        }
    }
    bool Fail(std::string& error, const std::string& what)
    {
        error = what;
        const auto& records = m_conn.Errors();
        if (!records.empty())
            error += ": " + records.front().message;
        return false;
    }

    db::Connection& m_conn;
    const char* m_table;
    std::int64_t m_lastBatch = 0; // rows of the last statement
    const char* m_columns;
    int m_values;
    std::vector<std::vector<Value>> m_rows;
    std::unique_ptr<db::Statement> m_full, m_part;
    std::int64_t m_written = 0;
};

} // namespace bench
