// TfmKV_FileViewer: a point file as text, read-only, inside the program: the file is read
// anew from disk (in the encoding its reading options give), scrolled to a line and that
// line marked, with the line's number and the reason it was shown below. A window keeps one
// viewer; showing another line reuses it.
#pragma once

#include <QDialog>

#include "points/KV_ReadOptions.h"

class QLabel;
class QPlainTextEdit;

namespace korvel::shell {

class TfmKV_FileViewer : public QDialog {
  Q_OBJECT

 public:
  explicit TfmKV_FileViewer(QWidget* owner);

  // The viewer of `owner`, made when it has none yet.
  static TfmKV_FileViewer* Of(QWidget* owner);

  // Reads `path` (as `encoding`) and shows it at `line` (1-based; 0: the start) with `reason`
  // beside the number. Raises EFileError when the file cannot be read; the viewer keeps what
  // it showed.
  void ShowFile(const QString& path, TKV_Encoding encoding, long long line,
                const QString& reason = {});

  // The line marked (0: none) and the number of lines shown.
  long long MarkedLine() const { return line_; }
  long long LineCount() const;
  // The text of the marked line.
  QString MarkedText() const;
  // The first line in view.
  long long FirstVisibleLine() const;

 private:
  // Computed texts: the caption and the line above the text name the file, the line and
  // the reason it is shown.
  void ShowTitles();
  QString path_;
  QString reason_;
  long long line_ = 0;

 private:
  // The controls; tests reach them by their object names.
  QPlainTextEdit* mmText = nullptr;
  QLabel* lbLine = nullptr;
};

}  // namespace korvel::shell
