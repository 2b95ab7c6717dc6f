/*
 * Answers the pages for one processor, a comparison, one result and the private delete link. Each
 * route checks the address and query first and answers 400 without touching the store. What passes
 * goes to Work as a function that reads or changes the store, then builds the page or refuses with
 * 404. That function holds its own copies of the ids and numbers but only a reference to the
 * store, which must outlive it.
 */
#include "site/web/figure_routes.h"

#include <algorithm>

#include "site/core/public_id.h"
#include "site/core/submission.h"
#include "site/core/utf8.h"
#include "site/web/pages.h"
#include "site/web/processor_pages.h"

namespace korvex::site {
namespace {

constexpr int kProcessorChoices = 20;

// An empty HTML body: the handler fills in its plain error page.
Answer Refuse(unsigned status) { return HtmlAnswer("", status); }

// An address whose id cannot be one, saying what an id looks like.
Answer MalformedId(const std::string& root, const char* what, std::size_t digits) {
  // `what` brings its own article: "a processor" gives the title "Not a processor's address".
  return HtmlAnswer(ErrorPage(root, std::string("Not ") + what + "'s address",
                              std::string("This address does not name ") + what + ": its last part must be " +
                                  std::to_string(digits) + " lower-case hexadecimal digits, as in the links the site gives."),
                    400);
}

// A page number: absent means 1; otherwise 1 to 999999, given once.
std::optional<int> PageOf(const std::vector<QueryPair>& pairs) {
  if (std::count_if(pairs.begin(), pairs.end(), [](const QueryPair& p) { return p.first == "page"; }) > 1)
    return std::nullopt;
  const auto text = FirstValue(pairs, "page");
  if (!text || text->empty()) return 1;
  // At most six digits reach stoi, so it can neither overflow nor throw: "000012" gives 12,
  // "1000000" is refused here, and "0" by the range check below.
  if (text->size() > 6 || text->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int page = std::stoi(*text);
  return page >= 1 ? std::optional(page) : std::nullopt;
}

// The private link's answers are kept nowhere.
Answer Unkept(Answer a) {
  a.SetHeader("Cache-Control", "no-store");
  return a;
}

}  // namespace

Handled ProcessorRoute(Store& store, const RequestContext& context) {
  // A bad page is noted here but refused after the id check, so an address with both faults gets
  // the page that explains the id.
  const auto page = context.query ? PageOf(*context.query) : std::nullopt;
  if (!IsProcessorId(context.tail)) return MalformedId(context.root, "a processor", kProcessorIdLength);
  if (!page) return Refuse(400);
  return Work(context, [&store, id = context.tail, page = *page] {
    const auto facts = store.Processor(id);
    if (!facts) return Refuse(404);
    return HtmlAnswer(ProcessorPage(*facts, store.ProcessorTable(id, page), page));
  });
}

Handled CompareRoute(Store& store, const RequestContext& context) {
  if (!context.query) return Refuse(400);
  const auto a = FirstValue(*context.query, "a").value_or("");
  const auto b = FirstValue(*context.query, "b");
  const auto search = FirstValue(*context.query, "q");
  // Two forms pass: `a` with a different valid `b`, or `a` with a non-empty `q` to search by. The
  // same id twice is refused, and so is a `q` that is too long, even when `b` is given and the
  // search is not used.
  if (!IsProcessorId(a) || (b && (!IsProcessorId(*b) || *b == a)) || (!b && (!search || search->empty())) ||
      (search && Utf8Length(*search) > kMaxNameLength))
    return Refuse(400);
  return Work(context, [&store, a, b, search] {
    const auto first = store.Processor(a);
    if (!first) return Refuse(404);
    // Without `b` the visitor chooses the second processor from at most 20 matches; the chosen
    // pair then comes back as a and b.
    if (!b) return HtmlAnswer(CompareChoicePage(*first, *search, store.FindProcessors(*search, kProcessorChoices)));
    const auto second = store.Processor(*b);
    if (!second) return Refuse(404);
    return HtmlAnswer(ComparePage(*first, *second));
  });
}

Handled ResultRoute(Store& store, const RequestContext& context) {
  if (!IsResultId(context.tail)) return MalformedId(context.root, "a result", kResultIdLength);
  return Work(context, [&store, id = context.tail] {
    const auto facts = store.Result(id);
    return facts ? HtmlAnswer(ResultPage(*facts)) : Refuse(404);
  });
}

// The token in the address is the proof: another site cannot know it, so a
// form posting here cannot be forged. Only the POST deletes.
Handled DeleteLinkRoute(Store& store, const RequestContext& context) {
  if (!IsDeleteToken(context.tail)) return MalformedId(context.root, "a private link", kResultIdLength);
  return Work(context, [&store, token = context.tail] {
    const auto facts = store.ResultOfDeleteToken(token);
    return Unkept(facts ? HtmlAnswer(DeletePage(*facts, token)) : Refuse(404));
  });
}

Handled DeleteRoute(Store& store, const RequestContext& context, std::function<void()> table_changed) {
  if (!IsDeleteToken(context.tail)) return MalformedId(context.root, "a private link", kResultIdLength);
  return Work(context, [&store, token = context.tail, table_changed = std::move(table_changed)] {
    const bool deleted = store.DeleteByToken(token);
    // Runs inside the store work, after the deletion and before the page is built. When nothing
    // was deleted, the table is unchanged and the callback is not called.
    if (deleted) table_changed();
    return Unkept(deleted ? HtmlAnswer(DeletedPage()) : Refuse(404));
  });
}

}  // namespace korvex::site
