// The main window's pane manager.
#pragma once

#include <wx/aui/framemanager.h>

class CPaneManager : public wxAuiManager {
public:
    // The manager fixes each dock's size at the first layout, to at most a share of the window
    // it manages as large as it then was. Forgetting the sizes lets the next layout take the
    // panes' own sizes again, once the window has its real size.
    void ForgetDockSizes()
    {
        for (size_t i = 0; i < m_docks.GetCount(); ++i)
            m_docks.Item(i).size = 0;
    }
};
