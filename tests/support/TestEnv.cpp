#include "TestEnv.h"
#include "BuildPaths.h"

#include "win/folders.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testenv {

namespace {
fs::path g_home;

// The machine's shared data folders as the tests see them: everything but the desktop
// entries, so that no program installed on the machine answers for a file type (a test
// registers its own under XDG_DATA_HOME). Icons, MIME types and the toolkit's settings stay.
// Nor the fonts: the font library finds them in the machine's own folders, whose cache it
// has; under a folder of this process it would read every font file again at each start.
std::string MirrorDataDirsWithoutApplications(const fs::path& root)
{
    const char* value = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(value && *value ? value : "/usr/local/share:/usr/share");
    std::string dir, mirrors;
    for (int n = 0; std::getline(dirs, dir, ':');) {
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec))
            continue;
        const fs::path mirror = root / std::to_string(n++);
        fs::create_directories(mirror);
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().filename() != "applications" && entry.path().filename() != "fonts")
                fs::create_symlink(entry.path(), mirror / entry.path().filename(), ec);
        mirrors += (mirrors.empty() ? "" : ":") + mirror.string();
    }
    // An empty value would bring back the machine's own folders.
    fs::create_directories(root);
    return mirrors.empty() ? root.string() : mirrors;
}

fs::path MakeTemp(const fs::path& parent, const std::string& prefix)
{
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed in " + parent.string());
    return pattern;
}
} // namespace

TempDir::TempDir(const std::string& prefix)
    : m_path(MakeTemp(fs::temp_directory_path(), prefix))
{
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

namespace {
fs::path g_root;
int g_cases = 0;

// A new HOME with its XDG folders under the process's root, the variables pointed at it.
void MakeHome()
{
    g_home = MakeTemp(g_root, "case-" + std::to_string(++g_cases));
    for (const char* sub : {".config", ".local/share", ".cache", "tmp", "etc/xdg"})
        fs::create_directories(g_home / sub);
    setenv("HOME", g_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_home / ".cache").c_str(), 1);
    // An installed copy of the program must not lend its machine-wide settings to the tests.
    setenv("XDG_CONFIG_DIRS", (g_home / "etc/xdg").c_str(), 1);
    setenv("TMPDIR", (g_home / "tmp").c_str(), 1);
    // Nor its scanner backends: every template view starts the scanner library, which would
    // load and probe them all (USB included) and unload them at its end. The library takes
    // its folder once a process but reads the files at each start: every case begins with
    // none, and a test that wants a backend names it in dll.conf.
    WriteFile(SaneFolder() / "dll.conf", "# no backends\n");
    std::error_code ec;
    fs::remove(SaneFolder() / "test.conf", ec);
}
} // namespace

void IsolateHome()
{
    const char* base = std::getenv("TMPDIR");
    g_root = MakeTemp(base && *base ? base : "/tmp", "brivolta-home");
    setenv("XDG_DATA_DIRS", MirrorDataDirsWithoutApplications(g_root / "share").c_str(), 1);
    setenv("SANE_CONFIG_DIR", SaneFolder().c_str(), 1);
    MakeHome();
    std::atexit([] {
        std::error_code ec;
        if (!std::getenv("BRIVOLTA_KEEP_TEST_HOME"))
            fs::remove_all(g_root, ec);
    });
}

void IsolateCase()
{
    if (g_root.empty())
        return;
    MakeHome();
    // The process-wide profile and program folder belong to the case that set them.
    SetAppProfile(nullptr);
    SetProgramFolder(wxString());
}

namespace {
// Every case starts as it would in a process of its own: so a suite run whole in one process
// passes or fails case by case as its cases do alone.
class CaseIsolation : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { IsolateCase(); }
};
} // namespace

void IsolateEachCase()
{
    testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation);
}

fs::path Home() { return g_home; }

fs::path SaneFolder() { return g_root / "sane"; }

// The trees the tests were built from and into; the environment may point elsewhere.
fs::path SourceDir()
{
    const char* dir = std::getenv("BRIVOLTA_SOURCE_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(buildpaths::SourceDir());
}

fs::path BinaryDir()
{
    const char* dir = std::getenv("BRIVOLTA_BINARY_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(buildpaths::BinaryDir());
}

fs::path CachedFile(const std::string& name, const std::function<void(const fs::path&)>& make)
{
    const fs::path file = BinaryDir() / "test-cache" / name;
    if (fs::exists(file))
        return file;
    fs::create_directories(file.parent_path());
    // Made under a name of this process and renamed: a reader never sees half a file.
    const fs::path partial = file.string() + "." + std::to_string(getpid());
    try {
        make(partial);
    } catch (...) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
    fs::rename(partial, file);
    return file;
}

void WriteFile(const fs::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testenv
