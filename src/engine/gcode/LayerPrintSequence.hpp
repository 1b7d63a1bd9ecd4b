// Filament orders for ranges of layers and their flat form in the options
// "other_layers_print_sequence_nums" (count) and "other_layers_print_sequence".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zintra {

struct LayerPrintSequence
{
    int32_t              first_layer = 0;
    int32_t              last_layer  = 0;
    std::vector<int32_t> filament_order;

    bool operator==(const LayerPrintSequence &) const = default;
};

// Splits the list into `count` equal groups (first layer, last layer, order);
// a count of 0 or less, or groups shorter than two, give an empty list.
std::vector<LayerPrintSequence> decode_layer_print_sequences(int32_t count, const std::vector<int32_t> &flat);
void encode_layer_print_sequences(const std::vector<LayerPrintSequence> &sequences, int32_t &count,
                                  std::vector<int32_t> &flat);

} // namespace Zintra
