#include "site/store/wal_sync.h"

#include <sqlite3.h>

#include "site/core/store_error.h"

namespace korvex::site::db {

WalSync::WalSync(sqlite3_vfs* vfs, const std::string& wal)
    : storage_((static_cast<std::size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)),
      file_(reinterpret_cast<sqlite3_file*>(storage_.data())),
      wal_(wal) {
  // Not created here: the log exists once the writer has committed.
  const int opened = vfs->xOpen(vfs, wal_.c_str(), file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, nullptr);
  if (opened != SQLITE_OK) {
    if (file_->pMethods != nullptr) file_->pMethods->xClose(file_);
    file_->pMethods = nullptr;
    throw StoreUnavailable("SQLite: cannot open " + wal_ + " to sync it (error " + std::to_string(opened) + ")");
  }
}

WalSync::~WalSync() {
  if (file_->pMethods != nullptr) file_->pMethods->xClose(file_);
}

void WalSync::Sync() {
  const int synced = file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL);
  if (synced != SQLITE_OK)
    throw StoreUnavailable("SQLite: cannot sync " + wal_ + " (error " + std::to_string(synced) + ")");
}

}  // namespace korvex::site::db
