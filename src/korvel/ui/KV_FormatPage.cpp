/*
 * Shows the options for reading a point file as controls and, below them, what the file gives with
 * those options. Load and LoadBytes take in the bytes and fill the controls; a change by the user
 * goes through OptionChanged or FormatChosen to UpdatePreview, which reads the bytes again and
 * lets ShowRows build the table. loading_ is on while code fills the controls, so that their
 * signals start no preview of a half-filled page. The entries of cbFormat hold places in formats_,
 * so the list has to be filled again whenever ReadStore has run.
 */
#include "korvel/ui/KV_FormatPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <map>

#include "base/Errors.h"
#include "base/FileRead.h"
#include "korvel/ui/KV_FormatDialogs.h"
#include "points/KV_Point.h"
#include "points/KV_PointReader.h"
#include "points/TextLines.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {

using ui::Tr;

namespace {

// Also the order of the header labels. ShowRows aligns the range from colX to colHeight to the
// right and lets a failure's reason span everything from colName on, so both depend on this order.
enum TColumn { colLine, colName, colX, colY, colHeight, colCode, colCount };

// The colour of a failing line's row.
const QColor kFailColour(0xC0, 0, 0);

// Blanks and tabs before the prefix do not count: with the prefix "#", "  # old" is a comment. An
// empty prefix means that there are no comments; without the first test it would match every line
// that has text.
bool IsComment(std::string_view line, const std::string& prefix) {
  if (prefix.empty()) return false;
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with(prefix);
}

// Blank, or only the delimiters between empty fields (";;;;"), as the reader skips them
// without a count line (a row the reader refuses instead is among the failing ones).
bool IsEmptyRow(std::string_view line) { return line.find_first_not_of(" \t,;") == line.npos; }

template <class T>
void Select(QComboBox* box, T value) {
  // findData gives -1 for a value without an entry, and max turns that into the first entry.
  box->setCurrentIndex(std::max(0, box->findData(static_cast<int>(value))));
}

template <class T>
T Selected(const QComboBox* box) {
  return static_cast<T>(box->currentData().toInt());
}

QString Number(double value) { return QString::number(value, 'f', 3); }

// What the code column's box says: the field after the height is the code (for a column
// order of fields only shown, the order says it).
bool CodeAfterHeight(const TKV_ReadOptions& options) {
  // With the height at 3 and the code at 4 the answer is yes. The test for a negative height is
  // needed: with the height at -1 and the code at 0, the sum -1 + 1 would match as well.
  if (options.columns != TKV_Columns::Fields) return options.codeColumn;
  return options.fields.height >= 0 && options.fields.code == options.fields.height + 1;
}

}  // namespace

