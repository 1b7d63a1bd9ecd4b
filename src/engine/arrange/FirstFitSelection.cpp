#include "arrange/FirstFitSelection.hpp"

namespace Zintra::arrangement::libnest2d {

bool default_sort_order(const Item &a, const Item &b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.bed_temp != b.bed_temp)
        return a.bed_temp > b.bed_temp;
    if (a.height != b.height)
        return a.height < b.height;
    return a.area() > b.area();
}

} // namespace Zintra::arrangement::libnest2d
