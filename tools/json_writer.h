#pragma once
// The report's facts written as JSON on the way, byte for byte as the
// document's dump with an indent of two writes them, into a buffer of fixed
// size handed to the stream when full: no document is built (building and
// freeing one per processor was a third of a replay's instructions), and the
// document's serializer spent more on one stream call per piece and on
// escaping every string a character at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "tools/fact_sink.h"

namespace korvex::report {

class JsonSink final : public FactSink {
 public:
  explicit JsonSink(std::ostream& out) : out_(out) {}
  // Hands the rest to the stream (without a final line break).
  ~JsonSink() override { Flush(); }

  void BeginObject() override { Open('{'); }
  void EndObject() override { Close('}'); }
  void BeginArray() override { Open('['); }
  void EndArray() override { Close(']'); }
  void Null() override;
  void Bool(bool value) override;
  void Signed(std::int64_t value) override;
  void Unsigned(std::uint64_t value) override;
  void Double(double value) override;
  // Refused (the document's type_error) when it is not UTF-8.
  void Utf8(std::string_view text) override;
  void Latin1(std::string_view bytes) override;

 private:
  void OnKey(std::string_view key) override;

  // An array's element starts a line of its own; an object's member was
  // started by its key.
  void BeforeValue();
  void NextLine();
  void LineBreak(bool comma, std::size_t depth);
  void Open(char bracket);
  void Close(char bracket);

  void Put(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  // Most pieces fit in what is left of the buffer.
  void Put(std::string_view text) {
    if (text.size() > buffer_.size() - used_) {
      PutAcrossFlushes(text);
      return;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void PutAcrossFlushes(std::string_view text);
  void Quoted(std::string_view text);
  void Escaped(char c);
  void Flush();

  struct Container {
    bool array = false;
    bool empty = true;
  };
  std::ostream& out_;
  std::vector<Container> open_;
  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
};

}  // namespace korvex::report
