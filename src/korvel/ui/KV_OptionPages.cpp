#include "korvel/ui/KV_OptionPages.h"

#include <QCheckBox>

#include "points/KV_Options.h"
#include "ui/UiText.h"

namespace korvel::shell {

TfrKV_GeneralOptions::TfrKV_GeneralOptions(QWidget* owner) : TfrmOptionItem(owner) {
  setObjectName(FrameName());
  cbWatchFiles = new QCheckBox(this);
  cbWatchFiles->setObjectName("cbWatchFiles");
  cbWatchFiles->setGeometry(12, 36, 416, 22);
}

TKV_UserOptions* TfrKV_GeneralOptions::UserOptions() const {
  auto* root = dynamic_cast<TOptions*>(OptionItem());
  return root ? dynamic_cast<TKV_UserOptions*>(&root->UserOptions()) : nullptr;
}

void TfrKV_GeneralOptions::LoadItem() {
  TfrmOptionItem::LoadItem();
  if (!cbWatchFiles) return;  // the base constructor loads before the box exists
  cbWatchFiles->setText(ui::Tr(RS::rskv_watchfiles));
  cbWatchFiles->setToolTip(ui::Tr(RS::rskv_watchfileshint));
  if (TKV_UserOptions* options = UserOptions()) cbWatchFiles->setChecked(options->WatchFiles());
}

void TfrKV_GeneralOptions::SaveItem() {
  if (TKV_UserOptions* options = UserOptions()) options->SetWatchFiles(cbWatchFiles->isChecked());
}

}  // namespace korvel::shell
