#pragma once
// The downloads folder the home page offers: only regular files with plain,
// visible names. A symbolic link (wherever it points), a FIFO, a device or a
// folder inside it is neither listed nor served.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::site {

// The names offered, sorted; none when the folder cannot be read.
std::vector<std::string> ListDownloads(const std::filesystem::path& folder);

// One offered file, opened without following a link.
class DownloadFile {
 public:
  // The file `name` of `folder` when the folder offers it; nullopt otherwise.
  static std::optional<DownloadFile> Open(const std::filesystem::path& folder, std::string_view name);

  DownloadFile(DownloadFile&& other) noexcept;
  DownloadFile& operator=(DownloadFile&& other) noexcept;
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;
  ~DownloadFile();

  std::uint64_t size() const { return size_; }
  // Hands the open descriptor to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  DownloadFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace korvex::site
