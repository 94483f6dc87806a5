/*
 * Works out stock figures over location rows listed in tree order, ancestors above their
 * descendants. UpdateNewGiac derives the resulting stock from the quantities, ProposeByLoads reads
 * that stock as the limit of what a department gives, and TopTakesRest balances the top row
 * against the others. The last two change quantities only, so UpdateNewGiac has to run again
 * afterwards for the stock to follow.
 */
#include "docpages/RMagLines.h"

namespace docpages {

void UpdateNewGiac(std::vector<RMagLine>& lines, bool uscita)
{
    const double sign = uscita ? -1 : 1;
    for (RMagLine& line : lines)
        line.nuovaShown = false;
    double all = 0;
    for (const RMagLine& line : lines)
        all += line.quantita;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].nuova = lines[i].giacenza + sign * lines[i].quantita;
        lines[i].nuovaShown = true;
        if (lines[i].quantita == 0)
            continue;
        double carried = lines[i].quantita;
        int depth = lines[i].depth;
        // With depths 0, 1, 1, stocks 10, 4, 6 and outgoing quantities 0, 2, 3, the last row
        // results in 3, carries 3 + 2 upwards, and the top row ends at 10 - 5 = 5.
        for (size_t j = i; j-- > 0;) {
            RMagLine& above = lines[j];
            if (above.depth == depth) {
                carried += above.quantita;
            } else if (above.depth < depth) {
                if (j == 0) {
                    above.nuova = above.giacenza + sign * all;
                    break;
                }
                above.nuova = above.giacenza + sign * carried;
                depth = above.depth;
            }
        }
    }
}

void ProposeByLoads(std::vector<RMagLine>& lines, const std::vector<LONG>& departments, double residuo)
{
    if (lines.empty())
        return;
    for (LONG idReparto : departments) {
        if (!(residuo > 0))
            break;
        for (RMagLine& line : lines) {
            if (line.idReparto != idReparto)
                continue;
            // With 10 left to place and stocks of 4 and 3, the two departments give 4 and 3 and
            // the top row receives the remaining 3.
            const double available = line.nuova;
            if (!(residuo > available)) {
                line.quantita += residuo;
                residuo = 0;
            } else if (available > 0) {
                line.quantita += available;
                residuo -= available;
            }
            break;
        }
    }
    if (residuo > 0)
        lines.front().quantita += residuo;
}

void TopTakesRest(std::vector<RMagLine>& lines, double total)
{
    if (lines.size() < 2)
        return;
    double lower = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        lower += lines[i].quantita;
    lines.front().quantita = total - lower;
}

} // namespace docpages
