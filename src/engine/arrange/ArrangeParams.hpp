// The settings of one arrangement run and the callbacks through which it
// reports progress and can be stopped.
#pragma once

#include "arrange/ArrangePolygon.hpp"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace Zintra {
class ConfigBase;
}

namespace Zintra::arrangement {

struct ArrangeParams
{
    // Scaled; spacing reaches the engine through the items' inflation instead.
    coord_t min_obj_distance = 0;
    // 0 to 1: density of start positions and optimiser budget.
    float   accuracy = 1.f;
    bool    parallel = true;
    bool    allow_rotations = false;
    bool    do_final_align = true;
    bool    allow_multi_materials_on_same_plate = true;
    bool    avoid_extrusion_cali_region = true;
    bool    is_seq_print = false;
    bool    align_to_y_axis = false;
    bool    extra_setting_flag = false;
    // Millimetres from here on.
    float   bed_shrink_x = 1.f;
    float   bed_shrink_y = 1.f;
    float   brim_skirt_distance = 0.f;
    float   clearance_height_to_rod = 0.f;
    float   clearance_height_to_lid = 0.f;
    float   clearance_radius = 0.f;
    float   short_object_clearance = 0.f;
    float   short_object_height = 0.f;
    bool    all_objects_short = false;
    float   object_margin = 0.f;
    float   nozzle_height = 0.f;
    bool    objects_below_nozzle = false;
    float   printable_height = 256.f;
    // Fractions of the bed's width and depth where a finished pile is put.
    Vec2d   align_center{ 0.5, 0.5 };

    ArrangePolygons excluded_regions;
    ArrangePolygons nonpreferred_regions;

    std::function<void(unsigned, std::string)> progress = [](unsigned count, std::string name) {
        std::printf("st=%u, %s\n", count, name.c_str());
    };
    std::function<void(const ArrangePolygon &)> on_item_packed;
    std::function<bool()>                       stop_condition;

    // Adds the skirt distance in force to the bed shrink (and records it); in
    // sequential printing half the extruder clearance is taken off the shrink.
    void update_distance_from_config(const ConfigBase &config, const ArrangePolygons &selected);

    // The log line of the parameters: "{" and every "key":value pair followed by ",".
    std::string to_json_text() const;
};

} // namespace Zintra::arrangement
