// Running another program from a test: the shell's quoting, and a run that captures the
// program's exit status and both output streams.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/Portable.h"

namespace korvel::test {

// The argument in single quotes for the shell.
inline std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// How a run ended: the exit status (-1 when the program did not end by itself) and what it
// wrote to its standard output and error.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments through the shell, with no input (or the file `input` as its
// standard input), capturing both output streams. The locale environment is cleared, so the
// built-in language is the default whatever the caller's locale; `environment` ("LANG=en_US.UTF-8
// ...") sets variables anew.
#ifdef _WIN32
// The argument quoted for CommandLineToArgvW and the C run-time's parser of a command line.
inline std::wstring QuoteWindows(const std::string& arg) {
  const std::wstring wide = ToPath(arg).wstring();
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');  // before the closing quote
  return out + L"\"";
}

// The environment of this process, without the locale variables, with `environment`'s
// "NAME=value" words added: a block for CreateProcessW.
inline std::wstring ChildEnvironment(const std::string& environment) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    bool locale = false;
    for (std::wstring_view name : {L"LANGUAGE=", L"LC_ALL=", L"LC_MESSAGES=", L"LANG="})
      locale = locale || text.starts_with(name);
    if (!locale) (block += text) += L'\0';
  }
  FreeEnvironmentStringsW(strings);
  std::size_t at = 0;
  while (at < environment.size()) {
    const std::size_t end = std::min(environment.find(' ', at), environment.size());
    if (end > at) (block += ToPath(environment.substr(at, end - at)).wstring()) += L'\0';
    at = end + 1;
  }
  return block + L'\0';
}

// Runs a program as RunProgram below does, with CreateProcessW (no shell on Windows).
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& environment = {}, const std::string& input = {}) {
  TempDir dir;
  std::wstring command = QuoteWindows(program);
  for (const auto& arg : args)
    command += L" " + QuoteWindows(arg);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto open = [&](const std::wstring& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE in = open(input.empty() ? L"NUL" : ToPath(input).wstring(), GENERIC_READ, OPEN_EXISTING);
  HANDLE out = open(ToPath(dir.Path("out")).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = open(ToPath(dir.Path("err")).wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring env = ChildEnvironment(environment);
  Result result;
  // Under wine a start now and then fails for want of a moment's resources: tried again a
  // few times; what stops it for good is said in the result.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &startup, &process);
  }
  const DWORD startError = started ? 0 : GetLastError();
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE handle : {in, out, err})
    CloseHandle(handle);
  result.out = ReadBytes(dir.Path("out"));
  result.err = ReadBytes(dir.Path("err"));
  if (!started) result.err += "(not started: error " + std::to_string(startError) + ")";
  return result;
}
#else
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& environment = {}, const std::string& input = {}) {
  TempDir dir;
  std::string command =
      "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + environment + " " + Quote(program);
  for (const auto& arg : args)
    command += " " + Quote(arg);
  command += " <" + Quote(input.empty() ? "/dev/null" : input) + " >" + Quote(dir.Path("out")) +
             " 2>" + Quote(dir.Path("err"));
  Result result;
  result.status = ExitStatus(std::system(command.c_str()));
  result.out = ReadBytes(dir.Path("out"));
  result.err = ReadBytes(dir.Path("err"));
  return result;
}
#endif

}  // namespace korvel::test
