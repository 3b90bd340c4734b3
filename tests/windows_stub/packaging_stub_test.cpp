// The packaging stub, with this test program carrying a small library in place of
// the SPTI manager: where the library goes, who may write there, and that
// nothing stays behind.
#include "os/stub/packaging_stub.h"

#include <gtest/gtest.h>

// <aclapi.h> brings <windows.h> and its macros, which os/windows_api.h takes back.
#include <aclapi.h>
#include "os/windows_api.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/fake_system.h"
#include "owner_only_security.h"
#include "os/win32_system.h"

namespace {

namespace fs = std::filesystem;
using os::stub::Placement;

// Version 6.1 on the NT platform; the placement tests use it as a system that gets a private
// directory.
constexpr os::VersionInfo kWindows7{.major = 6, .minor = 1, .build = 7601, .platform_id = os::kPlatformNt};

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  // Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The stub's directories in the temporary folder.
std::set<fs::path> StubDirectories() {
  std::set<fs::path> found;
  // Tests compare this set before and after a call to show that no directory was created or left
  // behind.
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    if (entry.path().filename().string().starts_with("zeb-ondrel.")) found.insert(entry.path());
  }
  return found;
}

// Reads the token's user into a 256-byte buffer, then copies the SID out, because the SID points
// into that buffer.
std::vector<std::uint8_t> CurrentUserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  std::vector<std::uint8_t> user(256);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
  CloseHandle(token);
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const auto* bytes = static_cast<const std::uint8_t*>(sid);
  return std::vector<std::uint8_t>(bytes, bytes + GetLengthSid(sid));
}

using Sid = std::vector<std::uint8_t>;

// Copies the SID's bytes so that entries can be compared by value with ==.
Sid SidBytes(PSID sid) {
  const auto* bytes = static_cast<const std::uint8_t*>(sid);
  return Sid(bytes, bytes + GetLengthSid(sid));
}

Sid LocalSystem() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  // The local system account's SID, copied and then freed.
  AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
  Sid bytes = SidBytes(sid);
  FreeSid(sid);
  return bytes;
}

// The parts of an access control entry the tests check: header type and flags, access mask and
// SID.
struct Entry {
  BYTE type;
  BYTE flags;
  ACCESS_MASK mask;
  Sid sid;
};

std::vector<Entry> EntriesOf(const ACL* dacl) {
  std::vector<Entry> entries;
  // A null DACL gives no entries.
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    GetAce(const_cast<ACL*>(dacl), i, &ace);
    // Allowed and denied entries share their layout.
    auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    entries.push_back({entry->Header.AceType, entry->Header.AceFlags, entry->Mask, SidBytes(&entry->SidStart)});
  }
  return entries;
}

// The entries of a file's or directory's DACL as the file system reports them.
std::vector<Entry> EntriesOf(const std::string& path) {
  // The DACL points into the descriptor that the call allocates, so entries are copied before
  // LocalFree. On failure, a test failure is added and an empty list is returned.
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    ADD_FAILURE() << "no security information for " << path;
    return {};
  }
  std::vector<Entry> entries = EntriesOf(dacl);
  LocalFree(descriptor);
  return entries;
}

// Rights that would let another account change the library's contents, attributes, ACL or owner,
// or delete it.
constexpr ACCESS_MASK kWriting = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                 DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

