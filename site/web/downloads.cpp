#include "site/web/downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "text/utf8.h"

namespace korvex::site {
namespace {

// A name the home page may show and an address may carry: no folder part,
// not hidden, UTF-8.
bool IsOfferedName(std::string_view name) {
  return !name.empty() && !name.starts_with('.') && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && text::IsValidUtf8(name);
}

}  // namespace

std::vector<std::string> ListDownloads(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // symlink_status: the entry itself, so a link is never taken for its target.
    if (IsOfferedName(name) && std::filesystem::is_regular_file(entry.symlink_status(error))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<DownloadFile> DownloadFile::Open(const std::filesystem::path& folder, std::string_view name) {
  if (!IsOfferedName(name)) return std::nullopt;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  // O_NOFOLLOW: a link fails to open; O_NONBLOCK: a FIFO does not hang the open.
  const int fd = ::openat(dir, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return DownloadFile(fd, static_cast<std::uint64_t>(info.st_size));
}

DownloadFile::DownloadFile(DownloadFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

DownloadFile& DownloadFile::operator=(DownloadFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

DownloadFile::~DownloadFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace korvex::site
