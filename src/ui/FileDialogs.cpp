#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace korvel::ui {
namespace {

TFileDialogResponder& Responder() {
  static TFileDialogResponder responder;
  return responder;
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& text = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // Qt takes the patterns from the parentheses; add them when the text has none.
    filters << (text.contains('(') ? text : text + " (" + patterns + ")");
  }
  return filters;
}

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  TFileDialogResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

QStringList RunFileDialog(const TFileDialogRequest& request, QWidget* owner) {
  if (Responder()) return Responder()(request);
  QFileDialog dialog(owner, request.Title, request.Folder);
  const QStringList filters = QtNameFilters(request.Filter);
  dialog.setNameFilters(filters);
  if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  dialog.setDefaultSuffix(request.DefaultExt);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  switch (request.Kind) {
    case TFileDialogKind::Open:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case TFileDialogKind::OpenMany:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case TFileDialogKind::Save:
      // Qt asks before replacing an existing file.
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  // The paths as the system writes them (on Windows a drive letter and backslashes), the way
  // they are kept in projects and shown.
  QStringList files = dialog.selectedFiles();
  for (QString& file : files)
    file = QDir::toNativeSeparators(file);
  return files;
}

}  // namespace korvel::ui
