// TfmKV_ExportCheck: asked before a drawing is written while some of the project's point
// files could not be read or had lines that failed. One list shows them all: the file, what
// is wrong and how many of its lines the drawing goes without. "Записать всё равно" writes
// the drawing of what was read, "Отмена" writes nothing.
//
// KV_ExportReport tells in one line what a written drawing holds.
#pragma once

#include <QString>
#include <vector>

#include "ui/OkCancelDialog.h"

class QTreeWidget;

namespace korvel {
class TKV_Project;
class TKV_PointFile;
}  // namespace korvel

namespace korvel::shell {

class TfmKV_ExportCheck : public ui::TfmOkCancelDialog {
  Q_OBJECT

 public:
  explicit TfmKV_ExportCheck(QWidget* owner);

  // The point files the list shows: those that could not be read or had failing lines, in
  // the project's order.
  static std::vector<TKV_PointFile*> ProblemFiles(const TKV_Project& project);
  // Whether the drawing may be written: without problem files at once, else as the user
  // answers the list.
  static bool ConfirmExport(const TKV_Project& project, QWidget* owner);

  void ShowFiles(const std::vector<TKV_PointFile*>& files);

 private:
  std::vector<TKV_PointFile*> files_;

 private:
  // The controls; tests reach them by their object names.
  QTreeWidget* twFiles = nullptr;
};

// The status bar's words after the drawing at `path` was written from `project`: how many
// points, point files and layers it holds and, when there were any, how many lines were left
// out and how many files could not be read.
QString KV_ExportReport(const TKV_Project& project, const QString& path);

}  // namespace korvel::shell
