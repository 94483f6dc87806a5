// The companies dialog in the test host: "ditte" runs "Gestione Ditte" on the host's session
// with the host's company active (--set IDDitta=<key> for another) and prints the result and,
// after OK, the company chosen. --set ok=1 presses OK once the dialog is up.
#include "HostRegistry.h"

#include "company/DitteDialog.h"

namespace shvwhost {

namespace {

int RunDitte(HostContext& context)
{
    CDitteDialog dialog;
    dialog.m_session = context.session;
    dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
    if (context.Member("ok") == "1")
        dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
    else
        dialog.CallAfter([&dialog] { dialog.Raise(); });
    const int result = dialog.ShowModal();
    context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
    if (result == wxID_OK) {
        context.company = dialog.m_nIDDitta;
        context.print(wxString::Format("ditta attiva %ld", static_cast<long>(dialog.m_nIDDitta)));
    }
    return 0;
}

const bool s_ditteRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunDitte;
    RegisterFactory("ditte", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