// The controls are built and connected before any options are shown. The binder comes last,
// because its computed part uses the controls, the formats and the preview.
TfrKV_ReadFormat::TfrKV_ReadFormat(QWidget* parent) : QWidget(parent) {
  setObjectName("tsFormat");
  auto* page = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  page->addLayout(form);
  for (QLabel** caption :
       {&lbEncoding, &lbSeparator, &lbColumns, &lbSkipLines, &lbComment, &lbPreview, &lbFormat})
    *caption = new QLabel(this);
  // An entry gets only its value here; its text comes later, by position. Each list of values
  // below must therefore keep the order and length of its list of texts.
  auto combo = [this](const char* name, std::initializer_list<int> values) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (int value : values)
      box->addItem(QString(), value);
    return box;
  };
  cbEncoding = combo("cbEncoding", {0, 1, 2, 3});
  // 5 stands first because the first text this box gets is rskv_fmtauto; the other texts follow in
  // the order of the values 0 to 4.
  cbSeparator = combo("cbSeparator", {5, 0, 1, 2, 3, 4});
  cbColumns = combo("cbColumns", {0, 1, 2, 3});
  edColumns = new QLineEdit(this);
  edColumns->setObjectName("edColumns");
  cbFormat = new QComboBox(this);
  cbFormat->setObjectName("cbFormat");
  cbFormat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbFormat->setMinimumContentsLength(16);
  btSaveFormat = new QPushButton(this);
  btSaveFormat->setObjectName("btSaveFormat");
  btDeleteFormat = new QPushButton(this);
  btDeleteFormat->setObjectName("btDeleteFormat");
  cbCodeColumn = new QCheckBox(this);
  cbCodeColumn->setObjectName("cbCodeColumn");
  edSkipLines = new QSpinBox(this);
  edSkipLines->setObjectName("edSkipLines");
  edSkipLines->setRange(0, 1000);
  edComment = new QLineEdit(this);
  edComment->setObjectName("edComment");
  cbCountLine = new QCheckBox(this);
  cbCountLine->setObjectName("cbCountLine");
  auto* formatRow = new QHBoxLayout();
  formatRow->addWidget(cbFormat, 1);
  formatRow->addWidget(btSaveFormat);
  formatRow->addWidget(btDeleteFormat);
  form->addRow(lbFormat, formatRow);
  form->addRow(lbEncoding, cbEncoding);
  form->addRow(lbSeparator, cbSeparator);
  auto* columnsRow = new QHBoxLayout();
  columnsRow->addWidget(cbColumns);
  columnsRow->addWidget(edColumns, 1);
  form->addRow(lbColumns, columnsRow);
  form->addRow(cbCodeColumn);
  form->addRow(lbSkipLines, edSkipLines);
  form->addRow(lbComment, edComment);
  form->addRow(cbCountLine);
  page->addWidget(lbPreview);
  tbPreview = new QTableWidget(0, colCount, this);
  tbPreview->setObjectName("tbPreview");
  tbPreview->verticalHeader()->hide();
  tbPreview->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  tbPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tbPreview->horizontalHeader()->setStretchLastSection(true);
  page->addWidget(tbPreview, 1);
  connect(tbPreview->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TfrKV_ReadFormat::ScrolledTo);
  lbSummary = new QLabel(this);
  lbSummary->setObjectName("lbSummary");
  page->addWidget(lbSummary);
  // The notices in a box of their own height: however many there are, nothing moves.
  auto* notices = new QScrollArea(this);
  notices->setObjectName("sbNotices");
  notices->setFrameShape(QFrame::NoFrame);
  notices->setWidgetResizable(true);
  notices->setFixedHeight(4 * fontMetrics().lineSpacing() + 6);
  lbNotices = new QLabel(notices);
  lbNotices->setObjectName("lbNotices");
  lbNotices->setWordWrap(true);
  lbNotices->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbNotices->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notices->setWidget(lbNotices);
  page->addWidget(notices);
  for (QComboBox* box : {cbEncoding, cbSeparator})
    connect(box, &QComboBox::currentIndexChanged, this, &TfrKV_ReadFormat::OptionChanged);
  // Not straight to OptionChanged: a new order must first bring the fields' text and the two
  // dependent controls into line.
  connect(cbColumns, &QComboBox::currentIndexChanged, this, &TfrKV_ReadFormat::ColumnsChosen);
  connect(cbCodeColumn, &QCheckBox::toggled, this, [this] {
    // Today's orders: the fields' text follows the box.
    if (Selected<TKV_Columns>(cbColumns) != TKV_Columns::Fields) {
      // Unblocked, the new text would run the handler of edColumns, and the preview would be made
      // there and once more below.
      const QSignalBlocker quiet(edColumns);
      edColumns->setText(
          ui::ToQ(ColumnsName(Selected<TKV_Columns>(cbColumns), cbCodeColumn->isChecked())));
    }
    OptionChanged();
  });
  connect(edColumns, &QLineEdit::textChanged, this, [this] {
    const QSignalBlocker quiet(cbCodeColumn);
    cbCodeColumn->setChecked(CodeAfterHeight(Options()));
    OptionChanged();
  });
  connect(cbCountLine, &QCheckBox::toggled, this, &TfrKV_ReadFormat::OptionChanged);
  connect(edSkipLines, &QSpinBox::valueChanged, this, &TfrKV_ReadFormat::OptionChanged);
  connect(edComment, &QLineEdit::textChanged, this, &TfrKV_ReadFormat::OptionChanged);
  connect(cbFormat, &QComboBox::currentIndexChanged, this, &TfrKV_ReadFormat::FormatChosen);
  connect(btSaveFormat, &QPushButton::clicked, this, &TfrKV_ReadFormat::SaveFormatAs);
  connect(btDeleteFormat, &QPushButton::clicked, this, &TfrKV_ReadFormat::DeleteFormat);
  ReadStore();
  FillFormats({});
  ShowOptions(TKV_ReadOptions());
  edColumns->setPlaceholderText("name,code,y,x,h");  // the field names, in every language
  ui::TTextBinder::Of(this)
      .Text(lbEncoding, RS::rskv_fmtencoding)
      .Text(lbSeparator, RS::rskv_fmtseparator)
      .Text(lbColumns, RS::rskv_fmtcolumns)
      .Text(lbSkipLines, RS::rskv_fmtskiplines)
      .Text(lbComment, RS::rskv_fmtcomment)
      .Text(lbPreview, RS::rskv_fmtpreview)
      .Text(lbFormat, RS::rskv_fmtformat)
      .Items(cbSeparator, {RS::rskv_fmtauto, RS::rskv_sepspace, RS::rskv_sepwhitespace,
                           RS::rskv_septab, RS::rskv_sepcomma, RS::rskv_sepsemicolon})
      .Items(cbColumns,
             {RS::rskv_colnamexy, RS::rskv_colnameyx, RS::rskv_colxy, RS::rskv_colfields})
      .ToolTip(edColumns, RS::rskv_fmtcolumnshint)
      .Text(btSaveFormat, RS::rskv_fmtsaveas)
      .ToolTip(btSaveFormat, RS::rskv_fmtsaveashint)
      .Text(btDeleteFormat, RS::rskv_fmtdelete)
      .ToolTip(btDeleteFormat, RS::rskv_fmtdeletehint)
      .Text(cbCodeColumn, RS::rskv_fmtcodecolumn)
      .Text(cbCountLine, RS::rskv_fmtcountline)
      // Computed: the encodings' names but the first are the same in every language, as are
      // the columns X and Y; the formats' entries and the preview's reasons are made from
      // resource strings and the file.
      .Computed([this] {
        const QString encodings[] = {Tr(RS::rskv_fmtauto), "UTF-8", "Windows-1251", "UTF-16"};
        for (int i = 0; i < cbEncoding->count(); ++i)
          cbEncoding->setItemText(i, encodings[i]);
        // The name is taken before the list is cleared, so the same format is chosen again once
        // the texts are made anew.
        FillFormats(FormatName());
        tbPreview->setHorizontalHeaderLabels({Tr(RS::rskv_problemline), Tr(RS::rskv_pvname), "X",
                                              "Y", Tr(RS::rskv_pvheight), Tr(RS::rskv_pvcode)});
        UpdatePreview();
      });
}

