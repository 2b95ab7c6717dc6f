#pragma once
// UTF-8, the programs' own texts, as the UTF-16 that Windows' wide calls
// take, and back; what is ill-formed on either side becomes U+FFFD, by the
// rule of text/utf16.h on every platform alike.

#include <string>
#include <string_view>

namespace platform {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace platform
