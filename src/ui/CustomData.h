// TdmCustomData: the application's data module, created by the main window from the class
// the factory names. It has a Connected state whose changes run the open and close hooks;
// nothing in this program connects it.
#pragma once

#include <QObject>
#include <QString>

namespace korvel::ui {

class TdmCustomData : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TdmCustomData(QObject* owner = nullptr);

  bool Connected() const { return connected_; }
  // true: DoOpen, then set; false: DoClose, then clear; the same value: nothing.
  void SetConnected(bool value);

  // The configuration slots of the module (empty here).
  virtual QString MainConfig() const { return {}; }
  virtual QString UserConfig() const { return {}; }

 protected:
  virtual void DoInit() { connected_ = false; }
  virtual void DoOpen() {}
  virtual void DoClose() {}

 private:
  bool connected_ = false;
};

}  // namespace korvel::ui
