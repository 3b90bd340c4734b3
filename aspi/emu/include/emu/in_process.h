// Lets a program in the same process reach an emulator through the two plain ASPI
// entry points, as if the manager library were loaded. One binding at a time.
#pragma once

#include "aspi/abi.h"
#include "emu/emulator.h"

namespace emu {

class InProcessBinding {
 public:
  explicit InProcessBinding(Emulator& emulator);
  ~InProcessBinding();
  InProcessBinding(const InProcessBinding&) = delete;
  InProcessBinding& operator=(const InProcessBinding&) = delete;

  // Entry points that forward to the bound emulator.
  static aspi::GetSupportInfoFn GetSupportInfo();
  static aspi::SendCommandFn SendCommand();
};

}  // namespace emu
