#include "ui/OptionFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>

#include "settings/LocaleOptions.h"
#include "settings/Translations.h"
#include "ui/UiText.h"

namespace korvel::ui {

TfrmOptionItem::TfrmOptionItem(QWidget* owner) : QFrame(owner) {
  setObjectName(FrameName());
  resize(436, 268);
  lbOptionName = new QLabel(this);
  lbOptionName->setObjectName("lbOptionName");
  lbOptionName->setGeometry(4, 4, 427, 19);
  lbOptionName->setAutoFillBackground(true);
  QPalette palette = lbOptionName->palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));  // money green
  lbOptionName->setPalette(palette);
  QFont bold = lbOptionName->font();
  bold.setBold(true);
  lbOptionName->setFont(bold);
  lbOptionName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbOptionName->setText(Tr(RS::rsuioptionsheader));
}

void TfrmOptionItem::SetOptionItem(TOptionItem* item) {
  if (item_ && item_ != item && item_->Page() == this) item_->SetPage(nullptr);
  item_ = item;
  if (item_) item_->SetPage(this);
  LoadItem();
}

void TfrmOptionItem::LoadItem() {
  if (item_) lbOptionName->setText(" " + ToQ(item_->Title(7)));
}

void TfrmOptionItem::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) LoadItem();
  QFrame::changeEvent(event);
}

void TfrmOptionItem::resizeEvent(QResizeEvent* event) {
  lbOptionName->resize(width() - 9, lbOptionName->height());
  QFrame::resizeEvent(event);
}

TfrmLocaleOptionItem::TfrmLocaleOptionItem(QWidget* owner) : TfrmOptionItem(owner) {
  setObjectName(FrameName());
  resize(358, 240);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(9, 54, 80, 20);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1->setAutoFillBackground(true);
  Label1->setPalette(lbOptionName->palette());
  Label1->setText(Tr(RS::rsuilanguagelabel));
  cbxSelectLanguage = new QComboBox(this);
  cbxSelectLanguage->setObjectName("cbxSelectLanguage");
  cbxSelectLanguage->setGeometry(95, 52, 252, 24);
  cbxSelectLanguage->addItems({Tr(RS::rsrulong), Tr(RS::rsenlong)});
}

QStringList TfrmLocaleOptionItem::LanguageEntries(const QString& folder) {
  QStringList entries;
  const QStringList files = QDir(folder).entryList({"*" + ToQ(std::string(kCatalogueExtension))},
                                                   QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& file : files) {
    QApplication::processEvents();
    const QString name = file.left(file.size() - 3);
    // "xx" or "anything.xx": the code is the last two characters.
    const qsizetype dot = name.indexOf('.');
    if (!(dot < 0 ? name.size() == 2 : dot == name.size() - 3)) continue;
    const QString code = name.right(2);
    const QString longName = ToQ(LanguageName(FromQ(code)));
    entries << (longName.isEmpty() ? code : code + " - " + longName);
  }
  return entries;
}

void TfrmLocaleOptionItem::FillLanguages() {
  // The built-in language first, then the catalogues of the "locale" folder beside the
  // program and of an installed program.
  const QString builtin = ToQ(kBuiltinLanguage);
  LanguageFiles = QStringList{builtin + " - " + ToQ(LanguageName(kBuiltinLanguage))};
  for (const std::string& folder : DefaultCatalogueFolders())
    for (const QString& entry : LanguageEntries(ToQ(folder)))
      if (!entry.startsWith(builtin) && !LanguageFiles.contains(entry)) LanguageFiles << entry;
  cbxSelectLanguage->clear();
  cbxSelectLanguage->addItems(LanguageFiles);
}

void TfrmLocaleOptionItem::LoadItem() {
  TfrmOptionItem::LoadItem();
  Label1->setText(Tr(RS::rsuilanguagelabel));
  auto* locale = dynamic_cast<TLocaleOptions*>(OptionItem());
  if (!locale) return;
  FillLanguages();
  // The language in use: the chosen one, else the fallback, else the one set last.
  std::string code = locale->LocaleStr();
  if (code.empty()) code = locale->FallbackStr();
  if (code.empty()) code = CurrentLanguage();
  const QString language = ToQ(code).left(2);
  loadedIndex_ = 0;
  for (int i = 0; i < LanguageFiles.size(); ++i) {
    if (!language.isEmpty() && LanguageFiles[i].startsWith(language)) {
      loadedIndex_ = i;
      break;
    }
  }
  cbxSelectLanguage->setCurrentIndex(loadedIndex_);
}

void TfrmLocaleOptionItem::SaveItem() {
  // Only a choice the user changed is stored: OK alone keeps the language as it is.
  auto* locale = dynamic_cast<TLocaleOptions*>(OptionItem());
  if (locale && cbxSelectLanguage->currentIndex() != loadedIndex_)
    locale->SetLocaleStr(FromQ(cbxSelectLanguage->currentText().left(2)));
  LanguageFiles.clear();
}

}  // namespace korvel::ui
