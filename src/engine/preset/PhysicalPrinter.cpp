#include "preset/PhysicalPrinter.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "platform/FileRename.hpp"
#include "preset/OwnedFileWriting.hpp"
#include "preset/Preset.hpp"

#include <boost/algorithm/string/join.hpp>
#include <boost/filesystem/operations.hpp>

namespace Zintra {

const std::string &PhysicalPrinter::separator()
{
    static const std::string text = " * ";
    return text;
}

std::string PhysicalPrinter::full_name(const std::string &printer_name, const std::string &preset_name)
{
    return printer_name + separator() + preset_name;
}

std::string PhysicalPrinter::printer_name_part(const std::string &full_name)
{
    const size_t at = full_name.find(separator());
    return at != std::string::npos && at > 0 ? full_name.substr(0, at) : full_name;
}

std::string PhysicalPrinter::preset_name_part(const std::string &full_name)
{
    const size_t at = full_name.find(separator());
    return Preset::strip_modified_suffix(at == std::string::npos ? full_name : full_name.substr(at + separator().size()));
}

void set_joined_preset_name_option(const std::set<std::string> &names, DynamicPrintConfig &config)
{
    config.set_key_value("preset_name", std::make_unique<ConfigOptionString>(boost::algorithm::join(names, ";")));
}

void PhysicalPrinter::write_preset_names_to_config()
{
    if (preset_names.empty())
        return;
    if (auto *names = dynamic_cast<ConfigOptionStrings *>(config.option("preset_names", true)))
        names->values.assign(preset_names.begin(), preset_names.end());
    set_joined_preset_name_option(preset_names, config);
}

void PhysicalPrinter::save()
{
    boost::filesystem::create_directories(boost::filesystem::path(file).parent_path());
    replace_owned_file(file, true, [this](const std::string &path) {
        config.save_to_json(path, "Physical_Printer", "User", "01.09.05.51");
    });
}

void PhysicalPrinter::move_file_and_save(const std::string &old_path, const std::string &new_path)
{
    // A failed rename is not fatal: the printer is written at its new path.
    rename_file(old_path, new_path);
    file = new_path;
    save();
}

} // namespace Zintra
