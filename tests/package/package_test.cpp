/*
 * Checks a Debian package from its metadata to a first start out of the unpacked tree. The suite's
 * set-up runs the signing tool, the packaging script and dpkg-deb once, then leaves the public
 * key, the package path and the unpacked root in static members that the tests share. The tests
 * run external tools through Shell, with paths passed through Quote, and look for expected text in
 * what they print. The first-start test edits a settings file in the shared root, so the version
 * test, which reads the same file, has to run before it.
 */
#include "TestEnv.h"

#include "Version.h"
#include "core/update/SetupSignature.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct ShellResult {
    // Stays -1 when the command could not be started; otherwise it is the wait status from pclose,
    // not the bare exit code, so an exit with 1 reads as 256 on Linux. Only the comparison with 0
    // is meaningful here.
    int status = -1;
    std::string out;
};

// Runs a shell command line (every argument quoted by the caller), its error output merged.
ShellResult Shell(const std::string& command)
{
    ShellResult run;
    // The redirection is appended to the text, so in a pipeline it covers the last command only.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Reads to the end of the output before pclose, so the command is not cut off by a closed pipe
    // while still writing.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    run.status = pclose(pipe);
    return run;
}

std::string Quote(const fs::path& path)
{
    std::string quoted = "'";
    // Inside single quotes the shell has no escape, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string ReadBytes(const fs::path& file)
{
    // A file that cannot be opened gives an empty string, which then fails the caller's search for
    // text.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The package made once from this build tree, signed with a key made for the run, and unpacked.
class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT leaves only this function. When the key or the package cannot be made,
        // s_deb stays empty, and that is what SetUp looks for.
        s_dir = new testenv::TempDir("package");
        const fs::path tools = testenv::BinaryDir() / "app/tools";
        const fs::path key = s_dir->path() / "secret.key";
        const ShellResult keygen = Shell(Quote(tools / "brivolta-sign") + " keygen " + Quote(key));
        ASSERT_EQ(keygen.status, 0) << keygen.out;
        // The tool writes the secret key to the file and prints the public one, which must be its
        // whole output apart from trailing blanks.
        s_publicKey = Trim(keygen.out);

        const ShellResult make = Shell("BRIVOLTA_SIGNING_KEY=" + Quote(key) + " bash " +
                               Quote(testenv::SourceDir() / "scripts/make-deb.sh") + " " +
                               Quote(testenv::BinaryDir()) + " " + Quote(s_dir->path() / "out"));
        ASSERT_EQ(make.status, 0) << make.out;
        // The script's last line is the package path. The search starts at size - 2 to step over
        // the final newline: for "a\nb.deb\n", 8 characters, it starts at 6, finds the newline at
        // 1 and takes the text from 2. With a single line the search gives npos, and npos + 1 is
        // 0, so the whole output is taken.
        s_deb = Trim(make.out.substr(make.out.find_last_of('\n', make.out.size() - 2) + 1));
        s_root = s_dir->path() / "root";
        const ShellResult unpack = Shell("dpkg-deb -x " + Quote(s_deb) + " " + Quote(s_root));
        ASSERT_EQ(unpack.status, 0) << unpack.out;
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (s_deb.empty() || !fs::exists(s_deb))
            GTEST_FAIL() << "the package was not made";
    }

    static inline testenv::TempDir* s_dir = nullptr;
    static inline std::string s_publicKey;
    static inline fs::path s_deb;
    static inline fs::path s_root;
};

TEST_F(PackageTest, NamedAfterTheProgramsVersion)
{
    EXPECT_EQ(s_deb.filename().string(), std::string("brivolta_") + BRIVOLTA_VERSION + "_amd64.deb");
    EXPECT_EQ(Trim(Shell("dpkg-deb -f " + Quote(s_deb) + " Version").out), BRIVOLTA_VERSION);
    // The installer's value that the start-up copies is the update rule's number of that version.
    const std::string conf = ReadBytes(s_root / "etc/xdg/Velmora/Brivolta.conf");
    // The newline closes the match, so an expected 12 is not found in 123.
    EXPECT_NE(conf.find("Versione=" + std::to_string(BRIVOLTA_VERSION_NUMBER) + "\n"), std::string::npos) << conf;
    EXPECT_NE(conf.find("Directory=/usr/share/brivolta/"), std::string::npos) << conf;
}