TEST(OwnerOnlySecurity, LetsOnlyTheCurrentUserInAndTakesNothingFromTheParentFolder) {
  std::optional<os::stub::OwnerOnlySecurity> made = os::stub::OwnerOnlySecurity::ForCurrentUser();
  ASSERT_TRUE(made);
  // A moved descriptor points into its own buffers.
  os::stub::OwnerOnlySecurity security(std::move(*made));
  // Resetting destroys the moved-from object, so the checks below show the new object's descriptor
  // does not use the old buffers.
  made.reset();
  SECURITY_ATTRIBUTES* attributes = security.Attributes();
  ASSERT_EQ(attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_FALSE(attributes->bInheritHandle);
  PSECURITY_DESCRIPTOR descriptor = attributes->lpSecurityDescriptor;
  ASSERT_TRUE(IsValidSecurityDescriptor(descriptor));

  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  // A protected DACL takes no inherited entries from the folder it is created in.
  EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "nothing inherited from the parent folder";
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  EXPECT_FALSE(defaulted);
  const std::vector<Entry> entries = EntriesOf(dacl);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
  // Both inherit flags make the file created inside the directory get the same entry.
  EXPECT_EQ(entries[0].flags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) << "the file inside gets it too";
  EXPECT_EQ(entries[0].mask, static_cast<ACCESS_MASK>(GENERIC_ALL));
  EXPECT_EQ(entries[0].sid, CurrentUserSid());
}

// A system of the current family for the start's order; the Win32 layer does the rest.
std::unique_ptr<os::FakeSystem> CurrentWindows() {
  // Only the version is set. Creating directories, writing files and changing the current
  // directory go to the real file system.
  auto system = std::make_unique<os::FakeSystem>();
  system->version = kWindows7;
  return system;
}

TEST(PackagingStub, CarriesTheLibraryCompressed) {
  const auto carried = os::stub::CarriedAspiManager();
  const std::vector<std::uint8_t> library = ReadFile(fs::absolute(ONDREL_STUB_PAYLOAD));
  ASSERT_FALSE(carried.empty());
  // The carried form must be smaller than the library and must unpack to exactly the same bytes.
  EXPECT_LT(carried.size(), library.size());
  EXPECT_EQ(os::stub::Unpack(carried), library);
}

TEST(PackagingStub, PlacesTheLibraryInAPrivateDirectoryThatIsTheCurrentOneWhileItLives) {
  const std::vector<std::uint8_t> library = ReadFile(fs::absolute(ONDREL_STUB_PAYLOAD));
  const fs::path before = fs::current_path();
  std::string directory;
  {
    // The placement lives only in this block; leaving the block must restore the current directory
    // and remove the directory.
    const Placement placement = os::stub::PlaceAspiManager(kWindows7, os::stub::CarriedAspiManager());
    ASSERT_EQ(placement.kind, Placement::Kind::kPrivateDirectory) << placement.failure;
    directory = placement.directory->Directory();
    EXPECT_TRUE(fs::equivalent(fs::current_path(), directory));
    EXPECT_EQ(fs::path(directory).parent_path(), fs::temp_directory_path().parent_path());
    EXPECT_EQ(ReadFile(placement.directory->LibraryFile()), library);

    // Nobody but the current user (and the system itself) may change anything there.
    const std::vector<Entry> directory_entries = EntriesOf(directory);
    // At least one entry must be the current user's, and every entry on the directory must be the
    // user's or the local system's.
    EXPECT_TRUE(std::any_of(directory_entries.begin(), directory_entries.end(),
                            [](const Entry& e) { return e.sid == CurrentUserSid(); }));
    for (const Entry& entry : directory_entries) {
      EXPECT_TRUE(entry.sid == CurrentUserSid() || entry.sid == LocalSystem()) << "an entry for another user";
    }
    for (const Entry& entry : EntriesOf(placement.directory->LibraryFile())) {
      // On the file, entries for other accounts are tolerated only if they are deny entries or
      // grant none of the kWriting rights.
      if (entry.sid == CurrentUserSid() || entry.sid == LocalSystem()) continue;
      EXPECT_TRUE(entry.type != ACCESS_ALLOWED_ACE_TYPE || (entry.mask & kWriting) == 0)
          << "another user may write the library";
    }

    // The program's load of .\wnaspi32.dll finds it.
    os::Win32System system;
    // The relative path resolves only because the private directory is current. The library's
    // exported function returns 1234, which identifies it as the test library.
    os::LibraryHandle const loaded = system.LoadLibrary(".\\wnaspi32.dll");
    ASSERT_NE(loaded, nullptr);
    const auto payload = reinterpret_cast<int (*)()>(system.GetProcAddress(loaded, "OndrelStubPayload"));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload(), 1234);
    system.FreeLibrary(loaded);
  }
  EXPECT_EQ(fs::current_path(), before);
  // Both the file and its directory are gone once the placement is destroyed.
  EXPECT_FALSE(fs::exists(directory)) << "the file and the directory go with the placement";
}

TEST(PackagingStub, EachRunGetsADirectoryOfItsOwn) {
  const fs::path before = fs::current_path();
  std::string first_directory;
  {
    const Placement first = os::stub::PlaceAspiManager(kWindows7, os::stub::CarriedAspiManager());
    // Two placements alive at the same time must not share a directory.
    const Placement second = os::stub::PlaceAspiManager(kWindows7, os::stub::CarriedAspiManager());
    ASSERT_TRUE(first.directory && second.directory);
    EXPECT_NE(first.directory->Directory(), second.directory->Directory());
    first_directory = first.directory->Directory();
  }
  EXPECT_FALSE(fs::exists(first_directory));
  EXPECT_EQ(fs::current_path(), before);
}

