/*
 * Prints the open registry key and its subtree as text, and adds the command-line definition that
 * leads there. RunRegistryDump picks the root, opens the requested key read-only and passes the
 * registry object to DumpRegistryKey, which moves that object's current key through the tree. The
 * printing helpers read whichever key is current, so a key has to be open before its values are
 * formatted.
 */
#include "CliRegistry.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>
#include <vector>

#include "CliCheck.h"
#include "CliHelp.h"
#include "CliJson.h"
#include "base/Format.h"
#include "base/Resources.h"
#include "platform/Registry.h"

namespace korvel::cli {
namespace {

// A value name as it is, unless it could be misread.
std::string ValueNameText(std::string_view name) {
  // The empty test comes first because front() and back() need at least one character.
  bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ';
  for (char ch : name)
    if (ch == '=' || ch == '"' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
      plain = false;
  return plain ? std::string(name) : Quoted(name, Escapes::C);
}

// Each byte brings its own leading blank, so 41 42 00 follows the caller's colon as ": 41 42 00".
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes)
    text += Format(" %.2X", static_cast<unsigned>(byte));
  return text;
}

std::string ValueText(TRegistry& reg, const std::string& name) {
  const std::optional<TRegValueInfo> info = reg.GetValueInfo(name);
  // No information about a listed value gives "?" in its place, and the dump goes on.
  if (!info) return "?";
  switch (info->Type) {
    case TRegDataType::DWord: {
      const std::uint32_t value = reg.ReadDWord(name);
      return Format("DWORD %u (0x%.8X)", value, value);
    }
    case TRegDataType::String:
      return "STRING " + Quoted(reg.ReadString(name), Escapes::C);
    case TRegDataType::Binary: {
      const std::vector<std::uint8_t> bytes = reg.ReadBinary(name);
      // An empty value ends after "0 bytes", without the colon.
      return Format("BINARY %u bytes", bytes.size()) + (bytes.empty() ? "" : ":" + HexBytes(bytes));
    }
    case TRegDataType::Unknown:
      break;
  }
  // Reached only for the Unknown kind: kind and size are shown, not the data.
  return Format("%s, %u bytes", DataTypeName(*info), info->Size);
}

}  // namespace

CLI::App* AddRegistryCommand(CLI::App& app, RegistryOptions& options) {
  CLI::App* registry = app.add_subcommand("registry", Str(RS::rskv_cli_registry));
  registry->require_subcommand(1, 1);
  CLI::App* dump = registry->add_subcommand("dump", Str(RS::rskv_cli_registry_dump));
  dump->add_option("--root", options.root, Str(RS::rskv_cli_registry_root))
      ->type_name("user|machine")
      ->check(OneOf({"user", "machine"}));
  dump->add_option("KEY", options.key, Str(RS::rskv_cli_registry_key));
  return registry;
}

void DumpRegistryKey(TRegistry& reg, std::ostream& out) {
  // Depth first without recursion (keys may nest thousands of levels deep): per level its
  // name and the subkeys still to visit. A subkey is opened relative to its parent, so each
  // key costs one lookup whatever its depth.
  struct Level {
    // Relative to the parent, except in the first level, which holds the starting path.
    std::string name;
    std::vector<std::string> subkeys;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  // Expects the key to be open already. The subkey names are collected here, before the walk moves
  // to another key.
  auto visit = [&](std::string name) {
    out << reg.CurrentKeyName() << '\n';
    for (const std::string& value : reg.GetValueNames())
      out << "  " << ValueNameText(value) << " = " << ValueText(reg, value) << '\n';
    levels.push_back({std::move(name), reg.GetKeyNames()});
  };
  // The root is stored as an empty name so that joining gives "\A\B" for levels "", "A", "B",
  // without a doubled backslash.
  visit(reg.CurrentPath() == "\\" ? std::string() : reg.CurrentPath());
  bool atTop = true;  // the open key is the one of the last level
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.subkeys.size()) {
      levels.pop_back();
      // The finished key is still the open one. The parent is reopened only when it has another
      // subkey to visit, so several pops in a row cost one reopening.
      atTop = false;
      continue;
    }
    // Copied and counted before any opening: a subkey that fails to open is not tried again.
    std::string sub = top.subkeys[top.next++];
    if (!atTop) {  // back from a deeper level: the parent again, by its whole path
      std::string path;
      for (std::size_t i = 0; i < levels.size(); ++i)
        path.append(i == 0 ? "" : "\\").append(levels[i].name);
      if (!reg.OpenKey(path.empty() ? "\\" : path, false)) continue;  // deleted meanwhile
      atTop = true;
    }
    if (!reg.OpenKey(sub, false)) continue;  // deleted meanwhile
    atTop = true;
    // Adds a level, which may move the vector's storage, so `top` must not be used after this.
    visit(std::move(sub));
  }
}

int RunRegistryDump(const RegistryOptions& options, std::ostream& out, std::ostream& err) {
  const TRegistryRoot root =
      options.root == "machine" ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser;
  try {
    TRegistry reg(TRegAccess::ReadOnly);
    reg.SetRootKey(root);
    // "Software" becomes "\Software" and an empty key becomes "\", the whole root.
    const std::string key =
        options.key.empty() || options.key.front() != '\\' ? "\\" + options.key : options.key;
    if (!reg.OpenKey(key, false)) {
      err << "korvel-cli: " << FormatRes(RS::rskv_cli_registry_nokey, options.key, RootName(root))
          << '\n';
      return kExitUnreadable;
    }
    DumpRegistryKey(reg, out);
  } catch (const ERegistryError& e) {
    // An error in the middle of the walk also ends here, after part of the dump has been written.
    err << "korvel-cli: " << e.what() << '\n';
    return kExitUnreadable;
  }
  return kExitOk;
}

}  // namespace korvel::cli
