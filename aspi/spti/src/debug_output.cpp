/*
 * Gathers characters into a line and hands each finished line to OutputDebugStringA, and does the
 * same on flush.
 */
#include "debug_output.h"

#include "aspi/spti/ioctl.h"

namespace aspi::spti {

DebugOutputBuffer::int_type DebugOutputBuffer::overflow(int_type character) {
  // An eof write reports success and leaves the line untouched.
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  line_ += traits_type::to_char_type(character);
  if (line_.back() == '\n') sync();
  return character;
}

int DebugOutputBuffer::sync() {
  if (!line_.empty()) OutputDebugStringA(line_.c_str());
  line_.clear();
  return 0;
}

}  // namespace aspi::spti
