/*
 * Sends and receives IPv4 datagrams with one peer, and lets Close end a Receive that is blocked on
 * another thread. Close sets a flag and signals an eventfd that Receive polls beside the socket;
 * the descriptors themselves stay open until the destructor.
 */
#include "platform/net/udp_socket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace hatchway {

namespace {

[[noreturn]] void ThrowErrno() { throw std::system_error(errno, std::system_category()); }

void ThrowIfClosed(const std::atomic<bool>& closed) {
  if (closed.load()) throw std::system_error(EBADF, std::system_category());
}

// UDP's length field has 16 bits, so no datagram is cut off by a buffer of this size.
constexpr std::size_t kMaxDatagram = 65535;

}  // namespace

UdpSocket::UdpSocket() {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) ThrowErrno();
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) {
    // Saved first, as close may overwrite errno.
    const int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::system_category());
  }
}

UdpSocket::~UdpSocket() {
  ::close(fd_);
  ::close(wake_);
}

void UdpSocket::Connect(const IpAddress& address, std::uint16_t port) {
  if (address.family != AddressFamily::IPv4) throw std::invalid_argument("UdpSocket needs an IPv4 address");
  ThrowIfClosed(closed_);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  std::memcpy(&peer.sin_addr, address.bytes.data(), 4);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) ThrowErrno();
}

void UdpSocket::Send(std::span<const std::uint8_t> datagram) {
  ThrowIfClosed(closed_);
  const ssize_t sent = ::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
  if (sent < 0) ThrowErrno();
  if (static_cast<std::size_t>(sent) != datagram.size()) throw std::system_error(EMSGSIZE, std::system_category());
}

std::vector<std::uint8_t> UdpSocket::Receive() {
  // The eventfd is never read, so once signalled it stays readable and wakes every later poll too.
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    ThrowIfClosed(closed_);
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    // Poll may have returned because of Close, so the flag is checked again before reading.
    ThrowIfClosed(closed_);
    std::vector<std::uint8_t> datagram(kMaxDatagram);
    // Readiness can be gone by now; without MSG_DONTWAIT this could block where Close cannot wake
    // it.
    const ssize_t got = ::recv(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      ThrowErrno();
    }
    // An empty datagram is valid and gives an empty vector.
    datagram.resize(static_cast<std::size_t>(got));
    return datagram;
  }
}

void UdpSocket::Close() {
  // The exchange lets only the first call signal.
  if (closed_.exchange(true)) return;
  const std::uint64_t one = 1;
  // Cannot fail short of a broken descriptor; the flag alone still stops later calls.
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

}  // namespace hatchway
