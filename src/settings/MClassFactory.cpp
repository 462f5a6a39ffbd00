/*
 * Holds the process-wide singletons and the registry of GUI classes, each in a function-local
 * static. Create first claims the single factory slot through Enter, then runs Construct, which
 * looks classes up by name, so the GUI has to register its form manager class before that.
 */
#include "settings/MClassFactory.h"

#include <map>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

namespace {

struct Singletons {
  // Not owned: the caller of Create holds the factory, and its destructor clears this pointer.
  TMClassFactory* factory = nullptr;
  std::unique_ptr<TFormManagerBase> formManager;
  std::unique_ptr<TOptions> options;
};

Singletons& Globals() {
  static Singletons singletons;
  return singletons;
}

// Being built on first use, the map is ready even for registrations made during static
// initialization. std::less<> allows lookup by string_view without building a string.
std::map<std::string, const TGuiClassMeta*, std::less<>>& GuiClasses() {
  static std::map<std::string, const TGuiClassMeta*, std::less<>> classes;
  return classes;
}

}  // namespace

void RegisterGuiClass(const TGuiClassMeta& meta) {
  GuiClasses()[std::string(meta.ClassName())] = &meta;
}

void UnregisterGuiClass(const TGuiClassMeta& meta) {
  auto& classes = GuiClasses();
  auto it = classes.find(meta.ClassName());
  // If another reference has since replaced `meta` under the same name, that newer registration
  // stays.
  if (it != classes.end() && it->second == &meta) classes.erase(it);
}

const TGuiClassMeta* FindGuiClass(std::string_view className) {
  const auto& classes = GuiClasses();
  auto it = classes.find(className);
  return it == classes.end() ? nullptr : it->second;
}

TFormManagerBase* FormManager() { return Globals().formManager.get(); }
TOptions* Options() { return Globals().options.get(); }
TMClassFactory* ClassFactory() { return Globals().factory; }

void factory_detail::Enter(TMClassFactory* factory) {
  if (Globals().factory) {
    // The new factory is destroyed by its caller; it must not free the live one's singletons.
    throw EMObject(Str(RS::rsfactoryexists));
  }
  Globals().factory = factory;
}

void TMClassFactory::Construct() {
  Singletons& globals = Globals();
  if (TFormManagerClass formManagerClass = FormManagerClass())
    globals.formManager = formManagerClass->Create();
  // The root is stored before loading, so Options() already answers during the load, and the
  // destructor frees it if loading throws.
  globals.options = OptionsClass().CreateRoot();
  globals.options->LoadAll();
  globals.options->LoadFromRegistryAll();
}

TMClassFactory::~TMClassFactory() {
  Singletons& globals = Globals();
  if (globals.factory != this) return;  // refused by Enter: it owns nothing
  globals.options.reset();
  globals.formManager.reset();
  // Cleared last, so ClassFactory() still answers while the options and form manager are
  // destroyed.
  globals.factory = nullptr;
}

TFormManagerClass TMClassFactory::FormManagerClass() const {
  // The cast gives null both for a missing registration and for a class that is not a
  // TFormManagerMeta.
  return dynamic_cast<TFormManagerClass>(FindGuiClass("TFormManager"));
}

TOptionClassRef<TOptions> TMClassFactory::OptionsClass() const {
  return TOptionClassRef<TOptions>::Of<TOptions>();
}

TDataModuleClass TMClassFactory::DataModuleClass() const { return FindGuiClass("TdmCustomData"); }

std::string TMClassFactory::DocumentFilter() const { return Str(RS::rsmainfilefilter); }

void TMClassFactory::SetupFileDialog(TFileDialogSetup& dialog) const {
  dialog.DefaultExt = DocumentExt();
  dialog.Filter = DocumentFilter();
  dialog.FilterIndex = DocumentFilterIndex();
}

}  // namespace korvel
