/*
 * Runs the listening side of the site: Bind opens the acceptor, Run drives the I/O threads, and
 * Stop winds both down. Each accepted socket gets a strand of its own and goes through Admit,
 * which ties it to a slot and a Connection. The acceptor, the timer and the list of connections
 * share one strand instead of a mutex, so Run and Stop post their work to it. Bind must come
 * first, since Run returns false without an open acceptor.
 */
#include "site/web/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cctype>
#include <stdexcept>
#include <thread>
#include <vector>

#include "site/web/client_slots.h"
#include "site/web/connection.h"
#include "site/web/site_handler.h"
#include "site/web/work_pool.h"

namespace korvex::site {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr unsigned kIoThreads = 2;
constexpr std::chrono::seconds kStopLimit{5};  // for answers in progress when the site stops
constexpr std::size_t kReservedDescriptors = 256;  // store connections, files, logs

// Why the address cannot be listened on, in plain words.
std::string ListenCause(const boost::system::error_code& e, int port) {
  namespace errc = boost::system::errc;
  if (e == errc::address_in_use) return "the address is already in use";
  if (e == errc::permission_denied)
    return port < 1024 ? "permission denied (a port below 1024 needs root or CAP_NET_BIND_SERVICE)" : "permission denied";
  if (e == errc::address_not_available) return "this machine has no such address";
  std::string cause = e.message();
  if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  return cause;
}

}  // namespace

// Everything below runs on the acceptor's strand: accepting, the list of
// connections, and stopping.
class SiteServer::Impl {
 public:
  Impl(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance)
      : slots_(std::make_shared<ClientSlots>(ConnectionCapFromFileLimit(kReservedDescriptors))),
        handler_(store, std::move(key), settings, allowance, slots_),
        pool_(std::max(settings.threads, 1u), 64 * std::max(settings.threads, 1u)) {}

  int Bind(const std::string& host, int port) {
    // An IPv6 address is bracketed to keep its colons apart from the port's: "::1" and 8080 read
    // "[::1]:8080".
    const std::string address = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
    boost::system::error_code e;
    tcp::resolver resolver(io_);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, e);
    if (e || found.empty()) throw std::runtime_error("cannot listen on " + address + ": no such host or address");
    const auto endpoint = found->endpoint();
    acceptor_.open(endpoint.protocol(), e);
    // Has to precede bind: it lets a restarted site take its port while old connections linger in
    // TIME_WAIT.
    if (!e) acceptor_.set_option(net::socket_base::reuse_address(true), e);
    if (!e) acceptor_.bind(endpoint, e);
    if (!e) acceptor_.listen(net::socket_base::max_listen_connections, e);
    // Closing after a failed step makes Run return false rather than accept on a half-prepared
    // socket.
    if (e) {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      throw std::runtime_error("cannot listen on " + address + ": " + ListenCause(e, port));
    }
    // Read back from the socket, because port 0 lets the system choose one.
    return acceptor_.local_endpoint().port();
  }

  bool Run() {
    if (!acceptor_.is_open()) return false;
    net::post(acceptor_.get_executor(), [this] { Accept(); });
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread runs io_ as well.
    for (unsigned i = 1; i < kIoThreads; ++i) helpers.emplace_back([this] { io_.run(); });
    io_.run();
    for (auto& t : helpers) t.join();
    pool_.Stop();
    return true;
  }

  void Stop() {
    net::post(acceptor_.get_executor(), [this] {
      if (stopping_) return;
      stopping_ = true;
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      for (auto& c : connections_)
        if (auto live = c.lock()) live->Finish();
      WaitForConnections(std::chrono::steady_clock::now() + kStopLimit);
    });
  }

 private:
  void Accept() {
    if (stopping_) return;
    acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
      // Tested before `ec`: closing the acceptor ends this wait with an error, which would
      // otherwise re-arm retry_ and cancel the wait WaitForConnections has on it.
      if (stopping_) return;
      if (ec) {  // out of descriptors, say: try again shortly rather than spin
        retry_.expires_after(std::chrono::milliseconds(100));
        retry_.async_wait([this](boost::system::error_code) { Accept(); });
        return;
      }
      Admit(std::move(socket));
      Accept();
    });
  }

  void Admit(tcp::socket socket) {
    boost::system::error_code ec;
    // Fails when the peer has already gone; the socket is then dropped.
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    const std::string address = peer.address().to_string();
    auto slot = handler_.FromTrustedProxy(address) ? slots_->TakeProxyConnection(address) : slots_->TakeConnection(address);
    if (!slot) return;  // the socket closes as it goes out of scope
    socket.set_option(tcp::no_delay(true), ec);  // small pages go out at once
    auto connection = std::make_shared<Connection>(std::move(socket), address, std::move(slot), handler_, pool_);
    // Sweeps only once the list has about doubled, so the cost per connection stays small. The
    // first sweep comes at 64 entries; if 50 are still live, the next comes at 164.
    if (connections_.size() >= 2 * live_after_sweep_ + 64) {
      std::erase_if(connections_, [](const auto& c) { return c.expired(); });
      live_after_sweep_ = connections_.size();
    }
    connections_.push_back(connection);
    connection->Start();
  }

  void WaitForConnections(std::chrono::steady_clock::time_point deadline) {
    std::erase_if(connections_, [](const auto& c) { return c.expired(); });
    if (connections_.empty()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      for (auto& c : connections_)
        if (auto live = c.lock()) live->Close();
      return;
    }
    // Setting a new expiry cancels an accept retry still waiting on this timer; its handler calls
    // Accept, which returns because stopping_ is set.
    retry_.expires_after(std::chrono::milliseconds(20));
    retry_.async_wait([this, deadline](boost::system::error_code) { WaitForConnections(deadline); });
  }

  // Declared first, so it is destroyed after the acceptor and timer that use it.
  net::io_context io_{static_cast<int>(kIoThreads)};
  tcp::acceptor acceptor_{net::make_strand(io_)};
  net::steady_timer retry_{acceptor_.get_executor()};
  const std::shared_ptr<ClientSlots> slots_;
  SiteHandler handler_;
  WorkPool pool_;  // after the handler its work calls, so it stops first
  // Weak, so the list keeps no connection alive, and an expired entry is how WaitForConnections
  // learns that one has ended.
  std::vector<std::weak_ptr<Connection>> connections_;
  std::size_t live_after_sweep_ = 0;
  bool stopping_ = false;
};

SiteServer::SiteServer(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance)
    : impl_(std::make_unique<Impl>(store, std::move(key), std::move(settings), allowance)) {}

SiteServer::~SiteServer() = default;

int SiteServer::Bind(const std::string& host, int port) { return impl_->Bind(host, port); }

bool SiteServer::Run() { return impl_->Run(); }

void SiteServer::Stop() { impl_->Stop(); }

}  // namespace korvex::site
