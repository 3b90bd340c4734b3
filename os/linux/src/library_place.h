// Whether a library may be loaded from where it lies: code is loaded only from a
// place no other user can change.
#pragma once

#include <optional>
#include <string>

namespace os {

// Why the library at path must not be loaded; none when it may, or when there is
// no such file (loading it then fails by itself). Safe: the file and its
// directory (also the one it is named in, when that is a link) belong to the
// running user or to root, and none of them is writable by group or others.
std::optional<std::string> UnsafeLibraryPlace(const std::string& path);

}  // namespace os
