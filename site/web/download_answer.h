#pragma once
// /downloads/NAME: a file of the downloads folder, as an attachment.

#include <filesystem>
#include <string_view>

#include "site/web/answer.h"

namespace korvex::site {

// Only a regular file the folder offers by exactly that name, opened without
// following a link, so no address reaches outside the folder; 404 otherwise,
// and for every name when `folder` is empty (no folder offered).
Answer DownloadAnswer(const std::filesystem::path& folder, std::string_view name);

}  // namespace korvex::site
