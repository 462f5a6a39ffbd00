/*
 * Asks for the name of a format, and lets one format be chosen for several point files, giving
 * back its options and name. The second dialog is filled by ShowAdd or ShowFiles, which list the
 * files and let Fill build choices_ and the entries of cbFormat in the same order, so that the
 * current index leads to the options. files_ runs beside the rows of twFiles in the same way. The
 * saved formats come through FromStore, which turns a failure of the store into an empty answer.
 */
#include "korvel/ui/KV_FormatDialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>

#include "points/KV_Project.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {

using ui::Tr;

// ---------------------------------------------------------------- TfmKV_FormatName
TfmKV_FormatName::TfmKV_FormatName(QWidget* owner, const QString& proposed)
    : ui::TfmOkCancelDialog(owner, "fmKV_FormatName") {
  resize(440, 120);
  auto* form = new QFormLayout();
  lbName = new QLabel(this);
  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  edName->setMaxLength(static_cast<int>(TKV_Formats::kMaxNameChars));
  edName->setMinimumWidth(280);
  edName->setText(proposed);
  edName->selectAll();
  form->addRow(lbName, edName);
  ClientLayout()->addLayout(form);
  ClientLayout()->addStretch(1);
  ui::TTextBinder::Of(this)
      .WindowTitle(this, RS::rskv_fmtnametitle)
      .Text(lbName, RS::rskv_fmtnamelabel);
}

QString TfmKV_FormatName::Name() const { return edName->text().trimmed(); }

bool TfmKV_FormatName::Validate() {
  const std::string problem = FormatNameProblem(ui::FromQ(edName->text()));
  if (problem.empty()) return true;
  ui::WarningBox(ui::TrFormat(RS::rskv_fmtbadname, problem));
  edName->setFocus();
  return false;
}

QWidget* TfmKV_FormatName::InitialControl() { return edName; }

// ---------------------------------------------------------------- the store
namespace {

// What `read` gives of the formats' store; `none` without one, or when it is out of reach.
template <class T, class Read>
T FromStore(Read read, T none) {
  // `read` runs inside the try, so an exception from the store ends as `none` too; callers cannot
  // tell it from a store without formats.
  TKV_Formats* store = KVFormats();
  if (!store) return none;
  try {
    return read(*store);
  } catch (const std::exception&) {
    return none;
  }
}

}  // namespace

std::vector<TKV_Format> SavedFormats() {
  return FromStore([](TKV_Formats& store) { return store.List(); }, std::vector<TKV_Format>());
}

std::string LastUsedFormat() {
  return FromStore([](TKV_Formats& store) { return store.LastUsed(); }, std::string());
}

// ---------------------------------------------------------------- TfmKV_PointFormat
namespace {

// The saved format of `name` whose options are `options`, if any.
const TKV_Format* SavedWith(const std::vector<TKV_Format>& formats, const std::string& name,
                            const TKV_ReadOptions& options) {
  // Name and options must both agree: a format saved again under its old name with other options
  // is not the one the file was read with. The result points into `formats` and lasts no longer
  // than that vector.
  for (const TKV_Format& format : formats)
    if (SameFormatName(format.name, name) && format.options == options) return &format;
  return nullptr;
}

}  // namespace

