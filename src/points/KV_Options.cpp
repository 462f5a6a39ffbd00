/*
 * Loads and saves the file-watching choice as one registry value, creates the child item for the
 * named formats, and gives the options root its user options class and titles.
 */
#include "points/KV_Options.h"

#include "base/Resources.h"
#include "platform/Registry.h"
#include "points/KV_Formats.h"

namespace korvel {
namespace {

constexpr std::string_view kWatchFilesValue = "WatchFiles";

}  // namespace

void TKV_UserOptions::SetWatchFiles(bool value) {
  if (value == watchFiles_) return;
  watchFiles_ = value;
  SetModified(true);
}

void TKV_UserOptions::ReadValues(TRegistry& registry) {
  TUserOptions::ReadValues(registry);
  // Assigned directly, not through SetWatchFiles, so loading does not itself set Modified. A
  // missing value turns the flag off even if it was on before, which matches WriteValues deleting
  // the value for off.
  watchFiles_ = registry.ValueExists(kWatchFilesValue) && registry.ReadDWord(kWatchFilesValue) != 0;
}

void TKV_UserOptions::WriteValues(TRegistry& registry) {
  TUserOptions::WriteValues(registry);
  // Written only when on, so the key of a user who never chose it holds no value of it.
  if (watchFiles_)
    registry.WriteDWord(kWatchFilesValue, 1);
  else if (registry.ValueExists(kWatchFilesValue))
    registry.DeleteValue(kWatchFilesValue);
}

void TKV_UserOptions::Init() {
  TUserOptions::Init();
  // Until this has run formats_ is null, and Formats() dereferences it unchecked.
  formats_ = TOptionItem::CreateChild<TKV_Formats>(*this);
}

TOptionClassRef<TUserOptions> TKV_Options::UserOptionsClass() const {
  return TOptionClassRef<TUserOptions>::Of<TKV_UserOptions>();
}

std::string TKV_Options::Title(int kind) const {
  switch (kind) {
    case 0:
      return Str(RS::rsott_appoption);
    case 6:
      return Str(RS::rsotc_appoption);
    case 7:
      return Str(RS::rsotl_appoption);
    default:
      return {};
  }
}

}  // namespace korvel