void TfrKV_ReadFormat::FocusColumns() { edColumns->setFocus(); }

TfrKV_ReadFormat::~TfrKV_ReadFormat() {
  // The table and its scroll bar are child widgets, deleted by the base class after the members of
  // this class are gone. A last valueChanged would then run ScrolledTo on those members, so the
  // connection is cut first.
  disconnect(tbPreview->verticalScrollBar(), nullptr, this, nullptr);
}

void TfrKV_ReadFormat::Load(const TKV_ReadOptions& options, const std::string& fileName,
                            const std::string& formatName) {
  // When the read fails `bytes` stays empty, and LoadBytes leaves readError_ alone for empty
  // bytes, so UpdatePreview shows the reason. A file that is really empty has to clear the error
  // here, since LoadBytes cannot tell the two cases apart.
  std::string bytes;
  try {
    bytes = ReadFileBytes(fileName);
    readError_.clear();  // also when the file is empty
  } catch (const Exception& error) {
    readError_ = error.Message();
  }
  LoadBytes(options, std::move(bytes), formatName);
}

void TfrKV_ReadFormat::LoadBytes(const TKV_ReadOptions& options, std::string bytes,
                                 const std::string& formatName) {
  if (!bytes.empty()) readError_.clear();
  bytes_ = std::move(bytes);
  // Kept for the entry of a format not saved here: it stays chosen only while the controls equal
  // these options, and choosing it brings them back.
  loaded_ = options;
  loading_ = true;
  ShowOptions(options);
  // The format the options came from: chosen while they are its own; one this computer
  // lacks is shown as such.
  missingName_.clear();
  ReadStore();
  const auto saved = std::find_if(formats_.begin(), formats_.end(), [&](const TKV_Format& f) {
    return SameFormatName(f.name, formatName);
  });
  if (saved == formats_.end() && !formatName.empty()) missingName_ = formatName;
  // Three cases. A format saved with the same options is chosen; one saved with other options
  // leaves missingName_ empty, so no format is chosen; one not saved is chosen as the missing
  // entry. A file read with "A", after which "A" was saved with other options, is the second case.
  FillFormats(saved != formats_.end() && saved->options == options ? saved->name : missingName_);
  loading_ = false;
  UpdatePreview();
}

