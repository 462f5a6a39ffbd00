// Open and save dialogs. Every file dialog of the windows goes through here, so that tests
// can answer them through a responder instead of a native dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace korvel::ui {

enum class TFileDialogKind { Open, OpenMany, Save };

// What a dialog asks: the filter in the form "text|pattern|text|pattern" (1-based
// FilterIndex), the extension added when the user types none, the folder and file proposed.
struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::Open;
  QString Title;
  QString Filter;
  int FilterIndex = 1;
  QString DefaultExt;  // without the dot
  QString Folder;
  QString FileName;
};

// The paths the user chose, in the dialog's order; empty when the dialog was cancelled.
QStringList RunFileDialog(const TFileDialogRequest& request, QWidget* owner = nullptr);

// "text|pattern|..." as a Qt name filter list ("text (pattern)").
QStringList QtNameFilters(const QString& filter);

// Answers the dialogs instead of the user; an empty responder brings back the real dialogs.
// Returns the previous responder.
using TFileDialogResponder = std::function<QStringList(const TFileDialogRequest& request)>;
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);

}  // namespace korvel::ui
