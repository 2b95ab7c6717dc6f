#include "site/web/request_reader.h"

#include <algorithm>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <string_view>
#include <vector>

namespace korvex::site {

namespace http = boost::beast::http;

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// RFC 9112, 6.1: a request whose last coding is not chunked has no length
// the site can know (400); chunked is the only coding it understands, so any
// other before it is not implemented (501).
std::optional<RequestReader::Step> CheckTransferCodings(std::string_view list) {
  std::vector<std::string_view> codings;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (const auto coding = TrimBlanks(list.substr(start, comma - start)); !coding.empty()) codings.push_back(coding);
    start = comma + 1;
  }
  const auto chunked = [](std::string_view coding) { return boost::beast::iequals(coding, "chunked"); };
  if (codings.empty() || !chunked(codings.back()) || std::count_if(codings.begin(), codings.end(), chunked) > 1)
    return RequestReader::Step{RequestReader::State::refused, 400, "Transfer coding must end in chunked"};
  if (codings.size() > 1) return RequestReader::Step{RequestReader::State::refused, 501, "Transfer coding not supported"};
  return std::nullopt;
}

// The last chunk is a size of only zeros; a chunk line that may still grow
// into another size ("0" then "1") is not taken for it.
bool IsLastChunk(std::string_view pending) {
  if (pending.starts_with("\r\n")) pending.remove_prefix(2);
  const std::size_t digits = pending.find_first_not_of("0123456789abcdefABCDEF");
  return digits != std::string_view::npos && digits > 0 && pending.find_first_not_of('0') == digits;
}

}  // namespace

RequestReader::Parser::Parser() {
  header_limit(kMaxHeaderBytes);
  body_limit(kMaxBodyBytes);
}

void RequestReader::Parser::on_request_impl(http::verb, boost::beast::string_view method,
                                            boost::beast::string_view target, int version, boost::beast::error_code&) {
  request.method.assign(method.data(), method.size());
  request.target.assign(target.data(), target.size());
  version_ = version;
  request_line_done = true;
}

// Counted as each field arrives, so a long list is refused at its 65th field
// rather than after all of it was read. Trailer fields are bounded by the
// header's bytes and never used.
void RequestReader::Parser::on_field_impl(http::field field, boost::beast::string_view name,
                                          boost::beast::string_view value, boost::beast::error_code& ec) {
  if (request.fields.size() == kMaxHeaderCount) {
    too_many_fields = true;
    ec = http::error::header_limit;
    return;
  }
  if (is_header_done()) return;  // a trailer field is counted, never used
  if (field == http::field::host) ++hosts_;
  if (field == http::field::transfer_encoding)
    transfer_codings_.append(transfer_codings_.empty() ? "" : ",").append(value.data(), value.size());
  request.fields.emplace_back(std::string(name.data(), name.size()), std::string(value.data(), value.size()));
}

// RFC 9112, 3.2: an HTTP/1.1 request carries exactly one Host, an older one
// at most one.
void RequestReader::Parser::on_header_impl(boost::beast::error_code& ec) {
  request.keep_alive = keep_alive();
  if (hosts_ > 1 || (hosts_ == 0 && version_ >= 11)) refusal = Step{State::refused, 400, "Host must be sent once"};
  else if (!transfer_codings_.empty()) refusal = CheckTransferCodings(transfer_codings_);
  if (refusal) ec = http::error::bad_value;
}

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
  // One byte past a bound is enough to know it was passed.
  const auto up_to = [&](std::size_t bound, std::size_t held) {
    return held > bound ? std::size_t{1} : std::min(kChunk, bound + 1 - held);
  };
  if (!parser_.is_header_done()) return up_to(kMaxHeaderBytes, header_bytes_ + buffered);
  // What the buffer holds after the header is a chunk line or the trailer.
  return std::max(up_to(kMaxBodyBytes, body_bytes_ + buffered), up_to(kMaxHeaderBytes, header_bytes_ + buffered));
}

std::optional<RequestReader::Step> RequestReader::CheckPending(std::string_view pending) const {
  if (IsLastChunk(pending)) {
    if (header_bytes_ + pending.size() > kMaxHeaderBytes) return Refuse(431, "Request header too large");
  } else if (body_bytes_ + pending.size() > kMaxBodyBytes) {
    return Refuse(413, "Request too large");
  }
  return std::nullopt;
}

// The parser is not eager, so a call that completes the header stops at its
// end and the header's size is known exactly.
RequestReader::Step RequestReader::Feed(boost::beast::flat_buffer& buffer) {
  for (;;) {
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
    (header_was_done ? body_bytes_ : header_bytes_) += used;
    if (parser_.refusal) return *parser_.refusal;
    if (!header_was_done) {
      const std::size_t unparsed = parser_.is_header_done() ? 0 : buffer.size();
      if (ec != http::error::header_limit && header_bytes_ + unparsed > kMaxHeaderBytes)
        return Refuse(431, "Request header too large");
    }
    if (ec == http::error::need_more) {
      if (!parser_.is_header_done()) return {State::need_more, 0, {}};
      const std::string_view pending(static_cast<const char*>(buffer.data().data()), buffer.size());
      if (auto refused = CheckPending(pending)) return *refused;
      return {State::need_more, 0, {}};
    }
    if (ec == http::error::header_limit)
      return Refuse(431, parser_.too_many_fields ? "Too many header fields" : "Request header too large");
    if (ec == http::error::body_limit) return Refuse(413, "Request too large");
    if (ec) return Refuse(400, "Bad request");
    if (parser_.is_done()) return {State::complete, 0, {}};
  }
}

}  // namespace korvex::site
