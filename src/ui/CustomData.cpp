/*
 * Keeps a connected flag and runs the matching hook before changing it, so a hook that throws
 * leaves the old state.
 */
#include "ui/CustomData.h"

namespace korvel::ui {

TdmCustomData::TdmCustomData(QObject* owner) : QObject(owner) {
  setObjectName("dmCustomData");
  DoInit();
}

void TdmCustomData::SetConnected(bool value) {
  if (value == connected_) return;
  if (value)
    DoOpen();
  else
    DoClose();
  connected_ = value;
}

}  // namespace korvel::ui
