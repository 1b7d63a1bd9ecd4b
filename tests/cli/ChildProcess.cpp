#include "ChildProcess.hpp"

#include "helpers/TempFolder.hpp"

#include <boost/process.hpp>

namespace Zintra::test {

ChildResult run_child(const boost::filesystem::path &program, const std::vector<std::string> &arguments,
                      const boost::filesystem::path &working_dir, const std::map<std::string, std::string> &environment)
{
    namespace bp = boost::process;
    TempFolder   streams;
    bp::environment child_environment = boost::this_process::environment();
    for (const auto &[name, value] : environment)
        child_environment[name] = value;
    bp::child child(program, bp::args(arguments), bp::start_dir(working_dir), child_environment,
                    bp::std_out > streams.file("out"), bp::std_err > streams.file("err"), bp::std_in < bp::null);
    child.wait();
    return { child.exit_code(), read_file(streams.file("out")), read_file(streams.file("err")) };
}

} // namespace Zintra::test
