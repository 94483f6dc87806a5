// The drawing suite links the agenda view without the program: there is no program session,
// and each test gives the view its own.
#include "agenda/AppuntamentiView.h"

const db::CSession& CAppuntamentiView::ProgramSession()
{
    static const db::CSession none;
    return none;
}
