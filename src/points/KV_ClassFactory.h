// TKV_ClassFactory: the tool's class factory. Its form manager class is the GUI's
// "TKV_FormManager" when the GUI registered one (else the framework's answer), its options
// TKV_Options; its document is a project file "*.krv"; its name "Korvel", its caption
// "Корвел".
#pragma once

#include <string>

#include "settings/MClassFactory.h"

namespace korvel {

class TKV_ClassFactory : public TMClassFactory {
 public:
  TFormManagerClass FormManagerClass() const override;
  TOptionClassRef<TOptions> OptionsClass() const override;
  std::string DocumentExt() const override { return "krv"; }
  std::string DocumentFilter() const override;
  int DocumentFilterIndex() const override { return 1; }
  std::string AppName() const override { return "Korvel"; }
  std::string AppCaption() const override;
};

}  // namespace korvel
