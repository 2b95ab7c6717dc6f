#include "cpu/core/object.h"

#include <mutex>

namespace divir {
namespace {

// MinGW emulates thread storage and may free it before a thread's
// thread_local destructors run (they read zeroes or freed memory), so a
// slot could not be folded when its thread ends: there every thread counts
// in the shared total.
#if defined(__MINGW32__)
constexpr bool kSlotPerThread = false;
#else
constexpr bool kSlotPerThread = true;
#endif

// One thread's births minus deaths. Only its own thread writes it, with a
// plain store (no locked instruction); a reader sums it under the registry's
// lock. An object released on another thread than the one that made it
// counts down there, so a single slot may go below zero; the sum is exact.
struct LiveSlot {
  enum class State : std::uint8_t { kUnlisted, kListed, kEnded };
  std::atomic<std::int64_t> live{0};
  State state = State::kUnlisted;
  LiveSlot* previous = nullptr;
  LiveSlot* next = nullptr;
};

// Every listed slot, and the count outside them: what the threads that
// ended left behind, and where threads keep no slot, every count.
struct LiveRegistry {
  std::mutex mutex;
  LiveSlot* first = nullptr;
  std::atomic<std::int64_t> outside_slots{0};
};

// Made at first use and never destroyed: objects may still be released by
// static destructors that run after this file's. (MinGW's mutex is not
// constant-initialised, so the registry cannot simply be constinit.)
LiveRegistry& Registry() {
  static union Lasting {
    LiveRegistry registry;
    Lasting() : registry() {}
    ~Lasting() {}  // leaves the registry undestroyed on purpose
  } lasting;
  return lasting.registry;
}

constinit thread_local LiveSlot slot;

// Folds the thread's slot into the registry's total when the thread ends.
struct SlotRetirement {
  ~SlotRetirement() {
    LiveRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    registry.outside_slots.fetch_add(slot.live.load(std::memory_order_relaxed), std::memory_order_relaxed);
    slot.live.store(0, std::memory_order_relaxed);
    (slot.previous != nullptr ? slot.previous->next : registry.first) = slot.next;
    if (slot.next != nullptr) slot.next->previous = slot.previous;
    slot.state = LiveSlot::State::kEnded;
  }
};

void ListSlot() {
  thread_local SlotRetirement retirement;
  LiveRegistry& registry = Registry();
  const std::lock_guard lock(registry.mutex);
  slot.next = registry.first;
  if (registry.first != nullptr) registry.first->previous = &slot;
  registry.first = &slot;
  slot.state = LiveSlot::State::kListed;
}

void CountInSlot(std::int64_t change) {
  slot.live.store(slot.live.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

// The thread's first count, or one after its slot was folded (a destructor
// that runs late in the thread's or the process's end).
[[gnu::noinline]] void CountOffList(std::int64_t change) {
  if (slot.state == LiveSlot::State::kUnlisted) {
    ListSlot();
    CountInSlot(change);
    return;
  }
  Registry().outside_slots.fetch_add(change, std::memory_order_relaxed);
}

void CountLive(std::int64_t change) {
  if constexpr (!kSlotPerThread) {
    Registry().outside_slots.fetch_add(change, std::memory_order_relaxed);
  } else if (slot.state == LiveSlot::State::kListed) [[likely]] {
    CountInSlot(change);
  } else {
    CountOffList(change);
  }
}

}  // namespace

std::int64_t LiveObjectCount() {
  LiveRegistry& registry = Registry();
  const std::lock_guard lock(registry.mutex);
  std::int64_t live = registry.outside_slots.load(std::memory_order_relaxed);
  for (const LiveSlot* listed = registry.first; listed != nullptr; listed = listed->next) {
    live += listed->live.load(std::memory_order_relaxed);
  }
  return live;
}

namespace detail {
void CountObjectBorn() { CountLive(1); }
void CountObjectDied() { CountLive(-1); }
}  // namespace detail

}  // namespace divir
