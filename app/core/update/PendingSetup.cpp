/*
 * Settles what happens to a waiting setup package, checking in turn whether it was already
 * started, its signature, its version and the user's answer. Each of these refusals removes the
 * package; a failed start leaves it in the folder without the started mark.
 */
#include "core/update/PendingSetup.h"

#include "core/update/SetupFolder.h"
#include "core/update/SetupLauncher.h"
#include "core/update/SetupSignature.h"
#include "core/update/UpdateSettings.h"
#include "core/update/VersionRule.h"
#include "win/msgbox.h"

bool OfferPendingInstaller()
{
    const CUpdateSettings settings = CUpdateSettings::Load();
    CSetupFolder folder(settings.strSetupName);
    if (!folder.HasPackage())
        return false;
    if (folder.WasStarted()) {
        folder.RemovePackage();
        return false;
    }
    std::string signature;
    wxString strVersion;
    // The version is filled in by the verification, so it is compared only after the signature has
    // passed.
    if (!folder.ReadSignature(signature)
        || !VerifySetupSignature(folder.Package(), signature, settings.strPublicKey, &strVersion)) {
        folder.RemovePackage();
        AfxMessageBox("Il file di setup dell'aggiornamento in attesa non supera la verifica della firma digitale ed è "
                      "stato eliminato.",
                      MB_ICONERROR);
        return false;
    }
    // This version or a newer one is installed by now (the package was installed by other
    // means): nothing is left to offer.
    if (!IsNewerVersion(ReadVersionText(strVersion))) {
        folder.RemovePackage();
        return false;
    }
    if (AfxMessageBox("Aggiornamento per Brivolta disponibile, si desidera installarlo?", MB_YESNO | MB_ICONQUESTION)
        != IDYES) {
        folder.RemovePackage();
        return false;
    }
    if (!StartSetupPackage(settings, folder.Package())) {
        AfxMessageBox("Impossibile avviare l'installazione dell'aggiornamento!", MB_ICONERROR);
        return false;
    }
    // Marked only after a successful start; the mark is what makes a later run delete the package
    // instead of offering it again.
    folder.MarkStarted();
    return true;
}
