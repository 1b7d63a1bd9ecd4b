// Print::apply: compares the new settings with the held ones, invalidates what
// the differences make stale and hands the scene to the model and region phases.
#include "print/PrintApplier.hpp"

#include "config/ConfigOptionLists.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>

namespace Zintra {

namespace {

const char *const preset_name_keys[] = { "print_settings_id", "filament_settings_id", "printer_settings_id" };

void log_apply(const std::string &text) { BOOST_LOG_TRIVIAL(info) << "Zintra::Print::apply" << text; }

void log_changed_keys(const char *title, const t_config_option_keys &keys)
{
    log_apply((boost::format(", %1%, size=%2%") % title % keys.size()).str());
    for (size_t i = 0; i < keys.size(); ++i)
        log_apply((boost::format(", i=%1%, key=%2%") % i % keys[i]).str());
}

bool is_wipe_tower_position(const std::string &key) { return key == "wipe_tower_x" || key == "wipe_tower_y"; }

// Only the entry of this plate counts, in single precision.
bool plate_position_differs(const ConfigOption &a, const ConfigOption &b, int plate_index)
{
    const auto *la = dynamic_cast<const ConfigOptionFloats *>(&a);
    const auto *lb = dynamic_cast<const ConfigOptionFloats *>(&b);
    if (la == nullptr || lb == nullptr)
        return !(a == b);
    const bool in_a = plate_index >= 0 && size_t(plate_index) < la->values.size();
    const bool in_b = plate_index >= 0 && size_t(plate_index) < lb->values.size();
    if (in_a && in_b)
        return float(la->values[size_t(plate_index)]) != float(lb->values[size_t(plate_index)]);
    return in_a != in_b;
}

bool object_uses_scarf_seam(const ModelObject &object, const DynamicPrintConfig &config)
{
    const auto non_zero = [](const ModelConfig &settings) {
        const ConfigOption *opt = settings.option("seam_slope_type");
        return opt != nullptr && opt->getInt() != 0;
    };
    const ConfigOption *own = object.config.option("seam_slope_type");
    if (own == nullptr)
        own = config.find_option("seam_slope_type");
    if (own != nullptr && own->getInt() != 0)
        return true;
    return std::any_of(object.volumes.begin(), object.volumes.end(), [&](const ModelVolume *v) { return non_zero(v->config); }) ||
           std::any_of(object.layer_config_ranges.begin(), object.layer_config_ranges.end(),
                       [&](const auto &range) { return non_zero(range.second); });
}

// Sets an existing bool option; a missing or differently typed option throws.
void set_existing_bool(DynamicPrintConfig &config, const std::string &key, bool value)
{
    ConfigOption *opt = config.option(key, false);
    if (opt == nullptr)
        throw UnknownOptionException(key);
    if (opt->type() != coBool)
        throw BadOptionTypeException("Conversion to a wrong type");
    static_cast<ConfigOptionBool *>(opt)->value = value;
}

void set_preset_names(PlaceholderParser &parser, const DynamicPrintConfig &config)
{
    parser.config() = DynamicConfig();
    const char *const aliases[] = { "print_preset", "filament_preset", "printer_preset" };
    for (size_t i = 0; i < 3; ++i)
        if (const ConfigOption *opt = config.find_option(preset_name_keys[i]))
            parser.config().set_key_value(aliases[i], opt->clone());
}

} // namespace

t_config_option_keys print_config_changes(const PrintConfig &current, const DynamicPrintConfig &new_full,
                                          DynamicPrintConfig &filament_overrides, int plate_index)
{
    const std::vector<std::string> &retract_keys = print_option_defs().extruder_retract_keys;
    const ConfigOption *long_retraction_mode     = new_full.find_option("enable_long_retraction_when_cut");
    const bool          long_retraction_on       = long_retraction_mode != nullptr && long_retraction_mode->getInt() == 2;
    t_config_option_keys changes;
    for (const std::string &key : current.cached_keys()) {
        const ConfigOption *new_value = new_full.find_option(key);
        if (new_value == nullptr)
            continue;
        const ConfigOption *old_value = current.find_option(key);
        if (std::binary_search(retract_keys.begin(), retract_keys.end(), key)) {
            const ConfigOption *filament = new_full.find_option("filament_" + key);
            if (filament != nullptr && !filament->is_nil()) {
                const bool overridden = new_value->overriden_by(filament);
                if (!overridden && *old_value == *new_value)
                    continue;
                const bool cut_key_ignored =
                    (key == "long_retractions_when_cut" || key == "retraction_distances_when_cut") && !long_retraction_on;
                std::unique_ptr<ConfigOption> resolved = new_value->clone();
                if (!cut_key_ignored)
                    resolved->apply_override(filament);
                const bool changed = !(*old_value == *resolved);
                if (changed)
                    changes.push_back(key);
                if ((changed || overridden) && !cut_key_ignored)
                    filament_overrides.set_key_value(key, std::move(resolved));
                continue;
            }
        }
        if (is_wipe_tower_position(key) ? plate_position_differs(*old_value, *new_value, plate_index) : !(*old_value == *new_value))
            changes.push_back(key);
    }
    return changes;
}

t_config_option_keys full_config_changes(const DynamicPrintConfig &current, const DynamicPrintConfig &new_full, int plate_index)
{
    t_config_option_keys changes;
    for (const std::string &key : new_full.option_keys()) {
        const ConfigOption *old_value = current.find_option(key);
        const ConfigOption *new_value = new_full.find_option(key);
        if (old_value == nullptr ||
            (is_wipe_tower_position(key) ? plate_position_differs(*old_value, *new_value, plate_index) : !(*old_value == *new_value)))
            changes.push_back(key);
    }
    return changes;
}

PrintBase::ApplyStatus Print::apply(const Model &model, DynamicPrintConfig new_full_config)
{
    log_apply((boost::format(", Line %1%: enter") % __LINE__).str());
    for (const char *key : preset_name_keys)
        new_full_config.option(key, true);

    new_full_config.normalize_fff_options();
    t_config_option_keys changed_keys = new_full_config.update_prime_tower_for_print(m_objects.size(), extruders(true).size());
    if (!changed_keys.empty())
        log_changed_keys("got changed_keys", changed_keys);

    const ConfigOption *support = new_full_config.find_option("enable_support");
    m_support_used              = support != nullptr && support->getBool();

    const bool scarf = std::any_of(model.objects.begin(), model.objects.end(),
                                   [&](const ModelObject *o) { return object_uses_scarf_seam(*o, new_full_config); });
    if (scarf)
        set_existing_bool(new_full_config, "has_scarf_joint_seam", true);
    log_apply(std::string(", has_scarf_joint_seam:") + (scarf ? "1" : "0"));

    DynamicPrintConfig         filament_overrides;
    const t_config_option_keys print_diff  = print_config_changes(m_config, new_full_config, filament_overrides, plate_index);
    const t_config_option_keys full_diff   = full_config_changes(m_full_print_config, new_full_config, plate_index);
    const t_config_option_keys object_diff = m_default_object_config.differing_keys(new_full_config);
    const t_config_option_keys region_diff = m_default_region_config.differing_keys(new_full_config);

    PrintApplier applier(*this, model);
    if (!print_diff.empty() || !object_diff.empty() || !region_diff.empty()) {
        applier.raise(false);
        log_apply((boost::format(", got print_diff %1%, object_diff %2%, region_diff %3%, set status to APPLY_STATUS_CHANGED") %
                   print_diff.size() % object_diff.size() % region_diff.size())
                      .str());
    }

    std::unique_lock<std::mutex> lock(state_mutex());
    if (!print_diff.empty())
        applier.raise(invalidate_by_config_keys(new_full_config, print_diff));

    size_t     filament_count         = m_config.filament_diameter.values.size();
    bool       filament_count_changed = false;
    if (!full_diff.empty()) {
        log_apply((boost::format(" %1%: found full_config_diff changed.") % __LINE__).str());
        applier.raise(invalidate_step(psGCodeExport));
        set_preset_names(m_placeholder_parser, new_full_config);
        m_placeholder_parser.apply_config_changes(filament_overrides);
        m_config.copy_listed_options(new_full_config, print_diff, true);
        m_config.copy_all_options(filament_overrides, true);
        m_default_object_config.copy_listed_options(new_full_config, object_diff, true);
        m_default_region_config.copy_listed_options(new_full_config, region_diff, true);
        m_full_print_config = new_full_config;
        if (m_config.filament_diameter.values.size() != filament_count) {
            filament_count         = m_config.filament_diameter.values.size();
            filament_count_changed = true;
        }
    }

    applier.synchronise_model(filament_count, filament_count_changed, object_diff);
    if (std::find(print_diff.begin(), print_diff.end(), "enable_prime_tower") != print_diff.end())
        for (PrintObject *object : m_objects)
            applier.raise(object->invalidate_step(posSlice));

    changed_keys = new_full_config.update_prime_tower_for_print(m_objects.size(), extruders(true).size());
    if (!changed_keys.empty()) {
        log_changed_keys("got new_changed_keys", changed_keys);
        applier.raise(false);
        applier.raise(invalidate_by_config_keys(new_full_config, changed_keys));
        applier.raise(invalidate_step(psGCodeExport));
        if (full_diff.empty()) {
            log_apply((boost::format(" %1%: full_config_diff previous empty, need to apply now.") % __LINE__).str());
            set_preset_names(m_placeholder_parser, new_full_config);
        }
        m_config.copy_listed_options(new_full_config, changed_keys, true);
        m_default_object_config.copy_listed_options(new_full_config, changed_keys, true);
        m_default_region_config.copy_listed_options(new_full_config, changed_keys, true);
        m_full_print_config = std::move(new_full_config);
    }

    applier.update_regions(filament_count);
    for (PrintObject *object : m_objects) {
        object->refresh_slicing_parameters();
        m_support_used |= object->config().enable_support.value;
    }
    if (applier.status() != APPLY_STATUS_UNCHANGED)
        ++m_modified_count;
    log_apply((boost::format(" %1%: finished,  this %2%, m_modified_count %3%, apply_status %4%, m_support_used %5%") % __LINE__ % this %
               m_modified_count % int(applier.status()) % (m_support_used ? 1 : 0))
                  .str());
    return applier.status();
}

} // namespace Zintra
