#pragma once
// Where the report's facts go as they are gathered: written as JSON on the
// way (tools/json_writer.h) or built into the document the text report is
// written from (tools/document_sink.h). One producer feeds both, so the two
// cannot differ in a member, its place or its value.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvex::report {

class FactSink {
 public:
  FactSink() = default;
  FactSink(const FactSink&) = delete;
  FactSink& operator=(const FactSink&) = delete;
  virtual ~FactSink() = default;

  // Inside an object: the member that the next value, object or array is.
  FactSink& Key(std::string_view key) {
    OnKey(key);
    return *this;
  }
  virtual void BeginObject() = 0;
  virtual void EndObject() = 0;
  virtual void BeginArray() = 0;
  virtual void EndArray() = 0;

  virtual void Null() = 0;
  virtual void Bool(bool value) = 0;
  virtual void Signed(std::int64_t value) = 0;
  virtual void Unsigned(std::uint64_t value) = 0;
  virtual void Double(double value) = 0;
  // Text that is UTF-8 already.
  virtual void Utf8(std::string_view text) = 0;
  // The library's bytes, each the character with its number (ISO-8859-1).
  virtual void Latin1(std::string_view bytes) = 0;

  // A value of the kind its type says, as the document would hold it.
  template <class T>
  void Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      Bool(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      Double(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      Signed(value);
    } else if constexpr (std::is_integral_v<T>) {
      Unsigned(value);
    } else {
      static_assert(std::is_convertible_v<const T&, std::string_view>, "a fact is a number, a truth or a text");
      Utf8(value);
    }
  }
  // An absent value is null.
  template <class T>
  void Value(const std::optional<T>& value) {
    if (value) {
      Value(*value);
    } else {
      Null();
    }
  }
  template <class T>
  void Value(const std::vector<T>& values) {
    BeginArray();
    for (const T& value : values) Value(value);
    EndArray();
  }

 protected:
  virtual void OnKey(std::string_view key) = 0;
};

}  // namespace korvex::report
