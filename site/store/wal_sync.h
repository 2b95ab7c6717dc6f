#pragma once
// The write-ahead log of a SQLite database opened a second time, through the
// VFS of the connection that writes it, only to sync it. SQLite syncs a
// commit while it still holds the write lock, so the next writer waits for
// the disk as well; syncing the log through this handle once the commit has
// ended lets the next transaction be written in the meantime.

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3_file;
struct sqlite3_vfs;

namespace korvex::site::db {

class WalSync {
 public:
  // `wal`: the log's name as SQLite gives it (sqlite3_filename_wal). Throws
  // StoreUnavailable when the log cannot be opened.
  WalSync(sqlite3_vfs* vfs, const std::string& wal);
  WalSync(const WalSync&) = delete;
  WalSync& operator=(const WalSync&) = delete;
  ~WalSync();

  // Every frame written to the log before the call is on disk when it
  // returns. Throws StoreUnavailable.
  void Sync();

 private:
  std::vector<std::max_align_t> storage_;  // the VFS's file object, of the size it asks for
  sqlite3_file* file_;
  const std::string wal_;
};

}  // namespace korvex::site::db