TfmKV_PointFormat::TfmKV_PointFormat(QWidget* owner)
    : ui::TfmOkCancelDialog(owner, "fmKV_PointFormat") {
  resize(560, 320);
  lbFiles = new QLabel(this);
  lbFiles->setObjectName("lbFiles");
  lbFiles->setWordWrap(true);
  ClientLayout()->addWidget(lbFiles);
  twFiles = new QTreeWidget(this);
  twFiles->setObjectName("twFiles");
  twFiles->setColumnCount(2);
  twFiles->setRootIsDecorated(false);
  twFiles->setUniformRowHeights(true);
  twFiles->header()->setStretchLastSection(true);
  // The question, its answer, then the files it is about.
  auto* form = new QFormLayout();
  lbFormat = new QLabel(this);
  cbFormat = new QComboBox(this);
  cbFormat->setObjectName("cbFormat");
  form->addRow(lbFormat, cbFormat);
  ClientLayout()->addLayout(form);
  ClientLayout()->addWidget(twFiles, 1);
  ui::TTextBinder::Of(this)
      .WindowTitle(this, RS::rskv_pfmttitle)
      .Text(lbFormat, RS::rskv_fmtformat)
      .Headers(twFiles, {RS::rskv_pfmtfile, RS::rskv_pfmtfolder})
      .Computed([this] { ShowChoiceTexts(); });
}

void TfmKV_PointFormat::ShowChoiceTexts() {
  lbFiles->setText(adding_ ? ui::TrFormat(RS::rskv_pfmtadding, count_) : Tr(RS::rskv_pfmtchoose));
  // Only the texts are replaced, not the entries, so the user's choice survives a language change.
  for (int i = 0; i < cbFormat->count() && static_cast<std::size_t>(i) < choices_.size(); ++i) {
    const TChoice& choice = choices_[static_cast<std::size_t>(i)];
    cbFormat->setItemText(i, choice.kind == TKind::Defaults ? Tr(RS::rskv_pfmtdefaults)
                             : choice.kind == TKind::AsFile
                                 ? ui::TrFormat(RS::rskv_pfmtasfile, choice.fileName)
                                 : ui::ToQ(choice.format.name));
  }
}

void TfmKV_PointFormat::Fill(const TKV_PointFile* asFile, const std::string& proposed) {
  choices_.clear();
  // The places are fixed: the defaults at 0, "as file X" at 1 when there is one, then the saved
  // formats. With a file and two saved formats the entries run from 0 to 3 and the fallback below
  // takes 1; without the file they run from 0 to 2 and it takes 0.
  choices_.push_back({TKind::Defaults, {}, {}});
  if (asFile)
    choices_.push_back(
        {TKind::AsFile, asFile->GetName(), {asFile->FormatName(), asFile->ReadOptions()}});
  for (TKV_Format& format : SavedFormats())
    choices_.push_back({TKind::Saved, {}, std::move(format)});
  cbFormat->clear();
  for (std::size_t i = 0; i < choices_.size(); ++i)
    cbFormat->addItem(QString());
  ShowChoiceTexts();
  if (!ChooseFormat(proposed)) cbFormat->setCurrentIndex(asFile ? 1 : 0);
}

// Compares with the saved entries only, so "as file X" is not found by the name of its format.
// When nothing is found the current entry stays, which lets ShowFiles try one name after another.
bool TfmKV_PointFormat::ChooseFormat(const std::string& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i].kind == TKind::Saved && SameFormatName(choices_[i].format.name, name)) {
      cbFormat->setCurrentIndex(static_cast<int>(i));
      return true;
    }
  return false;
}

bool TfmKV_PointFormat::HasChoice(const TKV_DxfLayer& layer) {
  // The count is tested first because an empty layer has no file at Count() - 1. The comparison
  // with the default options is the one ShowAdd makes before it offers "as file X"; the two have
  // to stay alike.
  if (layer.Count() != 0 &&
      !(layer.PointFile(layer.Count() - 1)->ReadOptions() == TKV_ReadOptions()))
    return true;
  return !SavedFormats().empty();
}

