#include "gcode/ToolOrdering.hpp"

#include "clipping/ClipperUtils.hpp"
#include "gcode/ExtruderSequence.hpp"
#include "gcode/LayerPrintSequence.hpp"
#include "gcode/PrintObjectLookup.hpp"
#include "platform/Exception.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Zintra {

namespace {

// Print heights closer than this are one layer of the plan.
constexpr double height_epsilon = 1e-4;

constexpr int event_color_change = 0;
constexpr int event_tool_change  = 2;

bool is_solid_infill(ExtrusionRole role)
{
    switch (role) {
    case ExtrusionRole::InternalSolidInfill:
    case ExtrusionRole::TopSurface:
    case ExtrusionRole::BottomSurface:
    case ExtrusionRole::Ironing:
    case ExtrusionRole::Bridge:
    case ExtrusionRole::InternalBridge: return true;
    default: return false;
    }
}

bool is_infill(ExtrusionRole role) { return role == ExtrusionRole::SparseInfill || is_solid_infill(role); }

// Whether any path of the entity, nested collections included, satisfies pred.
template<class Pred> bool any_path_role(const ExtrusionEntity &entity, const Pred &pred)
{
    if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(&entity)) {
        return std::any_of(collection->entities.begin(), collection->entities.end(),
                           [&pred](const ExtrusionEntity *member) { return any_path_role(*member, pred); });
    }
    return pred(entity.role());
}

// The role of the first path of the entity, descending into collections.
std::optional<ExtrusionRole> first_path_role(const ExtrusionEntity &entity)
{
    if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(&entity)) {
        for (const ExtrusionEntity *member : collection->entities)
            if (std::optional<ExtrusionRole> role = first_path_role(*member))
                return role;
        return std::nullopt;
    }
    return entity.role();
}

// The extruders the objects' regions print with, distinct.
size_t count_object_extruders(const Print &print)
{
    std::set<unsigned int> extruders;
    for (const PrintObject *object : print.objects())
        for (unsigned int e : object_region_extruders(*object))
            extruders.insert(e);
    return extruders.size();
}

// The smallest max_layer_height over the extruders, 0 standing for three
// quarters of the nozzle; the largest double without extruders.
double extruders_max_layer_height(const PrintConfig &config)
{
    double out = std::numeric_limits<double>::max();
    for (size_t i = 0; i < config.max_layer_height.values.size(); ++i) {
        double h = config.max_layer_height.values[i];
        if (h == 0. && !config.nozzle_diameter.values.empty())
            h = 0.75 * config.nozzle_diameter.get_at(i);
        out = std::min(out, h);
    }
    return out;
}

// The 1-based wall extruders of the first layer, largest island first (by
// the smallest of each extruder's shrunk islands), then by the print's
// prescribed first-layer sequence when it covers them all.
std::vector<unsigned int> first_layer_order_of(const std::vector<const Layer *> &first_layers, double shrink_mm,
                                               const DynamicPrintConfig &full_config)
{
    std::map<unsigned int, double> min_areas;
    for (const Layer *layer : first_layers)
        for (const LayerRegion *region : layer->regions()) {
            const unsigned int extruder = unsigned(region->region().config().wall_filament.value);
            for (const ExPolygon &island : region->raw_slices) {
                const ExPolygons shrunk = offset_to_expolygons(island, float(-shrink_mm / mm_per_unit), ClipperLib::join_miter, 3.);
                if (shrunk.empty())
                    continue;
                const double area = shrunk.front().contour.area();
                auto [it, inserted] = min_areas.emplace(extruder, area);
                if (!inserted)
                    it->second = std::min(it->second, area);
            }
        }
    std::vector<unsigned int> order;
    for (const auto &[extruder, area] : min_areas) {
        auto pos = std::find_if(order.begin(), order.end(), [&](unsigned int placed) { return min_areas.at(placed) < area; });
        order.insert(pos, extruder);
    }
    const auto *sequence = dynamic_cast<const ConfigOptionInts *>(full_config.find_option("first_layer_print_sequence"));
    if (sequence != nullptr && sequence->values.size() >= order.size()) {
        const std::vector<int> &listed = sequence->values;
        auto rank = [&listed](unsigned int extruder) {
            return size_t(std::find(listed.begin(), listed.end(), int(extruder)) - listed.begin());
        };
        // A missing extruder ranks after every listed one.
        std::stable_sort(order.begin(), order.end(), [&rank](unsigned int a, unsigned int b) { return rank(a) < rank(b); });
    }
    return order;
}

