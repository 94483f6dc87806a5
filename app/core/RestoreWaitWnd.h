// The small window a start shows while a restored backup waits for the other workstations to
// close the database: the wait can last seconds, and a start that shows nothing meanwhile
// looks like a program that did not start.
#pragma once

#include <wx/frame.h>

#include <chrono>

class wxStaticText;

class CRestoreWaitWnd : public wxFrame {
public:
    // Shows the window, with the wait cursor, when it is not up yet.
    static void ShowWaiting();
    // Closes it; nothing when it is not up.
    static void CloseWaiting();
    // The window while it is up, else null.
    static CRestoreWaitWnd* Current() { return c_pCurrent; }

    // Lets the window paint and the events run for about `span`, instead of a plain sleep.
    static void Pause(std::chrono::milliseconds span);

    wxString GetText() const;

private:
    CRestoreWaitWnd();
    ~CRestoreWaitWnd() override;

    wxStaticText* m_text = nullptr;

    static CRestoreWaitWnd* c_pCurrent;
};
