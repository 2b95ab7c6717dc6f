#pragma once
// One client connection: reads requests within their bounds and deadlines,
// answers each (store work on the pool, within its answer limit), and keeps
// the connection for the next request or closes it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "site/web/request_reader.h"
#include "site/web/site_handler.h"
#include "site/web/work_pool.h"

namespace korvex::site {

inline constexpr std::chrono::seconds kIdleLimit{5};           // kept alive without a new request
inline constexpr std::chrono::seconds kRequestLimit{10};       // from a request's first byte to its end
inline constexpr std::chrono::seconds kStoreAnswerLimit{2};    // store work, else 503
inline constexpr std::chrono::seconds kWriteLimit{120};        // one answer, a 16 MB payload on a slow line included

// The address a request counts against (submission allowance, meter
// payloads): today the connection's peer. A rule for trusted proxies
// belongs here and nowhere else.
std::string ClientAddress(const std::string& peer, const Request& request);

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // `slot` is this connection's place among its address's connections.
  Connection(boost::asio::ip::tcp::socket socket, std::string peer, std::shared_ptr<void> slot, SiteHandler& handler,
             WorkPool& pool);

  void Start();
  // Stop taking requests: an idle or half-read connection closes now, one
  // being answered closes once its answer is sent.
  void Finish();
  // Close now, whatever it was doing.
  void Close();

 private:
  void AwaitRequest();
  void ReadMore();
  void OnRead(boost::beast::error_code ec, std::size_t bytes);
  void Process();
  void Dispatch();
  void RunStoreWork(StoreWork work);
  void Send(Answer answer);
  void Sent(boost::beast::error_code ec);
  void DiscardThenClose(std::size_t discarded);
  void Shutdown();

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<RequestReader> reader_;
  const std::string peer_;
  const std::shared_ptr<void> slot_;
  SiteHandler& handler_;
  WorkPool& pool_;
  bool request_started_ = false;  // a byte of the current request arrived
  bool answering_ = false;        // from a complete (or refused) request until its answer is sent
  bool finishing_ = false;
  bool keep_alive_ = true;
  bool head_ = false;
  bool refused_ = false;  // the request was refused unread: drain what the client still sends, then close
  std::array<char, 4096> discard_{};
};

}  // namespace korvex::site
