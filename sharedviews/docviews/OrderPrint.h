// The print fields of an order (1400 to 1418: the order and its customer or supplier) and of
// its rows (1419 to 1421: article, unit, quantity), read once per printed order so that the
// document views only walk the template and draw it.
#pragma once

#include "registers/PrintFields.h"

#include "db/Session.h"

#include <functional>
#include <optional>
#include <vector>

namespace docviews {

using PrintFieldReader = std::function<registers::PrintFieldValue(LONG field)>;

// The fields of the order `id`; empty when it cannot be read. A party that cannot be read
// prints its fields empty.
PrintFieldReader ReadOrderFields(db::CSession& session, long id);
// The fields of its rows in row order; empty optional when they cannot be read.
std::optional<std::vector<PrintFieldReader>> ReadOrderRowFields(db::CSession& session, long id);

} // namespace docviews
