#include "core/update/UpdateSettings.h"

#include "MakerSite.h"
#include "win/profile.h"

#include <algorithm>

namespace {

const char* const kSection = "Update";

// The public half of the key the maker signs its setup packages with; the secret half never
// leaves the release machine. The server is the maker's site (MakerSite.h), shared with the
// help pages.
const char* const kDefaultVersionPath = "/script/VerBrivolta.txt";
// A Debian package: the desktop's opener hands it to the system's package installer, as
// the Windows shell hands an installer package to its installer service.
const char* const kDefaultSetupName = "BrivoltaSetup.deb";
const char* const kDefaultPublicKey = "bc64218dfbb51d48fd14b3ccb667b0838d00242f751e7905bf1fb3ab445d3a8b";

wxString Join(wxString server, const wxString& path)
{
    while (server.EndsWith("/"))
        server.RemoveLast();
    return path.StartsWith("/") ? server + path : server + "/" + path;
}

// The key that the installed package ships in the machine-wide settings is the one trusted: a
// user's own profile cannot swap it for another. Without machine-wide settings (a program run
// from a folder of its own) the profile's value, or the maker's key.
wxString TrustedPublicKey(CProfile& profile)
{
    if (const auto machine = CProfile::OpenMachine("Velmora", "Brivolta")) {
        const wxString key = machine->GetProfileString(kSection, "PublicKey");
        if (!key.empty())
            return key;
    }
    return profile.GetProfileString(kSection, "PublicKey", kDefaultPublicKey);
}

} // namespace

CUpdateSettings CUpdateSettings::Load()
{
    CProfile& profile = GetAppProfile();
    CUpdateSettings s;
    s.strServer = GetMakerServer();
    s.strVersionPath = profile.GetProfileString(kSection, "VersionPath", kDefaultVersionPath);
    s.strSetupName = profile.GetProfileString(kSection, "SetupName", kDefaultSetupName);
    s.strPublicKey = TrustedPublicKey(profile);
    s.strCAFile = profile.GetProfileString(kSection, "CAFile");
    s.strInstallerCommand = profile.GetProfileString(kSection, "InstallerCommand");
    s.nOpenAttempts = std::clamp(profile.GetProfileInt(kSection, "OpenAttempts", s.nOpenAttempts), 1, 10);
    s.nRetryPauseMs = std::clamp(profile.GetProfileInt(kSection, "RetryPause", s.nRetryPauseMs), 0, 60000);
    // A setup package is tens of megabytes; a server that sends far more is not sending one.
    s.nMaxSetupBytes = static_cast<long long>(std::clamp(profile.GetProfileInt(kSection, "MaxSetupMB", 512), 1, 4096))
        << 20;
    return s;
}

wxString CUpdateSettings::VersionUrl() const
{
    return Join(strServer, strVersionPath);
}

wxString CUpdateSettings::SetupUrl() const
{
    return Join(strServer, strSetupName);
}

wxString CUpdateSettings::SignatureUrl() const
{
    return SetupUrl() + ".sig";
}
