#include "format/LayerSettingsTexts.hpp"

#include "model/Model.hpp"
#include "platform/StringFormat.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace Zintra {

namespace {

std::string general_17(double value) { return format_printf("%.17g", value); }

} // namespace

std::string layer_height_profiles_text(const Model &model)
{
    std::string text;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const std::vector<double> &profile = model.objects[i]->layer_height_profile.get();
        if (profile.size() < 4 || profile.size() % 2 != 0)
            continue;
        text += "object_id=" + std::to_string(i + 1) + "|";
        for (std::size_t k = 0; k < profile.size(); ++k)
            text += format_printf(k == 0 ? "%f" : ";%f", profile[k]);
        text += "\n";
    }
    return text;
}

std::string layer_config_ranges_text(const Model &model)
{
    namespace pt = boost::property_tree;
    pt::ptree tree;
    pt::ptree &objects = tree.add("objects", "");
    bool       any     = false;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const t_layer_config_ranges &ranges = model.objects[i]->layer_config_ranges;
        if (ranges.empty())
            continue;
        any = true;
        pt::ptree &object = objects.add("object", "");
        object.put("<xmlattr>.id", i + 1);
        for (const auto &[heights, config] : ranges) {
            pt::ptree &range = object.add("range", "");
            range.put("<xmlattr>.min_z", general_17(heights.first));
            range.put("<xmlattr>.max_z", general_17(heights.second));
            for (const std::string &key : config.keys()) {
                pt::ptree &option = range.add("option", config.get().option_to_text(key));
                option.put("<xmlattr>.opt_key", key);
            }
        }
    }
    if (!any)
        return {};
    std::ostringstream out;
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    std::string text = out.str();
    // The writer puts the tree on one line; give each element its own.
    boost::replace_all(text, "><object", ">\n <object");
    boost::replace_all(text, "><range", ">\n  <range");
    boost::replace_all(text, "><option", ">\n   <option");
    boost::replace_all(text, "></range>", ">\n  </range>");
    boost::replace_all(text, "></object>", ">\n </object>");
    boost::replace_all(text, "><", ">\n<");
    return text;
}

} // namespace Zintra
