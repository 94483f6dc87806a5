// The test host run as a program by the host's suites: its arguments without a shell, its
// output and error kept, and the profile file it writes under the test's XDG folders.
#pragma once

#include "TestDisplay.h"
#include "BuildPaths.h"
#include "TestEnv.h"

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace hosttest {

struct HostRun {
    int code = -1;
    std::string out, err;
    bool Has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

inline std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A display of this test's own for the hosts it starts, whatever display the test was given: a
// host waiting for its window to be given the focus (a refused number selected again, say) must
// not wait on another program's windows. Started once, ended with the test; empty when it cannot
// start, and the hosts then use the test's display.
class PrivateDisplay {
public:
    static const std::string& Name()
    {
        static testenv::OwnDisplay display;
        return display.Name();
    }
};

// The environment of a host: this one's, on the test's own display when there is one.
inline std::vector<std::string> HostEnvironment()
{
    std::vector<std::string> env;
    const std::string& display = PrivateDisplay::Name();
    for (char** e = environ; *e; ++e)
        if (display.empty() || std::string(*e).rfind("DISPLAY=", 0) != 0)
            env.emplace_back(*e);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    return env;
}

// Starts the host with these arguments (no shell), its output and error to these files; its
// process, or 0 when it could not start.
inline pid_t SpawnHost(std::vector<std::string>& args, const std::string& out, const std::string& err)
{
    std::vector<std::string> env = HostEnvironment();
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = buildpaths::HostProgram();
    std::vector<char*> argv{program.data()};
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, buildpaths::HostProgram(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs the host with these arguments (no shell), its output kept.
inline HostRun RunHost(std::vector<std::string> args)
{
    testenv::TempDir dir("host");
    const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
    HostRun run;
    if (const pid_t pid = SpawnHost(args, out, err)) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

// Runs the host until it waits at a pause of its own (it creates `<pause>.pronto`), runs
// `atPause` meanwhile, and then ends it with SIGKILL there, as a killed program or a power cut
// ends it. `killed` tells whether it was still waiting then; a host that ends without pausing
// is waited for, and `atPause` does not run.
inline HostRun RunHostKilledAtPause(std::vector<std::string> args, const std::string& pause,
                                    const std::function<void()>& atPause, bool& killed)
{
    testenv::TempDir dir("host");
    const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
    HostRun run;
    killed = false;
    if (const pid_t pid = SpawnHost(args, out, err)) {
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && !std::filesystem::exists(pause + ".pronto"))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (ended == 0) {
            atPause();
            killed = kill(pid, SIGKILL) == 0;
            waitpid(pid, &status, 0);
        }
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

inline std::filesystem::path ProfileFile(const std::string& appName)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::filesystem::path(config) / "Velmora" / (appName + ".conf");
}

// A new copy of the model (SQLite), which the host runs after it open; empty when the host
// could not make it.
inline std::filesystem::path NewModelFile()
{
    if (RunHost({"--engine", "sqlite", "--new", "--quit"}).code != 0)
        return {};
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Velmora" / "Zorbenta" / "shvw_host.mdb";
}

// A new copy of the model (SQLite) with these statements run on it, for the host runs after it.
inline ::testing::AssertionResult SeedNewModel(const std::vector<std::wstring>& statements)
{
    const std::filesystem::path model = NewModelFile();
    if (model.empty())
        return ::testing::AssertionFailure() << "no new model";
    db::CDataSource source;
    db::CSession session;
    if (source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(model.string())).c_str()) != S_OK ||
        session.Open(source) != S_OK)
        return ::testing::AssertionFailure() << "cannot open " << model;
    for (const std::wstring& sql : statements)
        if (session.Execute(sql.c_str()) != S_OK)
            return ::testing::AssertionFailure() << db::ToUtf8(sql);
    return ::testing::AssertionSuccess();
}

} // namespace hosttest
