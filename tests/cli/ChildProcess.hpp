// Runs a built program as a child process with an argument list (no shell)
// and collects its exit status and both output streams.
#pragma once

#include <boost/filesystem/path.hpp>

#include <map>
#include <string>
#include <vector>

namespace Zintra::test {

struct ChildResult
{
    int         status = -1; // the exit status, 0 to 255; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Extra environment entries replace inherited ones of the same name; the child
// runs in working_dir.
ChildResult run_child(const boost::filesystem::path &program, const std::vector<std::string> &arguments,
                      const boost::filesystem::path &working_dir, const std::map<std::string, std::string> &environment = {});

} // namespace Zintra::test
