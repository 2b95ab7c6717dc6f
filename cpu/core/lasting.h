#pragma once
// A value made at its first use and never destroyed, for the object model's
// shared state: objects may still be released by static destructors that run
// after this translation unit's, and a mutex is not constant-initialised on
// every platform (MinGW's is not), so it cannot simply be constinit.

#include <new>

namespace divir::detail {

template <class T>
union Lasting {
  T value;
  Lasting() : value() {}
  ~Lasting() {}  // leaves `value` undestroyed on purpose
};

// The one instance of T, made on first call (thread-safe) and kept to the end.
template <class T>
T& LastingInstance() {
  static Lasting<T> lasting;
  return lasting.value;
}

}  // namespace divir::detail
