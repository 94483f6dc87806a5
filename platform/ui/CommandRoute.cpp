/*
 * Answers whether a wxEVT_MENU command id has an enabled handler, reading wx's event tables
 * without sending an event. The route overload asks each handler in turn; the single one rewinds
 * to the head of its chain and walks forward. Each link has its bound entries checked first, then
 * its static tables.
 */
#include "ui/CommandRoute.h"

#include <wx/event.h>

namespace {

bool InRange(int id, int first, int last)
{
    if (first == wxID_ANY)
        return true;
    // A last id of wxID_ANY means one id: 100 with wxID_ANY takes only 100, while 100 to 110 takes
    // 105.
    return last == wxID_ANY ? id == first : id >= first && id <= last;
}

// The tables are protected members of every handler; a derived class may name them.
struct TableAccess : wxEvtHandler {
    static const wxEventTable* StaticTable(const wxEvtHandler* handler)
    {
        // GetEventTable is virtual, so this yields the table of the most derived class.
        return (handler->*&TableAccess::GetEventTable)();
    }
    static const DynamicEvents* DynamicTable(const wxEvtHandler* handler)
    {
        return handler->*&TableAccess::m_dynamicEvents;
    }
};

bool HasOwnMenuHandler(const wxEvtHandler* handler, int id)
{
    if (const auto* dynamic = TableAccess::DynamicTable(handler)) {
        for (const wxDynamicEventTableEntry* entry : *dynamic)
            if (entry && entry->m_eventType == wxEVT_MENU && InRange(id, entry->m_id, entry->m_lastId))
                return true;
    }
    for (const wxEventTable* table = TableAccess::StaticTable(handler); table; table = table->baseTable) {
        // A null m_fn marks a table's end; baseTable then leads to the parent class's entries.
        for (const wxEventTableEntry* entry = table->entries; entry && entry->m_fn; ++entry)
            if (entry->m_eventType == wxEVT_MENU && InRange(id, entry->m_id, entry->m_lastId))
                return true;
    }
    return false;
}

} // namespace

bool HasMenuHandler(wxEvtHandler* handler, int id)
{
    if (!handler)
        return false;
    // The handler may be one pushed on a window: look at the whole chain.
    wxEvtHandler* first = handler;
    while (first->GetPreviousHandler())
        first = first->GetPreviousHandler();
    for (wxEvtHandler* h = first; h; h = h->GetNextHandler())
        if (h->GetEvtHandlerEnabled() && HasOwnMenuHandler(h, id))
            return true;
    return false;
}

bool HasMenuHandler(std::initializer_list<wxEvtHandler*> route, int id)
{
    for (wxEvtHandler* handler : route)
        if (HasMenuHandler(handler, id))
            return true;
    return false;
}
