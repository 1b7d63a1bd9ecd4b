// The action options in command order: help, settings export, model
// information, model exports, and the switches that later steps read. An
// action without a handler ends the run.
#include "cli/CliRun.hpp"

#include "cli/CliOptionValues.hpp"
#include "cli/CliResultCodes.hpp"
#include "cli/CliUsage.hpp"

#include <boost/log/trivial.hpp>

#include <functional>
#include <iostream>
#include <map>

namespace Zintra {

int CliRun::run_actions()
{
    CliRunState              &s       = m_state;
    DynamicPrintAndCLIConfig &options = m_cli.option_config;

    if (bool_option(options, "ensure_on_bed").value_or(false)) {
        BOOST_LOG_TRIVIAL(info) << "ensure_on_bed: need to ensure each object on beds";
        for (Model &model : m_cli.models)
            for (ModelObject *object : model.objects)
                object->ensure_on_bed(false);
    }

    const auto add_default_instances = [this] {
        for (Model &model : m_cli.models)
            model.add_default_instances();
    };
    const auto export_models = [&](ModelExportFormat format, const std::string &folder, int failure) {
        add_default_instances();
        return m_cli.export_models(format, folder) ? 0 : failure;
    };
    using Handler = std::function<int(const std::string &key)>;
    const Handler usage = [](const std::string &) {
        print_usage();
        return 0;
    };
    // Taken at the start of the run already.
    const Handler taken = [](const std::string &) { return 0; };

    const std::map<std::string, Handler> handlers = {
        { "help", usage },
        { "help_fff", usage },
        { "help_sla", usage },
        { "pipe", taken },
        { "uptodate", taken },
        { "min_save", taken },
        { "load_defaultfila", taken },
        { "normative_check", taken },
        { "export_settings",
          [&](const std::string &key) {
              const std::string path = string_option(options, key).value_or("");
              try {
                  m_cli.print_config.save_to_json(path, "project_settings", "project", cli_version_text);
              } catch (const std::exception &error) {
                  // A settings file that cannot be written does not end the run.
                  std::cerr << "Exporting the settings to " << path << " failed: " << error.what() << std::endl;
              }
              return 0;
          } },
        { "info",
          [&](const std::string &) {
              add_default_instances();
              for (const Model &model : m_cli.models)
                  for (const ModelObject *object : model.objects)
                      object->print_mesh_report();
              return 0;
          } },
        { "mtcpp",
          [&](const std::string &key) {
              s.max_triangle_count_per_plate = int_option(options, key).value_or(0);
              return 0;
          } },
        { "mstpp",
          [&](const std::string &key) {
              s.max_slicing_time_per_plate = int_option(options, key).value_or(0);
              return 0;
          } },
        { "export_stl", [&](const std::string &) { return export_models(ModelExportFormat::STL, {}, -11); } },
        { "export_stls",
          [&](const std::string &key) {
              s.export_stls_folder = string_option(options, key).value_or("");
              return export_models(ModelExportFormat::STL, s.export_stls_folder, -11);
          } },
        { "export_obj", [&](const std::string &) { return export_models(ModelExportFormat::OBJ, {}, -12); } },
        { "no_check",
          [&](const std::string &key) {
              s.no_check = bool_option(options, key).value_or(false);
              return 0;
          } },
        { "load_slicedata",
          [&](const std::string &key) {
              s.load_slicedata = true;
              const std::vector<std::string> folders = strings_option(options, key).value_or(std::vector<std::string>());
              s.load_slicedata_folder = folders.empty() ? std::string() : folders.front();
              if (s.export_slicedata) {
                  BOOST_LOG_TRIVIAL(error) << "should not set load_slicedata and export_slicedata together.";
                  return -2;
              }
              if (s.duplicate_count >= 1) {
                  BOOST_LOG_TRIVIAL(error) << "should not set load_slicedata when set repetitions.";
                  return -2;
              }
              if (s.new_bed_state >= 1)
                  BOOST_LOG_TRIVIAL(warning) << "use load_slicedata when shrink_to_new_bed.";
              return 0;
          } },
        { "slice", [&](const std::string &) { return slice_action(); } },
        { "export_slicedata",
          [&](const std::string &key) {
              s.export_slicedata        = true;
              s.export_slicedata_folder = string_option(options, key).value_or("");
              if (s.load_slicedata) {
                  BOOST_LOG_TRIVIAL(error) << "should not set load_slicedata and export_slicedata together.";
                  return -2;
              }
              return 0;
          } },
    };

    const size_t plate_count = m_plates ? size_t(m_plates->get_plate_count()) : 0;
    s.plate_printable_counts.assign(plate_count, 0);
    s.plate_skipped_objects.assign(plate_count, {});
    for (const std::string &key : m_cli.actions) {
        const auto handler = handlers.find(key);
        if (handler == handlers.end()) {
            std::cerr << "error: option not supported yet: " << key << std::endl;
            return -8;
        }
        if (const int code = handler->second(key))
            return code;
    }
    return 0;
}

} // namespace Zintra
