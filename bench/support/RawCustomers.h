// The baseline of a party list: the company's customers read through the provider in name order,
// each row's key and its "RagSoc Nome" text, as a list filled from them shows them.
#pragma once

#include "db/Provider.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// False when the statement cannot run; the rows without a name are left out.
inline bool ReadRawCustomers(db::Connection& c, std::int64_t company, std::vector<std::int64_t>& ids,
                             std::vector<std::wstring>& texts)
{
    ids.clear();
    texts.clear();
    std::unique_ptr<db::Statement> st;
    if (FAILED(c.Prepare("SELECT IDCliente, RagSoc, Nome FROM Clienti WHERE IDDitta = ? AND IDCliente > ? ORDER BY "
                         "RagSoc, Nome",
                         st)))
        return false;
    st->BindInt(1, company);
    st->BindInt(2, 0);
    if (FAILED(st->Execute()))
        return false;
    while (st->MoveNext() == S_OK) {
        if (st->IsNull(1))
            continue;
        std::wstring text = db::FromUtf8(st->GetText(1));
        if (!st->IsNull(2))
            text += L" " + db::FromUtf8(st->GetText(2));
        ids.push_back(st->GetInt(0));
        texts.push_back(std::move(text));
    }
    st->Close();
    return true;
}

// The baseline's timed loop: every pass reads the `expected` customers again.
inline void TimeRawCustomers(benchmark::State& state, db::Connection& c, std::int64_t company, size_t expected)
{
    std::vector<std::wstring> texts;
    texts.reserve(expected);
    std::vector<std::int64_t> ids;
    ids.reserve(expected);
    for (auto _ : state) {
        if (!ReadRawCustomers(c, company, ids, texts) || texts.size() != expected) {
            state.SkipWithError("rows");
            return;
        }
        benchmark::DoNotOptimize(texts.data());
    }
}

} // namespace bench
