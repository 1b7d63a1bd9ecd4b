// The second half of a project load: other producers' placements split into
// objects, colour groups numbered, objects given their names, settings, layer
// data and volumes, placements normalised, sources and extruders settled, and
// the plates handed to the caller.
#include "format/project/ProjectImporter.hpp"

#include "config/ConfigOptionVector.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <limits>

namespace Zintra {

namespace {

constexpr const char *assemble_name = "Zintra::_UVS_3MF_Importer::_load_model_from_file";

_UVS_3MF_Importer::PartConfigRecords default_part_records(const std::vector<_UVS_3MF_Importer::Component> &sub_objects)
{
    _UVS_3MF_Importer::PartConfigRecords records(sub_objects.size());
    for (std::size_t i = 0; i < sub_objects.size(); ++i)
        records[i].id = sub_objects[i].object.second;
    return records;
}

// Keeps every instance where it is while the only part moves to its object's origin.
void move_single_part_to_origin(ModelObject &object)
{
    if (object.volumes.size() != 1 || object.instances.empty())
        return;
    ModelVolume      &volume = *object.volumes.front();
    const Transform3d v      = volume.get_matrix();
    const Vec3d       world  = (object.instances.front()->get_matrix() * v).translation();
    const Vec3d       origin = object.instances.front()->get_offset();
    if ((world - origin).squaredNorm() <= 1e-24 * std::min(world.squaredNorm(), origin.squaredNorm()))
        return;
    for (ModelInstance *instance : object.instances)
        instance->set_offset((instance->get_matrix() * v).translation());
    volume.set_offset(Vec3d::Zero());
}

int extruder_of(const ModelConfig &config)
{
    const ConfigOption *option = config.option("extruder");
    return option && option->type() == coInt ? option->getInt() : 0;
}

void settle_extruders(ModelObject &object, std::size_t filament_count)
{
    const int object_extruder = extruder_of(object.config);
    if (object_extruder <= 0 || std::size_t(object_extruder) > filament_count)
        object.config.set("extruder", 1);
    if (object.volumes.size() == 1) {
        object.volumes.front()->config.erase("extruder");
        return;
    }
    for (ModelVolume *volume : object.volumes) {
        const ConfigOption *option = volume->config.option("extruder");
        if (!option || option->type() != coInt)
            continue;
        // A negative number means no choice, like 0.
        if (option->getInt() <= 0)
            volume->config.erase("extruder");
        else if (std::size_t(option->getInt()) > filament_count)
            volume->config.set("extruder", 1);
    }
}

// A plate file name joins the backup folder only as a relative path that stays
// inside it; anything else would let a project point the next save at any file.
bool is_contained_file_name(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool _UVS_3MF_Importer::_assemble_objects_and_plates(Model &model, PlateDataPtrs &plate_data_list, DynamicPrintConfig &config,
                                                     ConfigSubstitutionContext &config_substitutions,
                                                     const ImportProgressFn &progress, int plate_id)
{
    if (!m_is_uvs_3mf && !_split_instances_of_other_producers(model, config_substitutions))
        return false;
    if (!_assemble_objects(model, config_substitutions, plate_id))
        return false;

    for (ModelObject *object : model.objects)
        move_single_part_to_origin(*object);

    for (std::size_t n = 0; n < model.objects.size(); ++n) {
        const std::vector<ModelVolume *> &volumes = model.objects[n]->volumes;
        for (std::size_t k = 0; k < volumes.size(); ++k) {
            ModelVolume &volume = *volumes[k];
            if (!volume.is_model_part() || !volume.source.input_file.empty())
                continue;
            volume.source.input_file = m_package_path;
            if (volume.source.volume_idx == -1)
                volume.source.volume_idx = int(k);
            if (volume.source.object_idx == -1)
                volume.source.object_idx = int(n);
        }
    }

    std::size_t filament_count = std::numeric_limits<std::size_t>::max();
    if (const auto *filaments = dynamic_cast<const ConfigOptionVectorBase *>(config.option("filament_settings_id")))
        filament_count = filaments->size();
    for (ModelObject *object : model.objects)
        settle_extruders(*object, filament_count);

    BOOST_LOG_TRIVIAL(info) << assemble_name
                            << boost::format("import 3mf IMPORT_STAGE_LOADING_PLATES, m_plater_data size %1%, m_backup_path %2%\n") %
                                   m_plater_data.size() % m_backup_path;
    if (!report(progress, IMPORT_STAGE_LOADING_PLATES, 0, 1))
        return false;
    if (!_hand_over_plates(model, plate_data_list))
        return false;
    _remove_objects_without_volumes(model, plate_id >= 1 && std::size_t(plate_id) <= m_plater_data.size());

    BOOST_LOG_TRIVIAL(info) << assemble_name << "import 3mf IMPORT_STAGE_FINISH\n";
    return report(progress, IMPORT_STAGE_FINISH, 0, 1);
}

bool _UVS_3MF_Importer::_split_instances_of_other_producers(Model &model, ConfigSubstitutionContext &config_substitutions)
{
    BOOST_LOG_TRIVIAL(info) << assemble_name << ", found 3mf from other vendor, split as instance";
    for (const auto &[key, index] : m_objects) {
        if (std::size_t(index) >= model.objects.size()) {
            add_error("3rd 3mf, invalid object, id: " + std::to_string(key.second));
            return false;
        }
        ModelObject *object = model.objects[std::size_t(index)];
        if (object->instances.size() <= 1)
            continue;
        if (!m_current_objects.count(key)) {
            add_error("3rd 3mf, can not find object, id " + std::to_string(key.second));
            return false;
        }
        std::vector<Component> sub_objects;
        if (!_collect_sub_objects(sub_objects, key))
            return false;
        const PartConfigRecords records = default_part_records(sub_objects);
        while (object->instances.size() > 1) {
            ModelObject *copy = model.add_object(*object);
            copy->clear_instances();
            copy->add_instance(*object->instances.back());
            object->delete_last_instance();
            if (!_generate_volumes_new(*copy, sub_objects, records, config_substitutions))
                return false;
        }
    }
    return true;
}

std::map<int, int> _UVS_3MF_Importer::_number_group_colors() const
{
    BOOST_LOG_TRIVIAL(info) << assemble_name << boost::format(", process group colors, size %1%\n") % m_group_id_to_color.size();
    std::map<std::string, int> color_numbers;
    std::map<int, int>         group_numbers;
    for (const auto &[group, color] : m_group_id_to_color) {
        const auto [it, inserted] = color_numbers.emplace(color, int(color_numbers.size()) + 1);
        group_numbers[group]      = it->second;
    }
    return group_numbers;
}

bool _UVS_3MF_Importer::_assemble_objects(Model &model, ConfigSubstitutionContext &config_substitutions, int plate_id)
{
    const std::map<int, int> group_numbers = _number_group_colors();
    BOOST_LOG_TRIVIAL(info) << assemble_name << boost::format(", begin to assemble objects, size %1%\n") % m_objects.size();
    const PlateData *plate = nullptr;
    if (plate_id >= 1 && std::size_t(plate_id) <= m_plater_data.size())
        if (const auto found = m_plater_data.find(plate_id); found != m_plater_data.end())
            plate = found->second.get();

    for (const auto &[key, index] : m_objects) {
        if (std::size_t(index) >= model.objects.size()) {
            add_error("invalid object, id: " + std::to_string(key.second));
            return false;
        }
        if (plate && !plate->instance_identities.count(key.second)) {
            BOOST_LOG_TRIVIAL(info) << assemble_name
                                    << boost::format(", could not find object %1% in plate %2%, skip it\n") % key.second % plate_id;
            continue;
        }
        ModelObject &object = *model.objects[std::size_t(index)];
        if (const auto heights = layer_heights_by_object.find(index + 1); heights != layer_heights_by_object.end())
            object.layer_height_profile.set(heights->second);
        if (const auto ranges = layer_ranges_by_object.find(index + 1); ranges != layer_ranges_by_object.end())
            object.layer_config_ranges = ranges->second;

        std::vector<Component> sub_objects;
        if (!_collect_sub_objects(sub_objects, key))
            return false;
        PartConfigRecords  default_records;
        const PartConfigRecords *records = &default_records;
        if (const auto metadata = m_objects_metadata.find(key.second); metadata != m_objects_metadata.end()) {
            for (const auto &[name, value] : metadata->second.key_values) {
                if (name == "name")
                    object.name = value;
                else if (name == "module")
                    object.module_name = value;
                else
                    object.config.set_deserialize(name, value, config_substitutions);
            }
            records = &metadata->second.parts;
        } else {
            default_records = default_part_records(sub_objects);
            if (const auto parsed = m_current_objects.find(key); parsed != m_current_objects.end()) {
                object.name = parsed->second.name.empty() ? "Object_" + std::to_string(index + 1) : parsed->second.name;
                if (const auto number = group_numbers.find(parsed->second.pid); number != group_numbers.end())
                    object.config.set("extruder", number->second);
            }
        }
        if (!_generate_volumes_new(object, sub_objects, *records, config_substitutions))
            return false;
        if (const auto cut = cut_infos_by_object.find(index + 1); cut != cut_infos_by_object.end())
            _apply_cut_info(object, cut->second);
    }
    return true;
}

bool _UVS_3MF_Importer::_hand_over_plates(Model &model, PlateDataPtrs &plate_data_list)
{
    plate_data_list.clear();
    for (std::size_t i = 0; i < m_plater_data.size(); ++i)
        plate_data_list.push_back(new PlateData());
    for (const auto &[number, parsed] : m_plater_data) {
        if (number < 1 || std::size_t(number) > plate_data_list.size()) {
            add_error("invalid plate index");
            return false;
        }
        PlateData &plate           = *plate_data_list[std::size_t(number - 1)];
        plate.locked               = parsed->locked;
        plate.plate_index          = parsed->plate_index - 1;
        plate.plate_name           = parsed->plate_name;
        plate.instance_identities  = parsed->instance_identities;
        plate.prediction           = parsed->prediction;
        plate.weight               = parsed->weight;
        plate.outside              = parsed->outside;
        plate.support_used         = parsed->support_used;
        plate.label_object_enabled = parsed->label_object_enabled;
        plate.slice_filaments      = parsed->slice_filaments;
        plate.skipped_objects      = parsed->skipped_objects;
        plate.warnings             = parsed->warnings;
        plate.plate_config         = parsed->plate_config;
        static constexpr std::string PlateData::*files[] = {
            &PlateData::gcode_file, &PlateData::thumbnail_file, &PlateData::thumbnail_no_light_file,
            &PlateData::top_file,   &PlateData::pick_file,      &PlateData::pattern_bbox_file,
        };
        for (std::string PlateData::*field : files) {
            const std::string &name = (*parsed).*field;
            if (name.empty())
                continue;
            if (!is_contained_file_name(name)) {
                BOOST_LOG_TRIVIAL(warning) << assemble_name << boost::format(", plate %1%, file name %2% leaves the project, dropped") %
                                                                   number % name;
                continue;
            }
            plate.*field = m_load_restore ? name : m_backup_path + "/" + name;
        }
        BOOST_LOG_TRIVIAL(info) << assemble_name
                                << boost::format(", plate %1%, thumbnail_file=%2%, no_light_thumbnail_file=%3%") % number %
                                       plate.thumbnail_file % plate.thumbnail_no_light_file;
        BOOST_LOG_TRIVIAL(info) << assemble_name
                                << boost::format(", top_thumbnail_file=%1%, pick_thumbnail_file=%2%") % plate.top_file % plate.pick_file;

        for (const auto &[object_id, identity] : plate.instance_identities) {
            const auto path = m_object_paths.find(object_id);
            if (path == m_object_paths.end()) {
                BOOST_LOG_TRIVIAL(warning) << assemble_name
                                           << boost::format(", can not find object from plate's obj_map, id=%1%, skip this object") % object_id;
                continue;
            }
            const auto found = m_objects.find(ObjectKey(path->second, object_id));
            if (found == m_objects.end()) {
                BOOST_LOG_TRIVIAL(warning) << assemble_name
                                           << boost::format(", can not find object from plate's obj_map, ID <%1%, %2%>, skip this object") %
                                                  path->second % object_id;
                continue;
            }
            if (std::size_t(found->second) >= model.objects.size()) {
                BOOST_LOG_TRIVIAL(warning) << assemble_name << boost::format("invalid object id %1%\n") % found->second;
                continue;
            }
            ModelObject &object = *model.objects[std::size_t(found->second)];
            if (identity.first < 0 || std::size_t(identity.first) >= object.instances.size()) {
                BOOST_LOG_TRIVIAL(warning) << assemble_name << boost::format("invalid instance id %1%\n") % identity.first;
                continue;
            }
            object.instances[std::size_t(identity.first)]->loaded_id = std::uint64_t(identity.second);
        }
    }
    return true;
}

void _UVS_3MF_Importer::_remove_objects_without_volumes(Model &model, bool plate_filter)
{
    for (std::size_t i = model.objects.size(); i-- > 0;) {
        if (!model.objects[i]->volumes.empty())
            continue;
        if (!plate_filter)
            BOOST_LOG_TRIVIAL(warning) << assemble_name
                                       << boost::format(", object %1% has no mesh with triangles, removed") % model.objects[i]->name;
        model.delete_object(i);
    }
}

} // namespace Zintra
