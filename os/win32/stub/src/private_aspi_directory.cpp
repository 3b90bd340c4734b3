/*
 * Sets up and tears down the run's private directory. Create reads the user's SID into an
 * owner-only descriptor and makes a newly named directory with it under the temporary folder. It
 * writes the library there, remembers the old current directory and moves in. Any failing step
 * removes what was made and reports why. The destructor undoes this in reverse.
 */
#include "os/stub/private_aspi_directory.h"

#include <string>
#include <utility>

#include "os/windows_api.h"
#include "owner_only_security.h"

namespace os::stub {
namespace {

constexpr const char* kLibraryName = "wnaspi32.dll";
// A name that is taken (by an earlier run or by anyone else) is never reused:
// the next one is tried, so many times.
constexpr int kNameAttempts = 100;

// Reads GetLastError, so it must be called before any other Win32 call can change that code.
std::string Win32Failure(const std::string& what) {
  return what + " (Windows error " + std::to_string(GetLastError()) + ")";
}

std::string ReadCurrentDirectory() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  std::string text(needed, '\0');
  const DWORD length = needed == 0 ? 0 : GetCurrentDirectoryA(needed, text.data());
  // A second length that is not below the first means the directory changed between the calls; the
  // text is then dropped as empty.
  text.resize(length < needed ? length : 0);
  return text;
}

std::string TemporaryFolder() {
  char path[MAX_PATH + 1] = {};
  // GetTempPathA's result ends in a backslash, which lets CreateFreshDirectory append a name
  // directly. A length over MAX_PATH means the buffer was too small.
  const DWORD length = GetTempPathA(sizeof(path), path);
  return length == 0 || length > MAX_PATH ? std::string() : std::string(path, length);
}

// Creates a directory that did not exist before; empty when none could be made.
std::string CreateFreshDirectory(const std::string& parent, SECURITY_ATTRIBUTES* security) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // Names differ by process id, tick count and attempt, so a retry within the same tick still
    // gets a new name.
    const std::string path = parent + "zeb-ondrel." + std::to_string(GetCurrentProcessId()) + "." +
                             std::to_string(GetTickCount()) + "." + std::to_string(attempt);
    if (CreateDirectoryA(path.c_str(), security)) return path;
    // Any error other than a taken name, such as access denied, ends the search at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  // CREATE_NEW fails on an existing file, and share mode 0 lets no one else open it while it is
  // written.
  HANDLE const file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size();
  // The handle is closed even when the write failed.
  return CloseHandle(file) && complete;
}

}  // namespace

std::unique_ptr<PrivateAspiDirectory> PrivateAspiDirectory::Create(std::span<const std::uint8_t> library,
                                                                   std::string& failure) {
  std::optional<OwnerOnlySecurity> security = OwnerOnlySecurity::ForCurrentUser();
  if (!security) {
    failure = Win32Failure("the current user cannot be read");
    return nullptr;
  }
  const std::string parent = TemporaryFolder();
  // An empty parent skips creation and falls into the failure below.
  const std::string directory = parent.empty() ? parent : CreateFreshDirectory(parent, security->Attributes());
  if (directory.empty()) {
    failure = Win32Failure("no private folder can be made in the temporary folder");
    return nullptr;
  }
  const std::string file = directory + "\\" + kLibraryName;
  const std::string previous = ReadCurrentDirectory();
  // The file is written before the move into the directory. The previous directory is read first
  // so the destructor can go back to it.
  if (!WriteNewFile(file, library) || previous.empty() || !SetCurrentDirectoryA(directory.c_str())) {
    // The message is built before the cleanup calls, so the error code is the failing step's.
    failure = Win32Failure("the ASPI manager cannot be written to " + file);
    DeleteFileA(file.c_str());
    RemoveDirectoryA(directory.c_str());
    return nullptr;
  }
  return std::unique_ptr<PrivateAspiDirectory>(new PrivateAspiDirectory(previous, directory, file));
}

PrivateAspiDirectory::PrivateAspiDirectory(std::string previous, std::string directory, std::string library_file)
    : previous_(std::move(previous)), directory_(std::move(directory)), library_file_(std::move(library_file)) {}

// A process's current directory cannot be removed, so it is left first.
PrivateAspiDirectory::~PrivateAspiDirectory() {
  SetCurrentDirectoryA(previous_.c_str());
  DeleteFileA(library_file_.c_str());
  RemoveDirectoryA(directory_.c_str());
}

}  // namespace os::stub
