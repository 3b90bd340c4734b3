// An in-process ASPI manager for the transport's tests: adapters, devices and the
// answer to each command are scripted; everything the program sends is recorded.
// The entry points are plain functions: they reach the most recently constructed
// manager that still exists.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "aspi/abi.h"
#include "os/fake_system.h"

namespace transport_test {

// A request refused at submission is an Immediate one with an error status.
enum class Completion {
  Immediate,  // done before SendASPI32Command returns
  Async,      // done later by a thread of the manager
  Never,      // stays pending until CompleteLate
};

struct Response {
  std::uint8_t status = aspi::SS_COMP;
  std::vector<std::uint8_t> sense{};  // written into the sense area when not empty
  std::vector<std::uint8_t> data{};  // written to the start of the data buffer
  Completion completion = Completion::Immediate;
  // Async: runs on the manager's thread before it writes the answer.
  std::function<void()> before_completion{};
};

struct SentCommand {
  aspi::ExecScsiCmd block;             // as submitted
  std::vector<std::uint8_t> data_out;  // the bytes a data-out command carried
  std::uint8_t status_on_return;       // the status when SendASPI32Command returned
};

using AdapterTarget = std::pair<std::uint8_t, std::uint8_t>;

class FakeAspiManager {
 public:
  FakeAspiManager();
  ~FakeAspiManager();
  FakeAspiManager(const FakeAspiManager&) = delete;
  FakeAspiManager& operator=(const FakeAspiManager&) = delete;

  // Makes the manager loadable through the fake system at path.
  void InstallAt(os::FakeSystem& system, const std::string& path = "./wnaspi32.so");
  static os::FakeSystem::Symbols EntryPoints();

  // --- Script ---
  std::uint8_t adapter_count = 1;
  std::uint8_t support_status = aspi::SS_COMP;
  std::map<std::uint8_t, std::uint8_t> adapters{{0, 8}};  // answering adapter -> max-targets byte
  std::map<AdapterTarget, std::uint8_t> devices;           // answering device -> device type
  bool scribbles_on_address = false;  // answered device queries come back with other address fields
  std::deque<Response> responses;                          // for the next commands, in order
  Response fallback;                                       // once responses run out

  // --- Records ---
  int support_info_calls = 0;
  std::vector<std::uint8_t> inquired_adapters;
  std::vector<AdapterTarget> queried_devices;
  bool scratch_blocks_zeroed = true;  // every query came in a zeroed 256-byte block
  std::vector<SentCommand> commands;

  // The block of the last command left pending by Completion::Never.
  aspi::ExecScsiCmd* pending = nullptr;
  // Answers that pending block now, as a manager that was merely very slow would.
  void CompleteLate(const Response& response);

  std::uint32_t SupportInfo();
  std::uint32_t Send(void* request);

 private:
  std::uint32_t AnswerAdapterInquiry(aspi::HaInquiry& inquiry);
  std::uint32_t AnswerDeviceQuery(aspi::GetDevType& query);
  std::uint32_t Execute(aspi::ExecScsiCmd& block);
  void Record(const aspi::ExecScsiCmd& block);
  void CheckScratchBlock(const void* request, std::initializer_list<std::size_t> set_offsets);

  FakeAspiManager* previous_;
  std::vector<std::thread> workers_;
};

// A clock for the executor's wait that moves by a step at every reading (or stands
// still) and counts the readings.
class SteppingClock {
 public:
  void SetStep(std::chrono::steady_clock::duration step) { step_ = step; }
  std::chrono::steady_clock::time_point Read() {
    reads_.fetch_add(1);
    return start_ + step_ * reads_.load();
  }
  int Reads() const { return reads_.load(); }

 private:
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::duration step_{};
  std::atomic<int> reads_{0};
};

}  // namespace transport_test
