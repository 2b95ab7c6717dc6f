/*
 * Writes the store's results to a CSV and a JSON Lines file and serves both with caching headers.
 * Serve starts a background thread when the files are due, without waiting for it: the client gets
 * the files made last, or a 503 when there are none yet. Requests and the maker share made_ and
 * making_ under mutex_. The maker takes that lock just to record its outcome, so a long export
 * does not hold up requests.
 */
#include "site/web/open_data.h"

#include <strings.h>

#include <fstream>
#include <unistd.h>

#include "site/core/event_log.h"
#include "site/core/machine_key.h"
#include "site/core/public_id.h"
#include "site/core/score_csv.h"
#include "site/web/api.h"

namespace korvex::site {
namespace {

constexpr const char* kCsv = "scores.csv";
constexpr const char* kJsonLines = "scores.jsonl";
constexpr std::size_t kMachineLabelLength = 16;

// Thrown from inside the ForEachResult callback to leave the walk early; Make catches it apart
// from real errors and reports nothing.
struct Stopped {};

std::filesystem::path OwnFolder() {
  // mkdtemp writes the name it chose over the X's, so the pattern must be a writable string, which
  // then is the folder's path.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-site-data.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the downloads");
  return pattern;
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote is doubled and the whole field quoted: 5" disk becomes "5"" disk".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

OpenData::OpenData(Store& store, std::filesystem::path folder, std::chrono::seconds lifetime)
    : store_(store), folder_(folder.empty() ? OwnFolder() : std::move(folder)), own_folder_(folder.empty()),
      lifetime_(lifetime) {
  std::filesystem::create_directories(folder_);
}

OpenData::~OpenData() {
  // Set before the join, so a running export stops at its next result instead of being waited for
  // to the end.
  stopping_ = true;
  if (maker_.joinable()) maker_.join();
  std::error_code ignored;
  if (own_folder_) std::filesystem::remove_all(folder_, ignored);
}

Answer OpenData::Licence() { return Content(kOpenDataLicenceLine, kTextType); }

Answer OpenData::Serve(const Request& request, File file_kind) {
  const bool csv = file_kind == File::kCsv;
  StartMakingIfDue();
  std::optional<Made> made;
  {
    const std::lock_guard lock(mutex_);
    // A copy, so the rest of the answer is built without the lock while the maker may replace
    // made_.
    made = made_;
  }
  Answer a;
  a.SetHeader("Access-Control-Allow-Origin", "*");
  a.SetHeader("Link", kOpenDataLicenceLink);
  const auto not_now = [&a](const char* why) {
    a.status = 503;
    a.SetHeader("Retry-After", "60");
    a.SetHeader("Content-Type", kTextType);
    a.body = std::string("The download ") + why + "; please try again in a minute.\n";
    return a;
  };
  if (!made) return not_now("is being made");
  // Opened now, the file is read whole even when the next one replaces it.
  auto file = DownloadFile::Open(folder_, csv ? kCsv : kJsonLines);
  if (!file) return not_now("could not be read");
  a.SetHeader("ETag", made->tag);
  a.SetHeader("Cache-Control", "max-age=" + std::to_string(lifetime_.count()));
  for (const auto& [name, value] : request.fields) {
    // The field's name is compared without regard to case, its value exactly, quotes included. The
    // 304 keeps the ETag and Cache-Control set above and has no body.
    if (strcasecmp(name.c_str(), "If-None-Match") == 0 && value == made->tag) {
      a.status = 304;
      return a;
    }
  }
  a.SetHeader("Content-Type", csv ? "text/csv; charset=utf-8" : "application/x-ndjson; charset=utf-8");
  a.body = FileBytes{std::make_shared<DownloadFile>(std::move(*file))};
  return a;
}

void OpenData::StartMakingIfDue() {
  const std::lock_guard lock(mutex_);
  // With a lifetime of 60 seconds, a request 59 seconds after the last making starts nothing and
  // one at 60 starts the next. While nothing has been made, each request may start a try once the
  // last one has ended.
  if (making_ || (made_ && std::chrono::steady_clock::now() - made_->when < lifetime_)) return;
  // Assigning to a thread that is still joinable would end the program. Joining under the lock
  // cannot deadlock, since Make clears making_ in its last locked section and needs the mutex no
  // more.
  if (maker_.joinable()) maker_.join();  // the last one has ended: making_ is false
  // Set under the same lock as the check, so two requests at once cannot start two makers.
  making_ = true;
  maker_ = std::thread([this] { Make(); });
}

// Both files are written under other names and then renamed over the old
// ones, so a client always reads a whole file.
void OpenData::Make() {
  bool done = false;
  try {
    const auto key = MachineKey::FromHex(NewResultId() + NewResultId());  // for this download only
    std::ofstream csv(folder_ / (std::string(kCsv) + ".new"), std::ios::binary | std::ios::trunc);
    std::ofstream lines(folder_ / (std::string(kJsonLines) + ".new"), std::ios::binary | std::ios::trunc);
    csv << "result,machine,submitted_at,speed,cpu_name,vendor,speed_published,signature,processor,plausible,reason\r\n";
    store_.ForEachResult([&](const std::string& machine_hash, const ResultFacts& r) {
      if (stopping_) throw Stopped{};
      // Both files carry this one label, so their rows can be matched by machine. A result without
      // a machine hash has an empty field in the CSV and null in the JSON.
      const std::string machine = machine_hash.empty() ? "" : key.Hash(machine_hash).substr(0, kMachineLabelLength);
      const std::string processor = ProcessorId(r.cpu_name);
      csv << r.id << ',' << machine << ',' << IsoTime(r.submitted_at) << ',' << r.speed << ',' << CsvField(r.cpu_name)
          << ',' << CsvField(r.vendor) << ',' << CsvField(r.speed_published) << ',' << CsvField(r.signature) << ','
          << processor << ',' << (r.plausible ? "true" : "false") << ',' << CsvField(r.reason) << "\r\n";
      const Json line{{"result", r.id},
                      {"machine", machine.empty() ? Json(nullptr) : Json(machine)},
                      {"submitted_at", IsoTime(r.submitted_at)},
                      {"speed", r.speed},
                      {"cpu_name", r.cpu_name},
                      {"vendor", r.vendor},
                      {"speed_published", r.speed_published},
                      {"signature", r.signature},
                      {"processor", processor},
                      {"plausible", r.plausible},
                      {"reason", r.plausible ? Json(nullptr) : Json(r.reason)}};
      lines << JsonText(line) << '\n';
    });
    // Closing writes out what is still buffered, so a full disk shows in the check below, before
    // the renames touch the files being served.
    csv.close();
    lines.close();
    if (!csv || !lines) throw std::runtime_error("cannot write the downloads in " + folder_.string());
    std::filesystem::rename(folder_ / (std::string(kCsv) + ".new"), folder_ / kCsv);
    std::filesystem::rename(folder_ / (std::string(kJsonLines) + ".new"), folder_ / kJsonLines);
    done = true;
  } catch (const Stopped&) {
  } catch (const std::exception& e) {
    EventLog::Site().Report("making the downloads", e.what());
  }
  const std::lock_guard lock(mutex_);
  making_ = false;
  if (done) {
    const auto now = std::chrono::steady_clock::now();
    // A new random tag for each making, so a client holding the earlier tag is sent the file
    // again. The quotes belong to the tag's form in HTTP.
    made_ = Made{now, "\"" + NewResultId().substr(0, 16) + "\""};
  } else if (made_) {
    made_->when = std::chrono::steady_clock::now();  // a failure is tried again after a lifetime, not at once
  }
}

}  // namespace korvex::site
