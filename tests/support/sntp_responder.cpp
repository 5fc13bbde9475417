/*
 * Runs a UDP socket on a background thread that logs each datagram and either answers it or queues
 * its sender. Test calls change the answer settings under the same mutex the thread takes, so a
 * change applies to the next reply built, even for a request that was already waiting. Replies go
 * out from the thread, or from the caller of Release. Destruction stops and joins the thread
 * before closing the socket.
 */
#include "support/sntp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace hatchway::test {

std::vector<std::uint8_t> SntpTimestampBytes(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto sinceUnix = t.time_since_epoch();
  // floor rounds down before 1970 as well, so the remainder is never negative: -0.25 s splits into
  // -1 s and 0.75 s.
  const auto whole = floor<seconds>(sinceUnix);
  const auto seconds1900 = static_cast<std::uint32_t>(whole.count() + 2'208'988'800LL);  // era wraps in 2036
  // Half a second is 500,000,000 ns, which gives 0x80000000. The shifted value stays below 2^62,
  // so 64 bits are enough.
  const auto fraction =
      static_cast<std::uint32_t>((static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceUnix - whole).count()) << 32) /
                                 1'000'000'000ULL);
  std::vector<std::uint8_t> bytes;
  // Network byte order, highest byte first: four bytes of seconds, then four of fraction.
  for (const std::uint32_t v : {seconds1900, fraction})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  return bytes;
}

// mu guards the fields declared after it. fd and port are set before the thread starts and not
// changed while it runs, and stop is atomic, so these are read without the lock.
struct SntpResponder::Impl {
  int fd = -1;
  std::uint16_t port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;

  mutable std::mutex mu;
  SntpAnswer answer;
  std::optional<std::chrono::system_clock::time_point> transmitTime;
  bool held = false;
  std::deque<sockaddr_in> waiting;
  std::vector<std::vector<std::uint8_t>> requests;

  // Called with mu held.
  void AnswerTo(const sockaddr_in& peer) {
    if (answer == SntpAnswer::Silent) return;
    // The junk fill survives in the Long reply, both in its header and in bytes 48 to 59; the
    // other replies get a zeroed header below.
    std::vector<std::uint8_t> reply(answer == SntpAnswer::Short ? 47 : answer == SntpAnswer::Long ? 60 : 48, 0xAB);
    if (answer == SntpAnswer::Long) {
      reply[0] = 0xDC;  // leap indicator 3 (alarm), version 3, mode 4; the rest of the header is junk
    } else {
      reply[0] = answer == SntpAnswer::ClientMode ? 0x1B : 0x1C;  // version 3, mode 3 or 4
      std::fill(reply.begin() + 1, reply.begin() + 40, 0);
      reply[1] = 2;  // stratum
    }
    const auto stamp = SntpTimestampBytes(transmitTime.value_or(std::chrono::system_clock::now()));
    // The transmit timestamp fills bytes 40 to 47. The bound matters for the 47-byte reply, which
    // loses the last fraction byte.
    for (std::size_t i = 0; i < stamp.size() && 40 + i < reply.size(); ++i) reply[40 + i] = stamp[i];
    sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  }

  void Run() {
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      // The 20 ms timeout lets the loop notice stop when no request arrives.
      if (poll(&p, 1, 20) <= 0) continue;
      std::vector<std::uint8_t> request(1024);
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      const ssize_t got = recvfrom(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&peer), &len);
      if (got < 0) continue;
      request.resize(static_cast<std::size_t>(got));
      // Locked only once a datagram is in hand, so test calls are not kept waiting while the
      // thread polls.
      std::lock_guard lock(mu);
      requests.push_back(std::move(request));
      if (held) {
        waiting.push_back(peer);
      } else {
        AnswerTo(peer);
      }
    }
  }
};

SntpResponder::SntpResponder(SntpAnswer answer) : impl_(std::make_unique<Impl>()) {
  impl_->answer = answer;
  impl_->fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // sin_port is still zero at bind, so the system picks a free port, and getsockname writes it
  // back into addr.
  if (impl_->fd < 0 || bind(impl_->fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(impl_->fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("SntpResponder: cannot bind a loopback UDP port");
  impl_->port = ntohs(addr.sin_port);
  // Started last, when the socket is ready. The lambda holds a plain pointer, which stays valid
  // because the destructor joins before impl_ is released.
  impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

SntpResponder::~SntpResponder() {
  impl_->stop = true;
  // Joining before close keeps the thread from using a closed descriptor.
  impl_->thread.join();
  close(impl_->fd);
}

std::uint16_t SntpResponder::port() const { return impl_->port; }

void SntpResponder::SetAnswer(SntpAnswer answer) {
  std::lock_guard lock(impl_->mu);
  impl_->answer = answer;
}

void SntpResponder::SetTransmitTime(std::chrono::system_clock::time_point t) {
  std::lock_guard lock(impl_->mu);
  impl_->transmitTime = t;
}

void SntpResponder::Hold() {
  std::lock_guard lock(impl_->mu);
  impl_->held = true;
}

// Answers a single waiting request and leaves held set, so later requests still queue. With
// nothing waiting it does nothing, and the call is not saved up for the next request.
void SntpResponder::Release() {
  std::lock_guard lock(impl_->mu);
  if (impl_->waiting.empty()) return;
  impl_->AnswerTo(impl_->waiting.front());
  impl_->waiting.pop_front();
}

std::vector<std::vector<std::uint8_t>> SntpResponder::Requests() const {
  std::lock_guard lock(impl_->mu);
  // Returns a copy made under the lock, so the caller can read it while the thread goes on
  // recording.
  return impl_->requests;
}

}  // namespace hatchway::test
