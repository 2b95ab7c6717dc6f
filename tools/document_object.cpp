#include "tools/document_object.h"

#include <string>
#include <utility>

namespace korvex::report {

Document Object(Document::initializer_list_t members) {
  Document object = Document::object();
  auto& storage = object.get_ref<Document::object_t&>();
  storage.reserve(members.size());
  for (const auto& member : members) {
    // The pair's own document: moved out of the list when it was made there.
    Document pair(member);
    storage.emplace(std::move(pair[0].get_ref<std::string&>()), std::move(pair[1]));
  }
  return object;
}

Document Joined(std::vector<Document> parts) {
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
