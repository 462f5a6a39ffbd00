/*
 * Keeps a list of what the last read of a point file found, and follows that file through
 * observers. ShowObject picks the file and sets up the watches; a change in the file's points or
 * in its layer leads back to Fill, which throws the rows away and builds them anew from the file.
 * The rows carry their line number and their kind as item data, and the viewer and editor commands
 * work from that data and the current file alone. No pointer into the file's problem lists is kept
 * in a row, so a new read cannot leave one dangling.
 */
#include "korvel/ui/KV_Problems.h"

#include <QAction>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "korvel/ui/KV_FileViewer.h"
#include "points/KV_LayerDuplicates.h"
#include "points/KV_Project.h"
#include "ui/Desktop.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

// Also the places of the hidden row data: under Qt::UserRole, colLine holds the line number and
// colReason the notice flag.
enum TColumn { colLine, colText, colReason };

// The text colour of a notice's row.
const QColor kNoticeColour(0x20, 0x50, 0xA0);

// The reason of a problem, in the language of the moment: the reader's own text for a failing
// data line or a file without data or count; for a count that exceeds the data, the two
// messages the read gave (they come first).
QString ReasonOf(const TKV_PointFile& file, const TKV_ReadProblem& problem) {
  // Empty for problems that do not belong to one data line; those are told apart by kind below.
  const std::string line = LineProblemText(problem);
  if (!line.empty()) return ui::ToQ(line);
  if (problem.kind == TKV_ProblemKind::NoData) return ui::Tr(RS::rskv_nodata);
  if (problem.kind == TKV_ProblemKind::BadCount) return ui::Tr(RS::rskv_badcount);
  const auto& messages = file.Messages();
  QString text;
  // For the remaining kinds the text comes from the stored messages: two joined by a space for
  // CountExceeds, otherwise the first. The loop also stops at the end of the messages, so a file
  // with fewer gives a shorter or empty reason.
  const std::size_t parts = problem.kind == TKV_ProblemKind::CountExceeds ? 2 : 1;
  for (std::size_t i = 0; i < parts && i < messages.size(); ++i)
    text += (text.isEmpty() ? "" : " ") + ui::ToQ(messages[i]);
  return text;
}

}  // namespace

TfrKV_Problems::TfrKV_Problems(QWidget* parent) : QFrame(parent) {
  setObjectName("frKV_Problems");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lbFailure = new QLabel(this);
  lbFailure->setObjectName("lbFailure");
  lbFailure->setWordWrap(true);
  // Lets the user copy the path out of the message.
  lbFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbFailure->setStyleSheet("QLabel { color: #c00000; padding: 4px; }");
  lbFailure->hide();
  layout->addWidget(lbFailure);
  twProblems = new QTreeWidget(this);
  twProblems->setObjectName("twProblems");
  // Must match the number of values in TColumn and of header texts bound below.
  twProblems->setColumnCount(3);
  twProblems->setRootIsDecorated(false);
  // Spares the tree measuring every row, which counts with long lists; it requires that all rows
  // have the same height.
  twProblems->setUniformRowHeights(true);
  twProblems->setAlternatingRowColors(true);
  twProblems->header()->setStretchLastSection(true);
  layout->addWidget(twProblems);
  // The user's widths stay from file to file (and from run to run, with the window).
  twProblems->setColumnWidth(colLine, 60);
  twProblems->setColumnWidth(colText, 130);
  connect(twProblems, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* row) { ViewRow(row); });
  // The row's menu: the viewer (as the double click), or the desktop's editor.
  twProblems->setContextMenuPolicy(Qt::ActionsContextMenu);
  acViewLine = new QAction(this);
  acViewLine->setObjectName("acViewLine");
  acOpenInEditor = new QAction(this);
  acOpenInEditor->setObjectName("acOpenInEditor");
  twProblems->addActions({acViewLine, acOpenInEditor});
  // The current item is null when no row is current; ViewRow and OpenRow both accept that and do
  // nothing.
  connect(acViewLine, &QAction::triggered, this, [this] { ViewRow(twProblems->currentItem()); });
  connect(acOpenInEditor, &QAction::triggered, this,
          [this] { OpenRow(twProblems->currentItem()); });
  ui::TTextBinder::Of(this)
      .Headers(twProblems, {RS::rskv_problemline, RS::rskv_problemtext, RS::rskv_problemreason})
      .Text(acViewLine, RS::rskv_viewline)
      .Text(acOpenInEditor, RS::rskv_openeditor)
      // Computed: the rows' reasons are formatted from resource strings.
      .Computed([this] { Fill(); });
}

