// Test environment: temporary folders and an isolated profile.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testenv {

// A fresh folder under the test's temporary root, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR at a new temporary
// folder, so that nothing a test does reaches the real profile. Called once by the mains.
void IsolateHome();

// A new temporary HOME (with its XDG folders and TMPDIR) for the case about to run, and the
// process-wide profile and program folder back to what a new process has. The folders of
// earlier cases stay until the process ends.
void IsolateCase();
// Runs IsolateCase before every case of the run (the mains call it after IsolateHome).
void IsolateEachCase();

// The temporary HOME of the running case.
std::filesystem::path Home();

// The scanner library's configuration folder of this process (SANE_CONFIG_DIR): its dll.conf
// names the backends the library may load, none at the start of each case.
std::filesystem::path SaneFolder();

// The source tree and the build tree (for fixtures and built tools).
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// A file made once for every test of the build tree: `make` writes it at the path it is given
// the first time it is asked for under this name (the name says what it holds, so changed
// content gets a new name); later calls and other test processes find it in place. Returns
// its path; tests copy it rather than change it.
std::filesystem::path CachedFile(const std::string& name, const std::function<void(const std::filesystem::path&)>& make);

// Writes text to a file, creating its folder.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

} // namespace testenv
