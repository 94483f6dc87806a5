/*
 * Carries the options from the profile to the sheet and back. ShowOptionsSheet reads the stored
 * connection, splits it with TakeApartConnection, fills two pages that live on its stack and shows
 * them modally. After OK the pages' members hold the result: a changed archive is built into a new
 * connection string, tried on a session of its own and stored if it passes. The behaviour options
 * are written last.
 */
#include "core/options/OptionsSheet.h"

#include "PropSheetEx.h"
#include "core/options/OpzioniDialog.h"
#include "core/options/OpzioniDialogEx.h"
#include "core/server/ServerPassword.h"
#include "db/ConnectionString.h"
#include "db/Session.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <memory>

namespace {

constexpr const char* kSettings = "Settings";

// The page's options: profile key, default and member, in the order they are written.
struct OptionDef {
    const char* key;
    int defaultValue;
    int COpzioniDialog::*member;
};

// One table serves both reading and writing, so a key and its member cannot drift apart between
// the two. A new option needs a row here and a member on the page; a renamed key makes a stored
// value fall back to the default.
const OptionDef kOptions[] = {
    {"TypePrint", 0, &COpzioniDialog::m_nTypePrint},
    {"DocTecnica", 1, &COpzioniDialog::m_nDocTecnica},
    {"PrintSecSea", 1, &COpzioniDialog::m_nPrintSecSea},
    {"FumoBianco", 0, &COpzioniDialog::m_nFumoBianco},
    {"Pulizia", 1, &COpzioniDialog::m_nPulizia},
    {"Intervento", 1, &COpzioniDialog::m_nIntervento},
    {"PrintMan", 0, &COpzioniDialog::m_nPrintMan},
    {"DoppioCatasto", 0, &COpzioniDialog::m_nDoppioCatasto},
    {"DoppiaMatricola", 0, &COpzioniDialog::m_nDoppiaMatricola},
    {"StampaData", 1, &COpzioniDialog::m_nStampaData},
    {"StampaAcqua", 0, &COpzioniDialog::m_nStampaAcqua},
    {"CombData", 0, &COpzioniDialog::m_nCombData},
};

} // namespace

// The kind decides which keys are read, because Data Source is the file's path in one form and the
// server in the other. A string that does not parse, or another kind, gives an empty choice.
ArchiveChoice TakeApartConnection(int typeConnection, const wxString& connection)
{
    ArchiveChoice choice;
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return choice;
    if (typeConnection == COpzioniDialogEx::KIND_FILE) {
        choice.archive = db::FindConnectionValue(pairs, L"Data Source");
    } else if (typeConnection == COpzioniDialogEx::KIND_SERVER) {
        choice.archive = db::FindConnectionValue(pairs, L"Initial Catalog");
        choice.server = db::FindConnectionValue(pairs, L"Data Source");
        // SSPI is compared without regard to case. With it, user and password stay empty, which
        // BuildArchiveConnection turns back into integrated security.
        if (!wxString(db::FindConnectionValue(pairs, L"Integrated Security")).IsSameAs("SSPI", false)) {
            choice.user = db::FindConnectionValue(pairs, L"User ID");
            choice.password = db::FindConnectionValue(pairs, L"Password");
        }
    }
    return choice;
}

wxString BuildArchiveConnection(int kind, const ArchiveChoice& choice)
{
    if (kind == COpzioniDialogEx::KIND_FILE)
        return db::JetConnectionString(choice.archive.ToStdWstring());
    if (kind == COpzioniDialogEx::KIND_SERVER)
        return db::ServerConnectionString(choice.archive.ToStdWstring(), choice.server.ToStdWstring(),
                                          choice.user.ToStdWstring(), choice.password.ToStdWstring());
    return wxString();
}

bool TestArchiveConnection(const wxString& connection)
{
    if (connection.empty())
        return false;
    db::CDataSource dataSource;
    db::CSession session;
    if (FAILED(dataSource.OpenFromInitializationString(connection.wc_str())) || FAILED(session.Open(dataSource)))
        return false;
    // A missing table or column makes Prepare or Execute fail, which rejects the database. No row
    // is fetched, so empty tables pass.
    for (const char* sql : {"SELECT Anno FROM Bruciatori", "SELECT CodCat FROM Impianti",
                            "SELECT LibCaldaia FROM InterventiF"}) {
        std::unique_ptr<db::Statement> command;
        if (FAILED(session.GetConnection()->Prepare(sql, command)) || FAILED(command->Execute()))
            return false;
        command->Close();
    }
    // An older database passes too: the next start raises it to the current version.
    return true;
}

void ShowOptionsSheet(wxWindow* parent)
{
    CProfile& profile = GetAppProfile();
    const wxString connection = profile.GetProfileString(kSettings, "Connection");
    if (connection.empty())
        return;
    const int typeConnection = profile.GetProfileInt(kSettings, "TypeConnection", 0);
    const ArchiveChoice current = TakeApartConnection(typeConnection, connection);
    // The profile keeps a login's password in the keyring, not in the string: the page gets
    // it from there, so that the connection dialog can list and connect as before.
    wxString password = current.password;
    if (typeConnection == COpzioniDialogEx::KIND_SERVER && !current.user.empty() && password.empty())
        LookupServerPassword(current.server, current.user, password);

    CPropSheetEx sheet("Opzioni ed utilità", parent);
    COpzioniDialog usability;
    // A key missing from the profile gives the table's default: without DocTecnica the option
    // starts at 1, without FumoBianco at 0.
    for (const OptionDef& option : kOptions)
        usability.*option.member = profile.GetProfileInt(kSettings, option.key, option.defaultValue);
    COpzioniDialogEx archives;
    archives.m_nTipoArchivio = typeConnection;
    archives.m_strArchivio = current.archive;
    archives.m_strServer = current.server;
    archives.m_strUser = current.user;
    archives.m_strPassword = password;
    sheet.AddPage(&usability);
    sheet.AddPage(&archives);
    // Cancel leaves here before the first write, so the profile stays as it was. A logo saved on
    // the archives page is already on disk and stays.
    if (sheet.DoModal() != IDOK)
        return;

    // When the stored string could not be taken apart, current.archive is empty and the database
    // part is skipped; the options below are still saved.
    if (!current.archive.empty() && archives.m_strArchivio != current.archive) {
        ArchiveChoice chosen{archives.m_strArchivio, archives.m_strServer, archives.m_strUser,
                             archives.m_strPassword};
        const int kind = archives.m_nTipoArchivio;
        const wxString newConnection = BuildArchiveConnection(kind, chosen);
        if (TestArchiveConnection(newConnection)) {
            // The profile keeps no password: the keyring does, or the user types it at start.
            if (kind == COpzioniDialogEx::KIND_SERVER && !chosen.password.empty())
                StoreServerPassword(chosen.server, chosen.user, chosen.password);
            profile.WriteProfileString(kSettings, "Connection", StripServerPassword(newConnection));
            // The kind goes with the string: at the next opening TakeApartConnection needs it to
            // know which keys to read.
            profile.WriteProfileInt(kSettings, "TypeConnection", kind);
            AfxMessageBox("Riavviare il programma per visualizzare i nuovi dati!", MB_ICONINFORMATION);
        } else {
            AfxMessageBox("Impossibile cambiare l'archivio dati!", MB_ICONWARNING);
        }
    }

    // Reached after a refused database too, so the options are saved whatever became of the
    // archive.
    for (const OptionDef& option : kOptions)
        profile.WriteProfileInt(kSettings, option.key, usability.*option.member);
}
