#include "services/time_manager.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/scene/worker_task.h"
#include "platform/net/resolver.h"
#include "platform/net/udp_socket.h"
#include "platform/services/analytics.h"

namespace hatchway {

namespace {

void SendEvent(const std::string& step) {
  if (const auto& analytics = Engine::Current().services.analytics) analytics->LogEvent("ServerTimes:" + step);
}

float UnscaledNow() { return static_cast<float>(Time::unscaledTime); }

// Whole Unix seconds of t, halves to the even neighbour.
std::int64_t UnixSeconds(DateTime t) { return std::chrono::round<std::chrono::seconds>(t.time_since_epoch()).count(); }

// Waits for a worker task in the frame loop. Resumes in a later frame even when the task is
// already done, as a continuation queued to the main thread would: the constructor has always
// returned, and the client is the current one, before a result can be stored.
Until AfterFrame(std::function<bool()> done, float timeout) {
  return Until{[done = std::move(done), first = true]() mutable { return !std::exchange(first, false) && done(); },
               timeout};
}

IpAddress FirstIPv4(const std::vector<IpAddress>& list) {
  for (const auto& address : list)
    if (address.family == AddressFamily::IPv4) return address;
  throw std::runtime_error("CanntgetIpInfo");
}

}  // namespace

class TimeManager::NTPClient : public SntpPacket, public std::enable_shared_from_this<NTPClient> {
 public:
  // A client with its exchange started. The exchange holds the client until it ends, so a
  // replaced client finishes it, even one replaced in the frame it started in.
  static std::shared_ptr<NTPClient> Start() {
    auto client = std::make_shared<NTPClient>();
    client->Connect(3000);
    return client;
  }

  // timeout in milliseconds, for each wait of each attempt.
  void Connect(int timeout) { Engine::Current().routines.Start(Exchange(shared_from_this(), timeout), nullptr); }

 private:
  // self lives in the routine's frame: the routine keeps the client it runs on.
  Routine Exchange(std::shared_ptr<NTPClient> self, int timeout);
};

Routine TimeManager::NTPClient::Exchange([[maybe_unused]] std::shared_ptr<NTPClient> self, int timeout) {
  const float wait = static_cast<float>(timeout) / 1000.0f;
  SendEvent("Connect");
  for (std::size_t i = 0; i < hostAry.size(); ++i) {
    const std::string host = hostAry[i];
    std::shared_ptr<UdpSocket> socket;
    DateTime transmit;
    try {
      auto resolve = RunOnWorker([host] { return ResolveHost(host); });
      const bool resolved = co_await AfterFrame(resolve.DoneCondition(), wait);
      if (!resolved) throw std::runtime_error("DomainTimeOut");
      const IpAddress address = FirstIPv4(resolve.Get());

      socket = std::make_shared<UdpSocket>();
      socket->Connect(address, port);
      Initialize();
      // The worker sends its own copy: the buffer stays the main thread's.
      auto send = RunOnWorker([socket, request = SNTPData] { socket->Send(request); });
      const bool sent = co_await AfterFrame(send.DoneCondition(), wait);
      if (!sent) throw std::runtime_error("SendTimeOut");
      send.Get();

      auto receive = RunOnWorker([socket] { return socket->Receive(); });
      const bool received = co_await AfterFrame(receive.DoneCondition(), wait);
      if (!received) throw std::runtime_error("ReceiveTimeOut");
      SNTPData = receive.Get();
      const auto reply = ServerTransmitTime();
      if (!reply) throw std::runtime_error("Invalid response from " + address.ToString());
      transmit = *reply;
      socket->Close();
    } catch (const std::exception& e) {
      // Ends a receive still waiting; whatever it gets is dropped with its task.
      if (socket) socket->Close();
      SendEvent(std::string("ConnectSuccessFail:") + e.what());
      continue;
    }
    if (!isEnabled && ntpClient.get() == this) {
      serverTimestamp = UnixSeconds(transmit);
      unscaledTime = UnscaledNow();
      isEnabled = true;
      SendEvent("ConnectSuccess");
    }
    co_return;
  }
}

void TimeManager::Init() {
  if (serverTimestamp == 0) {
    serverTimestamp = UnixSeconds(Engine::Current().clock.Now());
    unscaledTime = UnscaledNow();
  }
  if (!isEnabled) ntpClient = NTPClient::Start();
}

std::int64_t TimeManager::timestamp() {
  const float elapsed = UnscaledNow() - unscaledTime;
  // lrint rounds halves to even in the default rounding mode, which nothing here changes.
  return serverTimestamp + static_cast<std::int32_t>(std::lrint(elapsed));
}

void TimeManager::Reset() {
  ntpClient.reset();
  hostAry = {defaultHosts[0], defaultHosts[1]};
  port = 123;
  serverTimestamp = 0;
  unscaledTime = 0;
  isEnabled = false;
}

}  // namespace hatchway
