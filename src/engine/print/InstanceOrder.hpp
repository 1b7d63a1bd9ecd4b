// One order of all placed instances of a print, from the print-order numbers
// of their model instances.
#pragma once

#include <vector>

namespace Zintra {

class Print;
struct PrintInstance;

// Gives the model instance of a print instance its print-order number; the
// print owns the model copy the number is written into.
void set_print_order(const PrintInstance &instance, int number);

// The print's instances ascending by print-order number. With renumber set the
// model instances are first numbered by their model object's position and
// then 1, 2, 3... in the sorted order. Every instance is listed once, also
// when numbers repeat.
std::vector<const PrintInstance *> sort_object_instances(Print &print, bool renumber);

// The print's instances in an order that keeps the travel between their
// centres short, starting from the first one.
std::vector<const PrintInstance *> order_instances_by_travel(const Print &print);

} // namespace Zintra
