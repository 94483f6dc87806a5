// Values written into and compared out of a record's members, binding by binding, and a
// record class seen generically: the round trips of the accessor classes' tests.
#pragma once

#include "db/ColumnMap.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shvwtest {

// Writes a distinct value into the member of a binding (i makes each column's value its
// own): texts at their full length, bytes a few, status OK.
void Fill(const db::Binding& b, int i);

// The value read equals the one written (a yes/no keeps its truth; dates to the second).
::testing::AssertionResult Same(const db::Binding& written, const db::Binding& read);

// A two-accessor class seen generically: its bindings, and how it selects the row of a key.
struct AnyClass {
    virtual ~AnyClass() = default;
    virtual db::RecordMap& Map() = 0;
    virtual HRESULT Open(db::CSession& session, LONG key) = 0; // key 0 selects nothing
    virtual HRESULT MoveFirst() = 0;
    virtual HRESULT Insert() = 0; // through accessor 1
    virtual HRESULT Change() = 0; // the current row, through accessor 1
    virtual void Close() = 0;
};

template <class Set>
struct ClassOf final : AnyClass {
    explicit ClassOf(std::function<void(Set&, LONG)> setKey) : setKey(std::move(setKey))
    {
        db::ColumnMap columns(map);
        set->BindColumns(columns);
    }
    db::RecordMap& Map() override { return map; }
    HRESULT Open(db::CSession& session, LONG key) override
    {
        setKey(*set, key);
        return set->OpenRowset(session);
    }
    HRESULT MoveFirst() override { return set->MoveFirst(); }
    HRESULT Insert() override { return set->Insert(1); }
    HRESULT Change() override { return set->SetData(1); }
    void Close() override { set->Close(); }

    std::unique_ptr<Set> set = std::make_unique<Set>(); // heap: photos and notes make records large
    db::RecordMap map;
    std::function<void(Set&, LONG)> setKey;
};

template <class Set, class F>
std::function<std::unique_ptr<AnyClass>()> Make(F setKey)
{
    return [setKey] { return std::make_unique<ClassOf<Set>>(setKey); };
}

} // namespace shvwtest
