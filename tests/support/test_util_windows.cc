// The test helpers that need Windows calls: spawning with CreateProcessW and
// pipes, temporary folders, symbolic links, named pipes and guarded memory.
#include <windows.h>

#include <atomic>
#include <random>
#include <system_error>
#include <thread>

#include "byte_streams.h"
#include "test_util.h"

namespace test {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Appends `arg` quoted by the rules with which the C runtime splits a command
// line again: backslashes count only in front of a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

std::string Drain(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(pipe);
  return text;
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args) {
  RunResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out_read;
  HANDLE out_write;
  HANDLE err_read;
  HANDLE err_write;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return result;
  if (!CreatePipe(&err_read, &err_write, &inherit, 0)) {
    CloseHandle(out_read);
    CloseHandle(out_write);
    return result;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  std::wstring application = NativePath(program);
  std::wstring line;
  AppendQuoted(line, application);
  for (const std::string& a : args) {
    line += L' ';
    AppendQuoted(line, NativePath(a));
  }
  PROCESS_INFORMATION process;
  BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                nullptr, nullptr, &startup, &process);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (null_input != INVALID_HANDLE_VALUE) CloseHandle(null_input);
  if (!started) {
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
  }
  std::string err;
  std::thread err_reader([&] { err = Drain(err_read); });
  result.out = Drain(out_read);
  err_reader.join();
  result.err = err;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

TempDir::TempDir() {
  std::random_device random;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    fs::path dir = base / ("convtest." + std::to_string(random()));
    if (fs::create_directory(dir, ec)) path_ = Utf8(dir);
  }
}

bool SymLink(const std::string& target, const std::string& link) {
  // A link's target keeps its separators as written, and only the backslash
  // is one for the link's reader.
  std::wstring to = NativePath(target);
  for (wchar_t& c : to) {
    if (c == L'/') c = L'\\';
  }
  // Without the developer mode of Windows 10 and later this needs a privilege
  // that most users lack; then there is no link.
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  std::wstring name = NativePath(link);
  // Wine reports success and makes nothing: a link is one that opens.
  return CreateSymbolicLinkW(name.c_str(), to.c_str(), kUnprivileged) != 0 &&
         GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

unsigned CreationMask() { return 0; }

NamedPipe::NamedPipe() {
  static std::atomic<unsigned> count{0};
  std::string name = "\\\\.\\pipe\\convtest-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(count++);
  HANDLE pipe = CreateNamedPipeW(
      NativePath(name).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return;
  end_ = reinterpret_cast<intptr_t>(pipe);
  path_ = name;
}

NamedPipe::~NamedPipe() { Close(); }

bool NamedPipe::Connect() {
  if (end_ == -1) return false;
  // A reader that opened the pipe before this call is connected already.
  return ConnectNamedPipe(reinterpret_cast<HANDLE>(end_), nullptr) ||
         GetLastError() == ERROR_PIPE_CONNECTED;
}

bool NamedPipe::Write(const char* data, size_t size) {
  while (size > 0) {
    DWORD put = 0;
    if (!::WriteFile(reinterpret_cast<HANDLE>(end_), data, static_cast<DWORD>(size), &put,
                     nullptr) ||
        put == 0) {
      return false;
    }
    data += put;
    size -= put;
  }
  return true;
}

void NamedPipe::Close() {
  if (end_ == -1) return;
  HANDLE pipe = reinterpret_cast<HANDLE>(end_);
  // Waits until the reader has taken every byte: closing discards none then.
  FlushFileBuffers(pipe);
  CloseHandle(pipe);
  end_ = -1;
}

GuardedBlock::GuardedBlock(size_t size) : size_(size) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const size_t page = info.dwPageSize;
  const size_t usable = (size + page - 1) / page * page;
  void* mapping = VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapping == nullptr) Refused();
  mapping_ = mapping;
  mapping_size_ = usable + page;
  uint8_t* guard = static_cast<uint8_t*>(mapping) + usable;
  DWORD old_protection;
  if (!VirtualProtect(guard, page, PAGE_NOACCESS, &old_protection)) Refused();
  end_ = guard;
}

GuardedBlock::~GuardedBlock() {
  if (mapping_) VirtualFree(mapping_, 0, MEM_RELEASE);
}

}  // namespace test
