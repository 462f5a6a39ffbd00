// The dialogs of the named formats (points/KV_Formats.h):
//
// TfmKV_FormatName asks the name under which the format page's "Сохранить как..." keeps the
// options shown.
//
// TfmKV_PointFormat gives several point files one format at once: the files about to be
// added to a layer (the format used last in that layer, else the one the user chose last, is
// proposed), or point files of the project ticked in its list.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "points/KV_Formats.h"
#include "ui/OkCancelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace korvel {
class TKV_DxfLayer;
class TKV_PointFile;
class TKV_Project;
}  // namespace korvel

namespace korvel::shell {

// The saved formats, and the one the user chose last; none when there is no store or it is
// out of reach (only a choice is missing then; saving says why).
std::vector<TKV_Format> SavedFormats();
std::string LastUsedFormat();

class TfmKV_FormatName : public ui::TfmOkCancelDialog {
  Q_OBJECT

 public:
  // `proposed`: the name shown at first.
  TfmKV_FormatName(QWidget* owner, const QString& proposed);

  // The name typed, without blanks at its ends.
  QString Name() const;
  // A name that cannot name a format is said in a warning, and the dialog stays.
  bool Validate() override;
  QWidget* InitialControl() override;

 private:
 private:
  // The controls; tests reach them by their object names.
  QLabel* lbName = nullptr;
  QLineEdit* edName = nullptr;
};

class TfmKV_PointFormat : public ui::TfmOkCancelDialog {
  Q_OBJECT

 public:
  explicit TfmKV_PointFormat(QWidget* owner);

  // The files at `paths` are about to join `layer`: they are listed, and the format used
  // last in the layer is proposed (its last file's, by name when that format is saved here
  // with the file's options, else "as that file"); in an empty layer the one the user chose
  // last, else the default options.
  void ShowAdd(const TKV_DxfLayer& layer, const QStringList& paths);
  // The point files of `project`, layer by layer, each with a box; those in `checked` are
  // ticked. The first of them proposes its format, else the one the user chose last.
  void ShowFiles(const TKV_Project& project, const std::vector<TKV_PointFile*>& checked);

  // Whether adding files to `layer` has anything to choose from: a format saved, or a last
  // file of the layer read with options other than the defaults.
  static bool HasChoice(const TKV_DxfLayer& layer);

  // The files ticked (after ShowFiles), in the project's order.
  std::vector<TKV_PointFile*> CheckedFiles() const;
  // The options chosen, and the name of the format they come from (empty: none).
  TKV_ReadOptions ChosenOptions() const;
  std::string ChosenName() const;
  // Chooses the entry of the saved format `name`; false when there is none.
  bool ChooseFormat(const std::string& name);

  // With ShowFiles, at least one file must be ticked.
  bool Validate() override;

 private:
  // An entry: the default options, those of a file of the layer, or a saved format.
  enum class TKind { Defaults, AsFile, Saved };
  struct TChoice {
    TKind kind;
    std::string fileName;  // AsFile: the file's name in the tree
    TKV_Format format;     // its options, and the name it keeps (empty: none)
  };
  // Computed texts: what the files line says (adding how many, or choosing) and the entries
  // (the defaults, "as file X", the saved formats' names).
  void ShowChoiceTexts();
  // The entries: the defaults, "as file X" when `asFile` is given, every saved format; then
  // the entry of `proposed` (a saved format's name; empty: "as file" or else the defaults).
  void Fill(const TKV_PointFile* asFile, const std::string& proposed);

  std::vector<TChoice> choices_;
  std::vector<TKV_PointFile*> files_;  // ShowFiles: the rows' files
  bool adding_ = false;
  int count_ = 0;  // ShowAdd: the files about to be added

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbFiles = nullptr;
  QTreeWidget* twFiles = nullptr;
  QLabel* lbFormat = nullptr;
  QComboBox* cbFormat = nullptr;
};

}  // namespace korvel::shell
