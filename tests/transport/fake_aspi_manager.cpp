/*
 * Scripts an ASPI manager in-process: the two free entry-point functions forward to the global
 * `active` manager, which each constructor takes over and each destructor hands back to the
 * previous one, so managers nest like a stack. Send reads the command code from the request's
 * first byte and routes the request to adapter inquiry, device query or command execution. Each of
 * these checks or records what arrived, then answers from the scripted maps or queue. Execute
 * completes a command at once, on a worker thread or not until CompleteLate, and the destructor
 * joins the workers before giving up `active`.
 */
#include "fake_aspi_manager.h"

#include <algorithm>
#include <cstring>

namespace transport_test {
namespace {

// Every query block is inspected over this many bytes, whatever the size of its struct.
constexpr std::size_t kScratchBlockSize = 256;

// The manager the entry points reach; construction pushes onto it and destruction pops it.
FakeAspiManager* active = nullptr;

std::uint32_t FakeGetSupportInfo() { return active->SupportInfo(); }
std::uint32_t FakeSendCommand(void* request) { return active->Send(request); }

// Writes the answer the way a manager does: data and sense first, status last.
void Answer(aspi::ExecScsiCmd& block, const Response& response) {
  // Sense longer than the sense area is cut off; shorter sense leaves the rest of the area as the
  // caller left it.
  const std::size_t sense_length = std::min(response.sense.size(), aspi::kSenseAreaLength);
  std::copy_n(response.sense.begin(), sense_length, block.SenseArea);
  // Data is cut to the caller's buffer length, e.g. 600 scripted bytes into a 512-byte buffer
  // copies 512.
  const std::size_t data_length = std::min<std::size_t>(response.data.size(), block.SRB_BufLen);
  std::copy_n(response.data.begin(), data_length, static_cast<std::uint8_t*>(block.SRB_BufPointer));
  aspi::PublishStatus(block.SRB_Status, response.status);
}

}  // namespace

// Saves whichever manager was active so the destructor can restore it.
FakeAspiManager::FakeAspiManager() : previous_(active) { active = this; }

FakeAspiManager::~FakeAspiManager() {
  // Joining first is required because destroying a joinable std::thread calls std::terminate, and
  // it also lets async answers finish writing into their blocks.
  for (std::thread& worker : workers_) worker.join();
  active = previous_;
}

os::FakeSystem::Symbols FakeAspiManager::EntryPoints() {
  // The symbols are the free forwarding functions, so a loaded library reaches whichever manager
  // is active at call time, not necessarily the one that installed it.
  return {{aspi::kGetSupportInfoName, os::FakeSystem::Symbol(&FakeGetSupportInfo)},
          {aspi::kSendCommandName, os::FakeSystem::Symbol(&FakeSendCommand)}};
}

void FakeAspiManager::InstallAt(os::FakeSystem& system, const std::string& path) {
  system.AddLibrary(path, EntryPoints());
}

std::uint32_t FakeAspiManager::SupportInfo() {
  ++support_info_calls;
  // Support status goes in bits 8 to 15 and the adapter count in the low byte; e.g. an
  // adapter_count of 2 gives (support_status << 8) | 2.
  return std::uint32_t{support_status} << 8 | adapter_count;
}

std::uint32_t FakeAspiManager::Send(void* request) {
  // Every request block begins with its command code, so the first byte picks the struct to read
  // it as.
  switch (*static_cast<std::uint8_t*>(request)) {
    case aspi::SC_HA_INQUIRY:
      return AnswerAdapterInquiry(*static_cast<aspi::HaInquiry*>(request));
    case aspi::SC_GET_DEV_TYPE:
      return AnswerDeviceQuery(*static_cast<aspi::GetDevType*>(request));
    case aspi::SC_EXEC_SCSI_CMD:
      return Execute(*static_cast<aspi::ExecScsiCmd*>(request));
    default:
      // Unknown codes get an error status and the block is left untouched.
      return aspi::SS_INVALID_CMD;
  }
}

// Clears scratch_blocks_zeroed as soon as any byte outside set_offsets is nonzero, and never sets
// it back, so a single dirty block is enough to fail the record.
void FakeAspiManager::CheckScratchBlock(const void* request, std::initializer_list<std::size_t> set_offsets) {
  const auto* bytes = static_cast<const std::uint8_t*>(request);
  for (std::size_t offset = 0; offset < kScratchBlockSize; ++offset) {
    const bool is_set = std::find(set_offsets.begin(), set_offsets.end(), offset) != set_offsets.end();
    if (!is_set && bytes[offset] != 0) scratch_blocks_zeroed = false;
  }
}

std::uint32_t FakeAspiManager::AnswerAdapterInquiry(aspi::HaInquiry& inquiry) {
  // Runs before any answer is written, so only the caller's own writes are checked; SRB_HaId is
  // the one field the caller may set.
  CheckScratchBlock(&inquiry, {offsetof(aspi::HaInquiry, SRB_HaId)});
  // Every inquiry is logged, including inquiries about adapters that have no entry.
  inquired_adapters.push_back(inquiry.SRB_HaId);
  const auto adapter = adapters.find(inquiry.SRB_HaId);
  // Unscripted adapters get SS_INVALID_HA, and HA_Count and HA_Unique stay as sent.
  const std::uint8_t status = adapter == adapters.end() ? aspi::SS_INVALID_HA : aspi::SS_COMP;
  if (status == aspi::SS_COMP) {
    inquiry.HA_Count = adapter_count;
    // The scripted max-targets byte (8 by default) goes into HA_Unique at index
    // kHaUniqueMaxTargets.
    inquiry.HA_Unique[aspi::kHaUniqueMaxTargets] = adapter->second;
  }
  inquiry.SRB_Status = status;
  return status;
}

std::uint32_t FakeAspiManager::AnswerDeviceQuery(aspi::GetDevType& query) {
  // Offset 0 holds the command code, so it is allowed to be nonzero along with the address fields.
  CheckScratchBlock(&query, {0, offsetof(aspi::GetDevType, SRB_HaId), offsetof(aspi::GetDevType, SRB_Target)});
  const AdapterTarget address{query.SRB_HaId, query.SRB_Target};
  queried_devices.push_back(address);
  const auto device = devices.find(address);
  const std::uint8_t status = device == devices.end() ? aspi::SS_NO_DEVICE : aspi::SS_COMP;
  if (status == aspi::SS_COMP) query.SRB_DeviceType = device->second;
  // Only answered queries are scribbled on, so a caller that reads the address back out of the
  // block afterwards sees 0xEE rather than what it sent.
  if (status == aspi::SS_COMP && scribbles_on_address) {
    query.SRB_HaId = 0xEE;
    query.SRB_Target = 0xEE;
  }
  query.SRB_Status = status;
  return status;
}

void FakeAspiManager::Record(const aspi::ExecScsiCmd& block) {
  // The recorded status starts as SS_PENDING and Execute overwrites it once the answer step has
  // run.
  SentCommand sent{.block = block, .data_out = {}, .status_on_return = aspi::SS_PENDING};
  // Flags must equal SRB_DIR_OUT exactly; any other value records no data, and the copy takes the
  // whole SRB_BufLen at submission time.
  if (block.SRB_Flags == aspi::SRB_DIR_OUT) {
    const auto* data = static_cast<const std::uint8_t*>(block.SRB_BufPointer);
    sent.data_out.assign(data, data + block.SRB_BufLen);
  }
  commands.push_back(std::move(sent));
}

std::uint32_t FakeAspiManager::Execute(aspi::ExecScsiCmd& block) {
  // Recording comes before answering, so the saved block shows the command exactly as submitted.
  Record(block);
  // Scripted responses are used once each, in order; the fallback is copied fresh for every
  // command after the queue runs dry.
  Response response = fallback;
  if (!responses.empty()) {
    response = std::move(responses.front());
    responses.pop_front();
  }
  switch (response.completion) {
    case Completion::Immediate:
      Answer(block, response);
      break;
    case Completion::Async:
      // The block is captured by reference and must outlive the worker, while the response is
      // copied so the queue entry can go; before_completion runs on the worker before any answer
      // is written.
      workers_.emplace_back([&block, response] {
        if (response.before_completion) response.before_completion();
        Answer(block, response);
      });
      break;
    case Completion::Never:
      // Only one pending block is kept, so a second Never command replaces the first, which then
      // is never answered.
      pending = &block;
      break;
  }
  // The status is read back from the block: for Immediate it is the answer, for Async whatever the
  // worker has published by now, and for Never whatever the caller left in the block.
  commands.back().status_on_return = aspi::LoadStatus(block.SRB_Status);
  return commands.back().status_on_return;
}

void FakeAspiManager::CompleteLate(const Response& response) {
  // With nothing pending this does nothing, and clearing the pointer makes a second call a no-op.
  if (pending != nullptr) Answer(*pending, response);
  pending = nullptr;
}

}  // namespace transport_test