// A width setting in millimetres, a percentage taken of the first nozzle.
double absolute_width(const ConfigOptionFloatOrPercent &width, const PrintConfig &config)
{
    const double nozzle = config.nozzle_diameter.values.empty() ? 0. : config.nozzle_diameter.get_at(0);
    return std::abs(width.get_abs_value(nozzle));
}

// A lone "any" extruder becomes last; otherwise a leading "any" goes and last moves to the front.
void continue_from(std::vector<unsigned int> &extruders, unsigned int last)
{
    if (extruders.size() == 1 && extruders.front() == 0) {
        extruders.front() = last;
        return;
    }
    if (!extruders.empty() && extruders.front() == 0)
        extruders.erase(extruders.begin());
    auto it = std::find(extruders.begin(), extruders.end(), last);
    if (it != extruders.end() && it != extruders.begin())
        std::rotate(extruders.begin(), it, it + 1);
}

void make_zero_based(std::vector<LayerTools> &layers)
{
    for (LayerTools &lt : layers)
        for (unsigned int &e : lt.extruder_order)
            --e;
}

} // namespace

bool extruder_flag(const ConfigOptionBools &option, unsigned int extruder)
{
    return !option.values.empty() && option.get_at(extruder) != 0;
}

// ----- LayerTools -----

namespace {
unsigned int forced_or(unsigned int forced, int region_filament) { return (forced != 0 ? forced : unsigned(region_filament)) - 1; }
} // namespace

unsigned int LayerTools::wall_filament(const PrintRegion &region) const
{
    return forced_or(forced_filament, region.config().wall_filament.value);
}

unsigned int LayerTools::sparse_infill_filament(const PrintRegion &region) const
{
    return forced_or(forced_filament, region.config().sparse_infill_filament.value);
}

unsigned int LayerTools::solid_infill_filament(const PrintRegion &region) const
{
    return forced_or(forced_filament, region.config().solid_infill_filament.value);
}

unsigned int LayerTools::collection_extruder(const ExtrusionEntityCollection &collection, const PrintRegion &region) const
{
    int number;
    if (any_path_role(collection, is_infill))
        number = any_path_role(collection, is_solid_infill) ? region.config().solid_infill_filament.value
                                                             : region.config().sparse_infill_filament.value;
    else
        number = region.config().wall_filament.value;
    if (forced_filament != 0)
        number = int(forced_filament);
    return number == 0 ? 0 : unsigned(number) - 1;
}

bool LayerTools::prints_before(unsigned int a, unsigned int b) const
{
    if (a == b)
        return false;
    for (unsigned int e : extruder_order) {
        if (e == a)
            return true;
        if (e == b)
            return false;
    }
    return false;
}

bool LayerTools::uses_extruder(unsigned int extruder) const
{
    return std::find(extruder_order.begin(), extruder_order.end(), extruder) != extruder_order.end();
}

// ----- ToolOrdering: construction -----

