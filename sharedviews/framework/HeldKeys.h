// Backspace or Delete held down in an edit, as the edit's own last key-down and key-up told:
// the toolkit offers no way to ask the keyboard's state, and a type-ahead must not complete
// what the user is deleting.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <map>

class CHeldKeys {
public:
    // Remembers the edit's Backspace and Delete from now on; the owner outlives the edit.
    void Watch(wxWindow* edit)
    {
        auto remember = [this, edit](wxKeyEvent& event) {
            event.Skip();
            const int key = event.GetKeyCode();
            if (key == WXK_BACK || key == WXK_DELETE)
                m_keys[edit] = event.GetEventType() == wxEVT_KEY_DOWN ? key : 0;
        };
        edit->Bind(wxEVT_KEY_DOWN, remember);
        edit->Bind(wxEVT_KEY_UP, remember);
        // A key released after the focus left never reaches the edit: leaving lets it go.
        edit->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& event) {
            event.Skip();
            m_keys[edit] = 0;
        });
    }
    bool IsDeleteHeld(const wxWindow* edit) const
    {
        const auto it = m_keys.find(edit);
        return it != m_keys.end() && it->second != 0;
    }

private:
    std::map<const wxWindow*, int> m_keys;
};
