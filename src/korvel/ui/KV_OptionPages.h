// TfrKV_GeneralOptions: the general page of the tool's options (the options root): whether
// the main window watches the project's point files and reads the changed ones by itself.
// The value belongs to the user (TKV_UserOptions), the page to the root.
#pragma once

#include "ui/OptionFrames.h"

class QCheckBox;

namespace korvel {
class TKV_UserOptions;
}

namespace korvel::shell {

class TfrKV_GeneralOptions : public ui::TfrmOptionItem {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrKV_GeneralOptions(QWidget* owner);

  QString FrameName() const override { return QStringLiteral("KV_GeneralOptions"); }
  void LoadItem() override;
  void SaveItem() override;

 private:
  // The user options of the root this page shows; none without one.
  TKV_UserOptions* UserOptions() const;

 private:
  // The controls; tests reach them by their object names.
  QCheckBox* cbWatchFiles = nullptr;
};

}  // namespace korvel::shell