void TfrKV_ReadFormat::ShowOptions(const TKV_ReadOptions& options) {
  // LoadBytes already has loading_ on when it calls this. Going back to the former value, not to
  // false, keeps it on for the rest of LoadBytes.
  const bool wasLoading = loading_;
  loading_ = true;
  Select(cbEncoding, options.encoding);
  Select(cbSeparator, options.separator);
  // The order matters: a change of cbColumns runs ColumnsChosen, which can rewrite the fields'
  // text, and a change of that text runs a handler that can alter the code box. So the text is set
  // after cbColumns, and the box after the text.
  Select(cbColumns, options.columns);
  edColumns->setText(ui::ToQ(ColumnsName(options)));
  edColumns->setEnabled(options.columns == TKV_Columns::Fields);
  cbCodeColumn->setChecked(CodeAfterHeight(options));
  cbCodeColumn->setEnabled(options.columns != TKV_Columns::Fields);
  edSkipLines->setValue(options.skipLines);
  edComment->setText(ui::ToQ(options.commentPrefix));
  cbCountLine->setChecked(options.countLine);
  loading_ = wasLoading;
}

TKV_ReadOptions TfrKV_ReadFormat::Options() const {
  TKV_ReadOptions options;
  options.encoding = Selected<TKV_Encoding>(cbEncoding);
  options.separator = Selected<TKV_Separator>(cbSeparator);
  options.columns = Selected<TKV_Columns>(cbColumns);
  // With an order made of fields the text decides, and the code box, which then only mirrors it,
  // is not read. The result of ColumnsFromName is dropped here; ColumnsProblem is the one that
  // reports it.
  if (options.columns == TKV_Columns::Fields) {
    options.columns = TKV_ReadOptions().columns;  // unless the text names an order
    ColumnsFromName(ui::FromQ(edColumns->text()), options);
  } else {
    options.codeColumn = cbCodeColumn->isChecked();
  }
  options.skipLines = edSkipLines->value();
  options.commentPrefix = ui::FromQ(edComment->text());
  options.countLine = cbCountLine->isChecked();
  return options;
}

std::string TfrKV_ReadFormat::ColumnsProblem() const {
  if (Selected<TKV_Columns>(cbColumns) != TKV_Columns::Fields) return {};
  TKV_ReadOptions options;
  return ColumnsErrorText(ColumnsFromName(ui::FromQ(edColumns->text()), options));
}

