// The command ring of a TCMU backstore (target_core_user): the kernel queues each
// SCSI command for the backstore in a ring that /dev/uioN maps into user space,
// and takes the answers from the same entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "target_command.h"

namespace kernel_drive {

class CommandRing {
 public:
  // uio is the device's name in /sys/class/uio ("uio0"). Throws std::runtime_error
  // when it cannot be opened or mapped.
  explicit CommandRing(const std::string& uio);
  ~CommandRing();
  CommandRing(const CommandRing&) = delete;
  CommandRing& operator=(const CommandRing&) = delete;

  // Readable when the kernel has queued commands since the last TakeEvent.
  int fd() const { return fd_; }
  void TakeEvent();

  using Serve = std::function<TargetResponse(const TargetCommand&)>;
  // Answers every command queued so far, in order, and tells the kernel. Commands
  // queued before the device was opened raised no event: serve once at the start.
  void ServeQueued(const Serve& serve);

 private:
  // The command of the entry, copied out before its answer overwrites it.
  TargetCommand TakeCommand(const std::uint8_t* entry) const;
  void Answer(std::uint8_t* entry, const TargetResponse& response);
  std::span<std::uint8_t> Mapped(std::uint64_t offset, std::uint64_t length) const;

  int fd_ = -1;
  std::uint8_t* map_ = nullptr;
  std::size_t map_size_ = 0;
  std::size_t ring_offset_ = 0;
  std::size_t ring_size_ = 0;
  bool reports_data_in_length_ = false;
};

}  // namespace kernel_drive
