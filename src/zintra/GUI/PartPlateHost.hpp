// What the plates ask of the window around them. The command line builds
// plates without either interface: a null host takes the branches for "no
// window", and a null render hook leaves nothing to redraw.
#pragma once

#include "geometry/Point.hpp"

#include <string>

namespace Zintra {
class DynamicPrintConfig;
struct PlateData;
} // namespace Zintra

namespace Zintra::GUI {

class PartPlate;

class PartPlateHost
{
public:
    virtual ~PartPlateHost() = default;

    // Moves the drawn bed to a plate's grid origin (millimetres).
    virtual void set_bed_position(const Vec2d &origin) = 0;
    virtual void take_snapshot(const std::string &name) = 0;
    virtual void add_plate_to_object_list(int plate_index) = 0;
    virtual void reload_object_list_plates() = 0;
    // The spiral-mode question; true only when the user answers Yes.
    virtual bool confirm_spiral_mode() = 0;
    // The spiral-mode notice that only has an OK button.
    virtual void show_spiral_mode_notice() = 0;
    // The edited process preset's print sequence; 2 when it has none.
    virtual int global_print_sequence() const = 0;
    // The preset bundle's configurations.
    virtual DynamicPrintConfig       &project_config()        = 0;
    virtual const DynamicPrintConfig &print_preset_config() const   = 0;
    virtual const DynamicPrintConfig &printer_preset_config() const = 0;
    // Loads the images a project record names into the plate.
    virtual void load_plate_images(PartPlate &plate, const PlateData &record) = 0;
    // Loads a G-code file a project carried for the plate; 0 when it was found.
    virtual int load_plate_gcode(PartPlate &plate, const std::string &path) = 0;
};

// The drawing side of one plate: told when what it draws went stale.
class PartPlateRenderHook
{
public:
    virtual ~PartPlateRenderHook() = default;

    // After the plate's boxes were rebuilt for a new outline or exclusion.
    virtual void shape_changed(PartPlate &plate) = 0;
    virtual void name_changed(PartPlate &plate)  = 0;
    // The plate was emptied: its name label is dropped.
    virtual void cleared(PartPlate &plate) = 0;
};

} // namespace Zintra::GUI
