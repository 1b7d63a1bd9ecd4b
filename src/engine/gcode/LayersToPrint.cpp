// The print heights of an export: each object's layers paired with the
// support layers of the same height, checked for an empty first layer and for
// gaps with nothing below, then merged across objects by height.
#include "gcode/GCode.hpp"

#include "model/Model.hpp"
#include "platform/Translation.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintExceptions.hpp"

#include <algorithm>
#include <boost/format.hpp>
#include <limits>
#include <sstream>

namespace Zintra {

namespace {

// Layers closer than this in height print together, mm.
constexpr double same_height = 1e-4;
// At most this many gaps are named in the warning.
constexpr size_t listed_gaps = 5;
// Warning id of empty layers.
constexpr int empty_layers_warning = 3;

std::string height_text(double z)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << z;
    return out.str();
}

std::string empty_layers_text(const std::vector<std::pair<double, double>> &gaps, const std::string &object_name)
{
    std::string text;
    for (size_t i = 0; i < std::min(gaps.size(), listed_gaps); ++i)
        text += (boost::format(translate("Object can't be printed for empty layer between %1% and %2%.")) %
                 height_text(gaps[i].first) % height_text(gaps[i].second))
                    .str() +
                "\n";
    text += (boost::format(translate("Object: %1%")) % object_name).str() + "\n";
    text += translate("Maybe parts of the object at these height are too thin, or the object has faulty mesh");
    return text;
}

} // namespace

double ObjectLayerPair::print_z() const
{
    if (object_layer != nullptr && support_layer != nullptr)
        return 0.5 * (object_layer->print_z + support_layer->print_z);
    return object_layer != nullptr ? object_layer->print_z : support_layer->print_z;
}

const Layer *ObjectLayerPair::layer() const
{
    return object_layer != nullptr ? object_layer : static_cast<const Layer *>(support_layer);
}

const PrintObject *ObjectLayerPair::layers_object() const
{
    if (object_layer != nullptr)
        return object_layer->object();
    return support_layer != nullptr ? support_layer->object() : nullptr;
}

std::vector<ObjectLayerPair> GCode::collect_layer_pairs(const PrintObject &object, Print *print)
{
    const LayerPtrs        &layers         = object.layers();
    const SupportLayerPtrs &support_layers = object.support_layers();
    std::vector<ObjectLayerPair> pairs;
    pairs.reserve(layers.size() + support_layers.size());
    size_t io = 0, is = 0;
    // Index of the last pair with extrusions, past the end for none.
    size_t last_printing = std::numeric_limits<size_t>::max();
    std::vector<std::pair<double, double>> gaps;
    while (io < layers.size() || is < support_layers.size()) {
        ObjectLayerPair pair;
        pair.object = &object;
        double z = std::numeric_limits<double>::max();
        if (io < layers.size()) {
            pair.object_layer = layers[io++];
            z = std::min(z, pair.object_layer->print_z);
        }
        if (is < support_layers.size()) {
            pair.support_layer = support_layers[is++];
            z = std::min(z, pair.support_layer->print_z);
        }
        if (pair.object_layer != nullptr && pair.object_layer->print_z > z + same_height) {
            pair.object_layer = nullptr;
            --io;
        }
        if (pair.support_layer != nullptr && pair.support_layer->print_z > z + same_height) {
            pair.support_layer = nullptr;
            --is;
        }
        pairs.push_back(pair);
        const ObjectLayerPair &added = pairs.back();
        const bool object_extrudes = added.object_layer != nullptr && added.object_layer->has_extrusions();
        const bool has_extrusions =
            object_extrudes || (added.support_layer != nullptr && added.support_layer->has_extrusions());
        if (pairs.size() == 1 && !has_extrusions)
            throw SlicingError(translate("One object has empty initial layer and can't be printed. Please Cut the "
                                         "bottom or enable supports."),
                               object.id());
        if (object_extrudes || added.support_layer != nullptr) {
            double gap = added.support_layer != nullptr ? object.config().support_bottom_z_distance.value
                                                        : object.config().support_top_z_distance.value;
            const bool any_below = last_printing < pairs.size();
            if (any_below && pairs[last_printing].support_layer != nullptr)
                gap = std::max(gap, object.config().raft_contact_distance.value);
            const double below = any_below ? pairs[last_printing].print_z() : 0.;
            const double limit = below + added.layer()->height + std::max(0., gap);
            if (has_extrusions && added.print_z() > limit + 2e-4)
                gaps.emplace_back(below, added.print_z());
        }
        if (has_extrusions)
            last_printing = pairs.size() - 1;
    }
    if (!gaps.empty() && print != nullptr) {
        const std::string name = object.model_object() != nullptr ? object.model_object()->name : std::string();
        print->active_step_add_warning(PrintStateBase::WarningLevel::CRITICAL, empty_layers_text(gaps, name),
                                       empty_layers_warning);
    }
    return pairs;
}

std::vector<PrintHeight> GCode::collect_print_heights(Print &print)
{
    struct OrderingItem
    {
        double print_z;
        size_t object;
        size_t pair;
    };
    const PrintObjectPtrs &objects = print.objects();
    std::vector<std::vector<ObjectLayerPair>> per_object(objects.size());
    std::vector<SlicingError> errors;
    std::vector<OrderingItem> ordering;
    for (size_t i = 0; i < objects.size(); ++i) {
        try {
            per_object[i] = collect_layer_pairs(*objects[i], &print);
        } catch (const SlicingError &error) {
            errors.push_back(error);
            continue;
        }
        for (size_t k = 0; k < per_object[i].size(); ++k)
            ordering.push_back({per_object[i][k].print_z(), i, k});
    }
    if (!errors.empty())
        throw SlicingErrors(std::move(errors));
    std::stable_sort(ordering.begin(), ordering.end(),
                     [](const OrderingItem &a, const OrderingItem &b) { return a.print_z < b.print_z; });

    std::vector<PrintHeight> heights;
    for (size_t i = 0; i < ordering.size();) {
        size_t j = i;
        while (j < ordering.size() && ordering[j].print_z <= ordering[i].print_z + same_height)
            ++j;
        PrintHeight &height = heights.emplace_back();
        height.print_z = 0.5 * (ordering[i].print_z + ordering[j - 1].print_z);
        height.pairs.resize(objects.size());
        for (size_t k = i; k < j; ++k)
            height.pairs[ordering[k].object] = per_object[ordering[k].object][ordering[k].pair];
        i = j;
    }
    return heights;
}

} // namespace Zintra