ToolOrdering::ToolOrdering(const Print &print, unsigned int first_extruder, bool prime_all_extruders)
    : m_print_config(&print.config()), m_uvl_printer(print.is_uvl_printer)
{
    std::vector<double> zs;
    double object_bottom_z = 0.;
    double max_layer_height = 0.;
    for (const PrintObject *object : print.objects()) {
        for (const Layer *layer : object->layers())
            zs.push_back(layer->print_z);
        for (const SupportLayer *layer : object->support_layers())
            zs.push_back(layer->print_z);
        max_layer_height = std::max(max_layer_height, object->config().layer_height.value);
        for (const Layer *layer : object->layers())
            if (layer->has_extrusions()) {
                object_bottom_z = layer->print_z - layer->height;
                break;
            }
    }
    initialize_layers(zs);
    max_layer_height = std::max(max_layer_height, extruders_max_layer_height(print.config()));

    std::vector<std::pair<double, unsigned int>> tool_switches;
    const size_t num_filaments = print.config().filament_diameter.values.size();
    if (num_filaments >= 2 && count_object_extruders(print) == 1) {
        const CustomGcodeInfo plan = print.model().get_curr_plate_custom_gcodes();
        if (plan.mode == 2)
            tool_switches = list_custom_tool_changes(plan, num_filaments);
    }
    for (PrintObject *object : print.objects())
        collect_extruders(*object, tool_switches);

    std::vector<unsigned int> first_layer_order;
    if (first_extruder == none) {
        std::vector<const Layer *> first_layers;
        for (const PrintObject *object : print.objects())
            if (!object->layers().empty())
                first_layers.push_back(object->layers().front());
        const double line_width = absolute_width(print.config().initial_layer_line_width, print.config());
        first_layer_order = first_layer_order_of(first_layers, 0.2 * line_width, print.full_print_config());
    }
    if (first_layer_order.empty())
        reorder_extruders(first_extruder);
    else
        reorder_extruders(first_layer_order);

    fill_wipe_tower_partitions(object_bottom_z, max_layer_height);
    collect_extruder_statistics(prime_all_extruders);
    mark_skirt_layers(max_layer_height);
}

ToolOrdering::ToolOrdering(PrintObject &object, unsigned int first_extruder, bool prime_all_extruders)
    : m_print_object(&object), m_uvl_printer(object.print() != nullptr && object.print()->is_uvl_printer)
{
    if (object.layers().empty())
        return;
    std::vector<double> zs;
    for (const Layer *layer : object.layers())
        zs.push_back(layer->print_z);
    for (const SupportLayer *layer : object.support_layers())
        zs.push_back(layer->print_z);
    initialize_layers(zs);

    const PrintConfig *config = ordering_config();
    const double max_layer_height = std::max(object.config().layer_height.value,
                                             config != nullptr ? extruders_max_layer_height(*config) : std::numeric_limits<double>::max());
    collect_extruders(object, {});

    std::vector<unsigned int> first_layer_order;
    if (first_extruder == none && object.print() != nullptr) {
        const double line_width = absolute_width(object.config().line_width, *config);
        first_layer_order = first_layer_order_of({ object.layers().front() }, 0.2 * line_width, object.print()->full_print_config());
    }
    if (first_layer_order.empty())
        reorder_extruders(first_extruder);
    else
        reorder_extruders(first_layer_order);

    const Layer *first = object.layers().front();
    fill_wipe_tower_partitions(first->print_z - first->height, max_layer_height);
    collect_extruder_statistics(prime_all_extruders);
    mark_skirt_layers(max_layer_height);
}

const PrintConfig *ToolOrdering::ordering_config() const
{
    if (m_print_config != nullptr)
        return m_print_config;
    return m_print_object != nullptr && m_print_object->print() != nullptr ? &m_print_object->print()->config() : nullptr;
}

void ToolOrdering::initialize_layers(std::vector<double> &zs)
{
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    for (size_t i = 0; i < zs.size();) {
        size_t j = i + 1;
        while (j < zs.size() && zs[j] <= zs[i] + height_epsilon)
            ++j;
        m_layer_tools.emplace_back(0.5 * (zs[i] + zs[j - 1]));
        i = j;
    }
}

LayerTools &ToolOrdering::layer_tools_at(double print_z)
{
    return const_cast<LayerTools &>(std::as_const(*this).layer_tools_at(print_z));
}

const LayerTools &ToolOrdering::layer_tools_at(double print_z) const
{
    if (m_layer_tools.empty())
        throw InvalidArgument("ToolOrdering::layer_tools_at(): the plan has no layers");
    auto it = std::lower_bound(m_layer_tools.begin(), m_layer_tools.end(), print_z - height_epsilon,
                               [](const LayerTools &lt, double z) { return lt.print_z < z; });
    if (it == m_layer_tools.end())
        --it;
    while (it + 1 != m_layer_tools.end() && std::abs((it + 1)->print_z - print_z) < std::abs(it->print_z - print_z))
        ++it;
    return *it;
}

// ----- collecting -----

