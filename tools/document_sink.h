#pragma once
// The report's facts built into its document, for the text report and the
// tests. An ordered object keeps its members as pairs with a constant key,
// which cannot be moved: each time its storage grew, every member's whole
// value was copied. So each open object gathers its members apart and
// becomes an object, sized once, when it ends.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tools/fact_sink.h"
#include "tools/report_facts.h"

namespace korvex::report {

class DocumentSink final : public FactSink {
 public:
  // The value written, once it is whole.
  Document Take() { return std::move(done_); }

  void BeginObject() override;
  void EndObject() override;
  void BeginArray() override;
  void EndArray() override;
  void Null() override;
  void Bool(bool value) override;
  void Signed(std::int64_t value) override;
  void Unsigned(std::uint64_t value) override;
  void Double(double value) override;
  void Utf8(std::string_view text) override;
  void Latin1(std::string_view bytes) override;

 private:
  void OnKey(std::string_view key) override;
  template <class Made>
  void Add(Made&& made);
  void Open(bool object);

  // An object or array not yet ended, and the key it has in its own.
  struct Container {
    bool object = false;
    std::string key;
    std::vector<std::pair<std::string, Document>> members;
    Document::array_t elements;
  };
  // Containers open now are the first `open_`; those after them keep their
  // storage for the next (a report opens one for every feature, cache and
  // processor).
  std::vector<Container> containers_;
  std::size_t open_ = 0;
  std::string key_;
  Document done_;
};

}  // namespace korvex::report
