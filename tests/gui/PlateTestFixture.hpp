// A model with cubes and a plate list of square 256 mm plates, and a window
// stand-in that records what the plates ask of it.
#pragma once

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfigEnums.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "zintra/GUI/PartPlateList.hpp"

#include <string>
#include <vector>

namespace Zintra::test {

class RecordingHost : public GUI::PartPlateHost
{
public:
    std::vector<Vec2d>       bed_positions;
    std::vector<std::string> snapshots;
    std::vector<int>         object_list_plates;
    int                      object_list_reloads = 0;
    bool                     spiral_answer       = false;
    int                      spiral_questions    = 0;
    int                      spiral_notices      = 0;
    int                      print_sequence      = 2;
    DynamicPrintConfig       project;
    DynamicPrintConfig       print_preset;
    DynamicPrintConfig       printer_preset;
    std::vector<std::string> loaded_gcode;

    void set_bed_position(const Vec2d &origin) override { bed_positions.push_back(origin); }
    void take_snapshot(const std::string &name) override { snapshots.push_back(name); }
    void add_plate_to_object_list(int plate_index) override { object_list_plates.push_back(plate_index); }
    void reload_object_list_plates() override { ++object_list_reloads; }
    bool confirm_spiral_mode() override
    {
        ++spiral_questions;
        return spiral_answer;
    }
    void show_spiral_mode_notice() override { ++spiral_notices; }
    int  global_print_sequence() const override { return print_sequence; }
    DynamicPrintConfig       &project_config() override { return project; }
    const DynamicPrintConfig &print_preset_config() const override { return print_preset; }
    const DynamicPrintConfig &printer_preset_config() const override { return printer_preset; }
    void load_plate_images(GUI::PartPlate &, const PlateData &) override {}
    int  load_plate_gcode(GUI::PartPlate &, const std::string &path) override
    {
        loaded_gcode.push_back(path);
        return 0;
    }
};

// Counts what the plates tell their drawing.
class RecordingRenderHook : public GUI::PartPlateRenderHook
{
public:
    struct Counts
    {
        int shapes = 0;
        int names  = 0;
        int clears = 0;
    };
    explicit RecordingRenderHook(Counts &counts) : m_counts(counts) {}
    void shape_changed(GUI::PartPlate &) override { ++m_counts.shapes; }
    void name_changed(GUI::PartPlate &) override { ++m_counts.names; }
    void cleared(GUI::PartPlate &) override { ++m_counts.clears; }

private:
    Counts &m_counts;
};

inline std::vector<Vec2d> square_bed(double size)
{
    return { Vec2d(0., 0.), Vec2d(size, 0.), Vec2d(size, size), Vec2d(0., size) };
}

struct PlateFixture
{
    static constexpr int plate_size = 256;

    Model              model;
    GUI::PartPlateList list{ plate_size, plate_size, 250, nullptr, &model };

    PlateFixture() { list.set_shapes(square_bed(plate_size), {}, "", 0.f, 0.f); }

    RecordingHost &attach_host()
    {
        auto  host     = std::make_unique<RecordingHost>();
        auto &recorder = *host;
        list.set_host(std::move(host));
        return recorder;
    }

    // A cube with its minimum corner at each given place, one instance per place.
    int add_cube(const std::vector<Vec3d> &places, double size = 20., double height = 20.)
    {
        ModelObject *object = model.add_object("cube", "", TriangleMesh(its_make_cube(size, size, height)));
        for (const Vec3d &place : places)
            object->add_instance()->set_offset(place);
        object->invalidate_bounding_boxes();
        return int(model.objects.size()) - 1;
    }

    GUI::PartPlate &plate(int index) { return *list.get_plate(index); }
};

} // namespace Zintra::test
