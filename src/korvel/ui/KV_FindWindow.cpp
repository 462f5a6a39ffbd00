/*
 * Looks for points by name and lists them in rows that carry a file address, an index and a name,
 * so that a row can be taken back to its point later. Search asks project_ for the project, fills
 * the list anew and sets statusText_, from which the count line is also made again on a language
 * change. Choose resolves a row through PointOfRow against the project as it is at that moment;
 * when this fails the list is out of date, and Search runs again.
 */
#include "korvel/ui/KV_FindWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Numbers.h"
#include "points/KV_FindPoints.h"
#include "points/KV_Project.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

enum TColumn { colPoint, colFile, colLayer, colX, colY, colHeight, colCount };

// The rows keep the file and the place of the point in it, and its name, to find it again.
enum TRole { roleFile = Qt::UserRole, roleIndex, roleName };

constexpr std::size_t kMaxFound = 10000;

// The point a row names, when its file is still one of the project's and still holds it.
const TKV_Point* PointOfRow(const TKV_Project* project, const QTreeWidgetItem* row,
                            TKV_PointFile** fileOut) {
  if (!project || !row) return nullptr;
  // An address to compare with, no more: the file may have been destroyed since the search, so the
  // row's pointer is not followed. What is used below is the pointer the project itself gives.
  const auto* wanted = static_cast<const void*>(row->data(colPoint, roleFile).value<void*>());
  const std::int32_t index = row->data(colPoint, roleIndex).toInt();
  for (std::int32_t l = 0; l < project->Count(); ++l) {
    const TKV_DxfLayer* layer = project->Layer(l);
    for (std::int32_t f = 0; f < layer->Count(); ++f) {
      TKV_PointFile* file = layer->PointFile(f);
      if (file != wanted) continue;
      // The file may hold other points than at the time of the search: a row with index 7 names
      // nothing once the file has 7 points or fewer.
      if (index < 0 || index >= file->Points().Count()) return nullptr;
      const TKV_Point* point = file->Points().Point(index);
      // An index still in range may belong to another point by now, so the name kept in the row
      // has to match as well.
      if (ui::ToQ(point->GetName()) != row->data(colPoint, roleName).toString()) return nullptr;
      *fileOut = file;
      return point;
    }
  }
  return nullptr;
}

}  // namespace

TfmKV_Find::TfmKV_Find(QWidget* owner, std::function<TKV_Project*()> project)
    : QDialog(owner), project_(std::move(project)) {
  setObjectName("fmKV_Find");
  setModal(false);
  resize(620, 340);
  auto* layout = new QVBoxLayout(this);
  lbFind = new QLabel(this);
  lbFind->setObjectName("lbFind");
  layout->addWidget(lbFind);
  auto* row = new QHBoxLayout;
  edFind = new QLineEdit(this);
  edFind->setObjectName("edFind");
  lbFind->setBuddy(edFind);
  row->addWidget(edFind, 1);
  btFind = new QPushButton(this);
  btFind->setObjectName("btFind");
  // Return searches in the edit box and chooses in the list: no default button takes it.
  btFind->setAutoDefault(false);
  row->addWidget(btFind);
  layout->addLayout(row);
  twFound = new QTreeWidget(this);
  twFound->setObjectName("twFound");
  twFound->setColumnCount(colCount);
  twFound->setRootIsDecorated(false);
  twFound->setUniformRowHeights(true);
  twFound->setAlternatingRowColors(true);
  twFound->setSortingEnabled(false);
  layout->addWidget(twFound, 1);
  lbCount = new QLabel(this);
  lbCount->setObjectName("lbCount");
  layout->addWidget(lbCount);
  connect(btFind, &QPushButton::clicked, this, &TfmKV_Find::Search);
  connect(edFind, &QLineEdit::returnPressed, this, &TfmKV_Find::Search);
  connect(twFound, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Choose(item); });
  ui::TTextBinder::Of(this)
      .WindowTitle(this, RS::rskv_findtitle)
      .Text(lbFind, RS::rskv_findlabel)
      .Text(btFind, RS::rskv_findbutton)
      // Computed: the columns X and Y are the same in every language, and the count line
      // says what the last search found.
      .Computed([this] {
        twFound->setHeaderLabels({ui::Tr(RS::rskv_findpoint), ui::Tr(RS::rskv_findfile),
                                  ui::Tr(RS::rskv_findlayer), "X", "Y",
                                  ui::Tr(RS::rskv_findheight)});
        // Before the first search statusText_ is empty, and calling an empty std::function would
        // throw.
        lbCount->setText(statusText_ ? statusText_() : QString());
      });
}

