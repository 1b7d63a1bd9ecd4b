#include "preset/OwnedFileWriting.hpp"

#include "platform/FileRename.hpp"

#include <boost/filesystem/operations.hpp>

#include <system_error>

namespace Zintra {

void replace_owned_file(const std::string &target, bool owner_only,
                        const std::function<void(const std::string &path)> &write_file)
{
    namespace fs = boost::filesystem;
    const fs::path target_path(target);
    const fs::path stage = target_path.parent_path() / fs::unique_path("." + target_path.filename().string() + ".%%%%-%%%%.stage");
    fs::create_directory(stage);
    fs::permissions(stage, fs::owner_all);
    const fs::path staged = stage / target_path.filename();
    const auto     clean  = [&] {
        boost::system::error_code ignored;
        fs::remove(staged, ignored);
        fs::remove(stage, ignored);
    };
    try {
        write_file(staged.string());
        if (owner_only)
            fs::permissions(staged, fs::owner_read | fs::owner_write);
        if (const std::error_code ec = rename_file(staged.string(), target); ec)
            throw fs::filesystem_error("Cannot replace " + target, staged, target_path,
                                       boost::system::error_code(ec.value(), boost::system::system_category()));
    } catch (...) {
        clean();
        throw;
    }
    clean();
}

} // namespace Zintra
