#pragma once
// The rows behind MicroarchitectureOf: public facts, one processor design
// (or one of its codenames) per row, each row's source cited beside it.

#include <span>

namespace divir {

// Who designed a processor; one vendor string may stand for several (Via's
// and Zhaoxin's processors both say "CentaurHauls").
enum class Maker : unsigned char { Intel, Amd, Hygon, Zhaoxin, Centaur, Cyrix, NexGen, Rise, Transmeta, Umc, Sis, Nsc, Dmp };

struct Span {
  constexpr Span(unsigned only) : first(only), last(only) {}
  constexpr Span(unsigned from, unsigned to) : first(from), last(to) {}
  unsigned first;
  unsigned last;
};

struct MicroarchitectureRow {
  Maker maker;
  unsigned family;  // family plus extended family
  Span models;      // extended model in bits 7:4
  const char* name;
  const char* codename;  // nullptr when the design has none of its own
  const char* process;   // nullptr when no public source gives it
  // Brand fragments that pick this row among others of the same signature
  // ("|" between alternatives, "#" a digit, "@" any letters, each fragment a
  // whole word or words); nullptr when the brand never picks it.
  const char* sold_as = nullptr;
  Span steppings = {0, 15};
};

std::span<const MicroarchitectureRow> MicroarchitectureRows();

}  // namespace divir
