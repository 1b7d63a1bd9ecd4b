// Estimates the volume of new filament that flushes the old colour out of
// the nozzle at a filament change, from the two colours alone.
#pragma once

namespace Zintra {

class FlushVolumeCalculator
{
public:
    FlushVolumeCalculator(int min_flush_volume, int max_flush_volume, float multiplier = 1.f);

    // Colours as alpha, red, green, blue bytes; alpha 0 counts as white.
    // Covering a dark colour with a light one costs more than the reverse.
    int volume_for_color_change(unsigned char src_a, unsigned char src_r, unsigned char src_g, unsigned char src_b,
                                unsigned char dst_a, unsigned char dst_r, unsigned char dst_g, unsigned char dst_b) const;

private:
    int   m_min_flush_volume;
    int   m_max_flush_volume;
    float m_multiplier;
};

} // namespace Zintra
