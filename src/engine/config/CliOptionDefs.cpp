#include "config/CliOptionDefs.hpp"

#include "config/PrintConfigLegacy.hpp"

namespace Zintra {

namespace {

// One command-line row: only these fields are set; no default when value is null.
ConfigOptionDef &add_row(ConfigOptionDefTable &table, const char *key, int type, const char *label,
                         const char *tooltip, std::unique_ptr<ConfigOption> value, const char *cli_params = "")
{
    ConfigOptionDef &def = table.add(key, type);
    def.label            = label;
    def.tooltip          = tooltip;
    def.cli_params       = cli_params;
    if (value)
        def.set_default_value(std::move(value));
    return def;
}

std::unique_ptr<ConfigOption> text(const char *value) { return std::make_unique<ConfigOptionString>(value); }
std::unique_ptr<ConfigOption> flag(bool value) { return std::make_unique<ConfigOptionBool>(value); }
std::unique_ptr<ConfigOption> number(int value) { return std::make_unique<ConfigOptionInt>(value); }
std::unique_ptr<ConfigOption> real(double value) { return std::make_unique<ConfigOptionFloat>(value); }
std::unique_ptr<ConfigOption> texts() { return std::make_unique<ConfigOptionStrings>(); }
std::unique_ptr<ConfigOption> numbers() { return std::make_unique<ConfigOptionInts>(); }

} // namespace

CliActionDefTable::CliActionDefTable()
{
    add_row(*this, "export_3mf", coString, "Export 3MF", "Export project as 3MF.", text("output.3mf"), "filename.3mf");
    add_row(*this, "export_slicedata", coString, "Export slicing data", "Export slicing data to a folder.",
            text("cached_data"), "slicing_data_directory");
    add_row(*this, "load_slicedata", coStrings, "Load slicing data", "Load cached slicing data from directory",
            std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"cached_data"}),
            "slicing_data_directory");
    add_row(*this, "export_stl", coBool, "Export STL", "Export the objects as single STL.", flag(false));
    add_row(*this, "export_stls", coString, "Export multiple STLs", "Export the objects as multiple STLs to directory",
            text("stl_path"));
    add_row(*this, "slice", coInt, "Slice", "Slice the plates: 0-all plates, i-plate i, others-invalid", number(0),
            "option").cli = "slice";
    add_row(*this, "help", coBool, "Help", "Show command help.", flag(false)).cli = "help|h";
    add_row(*this, "uptodate", coBool, "UpToDate", "Update the configs values of 3mf to latest.", flag(false)).cli =
        "uptodate";
    add_row(*this, "load_defaultfila", coBool, "Load default filaments",
            "Load first filament as default for those not loaded", flag(false), "option");
    add_row(*this, "min_save", coBool, "Minimum save", "export 3mf with minimum size.", flag(false), "option");
    add_row(*this, "mtcpp", coInt, "mtcpp", "max triangle count per plate for slicing.", number(1000000), "count")
        .cli = "mtcpp";
    add_row(*this, "mstpp", coInt, "mstpp", "max slicing time per plate in seconds.", number(300), "time").cli = "mstpp";
    add_row(*this, "no_check", coBool, "No check", "Do not run any validity checks, such as gcode path conflicts check.",
            flag(false));
    add_row(*this, "normative_check", coBool, "Normative check", "Check the normative items.", flag(true), "option");
    add_row(*this, "info", coBool, "Output Model Info", "Output the model's information.", flag(false));
    add_row(*this, "export_settings", coString, "Export Settings", "Export settings to a file.", text("output.json"),
            "settings.json");
    add_row(*this, "pipe", coString, "Send progress to pipe", "Send progress to pipe.", text(""), "pipename");
}

CliTransformDefTable::CliTransformDefTable()
{
    add_row(*this, "arrange", coInt, "Arrange Options", "Arrange options: 0-disable, 1-enable, others-auto", number(0),
            "option");
    add_row(*this, "repetitions", coInt, "Repetions count", "Repetions count of the whole model", number(1), "count");
    add_row(*this, "ensure_on_bed", coBool, "Ensure on bed",
            "Lift the object above the bed when it is partially below. Disabled by default", flag(false));
    add_row(*this, "assemble", coBool, "Assemble",
            "Arrange the supplied models in a plate and merge them in a single model in order to perform actions "
            "once.",
            flag(false));
    add_row(*this, "convert_unit", coBool, "Convert Unit", "Convert the units of model", flag(false));
    add_row(*this, "orient", coInt, "Orient Options", "Orient options: 0-disable, 1-enable, others-auto", number(0));
    add_row(*this, "rotate", coFloat, "Rotate", "Rotation angle around the Z axis in degrees.", real(0.));
    add_row(*this, "rotate_x", coFloat, "Rotate around X", "Rotation angle around the X axis in degrees.", real(0.));
    add_row(*this, "rotate_y", coFloat, "Rotate around Y", "Rotation angle around the Y axis in degrees.", real(0.));
    add_row(*this, "scale", coFloat, "Scale", "Scale the model by a float factor", real(1.), "factor");
}

