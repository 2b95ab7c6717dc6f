#pragma once
// Whether the SQLite file a site writes is still the file at its path. A file
// moved, deleted, replaced or overwritten while the site runs, or its log
// (the "-wal" beside it) deleted or replaced, leaves the path naming another
// file, or none; a score acknowledged then would be kept where nobody looks,
// and the log beside the path would be read into a file it does not belong
// to. The guard holds a descriptor of the file it opened, so it can tell
// where that file went. Only this process writes the file.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace korvex::site::db {

enum class FileLoss { kNone, kMoved, kDeleted, kReplaced, kOverwritten, kLogLost };

class SqliteFileGuard {
 public:
  explicit SqliteFileGuard(std::filesystem::path file) : file_(std::move(file)) {}
  ~SqliteFileGuard();
  SqliteFileGuard(const SqliteFileGuard&) = delete;
  SqliteFileGuard& operator=(const SqliteFileGuard&) = delete;

  // After the site's own change to the file (a commit, which may copy the
  // log into it): the file and its log as the site left them. The first call
  // opens the guard's descriptor; the guard must outlive every SQLite
  // connection to the file (closing a descriptor drops the process's locks).
  void Remember();
  FileLoss Check() const;

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path log() const { return file_.string() + "-wal"; }
  std::filesystem::path index() const { return file_.string() + "-shm"; }
  // Where the opened file is now (its new path once moved).
  std::string WhereNow() const;
  // Whether the log at the path is the one the site wrote.
  bool LogIsOurs() const;

 private:
  struct Seen {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
  };

  const std::filesystem::path file_;
  int descriptor_ = -1;
  Seen file_seen_;
  std::optional<Seen> log_seen_;
};

}  // namespace korvex::site::db
