// The end of the settings phase: the models of several files become one, the
// command-line print options go over everything, and the completed
// configuration must be a valid filament print.
#include "cli/CliRun.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/PrintConfig.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>

namespace Zintra {

namespace {

constexpr int custom_gcode_type_custom = 4;

Model merge_models(std::vector<Model> &models)
{
    BOOST_LOG_TRIVIAL(info) << "merge all the models into one";
    Model merged;
    // The merged model takes the first one's backup folder over; the first
    // model must not remove it when it goes.
    merged.set_backup_path(models.front().get_backup_path());
    models.front().backup_path.clear();
    for (const Model &model : models)
        for (const ModelObject *object : model.objects)
            merged.add_object(*object);
    merged.add_default_instances();
    return merged;
}

void remove_custom_gcodes(Model &model)
{
    for (auto &[plate, plan] : model.plate_custom_gcodes)
        std::erase_if(plan.gcodes, [plate = plate](const CustomGcodeItem &item) {
            if (item.type != custom_gcode_type_custom)
                return false;
            BOOST_LOG_TRIVIAL(warning) << boost::format("skip_modified_gcodes: remove custom gcodes %1% in plate %2%") %
                                              item.extra % plate;
            return true;
        });
}

} // namespace

int CliRun::merge_models_and_validate()
{
    CliRunState        &s      = m_state;
    DynamicPrintConfig &config = m_cli.print_config;
    if (s.printer_technology == ptUnknown)
        s.printer_technology = ptFFF;
    BOOST_LOG_TRIVIAL(info) << "total " << m_cli.models.size() << " models, " << 0 << " objects";
    if (m_cli.models.size() >= 2) {
        Model merged = merge_models(m_cli.models);
        m_cli.models.clear();
        m_cli.models.push_back(std::move(merged));
    }
    if (s.skip_modified_gcodes && !m_cli.models.empty())
        remove_custom_gcodes(m_cli.models.front());

    config.copy_all_options(m_cli.override_config, true);
    config.normalize_fff_options();
    config.set_key_value("printer_technology", std::make_unique<ConfigOptionEnum<PrinterTechnology>>(s.printer_technology));
    if (s.printer_technology != ptFFF) {
        std::cerr << "invalid printer_technology " << std::endl;
        return -7;
    }

    FullPrintConfig complete;
    complete.copy_all_options(config, true);
    config.copy_all_options(complete);

    const std::map<std::string, std::string> errors = config.validate(true);
    if (!errors.empty()) {
        std::cerr << "Param values in 3mf/config error: " << std::endl;
        for (const auto &[key, message] : errors)
            std::cerr << key << ": " << message << std::endl;
        return -18;
    }
    return 0;
}

} // namespace Zintra
