/* The TCMU mailbox and command entries, read and written through the kernel's own
 * declarations in a C file: <linux/target_core_user.h> is a C header that C++
 * cannot compile. Offsets are relative to the start of the mapping. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct tcmu_abi_mailbox {
  int known_version;         /* the mailbox version this file was written for */
  int reports_read_length;   /* the kernel takes a data-in length shorter than the phase */
  uint32_t ring_offset;
  uint32_t ring_size;
};

enum tcmu_abi_entry_kind { TCMU_ABI_COMMAND, TCMU_ABI_PADDING, TCMU_ABI_OTHER };

struct tcmu_abi_entry {
  enum tcmu_abi_entry_kind kind;
  uint32_t length;           /* of the entry in the ring */
};

struct tcmu_abi_request {
  uint32_t piece_count;      /* of the data phase */
  uint64_t cdb_offset;
};

struct tcmu_abi_piece {
  uint64_t offset;
  uint64_t length;
};

struct tcmu_abi_mailbox tcmu_abi_read_mailbox(const uint8_t* map);
uint32_t tcmu_abi_load_head(const uint8_t* map);
uint32_t tcmu_abi_tail(const uint8_t* map);
void tcmu_abi_store_tail(uint8_t* map, uint32_t tail);

/* Bytes of an entry's header, and of a command with that many pieces. */
size_t tcmu_abi_entry_header_size(void);
size_t tcmu_abi_request_size(uint32_t piece_count);

struct tcmu_abi_entry tcmu_abi_read_entry(const uint8_t* entry);
struct tcmu_abi_request tcmu_abi_read_request(const uint8_t* entry);
struct tcmu_abi_piece tcmu_abi_read_piece(const uint8_t* entry, uint32_t index);

/* The answer overwrites the request: read it first. A sense longer than the
 * entry's sense buffer is cut. */
void tcmu_abi_answer(uint8_t* entry, uint8_t status, const uint8_t* sense, size_t sense_length);
void tcmu_abi_answer_read_length(uint8_t* entry, uint32_t length);
void tcmu_abi_refuse_unknown(uint8_t* entry);

#ifdef __cplusplus
}
#endif
