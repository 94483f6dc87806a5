// The table dialogs in the test host: "UniMis" (units of measure; --set IDUM=<key>,
// --set IDDitta=<company>, the host's company by default) and "Banche" (--set IDBanca=<key>).
// Each runs modally without a parent, as the record pages open them (the frame hears the
// messages as the main window), and prints its result, the key read back and
// whether a transaction is still running on the host's session.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "tables/BancheDialog.h"
#include "tables/UniMisDialog.h"

namespace shvwhost {

// Over the frame, which the window manager may have raised after the dialog showed.
int ShowOnTop(wxDialog& dialog)
{
    dialog.CallAfter([&dialog] { dialog.Raise(); });
    return dialog.ShowModal();
}

void Press(wxWindow* source, wxEventType type, int id)
{
    wxCommandEvent click(type, id);
    click.SetEventObject(source);
    source->ProcessWindowEvent(click);
}

int Report(HostContext& context, int result, const char* member, long key)
{
    context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
    context.print(wxString::Format("%s %ld", member, key));
    context.print(wxString::Format("transaction %s", context.session.IsTransactionActive() ? "active" : "none"));
    return 0;
}

namespace {

const bool s_tablesRegistered = [] {
    HostFactory units;
    units.kind = HostFactory::Kind::Dialog;
    units.run = [](HostContext& context) {
        CUniMisDialog dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.m_nIDUM = wxAtol(context.Member("IDUM", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDUM", dialog.m_nIDUM);
    };
    RegisterFactory("UniMis", std::move(units));

    HostFactory banks;
    banks.kind = HostFactory::Kind::Dialog;
    banks.run = [](HostContext& context) {
        CBancheDialog dialog;
        dialog.m_session = context.session;
        dialog.m_nIDBanca = wxAtol(context.Member("IDBanca", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDBanca", dialog.m_nIDBanca);
    };
    RegisterFactory("Banche", std::move(banks));
    return true;
}();

} // namespace

} // namespace shvwhost
