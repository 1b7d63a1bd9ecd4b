#include "ChildProcess.hpp"

#include "helpers/TempFolder.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char **environ;

namespace Zintra::test {

namespace {

// The inherited environment with the given entries replacing or adding theirs.
std::vector<std::string> child_environment(const std::map<std::string, std::string> &overrides)
{
    std::vector<std::string> entries;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        if (equals == nullptr || overrides.count(std::string(*entry, size_t(equals - *entry))) == 0)
            entries.emplace_back(*entry);
    }
    for (const auto &[name, value] : overrides)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char *> pointers_to(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildResult run_child(const boost::filesystem::path &program, const std::vector<std::string> &arguments,
                      const boost::filesystem::path &working_dir, const std::map<std::string, std::string> &environment)
{
    TempFolder               streams;
    std::vector<std::string> argv_texts{program.string()};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_texts = child_environment(environment);
    std::vector<char *>      argv      = pointers_to(argv_texts);
    std::vector<char *>      envp      = pointers_to(env_texts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, streams.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, streams.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
    pid_t      pid     = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);

    ChildResult result;
    int         status = 0;
    if (started && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.out = read_file(streams.file("out"));
    result.err = read_file(streams.file("err"));
    return result;
}

} // namespace Zintra::test