void ToolOrdering::collect_extruders(PrintObject &object, const std::vector<std::pair<double, unsigned int>> &tool_switches)
{
    const PrintObjectConfig &object_config = object.config();
    for (const SupportLayer *support_layer : object.support_layers()) {
        LayerTools &lt = layer_tools_at(support_layer->print_z);
        const ExtrusionRole role = support_layer->support_fills.role();
        const bool body = role == ExtrusionRole::Support || role == ExtrusionRole::SupportTransition || role == ExtrusionRole::Multiple;
        const bool interface = role == ExtrusionRole::SupportInterface || role == ExtrusionRole::Multiple;
        if (body)
            lt.extruder_order.push_back(unsigned(object_config.support_filament.value));
        if (interface)
            lt.extruder_order.push_back(unsigned(object_config.support_interface_filament.value));
        if (body || interface) {
            lt.support_printed = true;
            WipingExtrusions &wiping = lt.wiping_extrusions();
            if (wiping.support_can_absorb_purge(role, object))
                wiping.mark_purge_candidates();
        }
    }

    std::vector<unsigned int> first_layer_walls;
    unsigned int forced = 0;
    auto next_switch = tool_switches.begin();
    for (size_t layer_index = 0; layer_index < object.layers().size(); ++layer_index) {
        const Layer *layer = object.layers()[layer_index];
        while (next_switch != tool_switches.end() && next_switch->first < layer->print_z + height_epsilon) {
            forced = next_switch->second;
            ++next_switch;
        }
        LayerTools &lt = layer_tools_at(layer->print_z);
        lt.forced_filament = forced;
        WipingExtrusions &wiping = lt.wiping_extrusions();
        for (const LayerRegion *layerm : layer->regions()) {
            const PrintRegion &region = layerm->region();
            if (!layerm->perimeters.empty()) {
                bool all_overridable = m_print_config != nullptr;
                for (const ExtrusionEntity *entity : layerm->perimeters.entities) {
                    const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity);
                    const bool overridable = m_print_config != nullptr && collection != nullptr &&
                                             wiping.can_absorb_purge(*collection, *m_print_config, object, region);
                    if (overridable)
                        wiping.mark_purge_candidates();
                    all_overridable = all_overridable && overridable;
                }
                if (!all_overridable) {
                    const unsigned int wall = forced != 0 ? forced : unsigned(region.config().wall_filament.value);
                    lt.extruder_order.push_back(wall);
                    if (layer_index == 0)
                        first_layer_walls.push_back(wall);
                }
                lt.object_printed = true;
            }

            bool has_solid = false, has_sparse = false, any_fixed = m_print_config == nullptr;
            for (const ExtrusionEntity *entity : layerm->fills.entities) {
                if (std::optional<ExtrusionRole> role = first_path_role(*entity))
                    (is_solid_infill(*role) ? has_solid : has_sparse) = true;
                if (m_print_config != nullptr) {
                    const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity);
                    const bool overridable = collection != nullptr && wiping.can_absorb_purge(*collection, *m_print_config, object, region);
                    if (overridable)
                        wiping.mark_purge_candidates();
                    else
                        any_fixed = true;
                }
            }
            if (any_fixed) {
                if (forced != 0) {
                    if (has_solid || has_sparse)
                        lt.extruder_order.push_back(forced);
                } else {
                    if (has_solid)
                        lt.extruder_order.push_back(unsigned(region.config().solid_infill_filament.value));
                    if (has_sparse)
                        lt.extruder_order.push_back(unsigned(region.config().sparse_infill_filament.value));
                }
            }
            if (has_solid || has_sparse)
                lt.object_printed = true;
        }
    }
    std::sort(first_layer_walls.begin(), first_layer_walls.end());
    first_layer_walls.erase(std::unique(first_layer_walls.begin(), first_layer_walls.end()), first_layer_walls.end());
    object.object_first_layer_wall_extruders = std::move(first_layer_walls);

    for (LayerTools &lt : m_layer_tools) {
        std::sort(lt.extruder_order.begin(), lt.extruder_order.end());
        lt.extruder_order.erase(std::unique(lt.extruder_order.begin(), lt.extruder_order.end()), lt.extruder_order.end());
        if (lt.extruder_order.empty() && lt.object_printed)
            lt.extruder_order.push_back(0);
    }
}

// ----- ordering -----