void TfmKV_Find::FocusSearchText() {
  edFind->setFocus();
  edFind->selectAll();
}

void TfmKV_Find::Search() {
  twFound->clear();
  TKV_Project* project = project_ ? project_() : nullptr;
  std::vector<TKV_FoundPoint> found;
  if (project) found = FindPointsByName(*project, ui::FromQ(edFind->text()), kMaxFound);
  // The rows are gathered first and added in one go; from then on the tree owns them and deletes
  // them at the next clear.
  QList<QTreeWidgetItem*> rows;
  for (const TKV_FoundPoint& hit : found) {
    auto* row = new QTreeWidgetItem;
    const QString name = ui::ToQ(hit.point->GetName());
    row->setText(colPoint, name);
    row->setText(colFile, ui::ToQ(hit.file->GetName()));
    row->setToolTip(colFile, ui::ToQ(hit.file->FileName()));
    row->setText(colLayer, hit.layer ? ui::ToQ(hit.layer->GetName()) : QString());
    row->setText(colX, ui::ToQ(FloatToStr(hit.point->X())));
    row->setText(colY, ui::ToQ(FloatToStr(hit.point->Y())));
    row->setText(colHeight,
                 hit.point->HasHeight() ? ui::ToQ(FloatToStr(hit.point->Height())) : "-");
    for (int column : {colX, colY, colHeight})
      row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // The address goes in as a plain void*, the type PointOfRow asks for when it takes it out; the
    // const is cast away only for that.
    row->setData(colPoint, roleFile,
                 QVariant::fromValue(static_cast<void*>(const_cast<TKV_PointFile*>(hit.file))));
    row->setData(colPoint, roleIndex, hit.index);
    row->setData(colPoint, roleName, name);
    rows.push_back(row);
  }
  twFound->addTopLevelItems(rows);
  for (int column = 0; column < colCount; ++column)
    twFound->resizeColumnToContents(column);
  // The wording is kept as a function so that it can be said again in another language; `count` is
  // copied into it because `found` ends with this method. 9999 points are given as a count, 10000
  // with the text for the limit.
  const std::size_t count = found.size();
  if (count == 0)
    statusText_ = [] { return ui::Tr(RS::rskv_findnone); };
  else if (count >= kMaxFound)
    statusText_ = [] { return ui::TrFormat(RS::rskv_findlimit, kMaxFound); };
  else
    statusText_ = [count] { return ui::TrFormat(RS::rskv_findcount, count); };
  lbCount->setText(statusText_());
  if (!rows.isEmpty()) twFound->setCurrentItem(rows.front());
}

void TfmKV_Find::Choose(QTreeWidgetItem* row) {
  TKV_PointFile* file = nullptr;
  const TKV_Point* point = PointOfRow(project_ ? project_() : nullptr, row, &file);
  if (!point) {
    // Search deletes the rows, `row` among them, so `row` must not be used from here on. Search
    // also writes a count line of its own, which is why the message about the lost point is set
    // after it.
    Search();
    statusText_ = [] { return ui::Tr(RS::rskv_findgone); };
    lbCount->setText(statusText_());
    return;
  }
  if (OnChoose) OnChoose(file, point);
}

}  // namespace korvel::shell
