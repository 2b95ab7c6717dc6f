/*
 * Builds ordered JSON objects by reserving room for the members before adding them, so that no
 * growth copies values already placed.
 */
#include "tools/document_object.h"

#include <string>
#include <utility>

namespace korvex::report {

Document Object(std::initializer_list<Member> members) {
  Document object = Document::object();
  auto& storage = object.get_ref<Document::object_t&>();
  storage.reserve(members.size());
  for (const Member& member : members) storage.emplace(std::string(member.key), std::move(member.value));
  return object;
}

Document Joined(std::span<Document> parts) {
  // An upper bound: a key repeated in a later part is not added, and its first value stays.
  std::size_t count = 0;
  for (const Document& part : parts) count += part.size();
  Document object = Document::object();
  auto& storage = object.get_ref<Document::object_t&>();
  storage.reserve(count);
  for (Document& part : parts) {
    for (auto& [key, value] : part.get_ref<Document::object_t&>()) storage.emplace(key, std::move(value));
  }
  return object;
}

}  // namespace korvex::report