void TfmKV_PointFormat::ShowAdd(const TKV_DxfLayer& layer, const QStringList& paths) {
  adding_ = true;
  count_ = static_cast<int>(paths.size());
  // files_ stays empty in this mode, as the paths are not yet files of the project: CheckedFiles
  // then gives nothing, and Validate goes by adding_.
  files_.clear();
  twFiles->clear();
  for (const QString& path : paths) {
    const QFileInfo info(path);
    auto* row = new QTreeWidgetItem(twFiles);
    row->setText(0, info.fileName());
    row->setText(1, info.absolutePath());
  }
  twFiles->resizeColumnToContents(0);
  const std::vector<TKV_Format> saved = SavedFormats();
  if (layer.Count() == 0) {
    Fill(nullptr, LastUsedFormat());
    return;
  }
  // The layer's last file: its format by name when that is saved with its options; else
  // its own options, unless they are the defaults.
  const TKV_PointFile& last = *layer.PointFile(layer.Count() - 1);
  // `format` points into `saved`, while Fill fetches a list of its own, so `saved` has to live
  // until Fill returns.
  if (const TKV_Format* format = SavedWith(saved, last.FormatName(), last.ReadOptions())) {
    Fill(nullptr, format->name);
    return;
  }
  // A file read with the default options gets no entry of its own, since the entry of the defaults
  // already offers the same.
  const bool own = !(last.ReadOptions() == TKV_ReadOptions());
  Fill(own ? &last : nullptr, {});
}

void TfmKV_PointFormat::ShowFiles(const TKV_Project& project,
                                  const std::vector<TKV_PointFile*>& checked) {
  adding_ = false;
  files_.clear();
  twFiles->clear();
  for (std::int32_t l = 0; l < project.Count(); ++l) {
    const TKV_DxfLayer& layer = *project.Layer(l);
    for (std::int32_t i = 0; i < layer.Count(); ++i) {
      TKV_PointFile* file = layer.PointFile(i);
      auto* row = new QTreeWidgetItem(twFiles);
      row->setText(0, ui::ToQ(layer.GetName() + " / " + file->GetName()));
      row->setText(1, ui::ToQ(file->FileName()));
      const bool tick = std::find(checked.begin(), checked.end(), file) != checked.end();
      row->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
      // One file for one row, in the same order: CheckedFiles pairs them by position, so sorting
      // the rows would tick the wrong files.
      files_.push_back(file);
    }
  }
  twFiles->resizeColumnToContents(0);
  const std::string first = checked.empty() ? std::string() : checked.front()->FormatName();
  // Fill chooses the defaults first. The format of the first ticked file replaces them when it is
  // saved, else the one used last; when neither is saved, the defaults stay.
  Fill(nullptr, {});
  if (!ChooseFormat(first)) ChooseFormat(LastUsedFormat());
  ShowChoiceTexts();
}

std::vector<TKV_PointFile*> TfmKV_PointFormat::CheckedFiles() const {
  std::vector<TKV_PointFile*> files;
  for (int i = 0; i < twFiles->topLevelItemCount() && static_cast<std::size_t>(i) < files_.size();
       ++i)
    if (twFiles->topLevelItem(i)->checkState(0) == Qt::Checked)
      files.push_back(files_[static_cast<std::size_t>(i)]);
  return files;
}

TKV_ReadOptions TfmKV_PointFormat::ChosenOptions() const {
  const int i = cbFormat->currentIndex();
  // Before ShowAdd or ShowFiles there are no entries and the index is -1, which gives the default
  // options.
  return i >= 0 && static_cast<std::size_t>(i) < choices_.size()
             ? choices_[static_cast<std::size_t>(i)].format.options
             : TKV_ReadOptions();
}

std::string TfmKV_PointFormat::ChosenName() const {
  const int i = cbFormat->currentIndex();
  // Empty for the defaults. For "as file X" it is the name that file keeps, even when no saved
  // format has that name and those options.
  return i >= 0 && static_cast<std::size_t>(i) < choices_.size()
             ? choices_[static_cast<std::size_t>(i)].format.name
             : std::string();
}

bool TfmKV_PointFormat::Validate() {
  if (adding_ || !CheckedFiles().empty()) return true;
  ui::WarningBox(Tr(RS::rskv_pfmtnofile));
  return false;
}

}  // namespace korvel::shell
