// "connessione": the connection dialog on the host's connection string (or --set conn=...);
// after OK the new string is kept in the profile without its password, as the host keeps it.
#include "ConnDlg.h"
#include "HostRegistry.h"
#include "TestFrame.h"

#include "db/ConnectionString.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <algorithm>

namespace shvwhost {

namespace {

wxString WithoutPassword(const wxString& connection)
{
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return wxString();
    std::erase_if(pairs, [](const auto& pair) { return wxString(pair.first).Lower().Contains("password"); });
    return db::BuildConnectionString(pairs, false);
}

const bool s_registered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = [](HostContext& context) {
        CProfile& profile = GetAppProfile();
        CConnDlg dlg(&context.frame);
        dlg.m_strConn = context.Member("conn", profile.GetProfileString("Settings", "Connection", wxString()));
        const int result = dlg.DoModal();
        context.print(wxString::Format("result %d", result));
        if (result == IDOK) {
            const wxString kept = WithoutPassword(dlg.m_strConn);
            profile.WriteProfileString("Settings", "Connection", kept);
            context.print("conn " + kept);
        }
        return 0;
    };
    RegisterFactory("connessione", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost
