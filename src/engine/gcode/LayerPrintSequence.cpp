#include "gcode/LayerPrintSequence.hpp"

namespace Zintra {

std::vector<LayerPrintSequence> decode_layer_print_sequences(int32_t count, const std::vector<int32_t> &flat)
{
    std::vector<LayerPrintSequence> sequences;
    if (count <= 0 || flat.empty())
        return sequences;
    const size_t group = flat.size() / size_t(count);
    // A group needs at least its first and last layer.
    if (group < 2)
        return sequences;
    sequences.reserve(size_t(count));
    for (size_t c = 0; c < size_t(count); ++c) {
        auto begin = flat.begin() + std::ptrdiff_t(c * group);
        sequences.push_back({begin[0], begin[1], std::vector<int32_t>(begin + 2, begin + std::ptrdiff_t(group))});
    }
    return sequences;
}

void encode_layer_print_sequences(const std::vector<LayerPrintSequence> &sequences, int32_t &count,
                                  std::vector<int32_t> &flat)
{
    count = int32_t(sequences.size());
    flat.clear();
    for (const LayerPrintSequence &sequence : sequences) {
        flat.push_back(sequence.first_layer);
        flat.push_back(sequence.last_layer);
        flat.insert(flat.end(), sequence.filament_order.begin(), sequence.filament_order.end());
    }
}

} // namespace Zintra
