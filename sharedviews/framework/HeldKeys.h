// Backspace or Delete held down in an edit, as the edit's own last key-down and key-up told:
// the toolkit offers no way to ask the keyboard's state, and a type-ahead must not complete
// what the user is deleting.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <map>

// Keeps `erasing` true while Backspace or Delete is down in the edit; leaving the edit lets it go
// (a key released after the focus left never reaches it). The flag outlives the edit.
inline void TrackErasingKeys(wxWindow* edit, bool& erasing)
{
    auto remember = [&erasing](wxKeyEvent& event) {
        event.Skip();
        const int key = event.GetKeyCode();
        if (key == WXK_BACK || key == WXK_DELETE)
            erasing = event.GetEventType() == wxEVT_KEY_DOWN;
    };
    edit->Bind(wxEVT_KEY_DOWN, remember);
    edit->Bind(wxEVT_KEY_UP, remember);
    edit->Bind(wxEVT_KILL_FOCUS, [&erasing](wxFocusEvent& event) {
        event.Skip();
        erasing = false;
    });
}

// The same watch for several edits of one page, asked by edit.
class CHeldKeys {
public:
    void Watch(wxWindow* edit) { TrackErasingKeys(edit, m_keys[edit]); }
    bool IsDeleteHeld(const wxWindow* edit) const
    {
        const auto it = m_keys.find(edit);
        return it != m_keys.end() && it->second;
    }

private:
    std::map<const wxWindow*, bool> m_keys; // node-based: the flags stay where the watches point
};
