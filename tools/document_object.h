#pragma once
// Objects of the report's document built in storage sized once. An ordered
// object keeps its members in a vector of pairs with a constant key, which
// cannot be moved: each time the vector grows, every member's whole value is
// copied. Building a processor's facts that way copied them several times over.

#include <initializer_list>
#include <span>
#include <string_view>

#include "tools/report_facts.h"

namespace korvex::report {

// One member as written in a list: its value is moved out of the list, which
// an initializer list allows only through a mutable member.
struct Member {
  std::string_view key;
  mutable Document value;
};

// The object of these members, in their order, each value moved in; a key
// given twice keeps its first value, as the document's own lists do.
Document Object(std::initializer_list<Member> members);

// One object of the members of `parts`, in their order, each value moved out
// of its part (a list in braces would have been copied).
Document Joined(std::span<Document> parts);

}  // namespace korvex::report
