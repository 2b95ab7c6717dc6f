#pragma once
// A fontconfig setting that knows one font family only, so that whatever a
// window asks for (Tahoma, the desktop's sans-serif) comes out in it.

#include <filesystem>
#include <optional>
#include <string>

namespace korvex::test {

// Writes `folder`/fonts.conf over links to the installed files of `family`
// (as the system's fontconfig lists them) and gives its path; none when the
// family is not installed.
std::optional<std::filesystem::path> MakeSingleFontConfig(const std::string& family,
                                                          const std::filesystem::path& folder);

}  // namespace korvex::test
