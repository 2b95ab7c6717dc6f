/*
 * Turns a requested name into an answer that owns the open file, or into a 404 whether the folder,
 * the name or the file is at fault.
 */
#include "site/web/download_answer.h"

#include <memory>

#include "site/web/downloads.h"

namespace korvex::site {

Answer DownloadAnswer(const std::filesystem::path& folder, std::string_view name) {
  auto file = folder.empty() ? std::nullopt : DownloadFile::Open(folder, name);
  if (!file) return HtmlAnswer("", 404);
  Answer a;
  a.SetHeader("Content-Type", "application/octet-stream");
  a.SetHeader("Content-Disposition", "attachment");
  a.body = FileBytes{std::make_shared<DownloadFile>(std::move(*file))};
  return a;
}

}  // namespace korvex::site