namespace {

// The entries of the list of formats: none, a saved one (its place), one not saved here.
constexpr int kNoFormat = -1;
// Both markers are negative, so that a value of 0 or more can only be a place in formats_.
constexpr int kMissingFormat = -2;

}  // namespace

std::string TfrKV_ReadFormat::FormatName() const {
  const int chosen = cbFormat->currentData().toInt();
  if (chosen == kMissingFormat) return missingName_;
  return chosen >= 0 && static_cast<std::size_t>(chosen) < formats_.size()
             ? formats_[static_cast<std::size_t>(chosen)].name
             : std::string();
}

void TfrKV_ReadFormat::ReadStore() { formats_ = SavedFormats(); }

void TfrKV_ReadFormat::FillFormats(const std::string& name) {
  // Otherwise refilling the list would run FormatChosen, which writes a format's options over the
  // controls. With the signals off, the state of the delete button has to be set here as well.
  const QSignalBlocker quiet(cbFormat);
  cbFormat->clear();
  cbFormat->addItem(Tr(RS::rskv_fmtnone), kNoFormat);
  int chosen = 0;
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    cbFormat->addItem(ui::ToQ(formats_[i].name), static_cast<int>(i));
    if (!name.empty() && SameFormatName(formats_[i].name, name)) chosen = cbFormat->count() - 1;
  }
  // A missing format is listed only when no saved one was chosen. With two saved formats the
  // entries are 0 (none), 1 and 2, whose data are 0 and 1, and the missing one becomes entry 3
  // with the data -2.
  if (!missingName_.empty() && chosen == 0) {
    cbFormat->addItem(ui::TrFormat(RS::rskv_fmtmissing, missingName_), kMissingFormat);
    if (SameFormatName(missingName_, name)) chosen = cbFormat->count() - 1;
  }
  cbFormat->setCurrentIndex(chosen);
  // Lets SaveFormatAs propose this name even after a changed option has put the list back to none.
  if (chosen != 0) lastChosen_ = FormatName();
  btSaveFormat->setEnabled(KVFormats() != nullptr);
  btDeleteFormat->setEnabled(cbFormat->currentData().toInt() >= 0);
}

void TfrKV_ReadFormat::ReloadFormats() {
  // Taken before ReadStore, since an entry holds only a place. With "B" chosen at place 1 of "A"
  // and "B", a new list without "A" has "B" at 0, and place 1 would name nothing.
  const std::string name = FormatName();
  ReadStore();
  FillFormats(name);
}

void TfrKV_ReadFormat::FormatChosen() {
  const int chosen = cbFormat->currentData().toInt();
  btDeleteFormat->setEnabled(chosen >= 0);
  if (chosen != kNoFormat) lastChosen_ = FormatName();
  // ShowOptions works with loading_ on, so its changes stop at OptionChanged and the preview is
  // made once, below. Choosing none leaves the options as they are.
  if (chosen >= 0)
    ShowOptions(formats_[static_cast<std::size_t>(chosen)].options);
  else if (chosen == kMissingFormat)
    ShowOptions(loaded_);  // the options the file has from it
  UpdatePreview();
}

void TfrKV_ReadFormat::ColumnsChosen() {
  const bool fields = Selected<TKV_Columns>(cbColumns) == TKV_Columns::Fields;
  edColumns->setEnabled(fields);
  cbCodeColumn->setEnabled(!fields);
  if (!fields) {
    const QSignalBlocker quiet(edColumns);
    edColumns->setText(
        ui::ToQ(ColumnsName(Selected<TKV_Columns>(cbColumns), cbCodeColumn->isChecked())));
  } else if (!loading_) {
    // The focus moves only for a choice made by the user, not when ShowOptions sets the box.
    edColumns->setFocus();
  }
  OptionChanged();
}

