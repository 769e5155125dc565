// The password file through its wide path, its owner and access list read
// from the opened file. Other users are whoever the access list lets in
// besides the file's owner, SYSTEM and the Administrators, who can read any
// file anyway.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <aclapi.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/host/long_path.h"
#include "sim/server/file_handle_windows.h"
#include "sim/server/module_files.h"
#include "sim/server/rcon_password.h"
#include "sim/server/system_message_windows.h"

namespace simserver {
namespace {

class SecurityDescriptor {
 public:
  SecurityDescriptor() = default;
  SecurityDescriptor(const SecurityDescriptor&) = delete;
  SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
  ~SecurityDescriptor() { ::LocalFree(descriptor_); }
  PSECURITY_DESCRIPTOR* Out() { return &descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Rights that read the file, change it or change who may.
constexpr ACCESS_MASK kOpeningRights = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_READ |
                                       GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER;

// Whether the access list lets anyone but the owner, SYSTEM and the
// Administrators open the file.
bool OthersMayOpen(PSID owner, PACL access) {
  if (access == nullptr) {
    return true;  // no list: everyone may
  }
  for (DWORD index = 0; index < access->AceCount; ++index) {
    void* entry = nullptr;
    if (!::GetAce(access, index, &entry)) {
      return true;
    }
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    PSID trustee = &allowed->SidStart;
    if ((allowed->Mask & kOpeningRights) == 0 || ::EqualSid(trustee, owner) ||
        ::IsWellKnownSid(trustee, WinLocalSystemSid) || ::IsWellKnownSid(trustee, WinBuiltinAdministratorsSid)) {
      continue;
    }
    return true;
  }
  return false;
}

}  // namespace

std::string ReadOwnerOnlyFile(const std::filesystem::path& path, std::size_t limit) {
  const std::filesystem::path openable = sim::LongPathForm(path);
  const FileHandle file(::CreateFileW(openable.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot be opened: " + SystemMessage(::GetLastError(), DisplayPath(path)));
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw std::runtime_error("it is not a regular file");
  }
  PSID owner = nullptr;
  PACL access = nullptr;
  SecurityDescriptor descriptor;
  const DWORD looked =
      ::GetSecurityInfo(file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                        nullptr, &access, nullptr, descriptor.Out());
  if (looked != ERROR_SUCCESS) {
    throw std::runtime_error("its access list cannot be read: " + SystemMessage(looked, DisplayPath(path)));
  }
  if (OthersMayOpen(owner, access)) {
    throw std::runtime_error(
        "other users can open it (its access list lets in more than its owner, SYSTEM and the Administrators); "
        "allow its owner only");
  }
  std::string bytes;
  char buffer[4096];
  while (bytes.size() <= limit) {
    DWORD length = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &length, nullptr)) {
      throw std::runtime_error("cannot be read: " + SystemMessage(::GetLastError(), DisplayPath(path)));
    }
    if (length == 0) {
      break;
    }
    bytes.append(buffer, length);
  }
  if (bytes.size() > limit + 1) {
    bytes.resize(limit + 1);
  }
  return bytes;
}

std::optional<std::string> RconPasswordFromEnvironment() {
  // The wide environment: the narrow one is in the ANSI code page, and a
  // login's bytes are UTF-8.
  const std::string_view name = kRconPasswordVariable;  // ASCII
  const wchar_t* value = ::_wgetenv(std::wstring(name.begin(), name.end()).c_str());
  if (value == nullptr || *value == L'\0') {
    return std::nullopt;
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, value, -1, text.data(), size, nullptr, nullptr);
  text.resize(text.size() - 1);
  return text;
}

}  // namespace simserver
