// The set-up that starts every run: platform, injected libraries, resource
// folders, the parsed command line sorted into actions and transforms, every
// command-line option given a value, the data folder, and the checks.
#include "cli/CLI.hpp"

#include "cli/CliUsage.hpp"
#include "platform/DataPaths.hpp"
#include "platform/InjectedLibraryCheck.hpp"
#include "platform/Platform.hpp"

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <iostream>

namespace Zintra {

namespace {

// Switches of the launcher and of the window program's instance check. They
// reach the library with every other argument, carry no value and mean nothing
// to the command line.
bool is_ignored_switch(const char *argument)
{
    static const char *const switches[] = { "--sw-renderer", "--no-sw-renderer", "--single-instance", "--no-single-instance" };
    return std::any_of(std::begin(switches), std::end(switches),
                       [argument](const char *name) { return std::string_view(argument) == name; });
}

void set_resource_folders()
{
    const boost::filesystem::path resources = boost::dll::program_location().parent_path() / "resources";
    set_resources_path(resources.string());
    set_images_path((resources / "images").string());
    set_localization_path((resources / "i18n").string());
    set_system_shapes_path((resources / "shapes").string());
    set_custom_gcodes_path((resources / "custom_gcodes").string());
}

void add_missing_options(DynamicPrintAndCLIConfig &config, const ConfigOptionDefTable &table)
{
    for (const auto &[key, definition] : table.options)
        config.option(key, true);
}

} // namespace

bool CLI::setup(int argc, const char *const argv[])
{
    detect_platform();
    InjectedLibraryCheck &injected = InjectedLibraryCheck::instance();
    if (injected.run())
        injected.report({});
    set_resource_folders();

    std::vector<const char *> arguments;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !is_ignored_switch(argv[i]))
            arguments.push_back(argv[i]);
    std::vector<std::string> keys;
    if (!option_config.read_command_line(int(arguments.size()), arguments.data(), input_files, &keys)) {
        std::cerr << std::endl;
        print_usage();
        return false;
    }
    for (const std::string &key : keys) {
        if (cli_action_table().find(key) != nullptr)
            actions.push_back(key);
        else if (cli_transform_table().find(key) != nullptr)
            transforms.push_back(key);
    }

    const std::map<std::string, std::string> errors = option_config.validate(true);

    add_missing_options(option_config, cli_action_table());
    add_missing_options(option_config, cli_transform_table());
    add_missing_options(option_config, cli_misc_table());

    const std::string &datadir = option_config.opt_string("datadir");
    try {
        set_data_dir(datadir);
    } catch (const std::exception &error) {
        // A data folder that cannot be made is a bad parameter, not a crash.
        std::cerr << "Can not create the data directory " << datadir << ": " << error.what() << std::endl;
        return false;
    }

    if (!errors.empty()) {
        std::cerr << "Params in command line error: " << std::endl;
        for (const auto &[key, message] : errors)
            std::cerr << key << ": " << message << std::endl;
        return false;
    }
    return true;
}

} // namespace Zintra