TEST(PackagingStub, DirectoryGoesAlsoWhenTheProgramDeletedTheLibraryItself) {
  std::string directory;
  {
    const Placement placement = os::stub::PlaceAspiManager(kWindows7, os::stub::CarriedAspiManager());
    ASSERT_TRUE(placement.directory);
    directory = placement.directory->Directory();
    // What the restart after a successful update does.
    ASSERT_TRUE(os::Win32System().DeleteFile(os::Win32System().GetCurrentDirectory() + "\\Wnaspi32.dll"));
  }
  EXPECT_FALSE(fs::exists(directory));
}

TEST(PackagingStub, SystemsThatLoadFromTheSystemDirectoryGetNothingWritten) {
  const std::set<fs::path> before = StubDirectories();
  const fs::path current = fs::current_path();
  // Versions 4.0, 4.10 and 4.90 use the system ASPI layer. They get no directory, keep the current
  // directory and add no stub directories.
  for (const std::uint32_t minor : {0u, 10u, 90u}) {
    const Placement placement = os::stub::PlaceAspiManager({.major = 4, .minor = minor}, os::stub::CarriedAspiManager());
    EXPECT_EQ(placement.kind, Placement::Kind::kSystemAspiLayer) << minor;
    EXPECT_EQ(placement.directory, nullptr);
    EXPECT_EQ(fs::current_path(), current);
  }
  EXPECT_EQ(StubDirectories(), before);
  // 4.20 loads from the current directory, as the transport does.
  EXPECT_EQ(os::stub::PlaceAspiManager({.major = 4, .minor = 20}, os::stub::CarriedAspiManager()).kind,
            Placement::Kind::kPrivateDirectory);
}

TEST(PackagingStub, DamagedLibraryIsNotWrittenAndTheProgramDoesNotRun) {
  const auto carried = os::stub::CarriedAspiManager();
  std::vector<std::uint8_t> damaged(carried.begin(), carried.end());
  // Four bad inputs: one byte flipped in the middle, the last 9 bytes cut, one extra trailing
  // byte, and an empty buffer. Each must fail with the same message and leave no directory.
  damaged[damaged.size() / 2] ^= 0xff;
  const std::vector<std::uint8_t> cut(carried.begin(), carried.end() - 9);
  std::vector<std::uint8_t> trailing(carried.begin(), carried.end());
  trailing.push_back(0);
  const std::set<fs::path> before = StubDirectories();
  for (const auto& bytes : {damaged, cut, trailing, std::vector<std::uint8_t>{}}) {
    const Placement placement = os::stub::PlaceAspiManager(kWindows7, bytes);
    EXPECT_EQ(placement.kind, Placement::Kind::kFailed);
    EXPECT_EQ(placement.failure, "the ASPI manager carried in the program file is damaged");
  }
  EXPECT_EQ(StubDirectories(), before);

  const auto system = CurrentWindows();
  std::string reported;
  bool ran = false;
  // With a damaged library, the start returns 1, never runs the program and passes the same
  // failure text to the report callback.
  EXPECT_EQ(os::stub::StartWithAspiManager(*system, "ZEB Ondrel", damaged, [&] { ran = true; return 0; },
                                           [&](const std::string& failure) { reported = failure; }),
            1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(reported, "the ASPI manager carried in the program file is damaged");
}

TEST(PackagingStub, StartThatOnlyActivatesTheRunningInstanceWritesNothing) {
  const auto system = CurrentWindows();
  system->running_instance_title = "ZEB Ondrel";
  const std::set<fs::path> before = StubDirectories();
  bool ran = false;
  // When an instance with that title is running, it is activated once and 0 is returned. The
  // program does not run and nothing is written.
  EXPECT_EQ(os::stub::StartWithAspiManager(*system, "ZEB Ondrel", os::stub::CarriedAspiManager(),
                                           [&] { ran = true; return 0; }, [](const std::string&) {}),
            0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(system->activations, 1);
  EXPECT_EQ(StubDirectories(), before);
}

TEST(PackagingStub, ProgramRunsInThePrivateDirectoryAndItsResultIsReturned) {
  const auto system = CurrentWindows();
  const fs::path before = fs::current_path();
  fs::path during;
  // The program sees the private directory as current with wnaspi32.dll in it, returning 0 in that
  // case and 7 otherwise. Its result is returned as is. Afterwards the directory is gone and the
  // old current directory is back.
  EXPECT_EQ(os::stub::StartWithAspiManager(*system, "ZEB Ondrel", os::stub::CarriedAspiManager(),
                                           [&] {
                                             during = fs::current_path();
                                             return fs::exists("wnaspi32.dll") ? 0 : 7;
                                           },
                                           [](const std::string& failure) { ADD_FAILURE() << failure; }),
            0);
  EXPECT_NE(during, before);
  EXPECT_FALSE(fs::exists(during));
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