CliMiscDefTable::CliMiscDefTable()
{
    add_row(*this, "load_settings", coStrings, "Load General Settings",
            "Load process/machine settings from the specified file", texts(), "\"setting1.json;setting2.json\"");
    add_row(*this, "load_filaments", coStrings, "Load Filament Settings",
            "Load filament settings from the specified file list", texts(), "\"filament1.json;filament2.json;...\"");
    add_row(*this, "skip_objects", coInts, "Skip Objects", "Skip some objects in this print", numbers(),
            "\"3,5,10,77\"");
    add_row(*this, "clone_objects", coInts, "Clone Objects", "Clone objects in the load list", numbers(),
            "\"1,3,1,10\"");
    add_row(*this, "uptodate_settings", coStrings, "load uptodate process/machine settings when using uptodate",
            "load uptodate process/machine settings from the specified file when using uptodate", texts(),
            "\"setting1.json;setting2.json\"");
    add_row(*this, "uptodate_filaments", coStrings, "load uptodate filament settings when using uptodate",
            "load uptodate filament settings from the specified file when using uptodate", texts(),
            "\"filament1.json;filament2.json;...\"");
    add_row(*this, "downward_check", coBool, "downward machines check",
            "if enabled, check whether current machine downward compatible with the machines in the list",
            flag(false));
    add_row(*this, "downward_settings", coStrings, "downward machines settings",
            "the machine settings list need to do downward checking", texts(), "\"machine1.json;machine2.json;...\"");
    add_row(*this, "load_assemble_list", coString, "Load assemble list", "Load assemble object list from config file",
            text(""), "assemble_list.json");
    add_row(*this, "datadir", coString, "Data directory",
            "Load and store settings at the given directory. This is useful for maintaining different profiles or "
            "including configurations from a network storage.",
            nullptr);
    add_row(*this, "outputdir", coString, "Output directory", "Output directory for the exported files.", text(""),
            "dir");
    add_row(*this, "debug", coInt, "Debug level",
            "Sets debug logging level. 0:fatal, 1:error, 2:warning, 3:info, 4:debug, 5:trace\n", number(1), "level")
        .min = 0;
    add_row(*this, "enable_timelapse", coBool, "Enable timeplapse for print",
            "If enabled, this slicing will be considered using timelapse", flag(false));
    add_row(*this, "load_custom_gcodes", coString, "Load custom gcode", "Load custom gcode from json", text(""),
            "custom_gcode_toolchange.json");
    add_row(*this, "load_filament_ids", coInts, "Load filament ids", "Load filament ids for each object", numbers(),
            "\"1,2,3,1\"");
    add_row(*this, "allow_multicolor_oneplate", coBool, "Allow multiple color on one plate",
            "If enabled, the arrange will allow multiple color on one plate", flag(true));
    add_row(*this, "allow_rotations", coBool, "Allow rotatations when arrange",
            "If enabled, the arrange will allow rotations when place object", flag(true));
    add_row(*this, "avoid_extrusion_cali_region", coBool, "Avoid extrusion calibrate region when doing arrange",
            "If enabled, the arrange will avoid extrusion calibrate region when place object", flag(false));
    add_row(*this, "skip_modified_gcodes", coBool, "Skip modified gcodes in 3mf",
            "Skip the modified gcodes in 3mf from Printer or filament Presets", flag(false), "option");
    add_row(*this, "tinkvar_name", coString, "Tinkvar name", "Tinkvar name to generate this 3mf", text(""), "name");
    add_row(*this, "tinkvar_version", coString, "Tinkvar version", "Tinkvar version to generate this 3mf", text(""),
            "version");
    add_row(*this, "metadata_name", coStrings, "metadata name list", "matadata name list added into 3mf", texts(),
            "\"name1;name2;...\"");
    add_row(*this, "metadata_value", coStrings, "metadata value list", "matadata value list added into 3mf", texts(),
            "\"value1;value2;...\"");
    add_row(*this, "allow_newer_file", coBool, "Allow 3mf with newer version to be sliced",
            "Allow 3mf with newer version to be sliced", flag(false), "option");
}

PrintAndCliDefTable::PrintAndCliDefTable(const std::vector<const ConfigOptionDefTable *> &sources)
{
    for (const ConfigOptionDefTable *source : sources)
        for (const auto &[key, def] : source->options)
            options.try_emplace(key, def);
    for (auto &[key, def] : options)
        by_ordinal[def.ordinal] = &def;
}

void DynamicPrintAndCLIConfig::translate_legacy_option(t_config_option_key &opt_key, std::string &value)
{
    if (cli_action_table().find(opt_key) == nullptr && cli_transform_table().find(opt_key) == nullptr &&
        cli_misc_table().find(opt_key) == nullptr)
        translate_legacy_print_option(opt_key, value);
}

} // namespace Zintra
