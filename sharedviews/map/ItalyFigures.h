// What the map of Italy shows for one register of a company: the markers of the provinces
// with their counts and colours, and the figures of a region or a province for the frames
// under the map. Plain functions on a session, so that they are tested without a window.
//
// Every statement takes its province code, region name and company as bound parameters (a
// region such as "Valle d'Aosta/Vallée d'Aoste" carries an apostrophe), runs without a
// transaction and writes nothing. A failing statement counts as 0: the map never complains.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

namespace italymap {

// ITALY_MAP_KIND: the register shown.
enum Kind { KIND_CONTATTI = 1, KIND_CLIENTI = 2, KIND_FORNITORI = 3, KIND_DIPENDENTI = 4, KIND_CANTIERI = 5 };

// "Contatti in Italia" … "Cantieri in Italia"; empty for a kind outside 1..5.
wxString Title(int kind);

// The marker's colour for a count: white below 10, yellow from 10 to 49, green from 50.
COLORREF MarkerColor(long count);

// One marker per province (foreign states excluded), in the order the towns give them: the
// province code and the position on the picture (0 for a null coordinate). Empty when the
// towns cannot be read.
struct ProvinceMarker {
    wxString province;
    wxPoint position;
};
std::vector<ProvinceMarker> LoadMarkers(db::CSession& session);

// The company's records of the kind whose town lies in the province; 0 on failure.
long CountInProvince(db::CSession& session, int kind, const wxString& province, long company);

// The region of the province's towns; false when none has one (or it is empty).
bool RegionOfProvince(db::CSession& session, const wxString& province, wxString& region);

// A frame's figures: the total, and for contacts those contacted and those acquired, for
// building sites the total value.
struct Figures {
    long total = 0;
    long contacted = 0;
    long acquired = 0;
    COleCurrency value;
};
enum class Area { Region, Province };
Figures AreaFigures(db::CSession& session, int kind, long company, Area area, const wxString& name);

// The frames' texts: the idle labels and values, and those of a region or a province. A
// region name longer than 30 characters shows its first 27 and "...".
wxString IdleLabels(int kind);
wxString IdleValues(int kind);
wxString ShownRegionName(const wxString& region);
wxString AreaLabels(int kind, const wxString& shownName);
wxString AreaValues(int kind, const Figures& figures);

} // namespace italymap
