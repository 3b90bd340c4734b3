// The ASPI manager's place for one run: a directory made fresh for this run under
// the user's temporary folder, which only the current user can write, holding
// the manager as wnaspi32.dll, and the process's current directory while it
// lives, so that the program's load of .\wnaspi32.dll finds it and nobody can
// plant another library there.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace os::stub {

class PrivateAspiDirectory {
 public:
  // Makes the directory, writes `library` into it as wnaspi32.dll and moves into
  // it. Null when any step fails; `failure` then says which, and nothing is left
  // behind.
  static std::unique_ptr<PrivateAspiDirectory> Create(std::span<const std::uint8_t> library, std::string& failure);

  // Back to the previous current directory; the file (unless the program deleted
  // it already) and the directory go. A library still loaded from it keeps its
  // file and so the directory.
  ~PrivateAspiDirectory();
  PrivateAspiDirectory(const PrivateAspiDirectory&) = delete;
  PrivateAspiDirectory& operator=(const PrivateAspiDirectory&) = delete;

  const std::string& Directory() const { return directory_; }
  const std::string& LibraryFile() const { return library_file_; }

 private:
  PrivateAspiDirectory(std::string previous, std::string directory, std::string library_file);

  std::string previous_;
  std::string directory_;
  std::string library_file_;
};

}  // namespace os::stub
