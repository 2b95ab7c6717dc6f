/*
 * Answers a request for N bytes with a view of one shared random block, after checking the number
 * and taking a slot for the client.
 */
#include "site/web/meter.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace korvex::site {
namespace {

const std::string& Payload() {
  static const std::string payload = [] {
    std::string bytes(kMaxPayloadBytes, '\0');
    std::mt19937_64 random(20261216);
    // The size is a multiple of 8, so the words fill the block to its end.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
  }();
  return payload;
}

}  // namespace

void PrepareMeterPayload() { Payload(); }

Answer MeterPayload(const RequestContext& context, ClientSlots& slots) {
  const auto text = context.query ? FirstValue(*context.query, "bytes").value_or("") : "";
  std::size_t bytes = 0;
  // The length check comes before stoul, so the number cannot overflow. "0" passes and gives an
  // empty payload.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
      (bytes = std::stoul(text)) > kMaxPayloadBytes) {
    return Content("bytes must be a whole number up to 16777216\n", kTextType, 400);
  }
  auto slot = slots.TakeMeterPayload(context.client);
  if (!slot) {
    Answer busy = Content("this address is already measuring; try again in a moment\n", kTextType, 429);
    busy.SetHeader("Retry-After", kRetrySeconds);
    return busy;
  }
  Answer a;
  a.SetHeader("Content-Type", "application/octet-stream");
  a.SetHeader("Cache-Control", "no-store");
  a.body = SharedBytes{std::string_view(Payload()).substr(0, bytes)};
  // The answer carries the slot, which stays taken for as long as the answer holds it.
  a.hold = std::move(slot);
  return a;
}

}  // namespace korvex::site