TEST_F(PackageTest, DebianToolsAcceptIt)
{
    // Warnings are tolerated, as only tags of error severity make the exit status non-zero.
    const ShellResult lintian = Shell("lintian --fail-on error --no-tag-display-limit " + Quote(s_deb));
    EXPECT_EQ(lintian.status, 0) << lintian.out;
    const ShellResult desktop = Shell("desktop-file-validate " + Quote(s_root / "usr/share/applications/brivolta.desktop"));
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    const ShellResult appstream =
        Shell("appstreamcli validate --no-net " + Quote(s_root / "usr/share/metainfo/it.velmora.brivolta.metainfo.xml"));
    EXPECT_EQ(appstream.status, 0) << appstream.out;
}

TEST_F(PackageTest, ControlFields)
{
    const std::string fields = Shell("dpkg-deb -f " + Quote(s_deb)).out;
    EXPECT_NE(fields.find("Package: brivolta\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Suggests: postgresql"), std::string::npos) << fields;
    const std::string depends = Trim(Shell("dpkg-deb -f " + Quote(s_deb) + " Depends").out);
    // These are substring matches, so a version constraint or a longer package name such as
    // libwxgtk3.2-1t64 also satisfies them.
    for (const char* needed : {"libpq5", "fonts-liberation2", "locales", "wx3.2-i18n", "libwxgtk3.2-1", "libsqlite3-0"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    EXPECT_EQ(depends.find("postgresql "), std::string::npos) << depends;
    // The machine-wide settings are the one conffile: a local change survives upgrades, purge removes it.
    EXPECT_EQ(Trim(Shell("dpkg-deb --ctrl-tarfile " + Quote(s_deb) + " | tar -xOf - ./conffiles").out),
              "/etc/xdg/Velmora/Brivolta.conf");
}

TEST_F(PackageTest, LaysOutTheProgram)
{
    const fs::path libdir = s_root / "usr/lib/x86_64-linux-gnu/brivolta";
    for (const char* file : {"usr/bin/brivolta", "usr/share/brivolta/Database/Brivolta.mdb",
                             "usr/share/brivolta/Database/Dravena.mdb", "usr/share/brivolta/images/splash.png",
                             "usr/share/brivolta/Italia.jpg", "usr/share/icons/hicolor/scalable/apps/brivolta.svg",
                             "usr/share/icons/hicolor/48x48/apps/brivolta.png",
                             "usr/share/icons/hicolor/256x256/apps/brivolta.png", "usr/share/doc/brivolta/copyright",
                             "usr/share/doc/brivolta/changelog.gz"})
        EXPECT_TRUE(fs::exists(s_root / file)) << file;
    for (const char* lib : {"libVmrCtrl.so.1", "libVmrShVw.so.1"}) {
        ASSERT_TRUE(fs::exists(libdir / lib)) << lib;
        // The run of spaces is readelf's own column padding, so this match depends on the layout
        // of its output.
        EXPECT_NE(Shell("readelf -d " + Quote(libdir / lib)).out.find(std::string("(SONAME)") + "             Library soname: [" + lib + "]"),
                  std::string::npos) << lib;
    }
    // The brackets enclose the complete search path, so an additional directory in it would fail
    // the match. The loader replaces $ORIGIN with the program's own folder, which lets the tree
    // work wherever it is unpacked.
    EXPECT_NE(Shell("readelf -d " + Quote(s_root / "usr/bin/brivolta")).out.find("[$ORIGIN/../lib/x86_64-linux-gnu/brivolta]"),
              std::string::npos);
    // The unpacked program finds its own libraries, never the build tree's.
    const std::string ldd = Shell("ldd " + Quote(s_root / "usr/bin/brivolta")).out;
    // ldd prints the path with $ORIGIN replaced but not normalised, hence the "usr/bin/.." in the
    // expected text.
    EXPECT_NE(ldd.find((s_root / "usr/bin/../lib/x86_64-linux-gnu/brivolta/libVmrCtrl.so.1").string()), std::string::npos)
        << ldd;
    EXPECT_EQ(ldd.find(testenv::BinaryDir().string()), std::string::npos) << ldd;
}

TEST_F(PackageTest, SignatureVerifiesOnlyForTheSamePackageAndKey)
{
    const std::string signature = ReadBytes(s_deb.string() + ".sig");
    wxString version;
    EXPECT_TRUE(VerifySetupSignature(s_deb.string(), signature, s_publicKey, &version));
    EXPECT_EQ(version, BRIVOLTA_VERSION);

    const fs::path changed = s_dir->path() / "changed.deb";
    std::string bytes = ReadBytes(s_deb);
    // Flipping one bit in the middle keeps the size unchanged, so the refusal has to come from the
    // content.
    bytes[bytes.size() / 2] ^= 0x01;
    testenv::WriteFile(changed, bytes);
    EXPECT_FALSE(VerifySetupSignature(changed.string(), signature, s_publicKey));

    const fs::path otherKey = s_dir->path() / "other.key";
    const ShellResult other = Shell(Quote(testenv::BinaryDir() / "app/tools/brivolta-sign") + " keygen " + Quote(otherKey));
    ASSERT_EQ(other.status, 0);
    // Here the package and signature are the genuine pair and only the public key differs.
    EXPECT_FALSE(VerifySetupSignature(s_deb.string(), signature, Trim(other.out)));
}

TEST_F(PackageTest, FirstStartFromTheUnpackedPackage)
{
    // The machine-wide settings point at the unpacked program folder, as the installed ones
    // point at /usr/share/brivolta.
    const fs::path conf = s_root / "etc/xdg/Velmora/Brivolta.conf";
    std::string text = ReadBytes(conf);
    const std::string installed = "Directory=/usr/share/brivolta/";
    ASSERT_NE(text.find(installed), std::string::npos);
    text.replace(text.find(installed), installed.size(), "Directory=" + (s_root / "usr/share/brivolta").string() + "/");
    // Written into the root shared by the suite: from here on the file no longer holds the
    // installed Directory that the version test expects.
    testenv::WriteFile(conf, text);

    const fs::path home = s_dir->path() / "home";
    const ShellResult run = Shell("bash " + Quote(testenv::SourceDir() / "tests/package/first_start.sh") + " " + Quote(s_root) +
                          " " + Quote(home));
    std::map<std::string, std::string> found;
    std::istringstream lines(run.out);
    // Takes key=value lines up to the log_begin marker, so log text cannot add or replace a key.
    // Each line splits at its first '=', so a value may contain others.
    for (std::string line; std::getline(lines, line) && line != "log_begin";)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            found[line.substr(0, eq)] = line.substr(eq + 1);
    // A key that was not printed reads as an empty string through operator[], and so fails the
    // comparison.
    EXPECT_EQ(found["firm_dialog"], "1") << run.out;
    EXPECT_EQ(found["firm_dialog_icon"], "1") << run.out;
    EXPECT_EQ(found["main_window"], "1") << run.out;
    EXPECT_EQ(found["main_window_icon"], "1") << run.out;
    EXPECT_EQ(found["database"], "1") << run.out;
    // The desktop groups the window under the desktop entry whose StartupWMClass it carries.
    const std::string desktop = ReadBytes(s_root / "usr/share/applications/brivolta.desktop");
    const std::string wmClass = found["main_window_class"];
    // The class is the part after the first comma: "a,B" must match StartupWMClass=B. Without a
    // comma, the substr below would start at 0 and take the whole value.
    ASSERT_NE(wmClass.find(','), std::string::npos) << run.out;
    EXPECT_NE(desktop.find("StartupWMClass=" + wmClass.substr(wmClass.find(',') + 1) + "\n"), std::string::npos)
        << wmClass;
}

} // namespace
