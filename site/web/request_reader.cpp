/*
 * Turns received bytes into one Request through a Beast parser whose callbacks copy each piece
 * into the request as it is parsed. Feed is called again after each read, keeping its place in the
 * parser between calls, until it reports complete or refused. ReadAllowance sets the size of the
 * next read from the header bytes already parsed and those still buffered, so both must count the
 * same bytes.
 */
#include "site/web/request_reader.h"

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <string_view>

namespace korvex::site {

namespace http = boost::beast::http;

RequestReader::Parser::Parser() {
  header_limit(kMaxHeaderBytes);
  body_limit(kMaxBodyBytes);
}

void RequestReader::Parser::on_request_impl(http::verb, boost::beast::string_view method,
                                            boost::beast::string_view target, int, boost::beast::error_code&) {
  request.method.assign(method.data(), method.size());
  request.target.assign(target.data(), target.size());
  request_line_done = true;
}

// Counted as each field arrives, so a long list is refused at its 65th field
// rather than after all of it was read.
void RequestReader::Parser::on_field_impl(http::field, boost::beast::string_view name, boost::beast::string_view value,
                                          boost::beast::error_code& ec) {
  // The test comes before the append, so 64 fields are stored and the next one stops the parse.
  // Beast uses the same error code for its own size limit, and the flag lets Feed tell the two
  // apart.
  if (request.fields.size() == kMaxHeaderCount) {
    too_many_fields = true;
    ec = http::error::header_limit;
    return;
  }
  request.fields.emplace_back(std::string(name.data(), name.size()), std::string(value.data(), value.size()));
}

// Whether the connection persists depends on the version and the Connection field together, so it
// is asked only when the whole header is in.
void RequestReader::Parser::on_header_impl(boost::beast::error_code&) { request.keep_alive = keep_alive(); }

std::size_t RequestReader::Parser::on_body_impl(boost::beast::string_view body, boost::beast::error_code&) {
  request.body.append(body.data(), body.size());
  return body.size();
}

std::size_t RequestReader::Parser::on_chunk_body_impl(std::uint64_t, boost::beast::string_view body,
                                                      boost::beast::error_code&) {
  request.body.append(body.data(), body.size());
  return body.size();
}

RequestReader::RequestReader() = default;

Request& RequestReader::request() { return parser_.request; }

std::size_t RequestReader::ReadAllowance(std::size_t buffered) const {
  constexpr std::size_t kChunk = 4096;
  if (parser_.is_header_done()) return kChunk;
  // One byte past the header bound is enough to know it was passed.
  const std::size_t held = header_bytes_ + buffered;
  // With 16,000 header bytes held this allows 385, which ends one byte past the bound; with 1,000
  // held it allows a full 4,096.
  return held > kMaxHeaderBytes ? 1 : std::min(kChunk, kMaxHeaderBytes + 1 - held);
}

// The parser is not eager, so a call that completes the header stops at its
// end and the header's size is known exactly.
RequestReader::Step RequestReader::Feed(boost::beast::flat_buffer& buffer) {
  for (;;) {
    // Measured before the parser sees the bytes, because an unfinished line stays in the buffer.
    // Without a newline everything held counts as the line, so an endless address is refused
    // without waiting for its end.
    if (!parser_.request_line_done) {
      const std::string_view held(static_cast<const char*>(buffer.data().data()), buffer.size());
      std::size_t line = held.find('\n');
      if (line == std::string_view::npos) line = held.size();
      else if (line > 0 && held[line - 1] == '\r') --line;
      if (line > kMaxRequestLine) return Refuse(414, "Address too long");
    }
    if (buffer.size() == 0) return {State::need_more, 0, {}};
    boost::beast::error_code ec;
    const bool header_was_done = parser_.is_header_done();
    const std::size_t used = parser_.put(buffer.data(), ec);
    buffer.consume(used);
    if (!header_was_done) {
      header_bytes_ += used;
      // Once the header is done, what remains in the buffer is body or a following request and
      // must not count against the header bound.
      const std::size_t unparsed = parser_.is_header_done() ? 0 : buffer.size();
      if (ec != http::error::header_limit && header_bytes_ + unparsed > kMaxHeaderBytes)
        return Refuse(431, "Request header too large");
    }
    // The parser lacks the rest of a line or of the header; the unconsumed bytes stay in the
    // buffer and are offered again with the next read.
    if (ec == http::error::need_more) return {State::need_more, 0, {}};
    if (ec == http::error::header_limit)
      return Refuse(431, parser_.too_many_fields ? "Too many header fields" : "Request header too large");
    if (ec == http::error::body_limit) return Refuse(413, "Request too large");
    if (ec) return Refuse(400, "Bad request");
    if (parser_.is_done()) return {State::complete, 0, {}};
  }
}

}  // namespace korvex::site
