/*
 * Builds a document from a sequence of calls by keeping a stack of open containers. A value goes
 * into the innermost one, or becomes the finished document when none is open. Ending a container
 * makes one value of what it gathered and adds that to the container outside it. `key_` serves all
 * levels, so opening a container puts its key aside and ending it brings the key back.
 */
#include "tools/document_sink.h"

#include <iterator>
#include <tuple>

#include "tools/text_encoding.h"

namespace korvex::report {

void DocumentSink::OnKey(std::string_view key) { key_.assign(key); }

// The value made where it goes, from what makes it.
template <class Made>
void DocumentSink::Add(Made&& made) {
  if (open_ == 0) {
    done_ = Document(std::forward<Made>(made));
    return;
  }
  Container& container = containers_[open_ - 1];
  if (container.object) {
    container.members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key_)),
                                   std::forward_as_tuple(std::forward<Made>(made)));
  } else {
    container.elements.emplace_back(std::forward<Made>(made));
  }
}

void DocumentSink::Open(bool object) {
  if (open_ == containers_.size()) containers_.emplace_back();
  Container& container = containers_[open_++];
  container.object = object;
  container.key = std::move(key_);
}

void DocumentSink::BeginObject() { Open(true); }
void DocumentSink::BeginArray() { Open(false); }

void DocumentSink::EndObject() {
  // Popped first, so that Add below reaches the outer container; the slot stays in the vector,
  // which keeps this reference valid.
  Container& container = containers_[--open_];
  // Every key and value moved in, in storage of their number.
  Document object(Document::object_t(std::make_move_iterator(container.members.begin()),
                                     std::make_move_iterator(container.members.end())));
  container.members.clear();
  key_ = std::move(container.key);
  Add(std::move(object));
}

void DocumentSink::EndArray() {
  Container& container = containers_[--open_];
  Document array = Document::array();
  // The swap leaves the slot's list empty for its next use.
  array.get_ref<Document::array_t&>().swap(container.elements);
  key_ = std::move(container.key);
  Add(std::move(array));
}

void DocumentSink::Null() { Add(nullptr); }
void DocumentSink::Bool(bool value) { Add(value); }
void DocumentSink::Signed(std::int64_t value) { Add(value); }
void DocumentSink::Unsigned(std::uint64_t value) { Add(value); }
void DocumentSink::Double(double value) { Add(value); }
void DocumentSink::Utf8(std::string_view text) { Add(std::string(text)); }
void DocumentSink::Latin1(std::string_view bytes) { Add(Latin1ToUtf8(bytes)); }

}  // namespace korvex::report
