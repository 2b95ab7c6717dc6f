#pragma once
// The bandwidth meter's payloads, /meter/payload?bytes=N: bytes that do not
// compress, so the meter measures the line and not a codec, made once per
// process and sent from where they are.

#include <cstddef>

#include "site/web/answer.h"
#include "site/web/client_slots.h"
#include "site/web/request_context.h"

namespace korvex::site {

inline constexpr std::size_t kMaxPayloadBytes = 16 * 1024 * 1024;

// Makes the payload now, so no visitor waits for it.
void PrepareMeterPayload();

// N bytes, while the client holds one of its meter slots; 400 for a bad N,
// 429 when the client is measuring at its limit already.
Answer MeterPayload(const RequestContext& context, ClientSlots& slots);

}  // namespace korvex::site
