// Storage of library objects. A report makes and releases some 20,000 small
// objects in bursts (a feature set's features, a question's values), more of
// one size at once than the general allocator's per-thread caches hold; here
// each thread keeps a free list per size class of any length, carved from
// larger chunks. A block released on another thread joins that thread's
// lists. When a thread ends, its free blocks and the uncarved rest of its
// chunk go to a shared store that threads draw on before they carve a new
// chunk; when the last thread using the storage has ended and every block
// has come back, the chunks go back to the general allocator. Under the
// address and thread sanitizers every object is the general allocator's, so
// a use after release is caught; so it is where a thread's end cannot hand
// its lists over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include "cpu/core/lasting.h"
#include "cpu/core/object.h"
#include "cpu/core/thread_ends.h"

namespace divir::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooled = false;
#else
// A thread's lists must reach the shared store when it ends.
constexpr bool kPooled = kThreadStorageSeenAtThreadEnd;
#endif

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargestPooled = 256;
constexpr std::size_t kClasses = kLargestPooled / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// The head of every chunk, which lists it in the shared store.
struct alignas(kGrain) Chunk {
  Chunk* next;
};

using FreeLists = std::array<FreeBlock*, kClasses>;

std::size_t ClassOf(std::size_t size) { return (size - 1) / kGrain; }
std::size_t BlockBytes(std::size_t size_class) { return (size_class + 1) * kGrain; }

void Push(FreeLists& lists, std::size_t size_class, void* block) {
  auto* free_block = static_cast<FreeBlock*>(block);
  free_block->next = lists[size_class];
  lists[size_class] = free_block;
}

// The part of a chunk not yet cut into blocks.
struct Uncarved {
  char* from = nullptr;
  char* end = nullptr;

  bool Holds(std::size_t size_class) const {
    return static_cast<std::size_t>(end - from) >= BlockBytes(size_class);
  }
  void* Cut(std::size_t size_class) {
    void* block = from;
    from += BlockBytes(size_class);
    return block;
  }
};

// Blocks out counts those handed out minus those given back, so the chunks
// go only when none is in use; a thread counts its own until it ends (a
// block given back on another thread than the one that took it makes the
// two counts go up and down apart; their sum is exact).
struct SharedStore {
  std::mutex mutex;
  FreeLists free{};
  Uncarved uncarved;  // for threads past their end
  Chunk* chunks = nullptr;
  std::size_t threads_using = 0;
  std::int64_t blocks_out = 0;
};
SharedStore& Shared() { return LastingInstance<SharedStore>(); }

struct ThreadShelves {
  enum class State : std::uint8_t { kUnused, kInUse, kEnded };
  FreeLists free{};
  Uncarved uncarved;
  std::int64_t blocks_out = 0;
  State state = State::kUnused;
};
constinit thread_local ThreadShelves shelves;

// Under the shared store's lock.
void NewChunk(Uncarved& into) {
  SharedStore& shared = Shared();
  auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
  chunk->next = shared.chunks;
  shared.chunks = chunk;
  into.from = reinterpret_cast<char*>(chunk + 1);
  into.end = reinterpret_cast<char*>(chunk) + kChunkBytes;
}

// Under the shared store's lock: once every thread that used the storage
// has ended and every block has come back, the chunks go.
void ReleaseChunksIfUnused() {
  SharedStore& shared = Shared();
  if (shared.threads_using != 0 || shared.blocks_out != 0) return;
  while (Chunk* chunk = shared.chunks) {
    shared.chunks = chunk->next;
    ::operator delete(chunk, kChunkBytes);
  }
  shared.free = {};
  shared.uncarved = {};
}

// Hands the thread's free blocks, the rest of its chunk cut into blocks, and
// its count of blocks out to the shared store when the thread ends.
struct ShelvesRetirement {
  ~ShelvesRetirement() {
    SharedStore& shared = Shared();
    const std::lock_guard lock(shared.mutex);
    for (std::size_t size_class = 0; size_class < kClasses; ++size_class) {
      while (FreeBlock* block = shelves.free[size_class]) {
        shelves.free[size_class] = block->next;
        Push(shared.free, size_class, block);
      }
    }
    for (std::size_t size_class = kClasses; size_class-- > 0;) {
      while (shelves.uncarved.Holds(size_class)) Push(shared.free, size_class, shelves.uncarved.Cut(size_class));
    }
    shelves.uncarved = {};
    shared.blocks_out += shelves.blocks_out;
    shelves.blocks_out = 0;
    shelves.state = ThreadShelves::State::kEnded;
    --shared.threads_using;
    ReleaseChunksIfUnused();
  }
};

// The thread's own shelves, taken into use at its first object; false once
// the thread has handed them over at its end.
bool OwnShelvesOpen() {
  if (shelves.state == ThreadShelves::State::kUnused) {
    thread_local ShelvesRetirement retirement;
    SharedStore& shared = Shared();
    const std::lock_guard lock(shared.mutex);
    ++shared.threads_using;
    shelves.state = ThreadShelves::State::kInUse;
  }
  return shelves.state == ThreadShelves::State::kInUse;
}

// With the thread's list of the class empty: cut from the thread's chunk;
// else the shared store's blocks of the class, all of them onto the
// thread's list; else cut from a new chunk. Past the thread's end, one block
// at a time from the shared store.
[[gnu::noinline]] void* TakeSlowly(std::size_t size_class) {
  SharedStore& shared = Shared();
  if (!OwnShelvesOpen()) {
    const std::lock_guard lock(shared.mutex);
    ++shared.blocks_out;
    if (FreeBlock* block = shared.free[size_class]) {
      shared.free[size_class] = block->next;
      return block;
    }
    if (!shared.uncarved.Holds(size_class)) NewChunk(shared.uncarved);
    return shared.uncarved.Cut(size_class);
  }
  ++shelves.blocks_out;
  if (shelves.uncarved.Holds(size_class)) return shelves.uncarved.Cut(size_class);
  const std::lock_guard lock(shared.mutex);
  std::swap(shelves.free[size_class], shared.free[size_class]);
  if (FreeBlock* block = shelves.free[size_class]) {
    shelves.free[size_class] = block->next;
    return block;
  }
  NewChunk(shelves.uncarved);
  return shelves.uncarved.Cut(size_class);
}

[[gnu::noinline]] void ReturnSlowly(std::size_t size_class, void* block) {
  if (OwnShelvesOpen()) {
    Push(shelves.free, size_class, block);
    --shelves.blocks_out;
    return;
  }
  SharedStore& shared = Shared();
  const std::lock_guard lock(shared.mutex);
  Push(shared.free, size_class, block);
  --shared.blocks_out;
  ReleaseChunksIfUnused();
}

}  // namespace

void* TakeObjectBlock(std::size_t size) {
  if (!kPooled || size > kLargestPooled) return ::operator new(size);
  const std::size_t size_class = ClassOf(size);
  if (FreeBlock* block = shelves.free[size_class]) {
    shelves.free[size_class] = block->next;
    ++shelves.blocks_out;
    return block;
  }
  return TakeSlowly(size_class);
}

void ReturnObjectBlock(void* block, std::size_t size) {
  if (!kPooled || size > kLargestPooled) {
    ::operator delete(block, size);
    return;
  }
  if (shelves.state == ThreadShelves::State::kInUse) [[likely]] {
    Push(shelves.free, ClassOf(size), block);
    --shelves.blocks_out;
  } else {
    ReturnSlowly(ClassOf(size), block);
  }
}

}  // namespace divir::detail
