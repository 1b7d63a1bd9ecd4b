#include "arrange/ArrangeParams.hpp"

#include <boost/format.hpp>

namespace Zintra::arrangement {

std::string ArrangeParams::to_json_text() const
{
    std::string text = "{";
    auto pair = [&text](const char *key, const std::string &value) {
        text += '"';
        text += key;
        text += "\":";
        text += value;
        text += ',';
    };
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    auto real = [](float value) { return (boost::format("%f") % value).str(); };
    pair("min_obj_distance", std::to_string(min_obj_distance));
    pair("accuracy", real(accuracy));
    pair("parallel", flag(parallel));
    pair("allow_rotations", flag(allow_rotations));
    pair("do_final_align", flag(do_final_align));
    pair("allow_multi_materials_on_same_plate", flag(allow_multi_materials_on_same_plate));
    pair("avoid_extrusion_cali_region", flag(avoid_extrusion_cali_region));
    pair("is_seq_print", flag(is_seq_print));
    pair("bed_shrink_x", real(bed_shrink_x));
    pair("bed_shrink_y", real(bed_shrink_y));
    pair("brim_skirt_distance", real(brim_skirt_distance));
    pair("clearance_height_to_rod", real(clearance_height_to_rod));
    pair("clearance_height_to_lid", real(clearance_height_to_lid));
    pair("clearance_radius", real(clearance_radius));
    pair("printable_height", real(printable_height));
    return text;
}

} // namespace Zintra::arrangement
