/*
 * Runs one client connection as a chain of asynchronous steps: wait for a request, feed bytes to
 * the reader, dispatch, send, then wait again or close. Store work leaves the chain for the pool
 * and comes back by a post to the stream's executor, where the connection's state is read and
 * changed. Each pending step holds a shared reference, so the connection lives until no step is
 * left. The flags answering_, finishing_ and keep_alive_ decide at the end of an answer whether
 * another request is awaited.
 */
#include "site/web/connection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <atomic>

#include "site/core/event_log.h"

namespace korvex::site {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// After refusing a request unread, what the client still sends is read and
// dropped for a moment (up to this much), so closing does not reset the
// connection before the client has read the refusal.
constexpr std::size_t kDrainBytes = 64 * 1024;
constexpr std::chrono::seconds kDrainLimit{2};

template <class Body>
void SetHeaders(http::response<Body>& res, const Answer& answer, bool keep_alive) {
  res.result(answer.status);
  for (const auto& [name, value] : answer.headers) res.set(name, value);
  res.keep_alive(keep_alive);
}

// A HEAD answer has no body to measure, so its Content-Length is taken from the body a GET would
// have sent.
std::uint64_t BodySize(const Answer& answer) {
  if (const auto* text = std::get_if<std::string>(&answer.body)) return text->size();
  if (const auto* shared = std::get_if<SharedBytes>(&answer.body)) return shared->bytes.size();
  return std::get<FileBytes>(answer.body).file->size();
}

}  // namespace

Connection::Connection(net::ip::tcp::socket socket, std::string peer, std::shared_ptr<void> slot,
                       SiteHandler& handler, WorkPool& pool)
    : stream_(std::move(socket)), peer_(std::move(peer)), slot_(std::move(slot)), handler_(handler), pool_(pool) {}

void Connection::Start() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->AwaitRequest(); });
}

void Connection::Finish() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    self->finishing_ = true;
    // An answer under way is left to finish; Sent then sees finishing_ and closes.
    if (!self->answering_) self->stream_.close();
  });
}

void Connection::Close() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->stream_.close(); });
}

void Connection::AwaitRequest() {
  if (finishing_) return Shutdown();
  // The reader is new for each request but buffer_ is kept, as it may already hold the start of
  // the next one.
  reader_.emplace();
  request_started_ = buffer_.size() > 0;  // a pipelined request already began
  stream_.expires_after(request_started_ ? kRequestLimit : kIdleLimit);
  if (request_started_) return Process();
  ReadMore();
}

void Connection::ReadMore() {
  stream_.async_read_some(buffer_.prepare(reader_->ReadAllowance(buffer_.size())),
                          [self = shared_from_this()](beast::error_code ec, std::size_t bytes) { self->OnRead(ec, bytes); });
}

// A read error (the client left, a deadline passed, the site stops) ends the
// connection: the last reference goes with this handler.
void Connection::OnRead(beast::error_code ec, std::size_t bytes) {
  if (ec) return;
  buffer_.commit(bytes);
  // Only the first bytes switch from the idle limit to the request limit. Later reads do not renew
  // it, so the whole request must arrive within kRequestLimit.
  if (!request_started_) {
    request_started_ = true;
    stream_.expires_after(kRequestLimit);
  }
  Process();
}

void Connection::Process() {
  const RequestReader::Step step = reader_->Feed(buffer_);
  switch (step.state) {
    case RequestReader::State::need_more:
      return ReadMore();
    case RequestReader::State::refused:
      answering_ = true;
      refused_ = true;
      // Where the refused request ends is unknown, so nothing after it could be read as a new one.
      keep_alive_ = false;
      head_ = false;
      return Send(SiteHandler::Refused(step.status, step.title));
    case RequestReader::State::complete:
      return Dispatch();
  }
}

void Connection::Dispatch() {
  answering_ = true;
  const Request& request = reader_->request();
  keep_alive_ = request.keep_alive && !finishing_;
  head_ = request.method == "HEAD";
  Handled handled;
  try {
    handled = handler_.Handle(request, handler_.ClientOf(peer_, request));
  } catch (const std::exception& e) {
    // The target is cut to 200 characters so a long address cannot fill the log.
    EventLog::Site().Report("request failed",
                            std::string(e.what()) + " (" + request.method + " " + request.target.substr(0, 200) + ")");
    keep_alive_ = false;
    handled = SiteHandler::Refused(500, "Something went wrong");
  }
  if (auto* work = std::get_if<StoreWork>(&handled)) return RunStoreWork(std::move(*work));
  Send(std::move(std::get<Answer>(handled)));
}

