// The application class factory: the lifetime of its singletons, the GUI's class references,
// failing construction, and the tool's answers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "base/Errors.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Options.h"
#include "settings/MClassFactory.h"

using namespace korvel;
using namespace korvel::test;

namespace {

// Outlives the single tests, so the fixture empties it in SetUp; otherwise events of an earlier
// test would break the exact comparisons.
std::vector<std::string> gEvents;  // destruction order

// Carries the name of the class reference that created it, which lets a test see which registered
// reference the factory chose.
class TFakeFormManager : public TFormManagerBase {
 public:
  explicit TFakeFormManager(std::string name) : name_(std::move(name)) {}
  ~TFakeFormManager() override { gEvents.push_back("form manager " + name_); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class TFakeFormManagerMeta : public TFormManagerMeta {
 public:
  using TFormManagerMeta::TFormManagerMeta;
  // The name comes from the reference's constructor argument, so one meta class can play both the
  // framework's and the tool's form manager.
  std::unique_ptr<TFormManagerBase> Create() const override {
    return std::make_unique<TFakeFormManager>(std::string(ClassName()));
  }
};

// Registers a class reference for the life of the object.
class Registered {
 public:
  // Only a reference to meta is kept, so the meta object must outlive this one. The tests pass
  // fixture members, which last until the test is over.
  explicit Registered(const TGuiClassMeta& meta) : meta_(meta) { RegisterGuiClass(meta_); }
  ~Registered() { UnregisterGuiClass(meta_); }

 private:
  const TGuiClassMeta& meta_;
};

class TLoggedOptions : public TKV_Options {
 public:
  using TKV_Options::TKV_Options;
  ~TLoggedOptions() override { gEvents.push_back("options"); }
};

class TLoggingFactory : public TKV_ClassFactory {
 public:
  // The factory creates its options through this class reference, so overriding it is enough to
  // have TLoggedOptions made instead of the usual class.
  TOptionClassRef<TOptions> OptionsClass() const override {
    return TOptionClassRef<TOptions>::Of<TLoggedOptions>();
  }
};

class TBrokenOptions : public TKV_Options {
 public:
  using TKV_Options::TKV_Options;
  // Fails while the factory is still being created, at a point where the form manager already
  // exists.
  void Init() override { throw std::runtime_error("no options today"); }
};

class TBrokenFactory : public TKV_ClassFactory {
 public:
  TOptionClassRef<TOptions> OptionsClass() const override {
    return TOptionClassRef<TOptions>::Of<TBrokenOptions>();
  }
};

// Overrides nothing, so its answers are those of the base class.
class TPlainFactory : public TMClassFactory {};

// An empty string means there is no form manager or it is not the fake; dynamic_cast of a null
// pointer gives null, so both cases take the same path.
std::string FormManagerName() {
  auto* fake = dynamic_cast<TFakeFormManager*>(FormManager());
  return fake ? fake->Name() : "";
}

// Inside the tests this class name hides the function of the same name, which is why they call
// korvel::ClassFactory() in full.
class ClassFactory : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    gEvents.clear();
  }
  const TFakeFormManagerMeta framework_{"TFormManager"};
  const TFakeFormManagerMeta tool_{"TKV_FormManager"};
};

}  // namespace

TEST_F(ClassFactory, SingletonsLiveExactlyAsLongAsTheFactory) {
  // Registered before the factory is created, since creation is when the form manager is made, and
  // declared outside the block so that it is unregistered only after the factory has gone.
  Registered registered(framework_);
  EXPECT_EQ(nullptr, FormManager());
  EXPECT_EQ(nullptr, Options());
  {
    auto factory = TMClassFactory::Create<TLoggingFactory>();
    EXPECT_EQ(factory.get(), korvel::ClassFactory());
    EXPECT_EQ("TFormManager", FormManagerName());
    ASSERT_NE(nullptr, dynamic_cast<TLoggedOptions*>(Options()));
    // The options ask the factory for the application's name.
    EXPECT_EQ("/Software/DOM_QRT/Korvel", Options()->Path());
    EXPECT_TRUE(gEvents.empty());
  }
  EXPECT_EQ(nullptr, FormManager());
  EXPECT_EQ(nullptr, Options());
  EXPECT_EQ(nullptr, korvel::ClassFactory());
  // Destruction runs opposite to creation: the options go first, then the form manager that was
  // made before them.
  EXPECT_EQ((std::vector<std::string>{"options", "form manager TFormManager"}), gEvents);
}

