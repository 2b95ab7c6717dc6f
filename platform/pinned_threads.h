#pragma once
// Threads that start together: the real machines' RunPinnedTogether, with
// each back end's own way of pinning a thread and raising its priority.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// One thread for each of `processors`: each runs place(processor) (its pin
// and its priority), then waits until every thread has done so, then runs
// body(i). Returns when all have ended; the first exception a body threw is
// thrown again here.
void RunTogether(const std::vector<std::uint32_t>& processors, const std::function<void(std::uint32_t)>& place,
                 const std::function<void(std::size_t)>& body);

}  // namespace platform
