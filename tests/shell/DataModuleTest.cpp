// The application data module as a program of the framework uses one: its factory names the
// program's own module, the main window makes it at start, owned by the window, and frees
// it at the end; the program connects it, which runs its open and close hooks once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestUtil.h"
#include "ui/CustomData.h"
#include "ui/FormManager.h"

namespace korvel::uitest {
namespace {

std::vector<std::string> gSteps;

class TProgramData : public ui::TdmCustomData {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TProgramData(QObject* owner = nullptr) : TdmCustomData(owner) {
    gSteps.push_back("made");
  }
  ~TProgramData() override { gSteps.push_back("freed"); }
  QString MainConfig() const override { return "survey.db"; }

 protected:
  void DoOpen() override { gSteps.push_back("open " + MainConfig().toStdString()); }
  void DoClose() override { gSteps.push_back("close"); }
};

// The program's factory: its own data module, or (`none`) no module at all.
template <bool none>
class TProgramFactory : public TTestFactory {
 public:
  TDataModuleClass DataModuleClass() const override {
    static const ui::TQtGuiClass own("TProgramData", TProgramData::staticMetaObject);
    return none ? nullptr : &own;
  }
};

template <bool none>
class TProgramWindow : public TTestMainWindow {
 public:
  TMClassFactoryClass ClassFactoryClass() const override {
    return FactoryClassOf<TProgramFactory<none>>();
  }
};

TEST(DataModule, TheProgramsOwnModuleLivesWithTheMainWindow) {
  gSteps.clear();
  {
    auto window = ui::TfmCustomMain::Create<TProgramWindow<false>>();
    auto* data = qobject_cast<TProgramData*>(window->DataModule());
    ASSERT_NE(data, nullptr) << "the module of the class the factory names";
    EXPECT_EQ(data->parent(), window.get());
    EXPECT_FALSE(data->Connected());
    data->SetConnected(true);
    data->SetConnected(true);
    EXPECT_TRUE(data->Connected());
    data->SetConnected(false);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"made", "open survey.db", "close"}));
  }
  EXPECT_EQ(gSteps.back(), "freed");
  EXPECT_EQ(gSteps.size(), 4u);
}

TEST(DataModule, AFactoryThatNamesNoneGetsNone) {
  auto window = ui::TfmCustomMain::Create<TProgramWindow<true>>();
  EXPECT_EQ(window->DataModule(), nullptr);
}

}  // namespace
}  // namespace korvel::uitest

#include "DataModuleTest.moc"
