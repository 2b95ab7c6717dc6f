// The text table on Windows: the program's string-table resource, compiled
// from texts.def, read by number.

#include <windows.h>

#include <array>

#include "platform/texts.h"

namespace platform {

std::string LoadText(std::uint32_t number) {
  // Far longer than any text of the table; a longer one would come back cut.
  std::array<char, 4097> buffer{};
  const int length =
      LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(number), buffer.data(), static_cast<int>(buffer.size()));
  return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string LoadText(TextId id) { return LoadText(static_cast<std::uint32_t>(id)); }

}  // namespace platform