void TfrKV_ReadFormat::OptionChanged() {
  if (loading_) return;
  // The format chosen stays while the options are its own.
  const int chosen = cbFormat->currentData().toInt();
  const TKV_ReadOptions options = Options();
  // The options are compared as a whole. Once the list has gone back to none it stays there, even
  // if the change is undone, since none fits any options.
  const bool own = chosen >= 0 ? formats_[static_cast<std::size_t>(chosen)].options == options
                   : chosen == kMissingFormat ? loaded_ == options
                                              : true;
  if (!own) {
    const QSignalBlocker quiet(cbFormat);
    cbFormat->setCurrentIndex(0);
    btDeleteFormat->setEnabled(false);
  }
  UpdatePreview();
}

void TfrKV_ReadFormat::SaveFormatAs() {
  TKV_Formats* store = KVFormats();
  if (!store) return;
  if (const std::string problem = ColumnsProblem(); !problem.empty()) {
    ui::ErrorBox(ui::TrFormat(RS::rskv_fmtbadcolumns, problem));
    return;
  }
  // The format chosen, or the one chosen last before the options changed.
  TfmKV_FormatName dialog(this, ui::ToQ(FormatName().empty() ? lastChosen_ : FormatName()));
  if (!dialog.Execute()) return;
  const std::string name = ui::FromQ(dialog.Name());
  const bool exists = std::any_of(formats_.begin(), formats_.end(), [&](const TKV_Format& f) {
    return SameFormatName(f.name, name);
  });
  if (exists && !ui::ConfirmBox(ui::TrFormat(RS::rskv_fmtreplace, name))) return;
  try {
    store->Save({name, Options()});
  } catch (const std::exception& error) {
    ui::ErrorBox(ui::TrFormat(RS::rskv_fmtnotsaved, error.what()));
    return;
  }
  // The entry of the new format exists only after the store is read again. The controls already
  // hold its options, so FillFormats need only choose it by name.
  ReadStore();
  FillFormats(name);
}

void TfrKV_ReadFormat::DeleteFormat() {
  TKV_Formats* store = KVFormats();
  // Only a saved entry can be deleted: none and a missing format give an empty name here.
  const std::string name = cbFormat->currentData().toInt() >= 0 ? FormatName() : std::string();
  if (!store || name.empty()) return;
  if (!ui::ConfirmBox(ui::TrFormat(RS::rskv_fmtdeleteask, name))) return;
  try {
    store->Delete(name);
  } catch (const std::exception& error) {
    ui::ErrorBox(ui::TrFormat(RS::rskv_fmtnotdeleted, error.what()));
  }
  // Done after a failure too, so that the list follows the store. The controls keep their options
  // with no saved format chosen, so the preview still fits them.
  ReadStore();
  FillFormats({});
}

void TfrKV_ReadFormat::UpdatePreview() {
  if (loading_) return;
  // What the last reading left is dropped first, so that the early returns below end with an empty
  // table: ShowRows stops when there are no lines.
  points_ = NewObject<TKV_PointList>();
  lines_.Clear();
  report_ = {};
  shownLines_ = kPreviewLines;
  if (!readError_.empty()) {
    lbSummary->clear();
    lbNotices->setText(ui::ToQ(readError_));
    ShowRows();
    return;
  }
  if (const std::string problem = ColumnsProblem(); !problem.empty()) {
    lbSummary->clear();
    lbNotices->setText(ui::TrFormat(RS::rskv_fmtbadcolumns, problem));
    ShowRows();
    return;
  }
  // ShowRows runs again on scrolling and has to sort the lines by the options they were read with,
  // so these are kept.
  readWith_ = Options();
  // The reading has no limit, so that the counts and notices speak for the whole file; only the
  // rows of the table are limited, by shownLines_.
  report_ = PreviewPointFile(bytes_, readWith_, std::numeric_limits<std::size_t>::max(), *points_,
                             &lines_);
  lbSummary->setText(ui::TrFormat(RS::rskv_fmtsummary, points_->Count(), report_.errorCount,
                                  report_.notices.size()));
  QStringList notices;
  for (const TKV_ReadNotice& notice : report_.notices)
    notices << ui::ToQ(NoticeText(notice));
  lbNotices->setText(notices.join('\n'));
  ShowRows();
}

