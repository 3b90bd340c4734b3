/*
 * Serves a TCMU backstore from user space. The constructor opens /dev/uioN, maps the whole region
 * at the size sysfs publishes, and reads the mailbox to find the ring. A caller waits until fd()
 * is readable, then calls TakeEvent and ServeQueued. ServeQueued walks entries from the tail to
 * the kernel's head, copies each command out, answers it in the same entry and advances the tail,
 * then writes to the device to wake the kernel. Every kernel offset passes through Mapped, which
 * throws rather than reach outside the mapping.
 */
#include "command_ring.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "tcmu_abi.h"

namespace kernel_drive {
namespace {

// The mapping's size, as the uio device publishes it ("0x...").
std::size_t MapSize(const std::string& uio) {
  std::ifstream file("/sys/class/uio/" + uio + "/maps/map0/size");
  std::string text;
  if (!(file >> text)) throw std::runtime_error("cannot read the map size of " + uio);
  // Base 0 lets stoull read the published 0x prefix as hexadecimal.
  return static_cast<std::size_t>(std::stoull(text, nullptr, 0));
}

std::system_error SystemError(const std::string& what) {
  // Reads errno when called, so it must come straight after the failing call.
  return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

CommandRing::CommandRing(const std::string& uio) : map_size_(MapSize(uio)) {
  fd_ = ::open(("/dev/" + uio).c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw SystemError("cannot open /dev/" + uio);
  void* map = ::mmap(nullptr, map_size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    // Built before close, which could otherwise change errno.
    const std::system_error error = SystemError("cannot map /dev/" + uio);
    ::close(fd_);
    throw error;
  }
  map_ = static_cast<std::uint8_t*>(map);
  const tcmu_abi_mailbox mailbox = tcmu_abi_read_mailbox(map_);
  if (!mailbox.known_version) throw std::runtime_error("/dev/" + uio + " has a TCMU mailbox of another version");
  ring_offset_ = mailbox.ring_offset;
  ring_size_ = mailbox.ring_size;
  reports_data_in_length_ = mailbox.reports_read_length != 0;
  Mapped(ring_offset_, ring_size_);  // the ring lies inside the mapping
}

CommandRing::~CommandRing() {
  ::munmap(map_, map_size_);
  ::close(fd_);
}

void CommandRing::TakeEvent() {
  std::uint32_t events = 0;
  // The four bytes read are the event count, which is discarded; the read only clears the
  // readiness.
  if (::read(fd_, &events, sizeof events) != sizeof events) throw SystemError("cannot read the uio event");
}

void CommandRing::ServeQueued(const Serve& serve) {
  // The head is reloaded each round, so commands queued while serving are answered in the same
  // call.
  for (std::uint32_t tail = tcmu_abi_tail(map_); tail != tcmu_abi_load_head(map_); tail = tcmu_abi_tail(map_)) {
    std::uint8_t* entry = Mapped(ring_offset_ + tail, tcmu_abi_entry_header_size()).data();
    const tcmu_abi_entry read = tcmu_abi_read_entry(entry);
    if (read.kind == TCMU_ABI_COMMAND) {
      Answer(entry, serve(TakeCommand(entry)));
    } else if (read.kind == TCMU_ABI_OTHER) {
      tcmu_abi_refuse_unknown(entry);
    }
    // Wraps at the ring's end: with a 1024-byte ring, a tail of 960 and an entry of 64 give 0.
    tcmu_abi_store_tail(map_, static_cast<std::uint32_t>((tail + read.length) % ring_size_));
  }
  const std::uint32_t wake = 1;
  if (::write(fd_, &wake, sizeof wake) != sizeof wake) throw SystemError("cannot tell the kernel");
}

TargetCommand CommandRing::TakeCommand(const std::uint8_t* entry) const {
  const std::size_t at = static_cast<std::size_t>(entry - map_);
  // Checked twice: first enough for a request with no pieces, to learn piece_count, then the full
  // size with all its pieces before any piece is read.
  const tcmu_abi_request request = tcmu_abi_read_request(Mapped(at, tcmu_abi_request_size(0)).data());
  Mapped(at, tcmu_abi_request_size(request.piece_count));

  TargetCommand command;
  const std::uint8_t operation_code = Mapped(request.cdb_offset, 1)[0];
  const std::span<std::uint8_t> cdb = Mapped(request.cdb_offset, TargetCdbLength(operation_code));
  command.cdb.assign(cdb.begin(), cdb.end());
  for (std::uint32_t i = 0; i < request.piece_count; ++i) {
    const tcmu_abi_piece piece = tcmu_abi_read_piece(entry, i);
    command.data.push_back(Mapped(piece.offset, piece.length));
  }
  return command;
}

void CommandRing::Answer(std::uint8_t* entry, const TargetResponse& response) {
  const std::span<const std::uint8_t> sense =
      response.sense ? std::span<const std::uint8_t>(*response.sense) : std::span<const std::uint8_t>();
  tcmu_abi_answer(entry, response.status, sense.data(), sense.size());
  // The data-in length is written only when the response has one and the mailbox says the kernel
  // takes it.
  if (response.data_in_length && reports_data_in_length_) tcmu_abi_answer_read_length(entry, *response.data_in_length);
}

// The kernel's offsets are checked against the mapping before any byte is touched.
std::span<std::uint8_t> CommandRing::Mapped(std::uint64_t offset, std::uint64_t length) const {
  // Written as a subtraction so offset plus length cannot overflow; an offset equal to map_size_
  // with length 0 gives an empty span.
  if (offset > map_size_ || length > map_size_ - offset) {
    throw std::runtime_error("the kernel named bytes outside the mapping");
  }
  return {map_ + offset, static_cast<std::size_t>(length)};
}

}  // namespace kernel_drive
