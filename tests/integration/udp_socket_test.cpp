// The resolver and the UDP socket on loopback.
#include "platform/net/udp_socket.h"

#include <gtest/gtest.h>

#include <future>
#include <system_error>

#include "platform/net/resolver.h"
#include "support/sntp_responder.h"

namespace hatchway {
namespace {

using namespace std::chrono_literals;

// at(0) throws on an empty list, so a failed lookup ends the test instead of reading past the end.
IpAddress Loopback() { return ResolveHost("127.0.0.1").at(0); }

TEST(Resolver, GivesEachAddressWithItsFamily) {
  const auto v4 = ResolveHost("127.0.0.1");
  ASSERT_EQ(v4.size(), 1u);
  EXPECT_EQ(v4[0].family, AddressFamily::IPv4);
  EXPECT_EQ(v4[0].ToString(), "127.0.0.1");

  const auto v6 = ResolveHost("::1");
  ASSERT_EQ(v6.size(), 1u);
  EXPECT_EQ(v6[0].family, AddressFamily::IPv6);
  EXPECT_EQ(v6[0].ToString(), "::1");

  // Refused by the resolver itself (a label over 63 characters), with its own message.
  try {
    ResolveHost(std::string(64, 'a') + ".invalid");
    // FAIL returns from the test rather than throwing, so the handler below does not swallow it.
    FAIL() << "resolved";
  } catch (const std::runtime_error& e) {
    EXPECT_STRNE(e.what(), "");
  }
}

TEST(UdpSocket, SendsOneDatagramAndReceivesTheAnswer) {
  test::SntpResponder responder;
  UdpSocket socket;
  socket.Connect(Loopback(), responder.port());
  const std::vector<std::uint8_t> request(48, 0x1B);
  socket.Send(request);
  const auto answer = socket.Receive();
  EXPECT_EQ(answer.size(), 48u);
  // The whole list is compared, so a request that was split, altered or sent twice would fail.
  EXPECT_EQ(responder.Requests(), std::vector<std::vector<std::uint8_t>>{request});
}

TEST(UdpSocket, CloseEndsAReceiveWaitingOnAnotherThread) {
  test::SntpResponder responder(test::SntpAnswer::Silent);
  auto socket = std::make_shared<UdpSocket>();
  socket->Connect(Loopback(), responder.port());
  // The lambda holds its own shared_ptr, keeping the socket alive while the other thread uses it.
  // launch::async forces a real thread; a deferred call would not start until get().
  auto receive = std::async(std::launch::async, [socket] { return socket->Receive(); });
  // Still not finished after 100 ms, so Close below meets a receive already under way.
  ASSERT_EQ(receive.wait_for(100ms), std::future_status::timeout);
  socket->Close();
  ASSERT_EQ(receive.wait_for(5s), std::future_status::ready);
  // get() rethrows here what Receive threw on the other thread.
  EXPECT_THROW(receive.get(), std::system_error);
  EXPECT_THROW(socket->Send(std::vector<std::uint8_t>(48)), std::system_error);
}

TEST(UdpSocket, AClosedPortIsReportedWithTheSystemsMessage) {
  std::uint16_t port;
  {
    test::SntpResponder gone;  // a port that was just in use and is now closed
    port = gone.port();
  }
  UdpSocket socket;
  socket.Connect(Loopback(), port);
  socket.Send(std::vector<std::uint8_t>(48));
  try {
    // On a connected UDP socket the refusal comes back after the datagram has left, so it is the
    // receive that reports it.
    socket.Receive();
    FAIL() << "received";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ECONNREFUSED);
    // The text must be the system's message alone, without the prefix std::system_error puts
    // before it when given a description.
    EXPECT_EQ(std::string(e.what()), std::system_category().message(ECONNREFUSED));
  }
}

}  // namespace
}  // namespace hatchway
