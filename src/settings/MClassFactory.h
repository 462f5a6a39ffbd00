// MClassFactory: the application's class factory, and the process-wide singletons it owns.
//
// Every application names a few classes and texts of its own through its factory: its form
// manager, its options, its data module, its document file type and its name. The factory's
// construction creates the two process-wide singletons, the form manager and the options
// root, and loads the options; its destruction frees them. Both are reachable through
// FormManager() and Options() exactly while the factory lives.
//
// The form manager and the data module are classes of the GUI, which the core cannot see:
// the GUI registers their class references by name at start (RegisterGuiClass), and the
// factory finds them by name. Without a registered form manager class (korvel-cli) the
// factory creates none.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "settings/Options.h"

namespace korvel {

// A class of the GUI that the core names; the GUI derives the class references it registers.
class TGuiClassMeta {
 public:
  explicit TGuiClassMeta(std::string_view className) : name_(className) {}
  virtual ~TGuiClassMeta() = default;
  TGuiClassMeta(const TGuiClassMeta&) = delete;
  TGuiClassMeta& operator=(const TGuiClassMeta&) = delete;

  std::string_view ClassName() const { return name_; }

 private:
  std::string name_;
};

// Registers a class reference under its class name, replacing one of the same name; the
// reference must outlive its registration.
void RegisterGuiClass(const TGuiClassMeta& meta);
// Takes a registration back (only when `meta` is the one registered under its name).
void UnregisterGuiClass(const TGuiClassMeta& meta);
// The class reference registered under `className`, else null.
const TGuiClassMeta* FindGuiClass(std::string_view className);

// What the core sees of the form manager.
class TFormManagerBase {
 public:
  virtual ~TFormManagerBase() = default;
};

// The class reference of a form manager class: its virtual constructor.
class TFormManagerMeta : public TGuiClassMeta {
 public:
  using TGuiClassMeta::TGuiClassMeta;
  virtual std::unique_ptr<TFormManagerBase> Create() const = 0;
};

using TFormManagerClass = const TFormManagerMeta*;
// The GUI creates the data module itself from the reference it registered.
using TDataModuleClass = const TGuiClassMeta*;

// The settings a file dialog takes from the factory.
struct TFileDialogSetup {
  std::string DefaultExt;
  std::string Filter;   // "text|pattern|text|pattern"
  int FilterIndex = 1;  // 1-based
};

class TMClassFactory {
 public:
  // The virtual constructor: a new factory of class T, fully constructed. Raises EMObject
  // when a factory exists already. A failing step destroys the partly built factory, which
  // frees the singletons made until then, and the error passes on.
  template <class T>
  static std::unique_ptr<T> Create();

  // Frees the options root, then the form manager, clearing their global references. The
  // options are not saved here.
  virtual ~TMClassFactory();
  TMClassFactory(const TMClassFactory&) = delete;
  TMClassFactory& operator=(const TMClassFactory&) = delete;

  // The form manager class: the one registered as "TFormManager", else none.
  virtual TFormManagerClass FormManagerClass() const;
  // The options root's class: TOptions.
  virtual TOptionClassRef<TOptions> OptionsClass() const;
  // The application data module's class: the one registered as "TdmCustomData", else none.
  virtual TDataModuleClass DataModuleClass() const;

  // The document file type: extension without the dot (none here), the dialog filter ("все
  // файлы (*.*)|*.*") and the filter entry chosen first (1).
  virtual std::string DocumentExt() const { return {}; }
  virtual std::string DocumentFilter() const;
  virtual int DocumentFilterIndex() const { return 1; }
  // Fills a file dialog's default extension, filter and chosen entry.
  virtual void SetupFileDialog(TFileDialogSetup& dialog) const;

  // The application's name ("CustomApp"; also the last part of its registry key) and the
  // base of its window caption (AppName).
  virtual std::string AppName() const { return std::string(TOptions::kDefaultAppName); }
  virtual std::string AppCaption() const { return AppName(); }

 protected:
  TMClassFactory() = default;

 private:
  // Construction after allocation: form manager, options root, LoadAll, and the registry
  // load once more.
  void Construct();
};

// The class reference of a factory class: its virtual constructor.
using TMClassFactoryClass = std::unique_ptr<TMClassFactory> (*)();
template <class T>
constexpr TMClassFactoryClass FactoryClassOf() {
  return +[]() -> std::unique_ptr<TMClassFactory> { return TMClassFactory::Create<T>(); };
}

// The process-wide singletons; null before the factory's construction and after its
// destruction.
TFormManagerBase* FormManager();
TOptions* Options();
// The factory of this run while it lives (from the start of its construction), else null.
TMClassFactory* ClassFactory();

namespace factory_detail {
// Registers `factory` as the factory of the run; raises EMObject when there is one already.
void Enter(TMClassFactory* factory);
}  // namespace factory_detail

template <class T>
std::unique_ptr<T> TMClassFactory::Create() {
  std::unique_ptr<T> factory(new T());
  factory_detail::Enter(factory.get());
  factory->Construct();
  return factory;
}

}  // namespace korvel
