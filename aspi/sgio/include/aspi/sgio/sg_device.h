// Real drives: the kernel's sg driver on /dev/sg* nodes.
#pragma once

#include "aspi/sgio/pass_through.h"

namespace aspi::sgio {

// Opens nodes read-write, exclusively and without waiting: a device that another
// program holds fails at once with EBUSY instead of blocking the program.
class SgDeviceOpener final : public DeviceOpener {
 public:
  OpenResult Open(const std::filesystem::path& node) override;
};

}  // namespace aspi::sgio