// Any object that is not a point file, null included, becomes a null file and so an empty list.
void TfrKV_Problems::ShowObject(TMObject* object) {
  file_ = dynamic_cast<TKV_PointFile*>(object);
  // The old watches go before new ones are made, so that a change in the previous file or layer no
  // longer refills this list.
  fileWatch_.Reset();
  pointsWatch_.Reset();
  layerWatches_.clear();
  if (auto* layer = file_ ? dynamic_cast<TKV_DxfLayer*>(file_->Container()) : nullptr) {
    auto refill = [this](TBObject*, TObserverOperation op) {
      if (op == opChanged) Fill();
    };
    // Duplicate names depend on the whole layer, so its own changes and those of the other files'
    // points cause a refill. The shown file is skipped in the loop because pointsWatch_ below
    // covers it; otherwise one change would fill the list twice.
    layerWatches_.emplace_back(TObserved::Of(layer), refill);
    for (std::int32_t i = 0; i < layer->Count(); ++i)
      if (layer->PointFile(i) != file_)
        layerWatches_.emplace_back(TObserved::Of(&layer->PointFile(i)->Points()), refill);
  }
  if (file_) {
    // The file is held by a plain pointer, so it must be let go when the file announces its end.
    fileWatch_ = TObservation(TObserved::Of(file_), [this](TBObject*, TObserverOperation op) {
      if (op == opFreeing) ShowObject(nullptr);
    });
    pointsWatch_ =
        TObservation(TObserved::Of(&file_->Points()), [this](TBObject*, TObserverOperation op) {
          if (op == opChanged) Fill();
        });
  }
  Fill();
}

void TfrKV_Problems::Fill() {
  twProblems->clear();
  // A failed read shows the message but does not end the filling: whatever problems the file still
  // holds are listed below it.
  const bool failed = file_ && file_->Failure().Failed();
  lbFailure->setVisible(failed);
  if (failed)
    lbFailure->setText(
        ui::TrFormat(RS::rskv_filefailed, file_->Failure().KindText(), file_->FileName()));
  if (!file_) return;
  // Rows are collected and handed to the tree in one call at the end, rather than having it update
  // for each.
  QList<QTreeWidgetItem*> rows;
  auto add = [&](std::int64_t line, const QString& reason, bool notice) {
    auto* row = new QTreeWidgetItem;
    const std::size_t index = static_cast<std::size_t>(line - 1);
    if (line >= 1) row->setText(colLine, QString::number(line));
    // Stored even when it is 0 and the cell stays blank, so LineOf needs no parsing of the
    // displayed text.
    row->setData(colLine, Qt::UserRole, QVariant::fromValue<qlonglong>(line));
    row->setData(colReason, Qt::UserRole, notice);
    row->setTextAlignment(colLine, Qt::AlignRight | Qt::AlignVCenter);
    // A problem can name a line beyond the stored ones; its text cell then stays empty.
    if (line >= 1 && index < file_->Lines().Count())
      row->setText(colText, ui::ToQ(file_->Lines()[index]));
    row->setText(colReason, reason);
    // The reason can be longer than its column, so the full text is also there as a tip.
    row->setToolTip(colReason, reason);
    if (notice)
      for (int column : {colLine, colText, colReason})
        row->setForeground(column, kNoticeColour);
    rows.push_back(row);
  };
  for (const TKV_ReadProblem& problem : file_->Problems())
    add(problem.line, ReasonOf(*file_, problem), false);
  // The notices follow the errors, in another colour: nothing failed, but points may be
  // lost or misread.
  for (const TKV_ReadNotice& notice : file_->Notices())
    add(notice.line, ui::ToQ(NoticeText(notice)), true);
  // Then the names an earlier file of the layer has too.
  if (auto* layer = dynamic_cast<const TKV_DxfLayer*>(file_->Container()))
    for (const TKV_ReadNotice& notice :
         FindLayerDuplicates(*layer).NoticesOf(*layer, layer->IndexOf(file_)))
      add(notice.line, ui::ToQ(NoticeText(notice)), true);
  // The order of the calls above is the order shown: errors, notices, then names shared within the
  // layer. The tree takes ownership of the rows.
  twProblems->addTopLevelItems(rows);
}

// A null row gives 0, the same as a row without a line.
long long TfrKV_Problems::LineOf(const QTreeWidgetItem* row) {
  return row ? row->data(colLine, Qt::UserRole).toLongLong() : 0;
}

// Reads the flag Fill stored, not the colour; a null row counts as no notice.
bool TfrKV_Problems::IsNotice(const QTreeWidgetItem* row) {
  return row && row->data(colReason, Qt::UserRole).toBool();
}

void TfrKV_Problems::ViewRow(QTreeWidgetItem* row) {
  if (!file_ || !row) return;
  TfmKV_FileViewer* viewer = TfmKV_FileViewer::Of(this);
  try {
    // The encoding is the one the file was read with, so the viewer shows the text as the reader
    // understood it. The row's reason goes along with the line.
    viewer->ShowFile(ui::ToQ(file_->FileName()), file_->ReadOptions().encoding, LineOf(row),
                     row->text(colReason));
  } catch (const std::exception& error) {
    // A viewer that was not yet visible is discarded after a failure, so no empty window lingers;
    // one the user already has open stays. Deletion is deferred to the event loop.
    if (!viewer->isVisible()) viewer->deleteLater();
    ui::ErrorBox(ui::ToQ(error.what()));
    return;
  }
  // Raising and activating matter when the viewer was already open behind another window, where
  // show() alone changes nothing.
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

void TfrKV_Problems::OpenRow(QTreeWidgetItem* row) {
  // A row without a line hands on 0 as its line.
  if (file_ && row) ui::OpenFileOnDesktop(ui::ToQ(file_->FileName()), LineOf(row));
}

}  // namespace korvel::shell