void ToolOrdering::reorder_extruders(const std::vector<unsigned int> &first_layer_order)
{
    if (m_layer_tools.empty() || first_layer_order.empty())
        return;
    std::vector<unsigned int> &first = m_layer_tools.front().extruder_order;
    std::vector<unsigned int>  rebuilt;
    for (unsigned int e : first_layer_order)
        if (std::find(first.begin(), first.end(), e) != first.end())
            rebuilt.push_back(e);
    for (unsigned int e : first)
        if (e != 0 && std::find(rebuilt.begin(), rebuilt.end(), e) == rebuilt.end())
            rebuilt.push_back(e);
    if (rebuilt.empty())
        rebuilt.push_back(first_layer_order.front());
    first = std::move(rebuilt);

    unsigned int last = first.back();
    for (size_t i = 1; i < m_layer_tools.size(); ++i) {
        std::vector<unsigned int> &extruders = m_layer_tools[i].extruder_order;
        if (extruders.empty())
            continue;
        continue_from(extruders, last);
        last = extruders.back();
    }
    make_zero_based(m_layer_tools);
    reorder_by_flush_cost();
}

void ToolOrdering::reorder_extruders(unsigned int last_extruder)
{
    if (m_layer_tools.empty())
        return;
    unsigned int last;
    if (last_extruder == none) {
        last = 0;
        for (const LayerTools &lt : m_layer_tools) {
            auto it = std::find_if(lt.extruder_order.begin(), lt.extruder_order.end(), [](unsigned int e) { return e != 0; });
            if (it != lt.extruder_order.end()) {
                last = *it;
                break;
            }
        }
        if (last == 0)
            return;
    } else
        last = last_extruder + 1;

    const double first_z = m_layer_tools.front().print_z;
    for (LayerTools &lt : m_layer_tools) {
        if (lt.extruder_order.empty())
            continue;
        continue_from(lt.extruder_order, last);
        if (lt.print_z == first_z && m_print_config != nullptr && m_print_config->enable_prime_tower.value) {
            const ConfigOptionBools &soluble = m_print_config->filament_soluble;
            auto it = std::find_if(lt.extruder_order.begin(), lt.extruder_order.end(),
                                   [&soluble](unsigned int e) { return e >= 1 && extruder_flag(soluble, e - 1); });
            if (it != lt.extruder_order.end())
                std::iter_swap(lt.extruder_order.begin(), it);
        }
        last = lt.extruder_order.back();
    }
    make_zero_based(m_layer_tools);
    reorder_by_flush_cost();
}

void ToolOrdering::reorder_by_flush_cost()
{
    const PrintConfig *config = ordering_config();
    if (config == nullptr || m_layer_tools.empty())
        return;
    const std::vector<double> &matrix = config->flush_volumes_matrix.values;
    const size_t n = size_t(std::sqrt(double(matrix.size())) + height_epsilon);
    std::vector<float> table(n * n, float(config->prime_volume.value));
    if (config->purge_in_prime_tower.value || m_uvl_printer)
        for (size_t i = 0; i < n * n; ++i)
            table[i] = float(matrix[i]);
    const FlushCosts costs(n, std::move(table));

    const std::vector<LayerPrintSequence> sequences =
        decode_layer_print_sequences(config->other_layers_print_sequence_nums.value, config->other_layers_print_sequence.values);

    std::optional<unsigned int> current;
    for (size_t index = 0; index < m_layer_tools.size(); ++index) {
        std::vector<unsigned int> &extruders = m_layer_tools[index].extruder_order;
        if (extruders.empty())
            continue;
        const int layer_number = int(index) + 1;
        const LayerPrintSequence *chunk = nullptr;
        for (const LayerPrintSequence &sequence : sequences)
            if (sequence.first_layer <= layer_number && layer_number <= sequence.last_layer)
                chunk = &sequence;
        if (chunk != nullptr && !chunk->filament_order.empty()) {
            // Named extruders first in the chunk's order; the rest keep theirs after them.
            std::vector<unsigned int> ordered;
            for (int number : chunk->filament_order) {
                const unsigned int e = unsigned(number - 1);
                if (number >= 1 && std::find(extruders.begin(), extruders.end(), e) != extruders.end() &&
                    std::find(ordered.begin(), ordered.end(), e) == ordered.end())
                    ordered.push_back(e);
            }
            for (unsigned int e : extruders)
                if (std::find(ordered.begin(), ordered.end(), e) == ordered.end())
                    ordered.push_back(e);
            extruders = std::move(ordered);
        } else if (index > 0) {
            std::vector<int64_t> key(extruders.begin(), extruders.end());
            std::sort(key.begin(), key.end());
            key.push_back(current ? int64_t(*current) : -1);
            auto cached = m_order_cache.find(key);
            if (cached != m_order_cache.end())
                extruders = cached->second;
            else {
                extruders = cheapest_extruder_sequence(extruders, current, costs);
                m_order_cache.emplace(std::move(key), extruders);
            }
        }
        current = extruders.back();
    }
}

