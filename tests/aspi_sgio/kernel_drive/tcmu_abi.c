/*
 * Wraps the kernel's TCMU ring structures behind plain values for the C++ handler. The mailbox
 * header, entry headers, requests and iovec pieces are copied out of the shared mapping with
 * memcpy, and answers are written back field by field at offsetof positions, so no pointer to a
 * kernel structure is kept. The head is loaded with acquire ordering before entries are read, and
 * the tail is stored with release ordering after answers are written.
 */
#include "tcmu_abi.h"

#include <linux/target_core_user.h>
#include <string.h>

/* The mailbox's two indexes are the only fields both sides write while the other
 * reads: the kernel moves the head, the handler the tail. */
static uint32_t* mailbox_field(const uint8_t* map, size_t offset) {
  /* The atomic builtins need a uint32_t pointer; the field's offset must leave it 4-byte aligned
     within the mapping. */
  return (uint32_t*)(map + offset);
}

struct tcmu_abi_mailbox tcmu_abi_read_mailbox(const uint8_t* map) {
  struct tcmu_mailbox mailbox;
  memcpy(&mailbox, map, sizeof mailbox);
  /* The ring offset and size are given relative to the start of the mapping. */
  struct tcmu_abi_mailbox read = {
      .known_version = mailbox.version == TCMU_MAILBOX_VERSION,
      .reports_read_length = (mailbox.flags & TCMU_MAILBOX_FLAG_CAP_READ_LEN) != 0,
      .ring_offset = mailbox.cmdr_off,
      .ring_size = mailbox.cmdr_size,
  };
  return read;
}

uint32_t tcmu_abi_load_head(const uint8_t* map) {
  /* Acquire pairs with the kernel's move of the head, so the entries before the new head are
     visible once it is read. */
  return __atomic_load_n(mailbox_field(map, offsetof(struct tcmu_mailbox, cmd_head)), __ATOMIC_ACQUIRE);
}

uint32_t tcmu_abi_tail(const uint8_t* map) {
  /* Relaxed is enough because only this side writes the tail. */
  return __atomic_load_n(mailbox_field(map, offsetof(struct tcmu_mailbox, cmd_tail)), __ATOMIC_RELAXED);
}

void tcmu_abi_store_tail(uint8_t* map, uint32_t tail) {
  /* Release makes the answers written into the entries visible before the kernel can see the tail
     move past them. */
  __atomic_store_n(mailbox_field(map, offsetof(struct tcmu_mailbox, cmd_tail)), tail, __ATOMIC_RELEASE);
}

size_t tcmu_abi_entry_header_size(void) { return sizeof(struct tcmu_cmd_entry_hdr); }

static size_t piece_offset(uint32_t index) {
  /* The iovec array follows the request header, and piece i lies i iovecs past its start. */
  return offsetof(struct tcmu_cmd_entry, req.iov) + (size_t)index * sizeof(struct iovec);
}

/* The kernel gives every command entry at least the size of the structure. */
size_t tcmu_abi_request_size(uint32_t piece_count) {
  const size_t pieces_end = piece_offset(piece_count);
  /* Few pieces still take the whole structure; more pieces run past its end and take their own
     length. */
  return pieces_end > sizeof(struct tcmu_cmd_entry) ? pieces_end : sizeof(struct tcmu_cmd_entry);
}

struct tcmu_abi_entry tcmu_abi_read_entry(const uint8_t* entry) {
  struct tcmu_cmd_entry_hdr header;
  memcpy(&header, entry, sizeof header);
  /* The length comes from the header for every op; any op that is neither a command nor padding is
     marked as other. */
  struct tcmu_abi_entry read = {TCMU_ABI_OTHER, tcmu_hdr_get_len(header.len_op)};
  if (tcmu_hdr_get_op(header.len_op) == TCMU_OP_CMD) read.kind = TCMU_ABI_COMMAND;
  if (tcmu_hdr_get_op(header.len_op) == TCMU_OP_PAD) read.kind = TCMU_ABI_PADDING;
  return read;
}

struct tcmu_abi_request tcmu_abi_read_request(const uint8_t* entry) {
  struct tcmu_cmd_entry command;
  memcpy(&command, entry, sizeof command);
  /* cdb_off locates the command bytes within the mapping. */
  struct tcmu_abi_request read = {command.req.iov_cnt, command.req.cdb_off};
  return read;
}

/* The piece's base is an offset into the mapping, not an address. */
struct tcmu_abi_piece tcmu_abi_read_piece(const uint8_t* entry, uint32_t index) {
  struct iovec piece;
  memcpy(&piece, entry + piece_offset(index), sizeof piece);
  /* The base is carried as an integer offset and is never used as a pointer. */
  struct tcmu_abi_piece read = {(uint64_t)(uintptr_t)piece.iov_base, piece.iov_len};
  return read;
}

void tcmu_abi_answer(uint8_t* entry, uint8_t status, const uint8_t* sense, size_t sense_length) {
  uint8_t buffer[TCMU_SENSE_BUFFERSIZE] = {0};
  /* Sense longer than the buffer is cut off, and what a short sense leaves is zero, so no old
     bytes remain. */
  if (sense_length > 0) memcpy(buffer, sense, sense_length < sizeof buffer ? sense_length : sizeof buffer);
  memcpy(entry + offsetof(struct tcmu_cmd_entry, rsp.scsi_status), &status, sizeof status);
  memcpy(entry + offsetof(struct tcmu_cmd_entry, rsp.sense_buffer), buffer, sizeof buffer);
}

void tcmu_abi_answer_read_length(uint8_t* entry, uint32_t length) {
  /* OR keeps the other flags the header already has. */
  entry[offsetof(struct tcmu_cmd_entry, hdr.uflags)] |= TCMU_UFLAG_READ_LEN;
  memcpy(entry + offsetof(struct tcmu_cmd_entry, rsp.read_len), &length, sizeof length);
}

void tcmu_abi_refuse_unknown(uint8_t* entry) {
  /* Only the flag is set; status and sense are left as they are. */
  entry[offsetof(struct tcmu_cmd_entry, hdr.uflags)] |= TCMU_UFLAG_UNKNOWN_OP;
}
