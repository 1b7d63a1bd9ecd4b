// The transform options in command order, then the automatic orientation of
// the objects that asked for it.
#include "cli/CliOptionValues.hpp"
#include "cli/CliRun.hpp"

#include "arrange/Orient.hpp"
#include "platform/Translation.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace Zintra {

namespace {

double float_value(const ConfigBase &options, const std::string &key, double fallback)
{
    const ConfigOption *option = options.find_option(key);
    return option ? option->getFloat() : fallback;
}

void for_each_object(std::vector<Model> &models, const std::function<void(ModelObject &)> &action)
{
    for (Model &model : models)
        for (ModelObject *object : model.objects)
            action(*object);
}

Model assemble_models(const std::vector<Model> &models)
{
    Model        assembled;
    ModelObject *object = assembled.add_object();
    object->name        = translate("Assembly");
    object->add_instance();
    for (const Model &model : models)
        for (const ModelObject *source : model.objects) {
            const ConfigOption *extruder = source->config.option("extruder");
            for (const ModelVolume *volume : source->volumes) {
                ModelVolume *copy = object->add_volume(*volume);
                if (extruder)
                    copy->config.set("extruder", extruder->getInt());
            }
        }
    return assembled;
}

} // namespace

int CliRun::apply_transforms()
{
    CliRunState              &s       = m_state;
    DynamicPrintAndCLIConfig &options = m_cli.option_config;
    std::map<uint64_t, bool>  orient_requests;

    BOOST_LOG_TRIVIAL(info) << "will start transforms, commands count " << m_cli.transforms.size();
    for (const std::string &key : m_cli.transforms) {
        BOOST_LOG_TRIVIAL(info) << "process transform " << key;
        if (key == "assemble") {
            if (!s.clone_objects.empty()) {
                BOOST_LOG_TRIVIAL(error) << "Invalid params: can not set assemble and clone_objects together.";
                return -2;
            }
            Model assembled = assemble_models(m_cli.models);
            m_cli.models.clear();
            m_cli.models.push_back(std::move(assembled));
        } else if (key == "repetitions") {
            const int count = int_option(options, key).value_or(1);
            if (count <= 1) {
                BOOST_LOG_TRIVIAL(info) << "invalid repetitions value " << count << ", just skip";
            } else if (s.plate_to_slice == 0) {
                BOOST_LOG_TRIVIAL(error) << "Invalid params: can not set repetitions when slice all.";
                return -2;
            } else if (const int plates = m_plates ? m_plates->get_plate_count() : 0; s.plate_to_slice > plates) {
                BOOST_LOG_TRIVIAL(error) << boost::format("Invalid params:invalid plate %1% to slice, total %2%") % s.plate_to_slice % plates;
                return -2;
            } else {
                BOOST_LOG_TRIVIAL(info) << "repetitions value " << count;
                s.duplicate_count = count - 1;
            }
        } else if (key == "convert_unit") {
            for (Model &model : m_cli.models) {
                if (model.seems_in_meters()) {
                    BOOST_LOG_TRIVIAL(info) << "convert from meter to millimeter";
                    model.convert_from_meters(true);
                } else if (model.seems_in_inches()) {
                    BOOST_LOG_TRIVIAL(info) << "convert from inch to millimeter";
                    model.convert_from_imperial_units(true);
                }
            }
        } else if (key == "orient") {
            const int value = int_option(options, key).value_or(0);
            if (value == 0 || value == 1)
                for_each_object(m_cli.models, [&](ModelObject &object) {
                    orient_requests.emplace(object.id(), value == 1);
                    BOOST_LOG_TRIVIAL(info) << "object " << object.name << ", id :" << object.id()
                                            << (value == 1 ? ", need to orient when setting orient to 1"
                                                           : ", no need to orient when setting orient to 0");
                });
            BOOST_LOG_TRIVIAL(info) << boost::format("orient_option %1%") % value;
        } else if (key == "arrange") {
            const int value = int_option(options, key).value_or(0);
            if (value == 0 || value == 1)
                s.need_arrange = value == 1;
        } else if (key == "rotate" || key == "rotate_x" || key == "rotate_y") {
            const double angle = float_value(options, key, 0.) * std::numbers::pi / 180.;
            const int    axis  = key == "rotate" ? 2 : key == "rotate_x" ? 0 : 1;
            for_each_object(m_cli.models, [&](ModelObject &object) { object.rotate(angle, axis); });
        } else if (key == "scale") {
            const double factor = float_value(options, key, 1.);
            for_each_object(m_cli.models, [&](ModelObject &object) { object.scale_volumes(Vec3d(factor, factor, factor)); });
        }
    }
    BOOST_LOG_TRIVIAL(info) << "finished model pre-process commands";

    s.oriented_or_arranged = false;
    for_each_object(m_cli.models, [&](ModelObject &object) {
        if (orient_requests.emplace(object.id(), false).first->second) {
            BOOST_LOG_TRIVIAL(info) << "Before process command, Orient object, name=" << object.name << ",id=" << object.id();
            orientation::orient(&object);
            s.oriented_or_arranged = true;
        } else {
            BOOST_LOG_TRIVIAL(debug) << "Before process command, no need to orient, object id :" << object.id();
        }
    });
    return 0;
}

} // namespace Zintra
