// A server connection's kept work run again (after the connection was lost, or the transaction
// parked): each statement held to what it met when it first ran, on either server.
#pragma once

#include <cstdint>

namespace db {

// The kept statement `k` ran again and met `rows` rows holding `digest` (what a read's rows hold;
// 0 where it kept none). `k` gives what it met then (`rows`, `digest`), whether that is compared
// (`compared`) and whether it is an update (`update`). False when what it met is another
// workstation's change meanwhile; else that is kept, for a later run again to compare with.
template <class Kept>
bool MetAsBefore(Kept& k, std::int64_t rows, std::uint64_t digest, bool writeOver)
{
    // Other rows met now than then: another workstation changed them meanwhile, and what the
    // program did after the statement may no longer hold.
    if (k.compared && !writeOver && (rows != k.rows || (k.digest != 0 && digest != k.digest)))
        return false;
    // A row the window wrote and another workstation removed: no value of the window's lands in
    // it, written over or not, and a save must not say it did.
    if (writeOver && k.update && rows < k.rows)
        return false;
    // Written over: what it meets now is what a later run again compares with.
    k.rows = rows;
    k.digest = digest;
    return true;
}

} // namespace db