// ----- tower, statistics, skirt -----

void ToolOrdering::fill_wipe_tower_partitions(double object_bottom_z, double max_layer_height)
{
    if (m_layer_tools.empty())
        return;
    std::optional<unsigned int> last;
    for (LayerTools &lt : m_layer_tools) {
        lt.tower_toolchanges = lt.extruder_order.size();
        if (!lt.extruder_order.empty()) {
            if (!last || *last == lt.extruder_order.front())
                --lt.tower_toolchanges;
            last = lt.extruder_order.back();
        }
    }
    for (size_t i = m_layer_tools.size() - 1; i-- > 0;)
        m_layer_tools[i].tower_toolchanges = std::max(m_layer_tools[i].tower_toolchanges, m_layer_tools[i + 1].tower_toolchanges);

    const PrintConfig *config = ordering_config();
    const bool smooth_timelapse = config != nullptr && config->timelapse_type.value == tlSmooth;
    for (LayerTools &lt : m_layer_tools)
        lt.tower_printed = (lt.object_printed && (smooth_timelapse || lt.tower_toolchanges > 0)) ||
                           lt.print_z < object_bottom_z + height_epsilon;

    // A raft whose top lies far below the first object layer with a tower gets a tower layer between them.
    for (size_t i = 0; i + 1 < m_layer_tools.size(); ++i) {
        if (!(m_layer_tools[i].print_z < object_bottom_z + height_epsilon && m_layer_tools[i + 1].print_z >= object_bottom_z + height_epsilon))
            continue;
        size_t j = i + 1;
        while (j < m_layer_tools.size() && !m_layer_tools[j].tower_printed)
            ++j;
        if (j < m_layer_tools.size() && m_layer_tools[j].print_z - m_layer_tools[i].print_z > max_layer_height + height_epsilon) {
            const double middle_z = 0.5 * (m_layer_tools[i].print_z + m_layer_tools[j].print_z);
            auto it = std::lower_bound(m_layer_tools.begin() + ptrdiff_t(i) + 1, m_layer_tools.end(), middle_z - height_epsilon,
                                       [](const LayerTools &lt, double z) { return lt.print_z < z; });
            if (std::abs(it->print_z - middle_z) < height_epsilon)
                it->tower_printed = true;
            else {
                LayerTools inserted(middle_z);
                inserted.tower_printed = true;
                if (!it->extruder_order.empty())
                    inserted.extruder_order.push_back(it->extruder_order.front());
                inserted.tower_toolchanges = it->tower_toolchanges;
                m_layer_tools.insert(it, std::move(inserted));
            }
        }
        break;
    }

    // Tool changes need a tower layer, and tower layers may not lie further apart than a layer can be high.
    for (size_t i = 0; i + 1 < m_layer_tools.size(); ++i) {
        LayerTools &lt = m_layer_tools[i];
        LayerTools &next = m_layer_tools[i + 1];
        if (lt.extruder_order.empty() || next.extruder_order.empty())
            break;
        if (!next.tower_printed && (next.extruder_order.front() != lt.extruder_order.back() || next.extruder_order.size() > 1))
            next.tower_printed = true;
        double last_tower_z = next.print_z;
        for (size_t j = i + 2; j + 1 < m_layer_tools.size() && !m_layer_tools[j].tower_printed; ++j)
            if (m_layer_tools[j + 1].print_z - last_tower_z > max_layer_height + height_epsilon) {
                m_layer_tools[j].tower_printed = true;
                last_tower_z = m_layer_tools[j].print_z;
            }
    }

    double previous_tower_z = -1.;
    for (LayerTools &lt : m_layer_tools)
        if (lt.tower_printed) {
            lt.tower_layer_height = previous_tower_z < 0. ? 0. : lt.print_z - previous_tower_z;
            previous_tower_z = lt.print_z;
        }
}