TEST_F(ClassFactory, TheToolsFormManagerIsPreferredAndNoneIsFine) {
  struct Case {
    std::vector<const TGuiClassMeta*> registered;
    std::string formManager;
  };
  const Case cases[] = {
      {{&framework_, &tool_}, "TKV_FormManager"},
      {{&framework_}, "TFormManager"},
      {{}, ""},  // korvel-cli: no GUI, no form manager
  };
  for (const Case& c : cases) {
    // Declared before the factory, so the factory is destroyed first in each round, and the next
    // case starts with nothing registered. Pointers are held because a growing vector of
    // Registered objects would copy them, and each destroyed copy would unregister its class.
    std::vector<std::unique_ptr<Registered>> registrations;
    for (const TGuiClassMeta* meta : c.registered)
      registrations.push_back(std::make_unique<Registered>(*meta));
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    EXPECT_EQ(c.formManager, FormManagerName());
    EXPECT_NE(nullptr, Options());
  }
}

TEST_F(ClassFactory, AFailingConstructionFreesWhatWasMade) {
  Registered registered(framework_);
  EXPECT_THROW(TMClassFactory::Create<TBrokenFactory>(), std::runtime_error);
  // One event proves the order: the form manager was made, Init of the options threw, and the form
  // manager was freed on the way out. TBrokenOptions logs nothing itself.
  EXPECT_EQ((std::vector<std::string>{"form manager TFormManager"}), gEvents);
  EXPECT_EQ(nullptr, FormManager());
  EXPECT_EQ(nullptr, Options());
  EXPECT_EQ(nullptr, korvel::ClassFactory());
  // The next factory is welcome.
  auto factory = TMClassFactory::Create<TKV_ClassFactory>();
  EXPECT_NE(nullptr, Options());
}

TEST_F(ClassFactory, OneFactoryAtATime) {
  auto first = TMClassFactory::Create<TKV_ClassFactory>();
  // Kept so that the check after the refused creation can tell the same options object from a
  // newly made one.
  TOptions* options = Options();
  EXPECT_THROW(TMClassFactory::Create<TPlainFactory>(), EMObject);
  EXPECT_EQ(options, Options()) << "the refused factory freed nothing of the first";
  EXPECT_EQ(first.get(), korvel::ClassFactory());
}

TEST_F(ClassFactory, Answers) {
  auto plain = TMClassFactory::Create<TPlainFactory>();
  EXPECT_EQ("CustomApp", plain->AppCaption()) << "neither name nor caption overridden";
  EXPECT_EQ("/Software/VEZ/CustomApp", Options()->Path());
  TFileDialogSetup dialog;
  plain->SetupFileDialog(dialog);
  EXPECT_EQ("", dialog.DefaultExt);
  EXPECT_EQ("все файлы (*.*)|*.*", dialog.Filter);
  // The plain factory must go before the next is created, because a second one is refused while
  // the first lives.
  plain.reset();

  // FactoryClassOf returns a callable class reference; the second pair of parentheses calls it to
  // create the factory.
  auto tool = FactoryClassOf<TKV_ClassFactory>()();
  // The same dialog setup is used again, so the checks also show that the tool replaces the
  // extension and filter left by the plain factory.
  tool->SetupFileDialog(dialog);
  EXPECT_EQ("krv", dialog.DefaultExt);
  EXPECT_EQ("Файлы проекта экспорта (*.krv)|*.krv|Все файлы (*.*)|*.*", dialog.Filter);
  EXPECT_EQ(1, dialog.FilterIndex);
  EXPECT_EQ("Корвел", tool->AppCaption());
  EXPECT_EQ(nullptr, tool->DataModuleClass()) << "none registered";
}
