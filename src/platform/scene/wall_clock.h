#pragma once
// The device's wall clock. Tests run it virtually (it advances with the frame loop) and can
// move it, so time-of-day seeds and clock changes are testable without waiting.
#include <chrono>
#include <ctime>

namespace hatchway {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // Real: the system clock plus an offset. Virtual: a start point plus the frame time.
  explicit WallClock(bool isVirtual = false, TimePoint virtualStart = std::chrono::system_clock::now())
      : virtual_(isVirtual), start_(virtualStart) {}

  TimePoint Now() const;
  // The local time of day of one reading of Now(), with its millisecond.
  struct LocalTime {
    std::tm tm;
    int millisecond;
  };
  LocalTime LocalNow() const;
  void Advance(double seconds);           // virtual clocks only; the engine calls it each frame
  void Move(std::chrono::milliseconds d) { offset_ += d; }  // the user sets the device clock
  void Set(TimePoint t);                  // jumps to t
  bool isVirtual() const { return virtual_; }

 private:
  bool virtual_;
  TimePoint start_;
  std::chrono::duration<double> elapsed_{0};
  std::chrono::system_clock::duration offset_{0};
};

}  // namespace hatchway
