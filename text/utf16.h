#pragma once
// UTF-16 beside UTF-8: the wide texts of Windows' calls, and text files that
// Windows shells save as UTF-16. Both ways every character is kept; what
// is ill-formed becomes U+FFFD, in UTF-8 as text/utf8.h decodes it and in
// UTF-16 a surrogate without its partner.

#include <string>
#include <string_view>

namespace korvex::text {

std::u16string Utf8ToUtf16(std::string_view utf8);

std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace korvex::text
