#include "config/PlaceholderDefs.hpp"

#include <initializer_list>

namespace Zintra {

namespace {

struct PlaceholderRow
{
    const char *key;
    int         type;
    const char *label;
    std::string tooltip;
};

void add_rows(ConfigOptionDefTable &table, std::initializer_list<PlaceholderRow> rows)
{
    for (const PlaceholderRow &row : rows) {
        ConfigOptionDef &def = table.add(row.key, row.type);
        def.label            = row.label;
        def.tooltip          = row.tooltip;
    }
}

const char *const point_text = "The vector has two elements: x and y coordinate of the point. Values in mm.";
const char *const size_text  = "The vector has two elements: x and y dimension of the bounding box. Values in mm.";

std::string extrusion_role_tooltip(const char *first_line)
{
    return std::string(first_line) +
           "Possible Values:\n[\"Perimeter\", \"ExternalPerimeter\", \"OverhangPerimeter\", \"InternalInfill\", "
           "\"SolidInfill\", \"TopSolidInfill\", \"BottomSurface\", \"BridgeInfill\", \"GapFill\", \"Ironing\", "
           "\"Skirt\", \"Brim\", \"SupportMaterial\", \"SupportMaterialInterface\", \"SupportTransition\", "
           "\"WipeTower\", \"Mixed\"]";
}

} // namespace

ReadOnlyStateDefTable::ReadOnlyStateDefTable()
{
    add_rows(*this, {{"zhop", coFloat, "Current z-hop",
                      "Contains z-hop present at the beginning of the custom G-code block."}});
}

ReadWriteStateDefTable::ReadWriteStateDefTable()
{
    add_rows(*this,
             {{"position", coFloats, "Position",
               "Position of the extruder at the beginning of the custom G-code block. If the custom G-code travels "
               "somewhere else, it should write to this variable so KivoSlicer knows where it travels from when it "
               "gets control back."},
              {"e_retracted", coFloats, "Retraction",
               "Retraction state at the beginning of the custom G-code block. If the custom G-code moves the "
               "extruder axis, it should write to this variable so KivoSlicer de-retracts correctly when it gets "
               "control back."},
              {"e_restart_extra", coFloats, "Extra de-retraction",
               "Currently planned extra extruder priming after de-retraction."},
              {"e_position", coFloats, "Absolute E position",
               "Current position of the extruder axis. Only used with absolute extruder addressing."}});
}

SlicingStateDefTable::SlicingStateDefTable()
{
    add_rows(*this,
             {{"current_extruder", coInt, "Current extruder", "Zero-based index of currently used extruder."},
              {"current_object_idx", coInt, "Current object index",
               "Specific for sequential printing. Zero-based index of currently printed object."},
              {"has_wipe_tower", coBool, "Has wipe tower", "Whether or not wipe tower is being generated in the print."},
              {"initial_extruder", coInt, "Initial extruder",
               "Zero-based index of the first extruder used in the print. Same as initial_tool."},
              {"initial_tool", coInt, "Initial tool",
               "Zero-based index of the first extruder used in the print. Same as initial_extruder."},
              {"is_extruder_used", coBools, "Is extruder used?",
               "Vector of booleans stating whether a given extruder is used in the print."},
              {"has_single_extruder_multi_material_priming", coBool, "Has single extruder MM priming",
               "Are the extra multi-material priming regions used in this print?"},
              {"initial_no_support_extruder", coInt, "Initial no support extruder",
               "Zero-based index of the first extruder used for printing without support. Same as "
               "initial_no_support_tool."},
              {"in_head_wrap_detect_zone", coBool, "In head wrap detect zone",
               "Indicates if the first layer overlaps with the head wrap zone."}});
}

PrintStatisticsDefTable::PrintStatisticsDefTable()
{
    add_rows(*this,
             {{"extruded_volume", coFloats, "Volume per extruder",
               "Total filament volume extruded per extruder during the entire print."},
              {"total_toolchanges", coInt, "Total toolchanges", "Number of toolchanges during the print."},
              {"extruded_volume_total", coFloat, "Total volume",
               "Total volume of filament used during the entire print."},
              {"extruded_weight", coFloats, "Weight per extruder",
               "Weight per extruder extruded during the entire print. Calculated from filament_density value in "
               "Filament Settings."},
              {"extruded_weight_total", coFloat, "Total weight",
               "Total weight of the print. Calculated from filament_density value in Filament Settings."},
              {"total_layer_count", coInt, "Total layer count", "Number of layers in the entire print."}});
}

ObjectsInfoDefTable::ObjectsInfoDefTable()
{
    add_rows(*this,
             {{"num_objects", coInt, "Number of objects", "Total number of objects in the print."},
              {"num_instances", coInt, "Number of instances",
               "Total number of object instances in the print, summed over all objects."},
              {"scale", coStrings, "Scale per object",
               "Contains a string with the information about what scaling was applied to the individual objects. "
               "Indexing of the objects is zero-based (first object has index 0).\nExample: 'x:100% y:50% z:100'."},
              {"input_filename_base", coString, "Input filename without extension",
               "Source filename of the first object, without extension."},
              {"input_filename", coString, "Full input filename", "Source filename of the first object."},
              {"plate_name", coString, "Plate name", "Name of the plate sliced."}});
}

DimensionsDefTable::DimensionsDefTable()
{
    add_rows(*this,
             {{"first_layer_print_convex_hull", coPoints, "First layer convex hull",
               "Vector of points of the first layer convex hull. Each element has the following format:'[x, y]' (x "
               "and y are floating-point numbers in mm)."},
              {"first_layer_print_min", coFloats, "Bottom-left corner of first layer bounding box", point_text},
              {"first_layer_print_max", coFloats, "Top-right corner of first layer bounding box", point_text},
              {"first_layer_print_size", coFloats, "Size of the first layer bounding box", size_text},
              {"print_bed_min", coFloats, "Bottom-left corner of print bed bounding box", point_text},
              {"print_bed_max", coFloats, "Top-right corner of print bed bounding box", point_text},
              {"print_bed_size", coFloats, "Size of the print bed bounding box", size_text},
              {"first_layer_center_no_wipe_tower", coFloats, "First layer center without wipe tower", point_text},
              {"first_layer_height", coFloat, "First layer height", "Height of the first layer."}});
}

TemperaturesDefTable::TemperaturesDefTable()
{
    add_rows(*this,
             {{"bed_temperature", coInts, "Bed temperature", "Vector of bed temperatures for each extruder/filament."},
              {"bed_temperature_initial_layer", coInts, "Initial layer bed temperature",
               "Vector of initial layer bed temperatures for each extruder/filament. Provides the same value as "
               "first_layer_bed_temperature."},
              {"bed_temperature_initial_layer_single", coInt, "Initial layer bed temperature (initial extruder)",
               "Initial layer bed temperature for the initial extruder. Same as "
               "bed_temperature_initial_layer[initial_extruder]"},
              {"chamber_temperature", coInts, "Chamber temperature",
               "Vector of chamber temperatures for each extruder/filament."},
              {"overall_chamber_temperature", coInt, "Overall chamber temperature",
               "Overall chamber temperature. This value is the maximum chamber temperature of any extruder/filament "
               "used."},
              {"first_layer_bed_temperature", coInts, "First layer bed temperature",
               "Vector of first layer bed temperatures for each extruder/filament. Provides the same value as "
               "bed_temperature_initial_layer."},
              {"first_layer_temperature", coInts, "First layer temperature",
               "Vector of first layer temperatures for each extruder/filament."}});
}

TimestampsDefTable::TimestampsDefTable()
{
    add_rows(*this, {{"timestamp", coString, "Timestamp", "String containing current time in yyyyMMdd-hhmmss format."},
                     {"year", coInt, "Year", ""},
                     {"month", coInt, "Month", ""},
                     {"day", coInt, "Day", ""},
                     {"hour", coInt, "Hour", ""},
                     {"minute", coInt, "Minute", ""},
                     {"second", coInt, "Second", ""}});
}

PresetNamesDefTable::PresetNamesDefTable()
{
    add_rows(*this,
             {{"print_preset", coString, "Print preset name", "Name of the print preset used for slicing."},
              {"filament_preset", coStrings, "Filament preset name",
               "Names of the filament presets used for slicing. The variable is a vector containing one name for "
               "each extruder."},
              {"printer_preset", coString, "Printer preset name", "Name of the printer preset used for slicing."},
              {"physical_printer_preset", coString, "Physical printer name",
               "Name of the physical printer used for slicing."},
              {"num_extruders", coInt, "Number of extruders",
               "Total number of extruders, regardless of whether they are used in the current print."}});
}

GcodeSpecificDefTable::GcodeSpecificDefTable()
{
    add_rows(*this,
             {{"layer_num", coInt, "Layer number",
               "Index of the current layer. One-based (i.e. first layer is number 1)."},
              {"layer_z", coFloat, "Layer z",
               "Height of the current layer above the print bed, measured to the top of the layer."},
              {"max_layer_z", coFloat, "Maximal layer z", "Height of the last layer above the print bed."},
              {"filament_extruder_id", coInt, "Filament extruder ID",
               "The current extruder ID. The same as current_extruder."},
              {"previous_extruder", coInt, "Previous extruder",
               "Index of the extruder that is being unloaded. The index is zero based (first extruder has index 0)."},
              {"next_extruder", coInt, "Next extruder",
               "Index of the extruder that is being loaded. The index is zero based (first extruder has index 0)."},
              {"relative_e_axis", coBool, "Relative e-axis", "Indicates if relative positioning is being used"},
              {"toolchange_count", coInt, "Toolchange count", "The number of toolchanges throught the print"},
              {"fan_speed", coNone, "", ""},
              {"old_retract_length", coFloat, "Old retract length", "The retraction length of the previous filament"},
              {"new_retract_length", coFloat, "New retract length", "The retraction lenght of the new filament"},
              {"old_retract_length_toolchange", coFloat, "Old retract length toolchange",
               "The toolchange retraction length of the previous filament"},
              {"new_retract_length_toolchange", coFloat, "New retract length toolchange",
               "The toolchange retraction length of the new filament"},
              {"old_filament_temp", coInt, "Old filament temp", "The old filament temp"},
              {"new_filament_temp", coInt, "New filament temp", "The new filament temp"},
              {"x_after_toolchange", coFloat, "X after toolchange", "The x pos after toolchange"},
              {"y_after_toolchange", coFloat, "Y after toolchange", "The y pos after toolchange"},
              {"z_after_toolchange", coFloat, "Z after toolchange", "The z pos after toolchange"},
              {"first_flush_volume", coFloat, "First flush volume", "The first flush volume"},
              {"second_flush_volume", coFloat, "Second flush volume", "The second flush volume"},
              {"old_filament_e_feedrate", coInt, "Old filament e feedrate", "The old filament extruder feedrate"},
              {"new_filament_e_feedrate", coInt, "New filament e feedrate", "The new filament extruder feedrate"},
              {"travel_point_1_x", coFloat, "Travel point 1 x", "The travel point 1 x"},
              {"travel_point_1_y", coFloat, "Travel point 1 y", "The travel point 1 y"},
              {"travel_point_2_x", coFloat, "Travel point 2 x", "The travel point 2 x"},
              {"travel_point_2_y", coFloat, "Travel point 2 y", "The travel point 2 y"},
              {"travel_point_3_x", coFloat, "Travel point 3 x", "The travel point 3 x"},
              {"travel_point_3_y", coFloat, "Travel point 3 y", "The travel point 3 y"},
              {"flush_length_1", coFloat, "Flush Length 1", "The first flush length"},
              {"flush_length_2", coFloat, "Flush Length 2", "The second flush length"},
              {"flush_length_3", coFloat, "Flush Length 3", "The third flush length"},
              {"flush_length_4", coFloat, "Flush Length 4", "The fourth flush length"},
              {"extrusion_role", coString, "Extrusion role",
               extrusion_role_tooltip("The new extrusion role/type that is going to be used\n")},
              {"last_extrusion_role", coString, "Last extrusion role",
               extrusion_role_tooltip("The previously used extrusion role/type\n")}});
}

CustomGcodePlaceholders make_custom_gcode_placeholders()
{
    const std::vector<std::string> layer{"layer_num", "layer_z", "max_layer_z"};
    return {
        {"machine_start_gcode", {}},
        {"machine_end_gcode", {"layer_num", "layer_z", "max_layer_z", "filament_extruder_id"}},
        {"before_layer_change_gcode", layer},
        {"layer_change_gcode", layer},
        {"time_lapse_gcode", layer},
        {"change_filament_gcode",
         {"layer_num", "layer_z", "max_layer_z", "next_extruder", "previous_extruder", "fan_speed",
          "first_flush_volume", "flush_length_1", "flush_length_2", "flush_length_3", "flush_length_4",
          "new_filament_e_feedrate", "new_filament_temp", "new_retract_length", "new_retract_length_toolchange",
          "old_filament_e_feedrate", "old_filament_temp", "old_retract_length", "old_retract_length_toolchange",
          "relative_e_axis", "second_flush_volume", "toolchange_count", "toolchange_z", "travel_point_1_x",
          "travel_point_1_y", "travel_point_2_x", "travel_point_2_y", "travel_point_3_x", "travel_point_3_y",
          "x_after_toolchange", "y_after_toolchange", "z_after_toolchange"}},
        {"change_extrusion_role_gcode", {"layer_num", "layer_z", "extrusion_role", "last_extrusion_role"}},
        {"printing_by_object_gcode", {}},
        {"machine_pause_gcode", {}},
        {"template_custom_gcode", {}},
        {"filament_start_gcode", {"filament_extruder_id"}},
        {"filament_end_gcode", {"layer_num", "layer_z", "max_layer_z", "filament_extruder_id"}},
    };
}

} // namespace Zintra
