#include "site/web/figure_routes.h"

#include "site/core/public_id.h"
#include "site/core/query.h"
#include "site/web/api.h"
#include "site/web/processor_pages.h"

namespace korvex::site {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr int kProcessorChoices = 20;

Answer Html(std::string body, unsigned status = 200) {
  Answer a;
  a.status = status;
  a.SetHeader("Content-Type", kHtml);
  a.body = std::move(body);
  return a;
}

// An empty HTML body: the handler fills in its plain error page.
Answer Refuse(unsigned status) { return Html("", status); }

// Anyone's page may read the open data.
Answer Json(std::string body, unsigned status = 200) {
  Answer a;
  a.status = status;
  a.SetHeader("Content-Type", kJson);
  a.SetHeader("Access-Control-Allow-Origin", "*");
  a.SetHeader("Link", kOpenDataLicenceLink);
  a.body = std::move(body);
  return a;
}

std::string_view RawQuery(const Request& request) {
  const std::string_view target = request.target;
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

// The query's pairs decoded to UTF-8; nullopt when badly escaped or holding
// control characters.
std::optional<std::vector<QueryPair>> CleanQuery(const Request& request) {
  auto pairs = ParseQuery(RawQuery(request));
  if (!pairs) return std::nullopt;
  for (auto& [key, value] : *pairs) {
    value = ToUtf8(value);
    if (HasControlCharacter(value)) return std::nullopt;
  }
  return pairs;
}

// A page number: absent means 1; otherwise 1 to 999999.
std::optional<int> PageOf(const std::vector<QueryPair>& pairs) {
  const auto text = FirstValue(pairs, "page");
  if (!text || text->empty()) return 1;
  if (text->size() > 6 || text->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int page = std::stoi(*text);
  return page >= 1 ? std::optional(page) : std::nullopt;
}

std::optional<std::string> Tail(const std::string& path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  return path.substr(prefix.size());
}

StoreWork Work(const Request& request, const std::string& path, const std::string& root, std::function<Answer()> run) {
  return StoreWork{std::move(run), [] {}, root, request.method + " " + path, false};
}

}  // namespace

std::optional<Handled> RouteFigures(Store& store, const Request& request, const std::string& path,
                                    const std::string& root, std::function<void()> table_changed) {
  const auto pairs = CleanQuery(request);
  if (const auto id = Tail(path, "/korvex/processor/")) {
    const auto page = pairs ? PageOf(*pairs) : std::nullopt;
    if (!IsProcessorId(*id) || !page) return Refuse(400);
    return Work(request, path, root, [&store, id = *id, page = *page] {
      const auto facts = store.Processor(id);
      if (!facts) return Refuse(404);
      return Html(ProcessorPage(*facts, store.ProcessorTable(id, page), page));
    });
  }
  if (path == "/korvex/compare") {
    if (!pairs) return Refuse(400);
    const auto a = FirstValue(*pairs, "a").value_or("");
    const auto b = FirstValue(*pairs, "b");
    const auto search = FirstValue(*pairs, "q");
    if (!IsProcessorId(a) || (b && (!IsProcessorId(*b) || *b == a)) || (!b && (!search || search->empty())) ||
        (search && Utf8Length(*search) > kMaxNameLength))
      return Refuse(400);
    return Work(request, path, root, [&store, a, b, search] {
      const auto first = store.Processor(a);
      if (!first) return Refuse(404);
      if (!b) return Html(CompareChoicePage(*first, *search, store.FindProcessors(*search, kProcessorChoices)));
      const auto second = store.Processor(*b);
      if (!second) return Refuse(404);
      return Html(ComparePage(*first, *second));
    });
  }
  if (const auto id = Tail(path, "/korvex/result/")) {
    if (!IsResultId(*id)) return Refuse(400);
    return Work(request, path, root, [&store, id = *id] {
      const auto facts = store.Result(id);
      return facts ? Html(ResultPage(*facts)) : Refuse(404);
    });
  }
  if (const auto token = Tail(path, "/korvex/delete/")) {
    if (!IsDeleteToken(*token)) return Refuse(400);
    // The token in the address is the proof: another site cannot know it, so
    // a form posting here cannot be forged. A GET only shows what it deletes.
    const bool confirm = request.method == "POST";
    return Work(request, path, root, [&store, token = *token, confirm, table_changed = std::move(table_changed)] {
      Answer a;
      if (confirm) {
        const bool deleted = store.DeleteByToken(token);
        if (deleted) table_changed();
        a = deleted ? Html(DeletedPage()) : Refuse(404);
      } else {
        const auto facts = store.ResultOfDeleteToken(token);
        a = facts ? Html(DeletePage(*facts, token)) : Refuse(404);
      }
      a.SetHeader("Cache-Control", "no-store");
      return a;
    });
  }
  if (path == "/api/v1/scores") {
    const auto page = pairs ? PageOf(*pairs) : std::nullopt;
    if (!page) return Json(ErrorJson("bad query"), 400);
    TableQuery query{FirstValue(*pairs, "vendor").value_or(""), FirstValue(*pairs, "q").value_or(""), *page};
    return Work(request, path, root, [&store, query] { return Json(ScoresJson(store.Table(query), query.page)); });
  }
  if (const auto id = Tail(path, "/api/v1/processors/")) {
    if (!IsProcessorId(*id)) return Json(ErrorJson("malformed processor id"), 400);
    return Work(request, path, root, [&store, id = *id] {
      const auto facts = store.Processor(id);
      return facts ? Json(ProcessorJson(*facts)) : Json(ErrorJson("no such processor"), 404);
    });
  }
  if (const auto id = Tail(path, "/api/v1/results/")) {
    if (!IsResultId(*id)) return Json(ErrorJson("malformed result id"), 400);
    return Work(request, path, root, [&store, id = *id] {
      const auto facts = store.Result(id);
      return facts ? Json(ResultJson(*facts)) : Json(ErrorJson("no such result"), 404);
    });
  }
  return std::nullopt;
}

}  // namespace korvex::site
