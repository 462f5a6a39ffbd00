/*
 * Finds the point files of a project that failed to read or had bad lines, and lets the user
 * decide whether the drawing is written without them. ConfirmExport is the way in: it collects the
 * files with ProblemFiles, returns at once when there are none, and otherwise fills the dialog
 * through ShowFiles and returns its answer. KV_ExportReport walks the same layers and files to sum
 * up the result. Both keep files that could not be read apart from files that were read but lost
 * lines.
 */
#include "korvel/ui/KV_ExportCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "points/KV_Project.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

// The values index the tree's columns, so their order must match the headers given to the binder
// and the column count of 3.
enum TColumn { colFile, colWhat, colSkipped };

const QColor kFailedColour(0xC0, 0, 0);

// The lines of a readable file the drawing goes without: all of them when the file as a
// whole was refused (no data, a count that cannot be read or exceeds the data).
bool WholeFileRefused(const TKV_PointFile& file) {
  // Guards the call of front() below; only the first problem is looked at to tell whether the
  // whole file was refused.
  if (file.Problems().empty()) return false;
  const TKV_ProblemKind kind = file.Problems().front().kind;
  return kind == TKV_ProblemKind::NoData || kind == TKV_ProblemKind::BadCount ||
         kind == TKV_ProblemKind::CountExceeds;
}

}  // namespace

TfmKV_ExportCheck::TfmKV_ExportCheck(QWidget* owner)
    : ui::TfmOkCancelDialog(owner, "fmKV_ExportCheck") {
  resize(720, 320);
  auto* caption = new QLabel(this);
  caption->setObjectName("lbExportCheck");
  caption->setWordWrap(true);
  ClientLayout()->addWidget(caption);
  twFiles = new QTreeWidget(this);
  twFiles->setObjectName("twFiles");
  twFiles->setColumnCount(3);
  twFiles->setRootIsDecorated(false);
  twFiles->setUniformRowHeights(true);
  // By default the last column would take the spare width; it goes to the reasons instead, which
  // are the longest texts.
  twFiles->header()->setStretchLastSection(false);
  twFiles->header()->setSectionResizeMode(colWhat, QHeaderView::Stretch);
  ClientLayout()->addWidget(twFiles, 1);
  // Enter writes nothing.
  btOk->setDefault(false);
  // An auto-default button becomes the default one when it gets the focus, so clearing the default
  // alone would not keep Enter away from it.
  btOk->setAutoDefault(false);
  btCancel->setDefault(true);
  // The function rebuilds the rows from files_. It passes a copy, so that the argument of
  // ShowFiles is not the very vector it assigns to.
  ui::TTextBinder::Of(this)
      .WindowTitle(this, RS::rskv_chktitle)
      .Text(findChild<QLabel*>("lbExportCheck"), RS::rskv_chkcaption)
      .Text(btOk, RS::rskv_chkwrite)
      .Text(btCancel, RS::rskv_chkcancel)
      .Headers(twFiles, {RS::rskv_chkfile, RS::rskv_chkwhat, RS::rskv_chkskipped})
      // Computed: the rows' reasons are formatted from resource strings.
      .Computed([this] { ShowFiles(std::vector<TKV_PointFile*>(files_)); });
}

std::vector<TKV_PointFile*> TfmKV_ExportCheck::ProblemFiles(const TKV_Project& project) {
  std::vector<TKV_PointFile*> files;
  for (std::int32_t l = 0; l < project.Count(); ++l)
    for (std::int32_t i = 0; i < project.Layer(l)->Count(); ++i) {
      TKV_PointFile* file = project.Layer(l)->PointFile(i);
      // A file that could not be read is listed even when its error count is 0.
      if (file->Failure().Failed() || file->ErrorCount() != 0) files.push_back(file);
    }
  return files;
}

bool TfmKV_ExportCheck::ConfirmExport(const TKV_Project& project, QWidget* owner) {
  const std::vector<TKV_PointFile*> files = ProblemFiles(project);
  if (files.empty()) return true;
  TfmKV_ExportCheck check(owner);
  check.ShowFiles(files);
  return check.Execute();
}

// The dialog keeps the pointers without owning the files, so they must live as long as it may
// rebuild its rows.
void TfmKV_ExportCheck::ShowFiles(const std::vector<TKV_PointFile*>& files) {
  files_ = files;
  twFiles->clear();
  for (const TKV_PointFile* file : files_) {
    // Passing the tree as parent appends the row and hands over its ownership; clear() above
    // deletes the earlier rows.
    auto* row = new QTreeWidgetItem(twFiles);
    const QString path = ui::ToQ(file->FileName());
    row->setText(colFile, ui::ToQ(file->GetName()));
    row->setToolTip(colFile, path);
    row->setTextAlignment(colSkipped, Qt::AlignRight | Qt::AlignVCenter);
    // A file that could not be read shows the kind of failure with its path, in red, and counts as
    // left out whole.
    if (file->Failure().Failed()) {
      row->setText(colWhat, ui::ToQ(file->Failure().KindText()) + ": " + path);
      row->setText(colSkipped, ui::Tr(RS::rskv_chkallfile));
      for (int column : {colFile, colWhat, colSkipped})
        row->setForeground(column, kFailedColour);
    } else {
      const auto& messages = file->Messages();
      // One row has room for one message, so the first stands for all: with 4 errors the text is
      // the first message followed by the note for 3 more.
      QString what = messages.empty() ? QString() : ui::ToQ(messages.front());
      if (file->ErrorCount() > 1) what += ui::TrFormat(RS::rskv_chkmore, file->ErrorCount() - 1);
      row->setText(colWhat, what);
      // For a file refused as a whole the error count would not tell how many lines are missing,
      // so words replace the number.
      row->setText(colSkipped, WholeFileRefused(*file) ? ui::Tr(RS::rskv_chkallfile)
                                                       : QString::number(file->ErrorCount()));
    }
    row->setToolTip(colWhat, row->text(colWhat));
  }
  // Done after the rows are filled, since the widths are taken from their texts.
  twFiles->resizeColumnToContents(colFile);
  twFiles->resizeColumnToContents(colSkipped);
}

QString KV_ExportReport(const TKV_Project& project, const QString& path) {
  long long points = 0, files = 0, skipped = 0, unread = 0;
  for (std::int32_t l = 0; l < project.Count(); ++l)
    for (std::int32_t i = 0; i < project.Layer(l)->Count(); ++i) {
      const TKV_PointFile* file = project.Layer(l)->PointFile(i);
      // Counts every file, also one that could not be read. Three files, one of them unread and
      // the others with 0 and 4 errors, give 3 files, 4 skipped lines and 1 unread.
      ++files;
      points += file->Points().Count();
      if (file->Failure().Failed())
        ++unread;
      else
        skipped += file->ErrorCount();
    }
  QString text = ui::TrFormat(RS::rskv_dxfreport, ui::FromQ(path), points, files, project.Count());
  if (skipped || unread) text += ' ' + ui::TrFormat(RS::rskv_dxfreportleft, skipped, unread);
  return text;
}

}  // namespace korvel::shell
