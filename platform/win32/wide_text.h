#pragma once
// UTF-8, the programs' own texts, as the UTF-16 that Windows' wide calls
// take, and back.

#include <string>
#include <string_view>

namespace platform {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace platform
