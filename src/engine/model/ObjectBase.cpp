#include "model/ObjectBase.hpp"

#include <atomic>

namespace Zintra {

namespace {
std::atomic<ObjectID> s_last_id{0};
std::atomic<uint64_t> s_last_element_timestamp{1};
std::atomic<uint64_t> s_last_config_timestamp{1};
} // namespace

ObjectID next_object_id() { return s_last_id.fetch_add(1, std::memory_order_relaxed) + 1; }
uint64_t next_element_timestamp() { return s_last_element_timestamp.fetch_add(1, std::memory_order_relaxed) + 1; }
uint64_t next_config_timestamp() { return s_last_config_timestamp.fetch_add(1, std::memory_order_relaxed) + 1; }

} // namespace Zintra
