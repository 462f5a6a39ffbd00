// korvel-cli registry dump [--root user|machine] [KEY]: prints a key of the registry with
// all its subkeys and values, their kinds shown, so that users and tests can see what the
// program stored.
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace korvel {
class TRegistry;
}

namespace korvel::cli {

struct RegistryOptions {
  std::string root = "user";  // "user" or "machine"
  std::string key;            // empty: the whole root
};

// Adds the "registry" command with its subcommand "dump"; the options land in `options`.
CLI::App* AddRegistryCommand(CLI::App& app, RegistryOptions& options);

// Prints the key and everything below it, key by key:
//
//   HKEY_CURRENT_USER\Software\KorvelDemo
//     ClassCode = DWORD 65537 (0x00010001)
//     PropName0 = STRING "Name"
//     Name = BINARY 3 bytes: 41 42 00
//   HKEY_CURRENT_USER\Software\KorvelDemo\Item0
//     ...
//
// Subkeys follow by name without regard to case, values in the order they were created.
// Names that could be misread (empty, with blanks at an end, "=", quotes or control
// characters) are quoted. Exit status 0, or 3 when the key does not exist or the store
// cannot be read (with the reason on `err`).
int RunRegistryDump(const RegistryOptions& options, std::ostream& out, std::ostream& err);

// The dump of the open key of `reg` and everything below it.
void DumpRegistryKey(TRegistry& reg, std::ostream& out);

}  // namespace korvel::cli
