/*
 * Tells whether a path still names the file behind an open descriptor. Remember stores the file's
 * identity, size and modification time, and Check compares them with a fresh stat of the path. A
 * write that no Remember follows therefore reads as kOverwritten. Until Remember has opened the
 * descriptor, Check reports kNone.
 */
#include "site/store/sqlite_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace korvex::site::db {
namespace {

std::optional<struct stat> StatOf(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

bool SameFile(const struct stat& a, dev_t device, ino_t inode) { return a.st_dev == device && a.st_ino == inode; }

}  // namespace

SqliteFileGuard::~SqliteFileGuard() {
  if (descriptor_ >= 0) close(descriptor_);
}

void SqliteFileGuard::Remember() {
  if (descriptor_ < 0) descriptor_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (descriptor_ < 0 || fstat(descriptor_, &info) != 0) return;
  file_seen_ = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
  // Size and time stay zero because a log is matched by device and inode alone. If no log exists,
  // the one seen earlier is kept.
  if (const auto log = StatOf(this->log())) log_seen_ = Seen{log->st_dev, log->st_ino, 0, {}};
}

FileLoss SqliteFileGuard::Check() const {
  struct stat ours {};
  if (descriptor_ < 0 || fstat(descriptor_, &ours) != 0) return FileLoss::kNone;
  const auto at_path = StatOf(file_);
  if (!at_path || !SameFile(*at_path, file_seen_.device, file_seen_.inode)) {
    // A remaining link means the opened file still has a name, so kMoved wins even when another
    // file now sits at the path.
    if (ours.st_nlink > 0) return FileLoss::kMoved;
    return at_path ? FileLoss::kReplaced : FileLoss::kDeleted;
  }
  // Only the site writes the file, and it remembers each of its writes.
  if (at_path->st_size != file_seen_.size || at_path->st_mtim.tv_sec != file_seen_.modified.tv_sec ||
      at_path->st_mtim.tv_nsec != file_seen_.modified.tv_nsec)
    return FileLoss::kOverwritten;
  if (log_seen_ && !LogIsOurs()) return FileLoss::kLogLost;
  return FileLoss::kNone;
}

bool SqliteFileGuard::LogIsOurs() const {
  const auto log = StatOf(this->log());
  return log_seen_ && log && SameFile(*log, log_seen_->device, log_seen_->inode);
}

std::string SqliteFileGuard::WhereNow() const {
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor_);
  // readlink adds no terminator, so the returned length bounds the string.
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string("an unknown place");
}

}  // namespace korvex::site::db
