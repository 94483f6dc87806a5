// The warehouses dialog in the test host: "Magazzini", with --set IDDitta=<company> (the host's
// company by default), --set IDMagazzino=<key> and --set IDReparto=<key> (the pair a caller hands
// in); --set ok=1 presses OK once the selected warehouse is shown. It runs modally without a
// parent, as its callers open it, and prints its result, the pair read back and whether a
// transaction is still running on the host's session.
#include "HostRegistry.h"

#include "warehouses/MagazziniDlg.h"

namespace shvwhost {

namespace {

const bool s_warehousesRegistered = [] {
    HostFactory warehouses;
    warehouses.kind = HostFactory::Kind::Dialog;
    warehouses.run = [](HostContext& context) {
        CMagazziniDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.m_nIDMagazzino = wxAtol(context.Member("IDMagazzino", "0"));
        dialog.m_nIDReparto = wxAtol(context.Member("IDReparto", "0"));
        if (context.Member("ok") == "1")
            dialog.CallAfter([&dialog] {
                dialog.FlushLoad();
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog.FindWindow(wxID_OK));
                dialog.ProcessWindowEvent(ok);
            });
        const int result = ShowOnTop(dialog);
        const int code = Report(context, result, "m_nIDMagazzino", dialog.m_nIDMagazzino);
        context.print(wxString::Format("m_nIDReparto %ld", static_cast<long>(dialog.m_nIDReparto)));
        return code;
    };
    RegisterFactory("Magazzini", std::move(warehouses));
    return true;
}();

} // namespace

} // namespace shvwhost
