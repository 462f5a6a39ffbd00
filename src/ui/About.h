// TfmAbout: the about box: the program's name, version and the date of its program file.
#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;

namespace korvel::ui {

class TfmAbout : public QDialog {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfmAbout(QWidget* owner);

  // The date shown for a program file: its last write in local time at the two-second
  // resolution of packed file dates, "dd.mm.yyyy"; empty when it cannot be read.
  static QString ProgramDateText(const QString& programFile);

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbProgramName = nullptr;
  QLabel* lbNomVersion = nullptr;
  QLabel* lbDateVersion = nullptr;
  QLabel* imgSplash = nullptr;
  QLabel* lbTrademark = nullptr;
  QLabel* lbCopyright = nullptr;
  QPushButton* btnOk = nullptr;
};

}  // namespace korvel::ui
