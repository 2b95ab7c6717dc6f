/*
 * Writes every submission of a store to standard output as CSV, or adds such a file from standard
 * input to a store. Messages go to standard error, so an export's output holds nothing but the
 * score file. An import compares key fingerprints, reads all input and checks it, and opens the
 * store only after that, so a refusal at any of those steps leaves the database untouched.
 */
#include "transfer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "site/core/count_text.h"
#include "site/core/score_csv.h"
#include "site/core/store_error.h"
#include "site/store/open_store.h"

namespace korvex::site {
namespace {

// A SQLite address whose file does not exist would make an empty database.
bool NamesAMissingFile(const std::string& database) {
  return database.starts_with("sqlite:") && !std::filesystem::exists(database.substr(7));
}

// Appends to text until end of input. On false, errno still holds the reason, which the caller
// prints.
bool ReadAll(int fd, std::string& text) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      // A signal interrupted the call before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

int ExportScores(const TransferOptions& o) {
  // Must come before OpenStore, or a mistyped path would export an empty site and report success.
  if (NamesAMissingFile(o.database)) {
    std::cerr << "korvex-site export: there is no database " << o.database << "\n";
    return 1;
  }
  auto store = OpenStore(o.database, 1);
  if (o.key) {
    std::cerr << "korvex-site export: machine key fingerprint " << o.key->Fingerprint() << "\n";
  } else {
    std::cerr << "korvex-site export: no machine key at " << o.key_place
              << ": the machine hashes can be used only under the key they were made with\n";
  }
  // Static because stdout goes on using the buffer after this function returns, up to the flush at
  // exit. setvbuf has to be called before the first write to the stream.
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::int64_t rows = 0;
  const std::string header = ScoreCsvHeaderLine();
  std::fwrite(header.data(), 1, header.size(), stdout);
  store->ForEachSubmission([&rows](const NewScore& score) {
    const std::string row = ScoreCsvRow(score);
    std::fwrite(row.data(), 1, row.size(), stdout);
    ++rows;
  });
  // The fwrite calls above are not checked one by one: a failed write leaves the stream's error
  // flag set, and ferror finds it here once fflush has pushed out the rest.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "korvex-site export: cannot write the scores: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::cerr << "korvex-site export: " << Count(rows, "submission", "submissions") << " written\n";
  return 0;
}

int ImportScores(const TransferOptions& o) {
  // An empty fingerprint skips the comparison, and the rows are then taken whether or not the site
  // has a key.
  if (!o.key_fingerprint.empty()) {
    if (!o.key) {
      std::cerr << "korvex-site import: this site has no machine key at " << o.key_place
                << " to compare with " << o.key_fingerprint
                << "; put the exporting site's key there (or in KORVEX_SITE_MACHINE_KEY). Nothing imported\n";
      return 1;
    }
    if (o.key->Fingerprint() != o.key_fingerprint) {
      std::cerr << "korvex-site import: the file's machine hashes were made under the key with fingerprint "
                << o.key_fingerprint << ", but this site's key (" << o.key_place << ") has fingerprint "
                << o.key->Fingerprint() << "; use the exporting site's key. Nothing imported\n";
      return 1;
    }
  }
  std::string text;
  if (!ReadAll(STDIN_FILENO, text)) {
    std::cerr << "korvex-site import: cannot read standard input: " << std::strerror(errno) << "\n";
    return 1;
  }
  // The whole file is checked before the store sees a row of it.
  try {
    CheckScoreCsv(text);
  } catch (const ScoreCsvError& e) {
    std::cerr << "korvex-site import: " << e.what() << ". Nothing imported\n";
    return 1;
  }
  auto store = OpenStore(o.database, 1);
  ScoreCsvReader reader(text);
  const std::int64_t added = store->Import([&reader](NewScore& score) { return reader.Next(score); });
  std::cerr << "korvex-site import: " << Count(added, "submission", "submissions") << " added\n";
  return 0;
}

}  // namespace korvex::site
