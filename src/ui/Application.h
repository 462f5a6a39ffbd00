// The program's QApplication: a command that fails with an error shows its message in an
// error box and the program keeps running.
#pragma once

#include <QApplication>

namespace korvel::ui {

class TKorvelApplication : public QApplication {
 public:
  TKorvelApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error that ended a command (the message of the exception).
void ShowCommandError(const std::exception& error);

}  // namespace korvel::ui
