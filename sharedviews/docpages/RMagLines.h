// The rows of the stock placement dialog as figures: each location's depth in the warehouse
// tree (0 the top row), its stock, the stock that results and the quantity placed; the new
// stock column and the L.I.F.O./F.I.F.O. proposal worked out on them.
#pragma once

#include "win/types.h"

#include <vector>

namespace docpages {

struct RMagLine {
    LONG idReparto = 0;
    int depth = 0;
    double giacenza = 0;      // column 2
    double nuova = 0;         // column 3
    double quantita = 0;      // column 4
    bool nuovaShown = false;  // column 3 holds a figure
};

// Recomputes the new stock: each row its stock less (out) or plus (in) its quantity; a row with
// a quantity then carries it, with the rows of its depth above it, up to its ancestors, and the
// top row takes the whole list's quantity.
void UpdateNewGiac(std::vector<RMagLine>& lines, bool uscita);

// Spreads `residuo` over the departments in the order of their loads (a department listed again
// for another date is offered again), each up to its new stock, and puts what is left on the top
// row. The new stock is not recomputed here.
void ProposeByLoads(std::vector<RMagLine>& lines, const std::vector<LONG>& departments, double residuo);

// The top row takes the total less every lower row's quantity.
void TopTakesRest(std::vector<RMagLine>& lines, double total);

} // namespace docpages
