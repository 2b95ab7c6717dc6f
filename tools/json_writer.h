#pragma once
// The report's document written as JSON, byte for byte as the document's own
// dump with an indent of two writes it, but straight from the tree into a
// buffer of fixed size: the document's serializer spent more than a third of
// a replay's instructions on one stream call per piece and on escaping every
// string a character at a time.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string_view>

#include "tools/report_facts.h"

namespace korvex::report {

// The object of `head`'s members and then `key`, an array of `count`
// elements, as dump(2) writes it (without a final line break); each element
// is made by `element` just before it is written and dropped after, so that
// the whole never exists at once. `head` is an object.
void WriteJsonEndingInArray(const Document& head, std::string_view key, std::size_t count,
                            const std::function<Document(std::size_t)>& element, std::ostream& out);

}  // namespace korvex::report