void ToolOrdering::collect_extruder_statistics(bool prime_all_extruders)
{
    m_first_used_extruder = none;
    for (const LayerTools &lt : m_layer_tools)
        if (!lt.extruder_order.empty()) {
            m_first_used_extruder = lt.extruder_order.front();
            break;
        }
    m_last_used_extruder = none;
    for (auto it = m_layer_tools.rbegin(); it != m_layer_tools.rend(); ++it)
        if (!it->extruder_order.empty()) {
            m_last_used_extruder = it->extruder_order.back();
            break;
        }
    std::set<unsigned int> used;
    for (const LayerTools &lt : m_layer_tools)
        used.insert(lt.extruder_order.begin(), lt.extruder_order.end());
    m_used_extruders.assign(used.begin(), used.end());
    if (prime_all_extruders && !m_used_extruders.empty()) {
        // Priming ends with the extruder that prints first.
        auto it = std::find(m_used_extruders.begin(), m_used_extruders.end(), m_first_used_extruder);
        if (it != m_used_extruders.end())
            std::rotate(it, it + 1, m_used_extruders.end());
        m_first_used_extruder = m_used_extruders.front();
    }
}

void ToolOrdering::mark_skirt_layers(double max_layer_height)
{
    if (m_layer_tools.empty() || m_layer_tools.front().extruder_order.empty())
        return;
    size_t i = 0;
    for (;;) {
        m_layer_tools[i].skirt_printed = true;
        size_t j = i + 1;
        while (j < m_layer_tools.size() && !m_layer_tools[j].object_printed)
            ++j;
        if (j == m_layer_tools.size())
            break;
        double last_z = m_layer_tools[i].print_z;
        for (size_t k = i + 1; k < j; ++k) {
            if (m_layer_tools[k + 1].print_z - last_z > max_layer_height + height_epsilon) {
                size_t l = k;
                while (l > 0 && m_layer_tools[l].extruder_order.empty())
                    --l;
                if (m_layer_tools[l].skirt_printed)
                    break;
                m_layer_tools[l].skirt_printed = true;
                last_z = m_layer_tools[l].print_z;
                k = l;
            }
        }
        i = j;
    }
}

// ----- custom G-code events -----

void ToolOrdering::attach_height_events(const Print &print)
{
    m_height_events = std::make_shared<const CustomGcodeInfo>(print.model().get_curr_plate_custom_gcodes());
    for (LayerTools &lt : m_layer_tools)
        lt.custom_event.reset();
    const std::vector<CustomGcodeItem> &events = m_height_events->gcodes;
    if (events.empty())
        return;
    const size_t num_filaments = print.config().filament_diameter.values.size();
    const int print_mode = num_filaments == 1 ? 1 : count_object_extruders(print) == 1 ? 2 : 3;
    const bool ignore_color_changes = (print_mode == 3) != (m_height_events->mode == 3);

    std::vector<bool> printing_at_or_above(num_filaments, false);
    auto event = events.rbegin();
    for (auto lt = m_layer_tools.rbegin(); lt != m_layer_tools.rend(); ++lt) {
        for (unsigned int e : lt->extruder_order) {
            if (e >= printing_at_or_above.size())
                printing_at_or_above.resize(e + 1, false);
            printing_at_or_above[e] = true;
        }
        while (event != events.rend() && (event->print_z > lt->print_z + height_epsilon || event->type == event_tool_change))
            ++event;
        if (event == events.rend())
            break;
        const double below = std::next(lt) == m_layer_tools.rend() ? 0. : std::next(lt)->print_z;
        if (event->print_z > below + 0.5 * height_epsilon) {
            const bool color_change = event->type == event_color_change;
            const bool extruder_prints = event->extruder >= 1 && size_t(event->extruder) <= num_filaments &&
                                         printing_at_or_above[size_t(event->extruder) - 1];
            if (!color_change || (!ignore_color_changes && (print_mode == 1 || extruder_prints)))
                lt->custom_event = std::shared_ptr<const CustomGcodeItem>(m_height_events, &*event);
            ++event;
        }
    }
}

} // namespace Zintra
