// The bookkeeping of one call of Print::apply: how each model object relates
// to the previous call, which print objects are kept, and the steps that
// bring the held model, the print objects and the region sets in line.
#pragma once

#include "print/ObjectRegions.hpp"
#include "print/Print.hpp"

#include <map>

namespace Zintra {

// Lexicographic over the 16 elements; NaN sorts above every number and equals
// NaN, so matrices read from files with NaN still order strictly.
bool transformation_less(const Transform3d &a, const Transform3d &b);
bool transformation_equivalent(const Transform3d &a, const Transform3d &b);

// Keys of the print settings whose new value differs; retraction keys read
// the filament's override, which is stored in filament_overrides. Wipe-tower
// positions compare only this plate's entry.
t_config_option_keys print_config_changes(const PrintConfig &current, const DynamicPrintConfig &new_full,
                                          DynamicPrintConfig &filament_overrides, int plate_index);
// Keys of the new full settings that are new or differ.
t_config_option_keys full_config_changes(const DynamicPrintConfig &current, const DynamicPrintConfig &new_full, int plate_index);

// The printable instances of an object that share one placement apart from x/y.
struct PlacementGroup
{
    // x and y translation zero.
    Transform3d    transformation;
    PrintInstances instances;
};

// Printable instances inside the build volume, grouped by placement without
// x/y translation, groups in ascending placement order.
std::vector<PlacementGroup> group_instances_by_transformation(const ModelObject &object, const Vec3d &shrinkage);
// Tool changes of two per-height item lists differ.
bool tool_changes_differ(const std::vector<CustomGcodeItem> &a, const std::vector<CustomGcodeItem> &b);
// Same ranges within 0.0001 mm, each with a layer height (compared when asked).
bool layer_ranges_match(const t_layer_config_ranges &held, const t_layer_config_ranges &given, bool compare_layer_height);

struct ModelObjectState
{
    enum Status { Unknown, Kept, Added, Reordered, Removed };
    enum RegionsState {
        // Rebuild the set.
        RegionsInvalid,
        // Keep the set, only verify it.
        RegionsValid,
        // Rebuild the regions, keep the boxes of unmoved volumes.
        RegionsBoxesValid,
    };

    ObjectID                    id     = 0;
    Status                      status = Unknown;
    std::vector<PlacementGroup> placement_groups;
    // One use held while the record lives.
    SharedObjectRegions        *region_set    = nullptr;
    RegionsState                regions_state = RegionsInvalid;

    ModelObjectState(ObjectID id, Status status) : id(id), status(status) {}
    ModelObjectState(const ModelObjectState &) = delete;
    ModelObjectState &operator=(const ModelObjectState &) = delete;
    ~ModelObjectState() { SharedObjectRegions::release(region_set); }
    void hold_regions(SharedObjectRegions *regions);
};

struct PrintObjectState
{
    enum Status { Unknown, Removed, Reused };
    PrintObject *object = nullptr;
    Transform3d  trafo;
    Status       status = Unknown;
};

class PrintApplier
{
public:
    PrintApplier(Print &print, const Model &model) : m_print(print), m_model(model) {}

    PrintBase::ApplyStatus status() const { return m_status; }
    // Raises by an invalidation result, or to changed.
    void raise(bool invalidated) { m_status = std::max(m_status, invalidated ? PrintBase::APPLY_STATUS_INVALIDATED : PrintBase::APPLY_STATUS_CHANGED); }
    void raise_to(PrintBase::ApplyStatus status) { m_status = std::max(m_status, status); }

    // The held model follows the caller's; print objects are kept, given new
    // instances, created or deleted.
    void synchronise_model(size_t filament_count, bool filament_count_changed, const t_config_option_keys &object_changes);
    // Builds or verifies every model object's region set and the print's region list.
    void update_regions(size_t filament_count);

private:
    bool add_state(const ModelObject &object, ModelObjectState::Status status);
    ModelObjectState &state(const ModelObject &object);
    void match_model_identity(bool filament_count_changed, size_t filament_count);
    void replace_object_list();
    void compare_object(ModelObject &held, const ModelObject &given, size_t filament_count, bool filament_count_changed,
                        const t_config_option_keys &object_changes);
    void update_print_objects(size_t filament_count);
    std::vector<PrintObjectState *> print_object_states(ObjectID model_object_id);
    void update_group_regions(const std::vector<PrintObject *> &group, size_t filament_count);

    Print                                         &m_print;
    const Model                                   &m_model;
    PrintBase::ApplyStatus                         m_status = PrintBase::APPLY_STATUS_UNCHANGED;
    std::map<ObjectID, ModelObjectState>           m_model_object_states;
    std::multimap<ObjectID, PrintObjectState>      m_print_object_states;
    bool                                           m_regions_reshuffled = false;
};

} // namespace Zintra
