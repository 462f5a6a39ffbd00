/*
 * Answers the framework's questions about this tool's classes and texts afresh at each call,
 * keeping no state of its own.
 */
#include "points/KV_ClassFactory.h"

#include "base/Resources.h"
#include "points/KV_Options.h"

namespace korvel {

TFormManagerClass TKV_ClassFactory::FormManagerClass() const {
  // A class found under that name but of another kind casts to null, so the base answer serves
  // then too.
  if (auto own = dynamic_cast<TFormManagerClass>(FindGuiClass("TKV_FormManager"))) return own;
  return TMClassFactory::FormManagerClass();
}

TOptionClassRef<TOptions> TKV_ClassFactory::OptionsClass() const {
  return TOptionClassRef<TOptions>::Of<TKV_Options>();
}

std::string TKV_ClassFactory::DocumentFilter() const { return Str(RS::rskv_mainfilefilter); }

std::string TKV_ClassFactory::AppCaption() const { return Str(RS::rskv_appcaption); }

}  // namespace korvel
