// TfmKV_Find: finds points by name across the project (whole or part of the name, any case)
// and lists them with their file, layer, X, Y and height as read. Choosing a row (double
// click or Enter) hands the point to OnChoose, which the main window uses to select its file
// in the tree and centre the drawing on it. The window stays open beside the main window.
#pragma once

#include <QDialog>
#include <functional>

namespace korvel {
class TKV_Project;
class TKV_PointFile;
class TKV_Point;
}  // namespace korvel

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel::shell {

class TfmKV_Find : public QDialog {
  Q_OBJECT

 public:
  // `project` gives the project searched at the moment of each search (none: nothing).
  TfmKV_Find(QWidget* owner, std::function<TKV_Project*()> project);

  // Looks for the text of edFind and lists what it finds.
  void Search();
  // Hands the point of `row` to OnChoose; a point that is no longer in the project (its
  // file was read anew or removed) searches again instead.
  void Choose(QTreeWidgetItem* row);

  // The search box takes the focus, its text chosen to be typed over.
  void FocusSearchText();

  // Told the point chosen and its file.
  std::function<void(TKV_PointFile* file, const TKV_Point* point)> OnChoose;

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbFind = nullptr;
  QLineEdit* edFind = nullptr;
  QPushButton* btFind = nullptr;
  QTreeWidget* twFound = nullptr;
  QLabel* lbCount = nullptr;

  std::function<TKV_Project*()> project_;
  // Makes what lbCount says, anew on a language change.
  std::function<QString()> statusText_;
};

}  // namespace korvel::shell
