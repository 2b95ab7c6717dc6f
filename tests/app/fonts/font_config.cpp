/*
 * Asks fc-list for the installed files of one family, links them into a folder of their own and
 * writes a fontconfig file that names this folder as its only font directory. The alias puts the
 * family first for sans-serif too. An empty list ends the work before anything is written to
 * `folder`.
 */
#include "tests/app/fonts/font_config.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace korvex::test {
namespace {

// The files of `family`, one a line from `fc-list :family=FAMILY file`
// ("/usr/share/fonts/.../NotoSans-Bold.ttf: ").
std::vector<std::filesystem::path> FamilyFiles(const std::string& family) {
  const std::string command = "fc-list ':family=" + family + "' file";
  const std::unique_ptr<FILE, int (*)(FILE*)> listing(popen(command.c_str(), "r"), pclose);
  std::vector<std::filesystem::path> files;
  // A listing that can't be started looks the same to the caller as a family with no files.
  if (!listing) return files;
  char line[4096];
  while (std::fgets(line, sizeof line, listing.get()) != nullptr) {
    std::string file(line);
    // The last colon ends the path, so earlier ones stay in it: "/f/a:b.ttf: " gives "/f/a:b.ttf".
    const std::size_t end = file.rfind(':');
    if (end != std::string::npos && end > 0) files.emplace_back(file.substr(0, end));
  }
  return files;
}

}  // namespace

std::optional<std::filesystem::path> MakeSingleFontConfig(const std::string& family,
                                                          const std::filesystem::path& folder) {
  const std::vector<std::filesystem::path> files = FamilyFiles(family);
  if (files.empty()) return std::nullopt;
  const std::filesystem::path fonts = folder / "fonts";
  std::filesystem::create_directories(fonts);
  for (const auto& file : files) std::filesystem::create_symlink(file, fonts / file.filename());
  const std::filesystem::path config = folder / "fonts.conf";
  std::ofstream out(config);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      << "  <dir>" << fonts.string() << "</dir>\n"
      << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n"
      << "  <alias><family>sans-serif</family><prefer><family>" << family << "</family></prefer></alias>\n"
      << "</fontconfig>\n";
  return config;
}

}  // namespace korvex::test
