/*
 * Exposes one Emulator through plain function pointers with the manager entry-point signatures.
 * The forwarders call whatever emulator the file-level pointer holds; a binding sets that pointer
 * and its destruction clears it.
 */
#include "emu/in_process.h"

#include <cstdint>
#include <stdexcept>

namespace emu {
namespace {

Emulator* bound = nullptr;

std::uint32_t ForwardSupportInfo() { return bound->GetSupportInfo(); }
std::uint32_t ForwardSendCommand(void* request) { return bound->SendCommand(request); }

}  // namespace

InProcessBinding::InProcessBinding(Emulator& emulator) {
  // Only one binding may exist per process at a time.
  if (bound != nullptr) throw std::logic_error("an emulator is already bound in this process");
  bound = &emulator;
}

InProcessBinding::~InProcessBinding() { bound = nullptr; }

aspi::GetSupportInfoFn InProcessBinding::GetSupportInfo() { return &ForwardSupportInfo; }
aspi::SendCommandFn InProcessBinding::SendCommand() { return &ForwardSendCommand; }

}  // namespace emu
