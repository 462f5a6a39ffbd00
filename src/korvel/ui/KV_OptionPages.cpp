/*
 * Carries one user setting between a check box and the options root the page is given. Loading
 * copies the stored value into the box and saving writes the box back; when the root or its user
 * options are of another kind, neither transfer happens.
 */
#include "korvel/ui/KV_OptionPages.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "points/KV_Options.h"
#include "ui/TextBinder.h"

namespace korvel::shell {

TfrKV_GeneralOptions::TfrKV_GeneralOptions(QWidget* owner) : TfrmOptionItem(owner) {
  setObjectName(FrameName());
  cbWatchFiles = new QCheckBox(this);
  cbWatchFiles->setObjectName("cbWatchFiles");
  PageLayout()->addWidget(cbWatchFiles);
  ui::TTextBinder::Of(this)
      .Text(cbWatchFiles, RS::rskv_watchfiles)
      .ToolTip(cbWatchFiles, RS::rskv_watchfileshint);
}

TKV_UserOptions* TfrKV_GeneralOptions::UserOptions() const {
  auto* root = dynamic_cast<TOptions*>(OptionItem());
  // The cast of a null or foreign item gives null, which both callers test.
  return root ? dynamic_cast<TKV_UserOptions*>(&root->UserOptions()) : nullptr;
}

void TfrKV_GeneralOptions::LoadItem() {
  TfrmOptionItem::LoadItem();
  if (!cbWatchFiles) return;  // the base constructor loads before the box exists
  if (TKV_UserOptions* options = UserOptions()) cbWatchFiles->setChecked(options->WatchFiles());
}

void TfrKV_GeneralOptions::SaveItem() {
  if (TKV_UserOptions* options = UserOptions()) options->SetWatchFiles(cbWatchFiles->isChecked());
}

}  // namespace korvel::shell
