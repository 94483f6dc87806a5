/*
 * Checks that registry-style key paths are answered from settings files. The hive selects the user
 * or the machine directory, the company and product parts of the path select the file, and the
 * last part selects the section. Each test first puts its files under temporary directories that
 * the environment points to, then opens a key and reads values through it.
 */
#include "utl/RegEx.h"

#include "ScopedEnv.h"
#include "TestEnv.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Separate user and machine directories let a test tell which hive gave an answer.
class RegExTest : public testing::Test {
protected:
    testenv::TempDir m_user{"user"};
    testenv::TempDir m_machine{"machine"};
    // Members are built in the order they are declared, so the directories must stay above these
    // two, which take their paths.
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_user.path().c_str()};
    ScopedEnv m_configDirs{"XDG_CONFIG_DIRS", m_machine.path().c_str()};
};

} // namespace

TEST_F(RegExTest, ReadsTheEarlierProductsPerUserKey)
{
    {
        auto dravena = CProfile::OpenUser("Velmora", "Dravena");
        dravena->WriteProfileInt("Settings", "TypeConnection", 0);
        dravena->WriteProfileString("Settings", "Connection", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.mdb");
        dravena->WriteProfileString("Settings", "Indirizzo", "Via Roma");
        dravena->WriteProfileInt("Settings", "TypePrintG", 2);
    }
    CRegEx reg;
    // The second argument picks the hive: true is HKEY_CURRENT_USER, false is HKEY_LOCAL_MACHINE.
    ASSERT_TRUE(reg.SetKey("Software\\Velmora\\Dravena\\Settings", true, true));
    EXPECT_EQ(reg.GetRoot(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetKeyValueString("Connection"), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.mdb");
    EXPECT_EQ(reg.GetKeyValueString("indirizzo"), "Via Roma"); // names are not case-sensitive
    EXPECT_EQ(reg.GetKeyValueInt("TypePrintG"), 2);
    // A missing name reads as an empty string or 0, so the result alone cannot tell it from a
    // stored empty string or 0.
    EXPECT_EQ(reg.GetKeyValueString("Nome"), "");
    EXPECT_EQ(reg.GetKeyValueInt("Pulizia"), 0);
    EXPECT_EQ(reg.GetKeyValueInt("Connection"), 0); // not a number
    reg.CloseKey();
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_EQ(reg.GetKeyValueString("Connection"), "");

    // The same product in the machine hive is another file, which does not exist.
    EXPECT_FALSE(reg.SetKey("Software\\Velmora\\Dravena\\Settings", false, true));
}

TEST_F(RegExTest, MissingKeysDoNotOpenAndAreNotCreated)
{
    CProfile::OpenUser("Velmora", "Dravena")->WriteProfileInt("Settings", "TypeConnection", 1);
    CRegEx reg;
    EXPECT_FALSE(reg.SetKey("Software\\Velmora\\Dravena2\\Settings", true, true));
    // Trying to open a key must not leave an empty settings file behind.
    EXPECT_FALSE(fs::exists(m_user / "Velmora/Dravena2.conf"));
    // Here the product's file exists but the section does not, which is a failure too.
    EXPECT_FALSE(reg.SetKey("Software\\Velmora\\Dravena\\Hardware", true, true));
    // These have no settings file behind them, stop at the company, or hold ".." or "/" in a part,
    // which would change the path of the file looked for.
    for (const char* key : {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "HARDWARE\\DESCRIPTION\\System",
                            "Software\\Velmora", "Software\\..\\etc\\Settings", "Software\\Velmora\\Dravena/x\\Settings"})
        EXPECT_FALSE(reg.SetKey(key, true, true)) << key;
    EXPECT_TRUE(reg.SetKey("Software\\Velmora\\Dravena", true, true)); // the product's own key
    // The case of the first part and of the section name does not matter.
    EXPECT_TRUE(reg.SetKey("software\\Velmora\\Dravena\\SETTINGS", true, true));
    EXPECT_EQ(reg.GetKeyValueInt("typeconnection"), 1);
}

TEST_F(RegExTest, ReadsTheInstallersMachineWideValues)
{
    // Written as plain text, section by section, to stand for a file that did not come from the
    // profile class.
    testenv::WriteFile(m_machine / "Velmora/Brivolta.conf",
                       "[Settings]\nDirectory=/usr/share/brivolta\n"
                       "[Application]\nVersione=101\nUtente=Mario Rossi\nAzienda=Termo Srl\n");
    CRegEx reg;
    ASSERT_TRUE(reg.SetKey("SOFTWARE\\Velmora\\Brivolta\\Settings", false, true));
    EXPECT_EQ(reg.GetRoot(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(reg.GetKeyValueString("Directory"), "/usr/share/brivolta");
    // An object that is already open moves to another key without a CloseKey; this call names the
    // hive itself instead of taking a flag.
    ASSERT_TRUE(reg.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Brivolta\\Application"));
    EXPECT_EQ(reg.GetKeyValueInt("Versione"), 101);
    EXPECT_EQ(reg.GetKeyValueString("Utente"), "Mario Rossi");
    EXPECT_EQ(reg.GetKeyValueString("Azienda"), "Termo Srl");

    // The user's hive does not see the machine's values.
    EXPECT_FALSE(reg.OpenKey(HKEY_CURRENT_USER, "Software\\Velmora\\Brivolta\\Application"));
}