void TfrKV_ReadFormat::ScrolledTo(int value) {
  if (value < tbPreview->verticalScrollBar()->maximum() || shownLines_ >= lines_.Count()) return;
  // This may go past the last line; ShowRows cuts it to the lines there are.
  shownLines_ += kPreviewLines;
  ShowRows();
}

void TfrKV_ReadFormat::ShowRows() {
  // Spans are set for the rows of failing lines only, and these can fall on other rows each time
  // the table is built.
  tbPreview->clearSpans();
  tbPreview->setRowCount(0);
  if (!points_ || lines_.Empty()) return;
  const TKV_ReadOptions& options = readWith_;
  const std::size_t end = std::min(lines_.Count(), shownLines_);
  std::map<std::int64_t, QString> failing;
  for (const TKV_ReadProblem& problem : report_.problems) {
    // Counts on the problems coming in the order of their lines: the first one beyond the shown
    // part ends the loop.
    if (problem.line > static_cast<std::int64_t>(end)) break;
    const std::string text = LineProblemText(problem);
    failing.emplace(problem.line, ui::ToQ(text.empty() ? ProblemTextExcerpt(problem) : text));
  }
  // The points came from the data lines in order: the lines that are neither skipped,
  // comments, the count line, empty (without a count line) nor failing.
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(options.skipLines), end);
  if (options.countLine) {
    while (i < end && IsComment(lines_[i], options.commentPrefix))
      ++i;
    ++i;
  }
  std::map<std::int64_t, const TKV_Point*> pointAt;
  std::int32_t next = 0;
  for (; i < end && next < points_->Count(); ++i) {
    const auto line = static_cast<std::int64_t>(i + 1);
    // These tests have to agree with what the reader skips: one line too many or too few would put
    // all later points beside the wrong line.
    if (IsComment(lines_[i], options.commentPrefix) || failing.contains(line) ||
        (!options.countLine && IsEmptyRow(lines_[i])))
      continue;
    pointAt.emplace(line, points_->Point(next++));
  }
  // A map, so that points and failing lines come out as one list in the order of the file. No line
  // is in both, because the loop above passes over the failing ones.
  std::map<std::int64_t, bool> rowLines;
  for (const auto& [line, point] : pointAt)
    rowLines[line] = true;
  for (const auto& [line, reason] : failing)
    rowLines[line] = false;
  const int scrolledTo = tbPreview->verticalScrollBar()->value();
  tbPreview->setUpdatesEnabled(false);
  tbPreview->setRowCount(static_cast<int>(rowLines.size()));
  int row = 0;
  for (const auto& [line, isPoint] : rowLines) {
    auto cell = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      if (!isPoint) item->setForeground(kFailColour);
      if (column >= colX && column <= colHeight)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tbPreview->setItem(row, column, item);
    };
    // A problem whose line is 0 or less sorts to the top and gets an empty number.
    cell(colLine, line > 0 ? QString::number(line) : QString());
    if (isPoint) {
      const TKV_Point& point = *pointAt[line];
      cell(colName, ui::ToQ(point.GetName()));
      cell(colX, Number(point.X()));
      cell(colY, Number(point.Y()));
      cell(colHeight, point.HasHeight() ? Number(point.Height()) : QString());
      cell(colCode, ui::ToQ(point.Code()));
    } else {
      cell(colName, failing[line]);
      // The reason takes the room of all the columns after the number: colCount - colName is 6 - 1
      // = 5.
      tbPreview->setSpan(row, colName, 1, colCount - colName);
    }
    ++row;
  }
  // Only for the first batch of lines; with later ones the columns would change their width while
  // the user scrolls.
  if (shownLines_ == kPreviewLines) tbPreview->resizeColumnsToContents();
  tbPreview->verticalScrollBar()->setValue(scrolledTo);
  tbPreview->setUpdatesEnabled(true);
}

}  // namespace korvel::shell
