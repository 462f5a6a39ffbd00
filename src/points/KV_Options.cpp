#include "points/KV_Options.h"

#include "base/Resources.h"

namespace korvel {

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
