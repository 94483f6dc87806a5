// "preferenze": the host's preference sheet "Preferenze" with the library's pages "Generale",
// "Menu" and "Scadenzario". The host fills the pages' members from its profile and, after OK,
// stores what they hold: the connection string without its password (the password goes to
// the keyring), the period, the active company, the menu flags and the two reminder choices.
// `shvw_host --stored` then starts on the stored database, period and company.
// --set conn=<string> shows another string, --set pagina=n shows page n first; --set ok=1
// presses OK once the sheet is up.
#include "HostPrefs.h"
#include "HostRegistry.h"

#include "PropSheetEx.h"
#include "TestFrame.h"
#include "core/server/ServerPassword.h"
#include "db/ConnectionString.h"
#include "framework/BoundQuery.h"
#include "prefs/PrefGenDlg.h"
#include "prefs/PrefMenuDlg.h"
#include "prefs/PrefScadDlg.h"
#include "win/nocase.h"
#include "win/profile.h"

#include <wx/tokenzr.h>

#include <vector>

namespace shvwhost {

namespace {

const char* const kSettings = "Settings";
constexpr std::size_t kMenuFlags = 29;
const char* const kStampFormat = "%Y-%m-%d %H:%M:%S";

COleDateTime ReadStamp(const char* key)
{
    wxDateTime stamp;
    const wxString text = GetAppProfile().GetProfileString(kSettings, key, wxString());
    if (text.empty() || !stamp.ParseFormat(text, kStampFormat))
        return COleDateTime(0.0);
    return COleDateTime::FromWxDateTime(stamp);
}

std::vector<LONG> ReadMenu()
{
    std::vector<LONG> flags(kMenuFlags, 1); // every entry offered until the user chooses
    const wxString text = GetAppProfile().GetProfileString(kSettings, "Menu", wxString());
    if (text.empty())
        return flags;
    flags.clear();
    for (const wxString& flag : wxStringTokenize(text, ","))
        flags.push_back(wxAtol(flag));
    flags.resize(kMenuFlags, 0);
    return flags;
}

wxString JoinMenu(const std::vector<LONG>& flags)
{
    wxString text;
    for (LONG flag : flags)
        text << (text.empty() ? "" : ",") << flag;
    return text;
}

// The password of a server login goes to the keyring, as the program keeps it.
void KeepPassword(const wxString& connection)
{
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return;
    const wxString password = db::FindConnectionValue(pairs, L"Password");
    if (!password.empty() && wxString(db::FindConnectionValue(pairs, L"Provider")).Upper().StartsWith("SQLOLEDB"))
        StoreServerPassword(db::FindConnectionValue(pairs, L"Data Source"), db::FindConnectionValue(pairs, L"User ID"),
                            password);
}

wxString CompanyName(db::CSession& session, LONG id)
{
    shvw::CBoundQuery query;
    std::wstring name;
    if (session.IsOpen() && shvw::OpenBound(query, session, L"SELECT RagSoc FROM Ditte WHERE IDDitta = ?", {id}) == S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, name);
    return name;
}

int RunPreferenze(HostContext& context)
{
    CProfile& profile = GetAppProfile();
    CPropSheetEx sheet("Preferenze", &context.frame, static_cast<unsigned>(wxAtoi(context.Member("pagina", "0"))));
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    CPrefGenDlg gen;
    gen.m_session = context.session;
    gen.m_strConn = context.Member("conn", StoredConnection());
    gen.m_dtInizio = COleDateTime(context.from);
    gen.m_dtFine = COleDateTime(context.to);
    CPrefMenuDlg menuPage;
    std::vector<LONG> menu = ReadMenu();
    menuPage.m_pMenu = &menu;
    CPrefScadDlg scad;
    scad.m_nPeriodo = profile.GetProfileInt(kSettings, "PeriodoScadenze", 0);
    scad.m_nPromemoria = profile.GetProfileInt(kSettings, "Promemoria", 0);
    sheet.AddPage(&gen);
    sheet.AddPage(&menuPage);
    sheet.AddPage(&scad);

    if (context.Member("ok") == "1")
        sheet.CallAfter([&sheet] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            if (wxWindow* button = sheet.FindWindow(wxID_OK))
                button->ProcessWindowEvent(ok);
        });
    else
        sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    context.print(wxString::Format("result %s", result == IDOK ? "OK" : "Annulla"));
    if (result != IDOK)
        return 0;

    KeepPassword(gen.m_strConn);
    const wxString kept = StripServerPassword(gen.m_strConn);
    const wxString name = CompanyName(gen.m_bNewConn ? gen.m_sessionNew : context.session, gen.m_nIDDitta);
    profile.WriteProfileString(kSettings, "Connection", kept);
    profile.WriteProfileString(kSettings, "DataInizio", gen.m_dtInizio.Format(kStampFormat));
    profile.WriteProfileString(kSettings, "DataFine", gen.m_dtFine.Format(kStampFormat));
    profile.WriteProfileInt(kSettings, "Ditta", gen.m_nIDDitta);
    profile.WriteProfileString("Application", "AzActive", name);
    profile.WriteProfileString(kSettings, "Menu", JoinMenu(menu));
    profile.WriteProfileInt(kSettings, "PeriodoScadenze", scad.m_nPeriodo);
    profile.WriteProfileInt(kSettings, "Promemoria", scad.m_nPromemoria);
    context.print("conn " + kept);
    context.print(wxString::Format("ditta %ld %s", static_cast<long>(gen.m_nIDDitta), name));
    context.print("periodo " + gen.m_dtInizio.Format("%d/%m/%Y") + " " + gen.m_dtFine.Format("%d/%m/%Y"));
    context.print("menu " + JoinMenu(menu));
    context.print(wxString::Format("scadenze %d %d", scad.m_nPeriodo, scad.m_nPromemoria));
    return 0;
}

const bool s_registered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunPreferenze;
    RegisterFactory("preferenze", std::move(factory));
    return true;
}();

} // namespace

wxString StoredConnection()
{
    wxString connection = GetAppProfile().GetProfileString(kSettings, "Connection", wxString());
    if (connection.empty() || !CompleteServerPassword(connection))
        return wxString();
    return connection;
}

bool StoredPeriod(COleDateTime& from, COleDateTime& to)
{
    from = ReadStamp("DataInizio");
    to = ReadStamp("DataFine");
    return from.m_dt != 0.0 && to.m_dt != 0.0;
}

} // namespace shvwhost
