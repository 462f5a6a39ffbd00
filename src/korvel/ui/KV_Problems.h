// TfrKV_Problems: the bad lines of the point file selected in the tree, at a glance: one row
// per problem the last read found, then one per notice (in another colour), with the line of
// the file as an editor numbers it, the text of that line and the reason; the names an
// earlier point file of the same layer has too come last. A double click shows
// the file in the program's viewer at that line (KV_FileViewer.h); the row's menu also hands the
// file to the desktop's editor (ui/Desktop.h). The list follows the file when it is read again
// and empties when it goes. A file that could not be read says above the list what is wrong,
// with its path.
#pragma once

#include <QFrame>

class QLabel;

#include <vector>

#include "model/Observers.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {
class TMObject;
class TKV_PointFile;
}  // namespace korvel

namespace korvel::shell {

class TfrKV_Problems : public QFrame {
  Q_OBJECT

 public:
  explicit TfrKV_Problems(QWidget* parent);

  // Lists the problems of `object` when it is a point file; anything else empties the list.
  void ShowObject(TMObject* object);
  TKV_PointFile* ShownFile() const { return file_; }

  // The row's file line (0 for a row without one), as the double click hands it on.
  static long long LineOf(const QTreeWidgetItem* row);
  // Whether the row is a notice (listed after the errors, in another colour).
  static bool IsNotice(const QTreeWidgetItem* row);
  // Shows the file in the viewer at the row's line, marked.
  void ViewRow(QTreeWidgetItem* row);
  // Hands the file to the desktop at the row's line.
  void OpenRow(QTreeWidgetItem* row);

 private:
  void Fill();

  TKV_PointFile* file_ = nullptr;
  TObservation fileWatch_;
  TObservation pointsWatch_;
  // The layer and the points of its other files: the names they share follow them.
  std::vector<TObservation> layerWatches_;

 private:
  // The controls; tests reach them by their object names.
  QTreeWidget* twProblems = nullptr;
  // What is wrong with a file that could not be read (hidden otherwise).
  QLabel* lbFailure = nullptr;
  QAction* acViewLine = nullptr;
  QAction* acOpenInEditor = nullptr;
};

}  // namespace korvel::shell
