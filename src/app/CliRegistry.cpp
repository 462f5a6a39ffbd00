#include "CliRegistry.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ostream>
#include <vector>

#include "CliCheck.h"
#include "CliJson.h"
#include "base/Format.h"
#include "base/Resources.h"
#include "platform/Registry.h"

namespace korvel::cli {
namespace {

// A value name as it is, unless it could be misread.
std::string ValueNameText(std::string_view name) {
  bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ';
  for (char ch : name)
    if (ch == '=' || ch == '"' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
      plain = false;
  return plain ? std::string(name) : Quoted(name, Escapes::C);
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes)
    text += Format(" %.2X", static_cast<unsigned>(byte));
  return text;
}

std::string ValueText(TRegistry& reg, const std::string& name) {
  const std::optional<TRegValueInfo> info = reg.GetValueInfo(name);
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
      return Format("BINARY %u bytes", bytes.size()) + (bytes.empty() ? "" : ":" + HexBytes(bytes));
    }
    case TRegDataType::Unknown:
      break;
  }
  return Format("%s, %u bytes", DataTypeName(*info), info->Size);
}

}  // namespace

CLI::App* AddRegistryCommand(CLI::App& app, RegistryOptions& options) {
  CLI::App* registry = app.add_subcommand("registry", Str(RS::rskv_cli_registry));
  registry->require_subcommand(1, 1);
  CLI::App* dump = registry->add_subcommand("dump", Str(RS::rskv_cli_registry_dump));
  dump->add_option("--root", options.root, Str(RS::rskv_cli_registry_root))
      ->check(CLI::IsMember({"user", "machine"}));
  dump->add_option("KEY", options.key, Str(RS::rskv_cli_registry_key));
  return registry;
}

void DumpRegistryKey(TRegistry& reg, std::ostream& out) {
  out << reg.CurrentKeyName() << '\n';
  for (const std::string& name : reg.GetValueNames())
    out << "  " << ValueNameText(name) << " = " << ValueText(reg, name) << '\n';
  const std::string path = reg.CurrentPath() == "\\" ? "" : reg.CurrentPath();
  for (const std::string& sub : reg.GetKeyNames()) {
    if (!reg.OpenKey(path + "\\" + sub, false)) continue;  // deleted meanwhile
    DumpRegistryKey(reg, out);
  }
}

int RunRegistryDump(const RegistryOptions& options, std::ostream& out, std::ostream& err) {
  const TRegistryRoot root =
      options.root == "machine" ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser;
  try {
    TRegistry reg(TRegAccess::ReadOnly);
    reg.SetRootKey(root);
    const std::string key =
        options.key.empty() || options.key.front() != '\\' ? "\\" + options.key : options.key;
    if (!reg.OpenKey(key, false)) {
      err << FormatRes(RS::rskv_cli_registry_nokey, options.key, RootName(root)) << '\n';
      return kExitUnreadable;
    }
    DumpRegistryKey(reg, out);
  } catch (const ERegistryError& e) {
    err << e.what() << '\n';
    return kExitUnreadable;
  }
  return kExitOk;
}

}  // namespace korvel::cli
