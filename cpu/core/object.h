#pragma once
// The library's object model: 128-bit interface identifiers, the interface
// root with its three reference-counting operations, the one reference-counted
// base every library class derives from, and Ref, the smart pointer through
// which every caller holds an interface.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace divir {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {
constexpr std::uint64_t HexValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint64_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint64_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint64_t>(c - 'a' + 10);
    else throw std::invalid_argument("not a hexadecimal digit");
    value = value * 16 + digit;
  }
  return value;
}
}  // namespace detail

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; at compile time a malformed
// identifier is a compile error.
constexpr Guid ParseGuid(std::string_view text) {
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    throw std::invalid_argument("malformed interface identifier");
  }
  Guid guid;
  guid.data1 = static_cast<std::uint32_t>(detail::HexValue(text.substr(1, 8)));
  guid.data2 = static_cast<std::uint16_t>(detail::HexValue(text.substr(10, 4)));
  guid.data3 = static_cast<std::uint16_t>(detail::HexValue(text.substr(15, 4)));
  const std::string_view tail[] = {text.substr(20, 2), text.substr(22, 2), text.substr(25, 2), text.substr(27, 2),
                                   text.substr(29, 2), text.substr(31, 2), text.substr(33, 2), text.substr(35, 2)};
  for (std::size_t i = 0; i < 8; ++i) guid.data4[i] = static_cast<std::uint8_t>(detail::HexValue(tail[i]));
  return guid;
}

// The root of every library interface.
class IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{00000000-0000-0000-C000-000000000046}");

  // Hands out a new reference to the interface `iid` names and returns true;
  // for an interface this object does not implement, sets *object to null and
  // returns false.
  virtual bool QueryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  IInterface() = default;
  IInterface(const IInterface&) = default;
  IInterface& operator=(const IInterface&) = default;
  virtual ~IInterface() = default;
};

// Library objects alive right now, over all classes.
std::int64_t LiveObjectCount();

namespace detail {
void CountObjectBorn();
void CountObjectDied();
}  // namespace detail

template <class T>
class Ref;

// The reference-counted base. A class implements exactly one interface by
// deriving from RefCounted<ThatInterface>.
template <class Interface>
class RefCounted : public Interface {
  static_assert(std::is_base_of_v<IInterface, Interface>);

 public:
  using InterfaceType = Interface;

  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  bool QueryInterface(const Guid& iid, void** object) final {
    if (iid == Interface::kIid) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return true;
    }
    if (iid == IInterface::kIid) {
      AddRef();
      *object = static_cast<IInterface*>(this);
      return true;
    }
    *object = nullptr;
    return false;
  }
  std::uint32_t AddRef() final { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() final {
    // The sole holder needs no locked decrement: with no other reference,
    // no thread can add one. The acquire pairs with the release of the other
    // holders' decrements, so their use of the object precedes its deletion.
    if (count_.load(std::memory_order_acquire) == 1) {
      delete this;
      return 0;
    }
    const std::uint32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  RefCounted() { detail::CountObjectBorn(); }
  virtual ~RefCounted() { detail::CountObjectDied(); }

 private:
  template <class Impl, class... Args>
  friend Ref<typename Impl::InterfaceType> Make(Args&&... args);

  std::atomic<std::uint32_t> count_{0};
};

// Holds one reference to an interface and releases it when it goes.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Takes a new reference to `object`.
  explicit Ref(T* object) : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  // Takes over a reference the caller already owns (as QueryInterface hands out).
  static Ref Adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }

  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_ != nullptr) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// Creates a library object and hands out its interface. The new object is
// not yet shared, so its first reference is a plain store.
template <class Impl, class... Args>
Ref<typename Impl::InterfaceType> Make(Args&&... args) {
  using Interface = typename Impl::InterfaceType;
  Impl* object = new Impl(std::forward<Args>(args)...);
  static_cast<RefCounted<Interface>*>(object)->count_.store(1, std::memory_order_relaxed);
  return Ref<Interface>::Adopt(object);
}

// Asks `from` for interface To; empty when the object does not implement it.
template <class To, class From>
Ref<To> QueryAs(const Ref<From>& from) {
  if (!from) return nullptr;
  void* object = nullptr;
  if (!from->QueryInterface(To::kIid, &object)) return nullptr;
  return Ref<To>::Adopt(static_cast<To*>(object));
}

}  // namespace divir
