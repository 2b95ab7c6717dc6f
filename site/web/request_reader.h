#pragma once
// Reads one request out of the bytes a connection received, refusing it as
// soon as it passes a bound: nothing beyond a bound is ever asked of the
// socket, so a flood costs the site no more than the bound itself. A chunked
// body's chunk lines (sizes and extensions) count against the body bound,
// its trailer against the header bound.

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <optional>
#include <string>

#include "site/web/request.h"

namespace korvex::site {

class RequestReader {
 public:
  enum class State { need_more, complete, refused };
  struct Step {
    State state;
    unsigned status = 0;  // for refused: 400, 413, 414, 431 or 501
    std::string title;    // for refused: what the error page says
  };

  RequestReader();

  // Parses what `buffer` holds and consumes it; bytes of a following request
  // stay in the buffer.
  Step Feed(boost::beast::flat_buffer& buffer);

  // How many more bytes may be read now without passing a bound, given what
  // the buffer still holds (at least 1 while the request is unfinished).
  std::size_t ReadAllowance(std::size_t buffered) const;

  // Valid once Feed returned complete.
  Request& request();

 private:
  class Parser final : public boost::beast::http::basic_parser<true> {
   public:
    Parser();
    Request request;
    bool request_line_done = false;
    bool too_many_fields = false;
    std::optional<Step> refusal;  // of a header the parser itself accepts

   private:
    void on_request_impl(boost::beast::http::verb, boost::beast::string_view method, boost::beast::string_view target,
                         int version, boost::beast::error_code&) override;
    void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}
    void on_field_impl(boost::beast::http::field, boost::beast::string_view name, boost::beast::string_view value,
                       boost::beast::error_code& ec) override;
    void on_header_impl(boost::beast::error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>&, boost::beast::error_code&) override {}
    std::size_t on_body_impl(boost::beast::string_view body, boost::beast::error_code&) override;
    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body, boost::beast::error_code&) override;
    void on_finish_impl(boost::beast::error_code&) override {}

    int version_ = 11;
    int hosts_ = 0;
    std::string transfer_codings_;  // every Transfer-Encoding field, joined by commas
  };

  static Step Refuse(unsigned status, std::string title) { return {State::refused, status, std::move(title)}; }
  // The refusal for `pending` bytes the parser holds back after the header
  // (a chunk line or the last chunk with its trailer), if they pass a bound.
  std::optional<Step> CheckPending(std::string_view pending) const;

  Parser parser_;
  std::size_t header_bytes_ = 0;  // header bytes already parsed and dropped from the buffer
  std::size_t body_bytes_ = 0;    // bytes parsed after the header: body data and chunk lines
};

}  // namespace korvex::site
