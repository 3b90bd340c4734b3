/*
 * Builds a Windows security descriptor whose DACL names only the process's user, in buffers the
 * object owns. CurrentUserSid copies the SID out of the token, ForCurrentUser wraps it, and Build
 * lays out the ACL, descriptor and attributes, which point into each other and into the SID.
 */
#include "owner_only_security.h"

#include <utility>

#include "os/scoped_handle.h"

namespace os::stub {
namespace {

// The SID of the process token's user.
std::optional<std::vector<std::uint8_t>> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
  const ScopedHandle owned(token);
  DWORD size = 0;
  // This call only reports the size needed and fails; a size of 0 means the user cannot be read.
  GetTokenInformation(owned.get(), TokenUser, nullptr, 0, &size);
  std::vector<std::uint8_t> user(size);
  if (size == 0 || !GetTokenInformation(owned.get(), TokenUser, user.data(), size, &size)) return std::nullopt;
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const auto* bytes = static_cast<const std::uint8_t*>(sid);
  // The SID is copied because it lies inside the local TOKEN_USER buffer, which goes when this
  // returns.
  return std::vector<std::uint8_t>(bytes, bytes + GetLengthSid(sid));
}

}  // namespace

std::optional<OwnerOnlySecurity> OwnerOnlySecurity::ForCurrentUser() {
  std::optional<std::vector<std::uint8_t>> sid = CurrentUserSid();
  if (!sid) return std::nullopt;
  return OwnerOnlySecurity(std::move(*sid));
}

OwnerOnlySecurity::OwnerOnlySecurity(std::vector<std::uint8_t> user_sid) : user_sid_(std::move(user_sid)) { Build(); }

// The descriptor points into the object's own buffers, so a moved object builds it anew.
OwnerOnlySecurity::OwnerOnlySecurity(OwnerOnlySecurity&& other) noexcept : user_sid_(std::move(other.user_sid_)) {
  Build();
}

void OwnerOnlySecurity::Build() {
  PSID sid = user_sid_.data();
  acl_.assign(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid), 0);
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION);
  AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL, sid);
  InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
  // With the DACL protected, the folder takes no entries from the temporary folder above it.
  SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
}

}  // namespace os::stub