// The work runs on the pool; whichever comes first on this connection's
// strand, its answer or the time limit, is what the client gets. A 5xx
// outcome undoes what the request took (a submission's allowance) once.
void Connection::RunStoreWork(StoreWork work) {
  struct Pending {
    explicit Pending(const net::any_io_executor& executor) : limit(executor) {}
    net::steady_timer limit;
    std::atomic<bool> answered{false};
  };
  auto pending = std::make_shared<Pending>(stream_.get_executor());
  auto shared = std::make_shared<const StoreWork>(std::move(work));
  auto self = shared_from_this();
  // The work guard keeps the executor's context running while the worker is busy, when no
  // asynchronous operation might be pending there.
  const bool queued = pool_.TryPost([self, pending, shared, guard = net::make_work_guard(stream_.get_executor())] {
    if (pending->answered) return;  // too late: the client already has its 503
    Answer answer = self->handler_.Run(*shared);
    net::post(self->stream_.get_executor(), [self, pending, shared, answer = std::move(answer)]() mutable {
      // The exchange lets exactly one of the answer and the time limit through; the loser finds
      // true and leaves, so neither a second Send nor a second undo happens.
      if (pending->answered.exchange(true)) return;
      pending->limit.cancel();
      if (answer.status >= 500) shared->undo();
      self->Send(std::move(answer));
    });
  });
  if (!queued) {
    // Nothing was queued and the timer is not armed yet, so this path alone answers and undoes.
    pending->answered = true;
    shared->undo();
    return Send(SiteHandler::StoreTooSlow(*shared, "every store worker is busy"));
  }
  // Arming the timer after the post is sound: this function runs on the strand, so even a quick
  // worker's answer waits there until it has returned.
  pending->limit.expires_after(kStoreAnswerLimit);
  pending->limit.async_wait([self, pending, shared](beast::error_code ec) {
    if (ec || pending->answered.exchange(true)) return;
    shared->undo();
    self->Send(SiteHandler::StoreTooSlow(*shared, "the store did not answer within 2 s"));
  });
}

void Connection::Send(Answer answer) {
  // Finish may have been called since Dispatch set keep_alive_, so it is checked again and the
  // client is told that the connection closes.
  const bool keep = keep_alive_ && !finishing_;
  stream_.expires_after(kWriteLimit);
  // Copying hold into the handler keeps the client's meter slot taken until the write has ended,
  // whether well or badly.
  auto done = [self = shared_from_this(), hold = answer.hold](beast::error_code ec, std::size_t) { self->Sent(ec); };
  if (head_) {
    auto res = std::make_shared<http::response<http::empty_body>>();
    SetHeaders(*res, answer, keep);
    res->content_length(BodySize(answer));
    // async_write only refers to the response, so the handler owns it until the write is over; the
    // branches below do the same.
    return http::async_write(stream_, *res, [res, done](beast::error_code ec, std::size_t n) { done(ec, n); });
  }
  if (auto* text = std::get_if<std::string>(&answer.body)) {
    auto res = std::make_shared<http::response<http::string_body>>();
    SetHeaders(*res, answer, keep);
    res->body() = std::move(*text);
    res->prepare_payload();
    return http::async_write(stream_, *res, [res, done](beast::error_code ec, std::size_t n) { done(ec, n); });
  }
  if (const auto* shared = std::get_if<SharedBytes>(&answer.body)) {
    auto res = std::make_shared<http::response<http::span_body<const char>>>();
    SetHeaders(*res, answer, keep);
    res->body() = {shared->bytes.data(), shared->bytes.size()};
    res->prepare_payload();
    return http::async_write(stream_, *res, [res, done](beast::error_code ec, std::size_t n) { done(ec, n); });
  }
  auto res = std::make_shared<http::response<http::file_body>>();
  beast::file file;
  // The beast file closes the descriptor it is given, so from here it belongs to the response and
  // not to the DownloadFile.
  file.native_handle(std::get<FileBytes>(answer.body).file->Release());
  beast::error_code opened;
  res->body().reset(std::move(file), opened);
  // No byte of the answer has been written yet, so a different one can still be sent.
  if (opened) return Send(SiteHandler::Refused(404, "Not found"));
  SetHeaders(*res, answer, keep);
  res->prepare_payload();
  http::async_write(stream_, *res, [res, done](beast::error_code ec, std::size_t n) { done(ec, n); });
}

void Connection::Sent(beast::error_code ec) {
  answering_ = false;
  if (ec) return;
  if (refused_) {
    beast::error_code ignored;
    // Only the sending half is closed: the client sees the end of the refusal while its remaining
    // bytes can still be read.
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainLimit);
    return DiscardThenClose(0);
  }
  if (!keep_alive_ || finishing_) return Shutdown();
  AwaitRequest();
}

void Connection::DiscardThenClose(std::size_t discarded) {
  // The count travels through the calls, and each read overwrites discard_. Reaching 64 KiB, the 2
  // s deadline or the client's own close all end in Shutdown.
  if (discarded >= kDrainBytes) return Shutdown();
  stream_.async_read_some(net::buffer(discard_), [self = shared_from_this(), discarded](beast::error_code ec, std::size_t n) {
    if (ec) return self->Shutdown();
    self->DiscardThenClose(discarded + n);
  });
}

void Connection::Shutdown() {
  // The client may already be gone, so a failing shutdown does not matter and the close follows
  // anyway.
  beast::error_code ignored;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

}  // namespace korvex::site
