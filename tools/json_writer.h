#pragma once
// The report's document written as JSON, byte for byte as the document's own
// dump with an indent of two writes it, but straight from the tree into a
// buffer of fixed size: the document's serializer spent more than a third of
// a replay's instructions on one stream call per piece and on escaping every
// string a character at a time.

#include <ostream>

#include "tools/report_facts.h"

namespace korvex::report {

// `document` as dump(2) writes it, without a final line break.
void WriteJson(const Document& document, std::ostream& out);

}  // namespace korvex::report
