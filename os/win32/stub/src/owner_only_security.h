// A security descriptor that lets only the current user in: a protected DACL
// (nothing inherited from the parent folder) with one entry that gives the
// process's user full access, inherited by what is created inside.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "os/windows_api.h"

namespace os::stub {

class OwnerOnlySecurity {
 public:
  // None when the process's user cannot be read.
  static std::optional<OwnerOnlySecurity> ForCurrentUser();

  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

  OwnerOnlySecurity(OwnerOnlySecurity&& other) noexcept;
  OwnerOnlySecurity& operator=(OwnerOnlySecurity&&) = delete;

 private:
  explicit OwnerOnlySecurity(std::vector<std::uint8_t> user_sid);
  void Build();

  std::vector<std::uint8_t> user_sid_;
  std::vector<std::uint8_t> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace os::stub
