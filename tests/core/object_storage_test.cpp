// The storage of library objects: live objects of every size own their bytes
// alone, whichever thread made or released them and whether or not the
// thread that made them still runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cpu/core/object.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace divir {
namespace {

// An object that fills its bytes with a mark and can tell whether they
// still hold it.
class IFilled : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{6B0E2F4A-93C1-4D8E-A5B7-0C2D4E6F8A1B}");
  virtual bool Intact() const = 0;
};

template <std::size_t kBytes>
class TFilled final : public RefCounted<IFilled> {
 public:
  explicit TFilled(std::uint8_t mark) : mark_(mark) { bytes_.fill(mark); }
  bool Intact() const override {
    return std::all_of(bytes_.begin(), bytes_.end(), [this](std::uint8_t b) { return b == mark_; });
  }

 private:
  std::uint8_t mark_;
  std::array<std::uint8_t, kBytes> bytes_;
};

// Objects from 16 to 520 bytes: the smallest, both sides of a class's
// boundary (32 and 40 bytes), the largest kept in classes (256) and the
// first beyond them (264).
using Maker = std::function<Ref<IFilled>(std::uint8_t)>;
const std::vector<Maker>& MakersOfEverySize() {
  static const std::vector<Maker> makers = {
      [](std::uint8_t mark) { return Make<TFilled<1>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<19>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<20>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<100>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<243>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<244>>(mark); },
      [](std::uint8_t mark) { return Make<TFilled<500>>(mark); },
  };
  return makers;
}

// Makes `count` objects, cycling through the sizes, each with its own mark.
std::vector<Ref<IFilled>> MakeMany(std::size_t count, std::uint8_t first_mark) {
  std::vector<Ref<IFilled>> made;
  const auto& makers = MakersOfEverySize();
  for (std::size_t i = 0; i < count; ++i) {
    made.push_back(makers[i % makers.size()](static_cast<std::uint8_t>(first_mark + i)));
  }
  return made;
}

bool AllIntact(const std::vector<Ref<IFilled>>& objects) {
  return std::all_of(objects.begin(), objects.end(), [](const Ref<IFilled>& o) { return o->Intact(); });
}

TEST(ObjectStorage, ObjectsOfEverySizeKeepTheirBytesThroughReuse) {
  std::vector<Ref<IFilled>> kept = MakeMany(5000, 1);
  // Every second one goes, and its block comes back for objects of other
  // sizes: a block handed to the wrong class would overlap a neighbour.
  for (std::size_t i = 0; i < kept.size(); i += 2) kept[i] = nullptr;
  std::vector<Ref<IFilled>> again = MakeMany(5000, 101);
  EXPECT_TRUE(AllIntact(again));
  std::erase_if(kept, [](const Ref<IFilled>& o) { return !o; });
  EXPECT_TRUE(AllIntact(kept));
}

TEST(ObjectStorage, BlocksReleasedOnOtherThreadsServeThemAndOutliveTheirMaker) {
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kEach = 3000;
  std::vector<std::vector<Ref<IFilled>>> made(kThreads);
  {
    std::vector<std::thread> makers;
    for (std::size_t t = 0; t < kThreads; ++t) {
      makers.emplace_back([&made, t] { made[t] = MakeMany(kEach, static_cast<std::uint8_t>(t * 50)); });
    }
    for (std::thread& maker : makers) maker.join();
  }
  // The makers have ended; other threads release their objects, make new
  // ones from those blocks, and end in turn.
  std::vector<std::vector<Ref<IFilled>>> remade(kThreads);
  {
    std::vector<std::thread> releasers;
    for (std::size_t t = 0; t < kThreads; ++t) {
      releasers.emplace_back([&made, &remade, t] {
        made[t].clear();
        remade[t] = MakeMany(kEach, static_cast<std::uint8_t>(200 + t));
      });
    }
    for (std::thread& releaser : releasers) releaser.join();
  }
  for (const auto& objects : remade) EXPECT_TRUE(AllIntact(objects));
  std::vector<Ref<IFilled>> on_this_thread = MakeMany(kThreads * kEach, 7);
  for (const auto& objects : remade) EXPECT_TRUE(AllIntact(objects));
  EXPECT_TRUE(AllIntact(on_this_thread));
}

// Threads that end with none of their objects alive may leave the storage
// with nothing in use; what comes after starts afresh.
TEST(ObjectStorage, ThreadsThatEndWithNothingAliveLeaveItUsable) {
  for (std::uint8_t round = 0; round < 3; ++round) {
    std::thread([round] {
      std::vector<Ref<IFilled>> made = MakeMany(2000, round);
      EXPECT_TRUE(AllIntact(made));
    }).join();
  }
  std::vector<Ref<IFilled>> here;
  std::thread([&here] { here = MakeMany(2000, 9); }).join();
  EXPECT_TRUE(AllIntact(here));
  EXPECT_TRUE(AllIntact(MakeMany(2000, 11)));
  EXPECT_TRUE(AllIntact(here));
}

class TFailing final : public RefCounted<IFilled> {
 public:
  TFailing() { throw std::runtime_error("refused"); }
  bool Intact() const override { return false; }

 private:
  std::array<std::uint8_t, 24> bytes_{};
};

TEST(ObjectStorage, AConstructorThatThrowsGivesItsBlockBackUncounted) {
  const auto before = LiveObjectCount();
  for (int i = 0; i < 100; ++i) EXPECT_THROW(Make<TFailing>(), std::runtime_error);
  EXPECT_EQ(LiveObjectCount(), before);
  EXPECT_TRUE(AllIntact(MakeMany(100, 3)));
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer must see each object's own allocation, so that a use
// after the last release is reported.
TEST(ObjectStorage, UnderTheAddressSanitizerAReleasedObjectIsPoisoned) {
  Ref<IFilled> object = Make<TFilled<40>>(std::uint8_t{5});
  const IFilled* released = object.get();
  object = nullptr;
  EXPECT_TRUE(__asan_address_is_poisoned(released));
}
#endif

}  // namespace
}  // namespace divir
