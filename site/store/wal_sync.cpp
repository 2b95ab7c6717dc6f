/*
 * Holds one file handle from construction to destruction and syncs it on request; a failed open
 * throws, so Sync() has an open handle to work on.
 */
#include "site/store/wal_sync.h"

#include <sqlite3.h>

#include <cerrno>

#include "site/core/store_error.h"
#include "site/store/sqlite_cause.h"

namespace korvex::site::db {

// Rounded up to whole units: with 16-byte units, 120 bytes take (120 + 15) / 16 = 8.
WalSync::WalSync(sqlite3_vfs* vfs, const std::string& wal)
    : storage_((static_cast<std::size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)),
      file_(reinterpret_cast<sqlite3_file*>(storage_.data())),
      wal_(wal) {
  // Not created here: the log exists once the writer has committed.
  errno = 0;
  const int opened = vfs->xOpen(vfs, wal_.c_str(), file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, nullptr);
  if (opened != SQLITE_OK) {
    // Saved first, since xClose may overwrite errno.
    const int system_errno = errno;
    // xOpen may set pMethods even when it fails, and SQLite then requires the close.
    if (file_->pMethods != nullptr) file_->pMethods->xClose(file_);
    file_->pMethods = nullptr;
    throw StoreUnavailable("cannot open the database's log " + wal_ + " to sync it: " + SqliteCause(opened, system_errno));
  }
}

WalSync::~WalSync() {
  if (file_->pMethods != nullptr) file_->pMethods->xClose(file_);
}

void WalSync::Sync() {
  errno = 0;
  const int synced = file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL);
  if (synced != SQLITE_OK)
    throw StoreUnavailable("cannot sync the database's log " + wal_ + ": " + SqliteCause(synced, errno));
}

}  // namespace korvex::site::db
