/*
 * Keeps one atomic tally of live library objects; relaxed order suffices because the count guards
 * no other data.
 */
#include "cpu/core/object.h"

namespace divir {
namespace {
std::atomic<std::int64_t> live_objects{0};
}

std::int64_t LiveObjectCount() { return live_objects.load(std::memory_order_relaxed); }

namespace detail {
void CountObjectBorn() { live_objects.fetch_add(1, std::memory_order_relaxed); }
void CountObjectDied() { live_objects.fetch_sub(1, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace divir
