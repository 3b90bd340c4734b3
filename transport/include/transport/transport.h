// The transport's state: the one request block and data buffer every drive command
// passes through, the table of found drives and the loaded ASPI manager. The program
// has one; tests make fresh ones.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "aspi/abi.h"
#include "os/system.h"

namespace ui {
class Application;
class ProgressBar;
class Timer;
}  // namespace ui

namespace transport {

inline constexpr std::size_t kDataBufferSize = 65536;
inline constexpr std::size_t kDriveTableSize = 8;
// Longer than any command the ASPI managers let run (flash programming takes minutes).
inline constexpr std::chrono::steady_clock::duration kDefaultRequestBound = std::chrono::minutes(15);
// Most commands are over within it, and are seen the moment they are.
inline constexpr std::chrono::steady_clock::duration kDefaultSpinPeriod = std::chrono::milliseconds(1);

using DataBufferBytes = std::array<std::uint8_t, kDataBufferSize>;
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
using Pause = std::function<void(std::chrono::steady_clock::duration)>;

// A drive table entry holds adapter and target together as adapter × 256 + target.
constexpr std::uint32_t DriveEntry(std::uint8_t adapter, std::uint8_t target) {
  return std::uint32_t{adapter} * 256u + target;
}
constexpr std::uint8_t EntryAdapter(std::uint32_t entry) { return static_cast<std::uint8_t>(entry >> 8); }
constexpr std::uint8_t EntryTarget(std::uint32_t entry) { return static_cast<std::uint8_t>(entry); }

class Transport {
 public:
  // The system must outlive the transport.
  explicit Transport(os::System& system);
  // Releases a library still loaded, unless a request was abandoned: the manager
  // may then still be running for it, so the library and that request's memory stay.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  os::System& System() const { return system_; }

  aspi::ExecScsiCmd& RequestBlock() { return request_->block; }
  const aspi::ExecScsiCmd& RequestBlock() const { return request_->block; }
  DataBufferBytes& DataBuffer() { return request_->data; }
  const DataBufferBytes& DataBuffer() const { return request_->data; }

  // Discovery (InitAspi): found CD-ROM class drives in order, and the one addressed.
  std::array<std::uint32_t, kDriveTableSize> DriveTable{};
  std::uint8_t DriveCount = 0;
  std::uint8_t CurrentDrive = 0;
  std::uint8_t MaxTargets = 0;

  // The loaded ASPI manager and its two entry points; null while none is usable.
  os::LibraryHandle AspiModule = nullptr;
  aspi::GetSupportInfoFn GetASPI32SupportInfo = nullptr;
  aspi::SendCommandFn SendASPI32Command = nullptr;

  // The main window's tick timer and progress bar and the application, set once
  // the window is built; null while there is none.
  ui::Timer* Timer1 = nullptr;
  ui::ProgressBar* ProgressBar1 = nullptr;
  ui::Application* App = nullptr;

  // The wait for a request reads this clock and gives up after the bound. Through
  // the spin period it only yields the processor between its looks at the status;
  // after it, it pauses between them (by default the thread sleeps).
  void SetClock(SteadyClock clock) { clock_ = std::move(clock); }
  void SetRequestBound(std::chrono::steady_clock::duration bound) { request_bound_ = bound; }
  void SetSpinPeriod(std::chrono::steady_clock::duration period) { spin_period_ = period; }
  void SetPause(Pause pause) { pause_ = std::move(pause); }
  std::chrono::steady_clock::time_point Now() const { return clock_(); }
  std::chrono::steady_clock::duration RequestBound() const { return request_bound_; }
  std::chrono::steady_clock::duration SpinPeriod() const { return spin_period_; }
  void PauseFor(std::chrono::steady_clock::duration pause) const { pause_(pause); }

  // A request outlived the bound: its block and buffer are set aside for good
  // (the manager may still write into them) and fresh ones take their place.
  // From then on every command is refused.
  void AbandonRequest();
  bool RequestAbandoned() const { return !abandoned_.empty(); }

 private:
  struct Request {
    aspi::ExecScsiCmd block{};
    DataBufferBytes data{};
  };

  os::System& system_;
  std::unique_ptr<Request> request_;
  std::vector<std::unique_ptr<Request>> abandoned_;
  SteadyClock clock_;
  std::chrono::steady_clock::duration request_bound_ = kDefaultRequestBound;
  std::chrono::steady_clock::duration spin_period_ = kDefaultSpinPeriod;
  Pause pause_;
};

}  // namespace transport
