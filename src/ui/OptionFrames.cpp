#include "ui/OptionFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/LocaleOptions.h"
#include "settings/Translations.h"
#include "ui/TextBinder.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {

TfrmOptionItem::TfrmOptionItem(QWidget* owner) : QFrame(owner) {
  setObjectName(FrameName());
  resize(436, 268);
  // The header across the page's top, the page's own controls below it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 5, 4);
  layout->setSpacing(0);
  lbOptionName = new QLabel(this);
  lbOptionName->setObjectName("lbOptionName");
  lbOptionName->setMinimumHeight(19);
  lbOptionName->setAutoFillBackground(true);
  QPalette palette = lbOptionName->palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));  // money green
  lbOptionName->setPalette(palette);
  QFont bold = lbOptionName->font();
  bold.setBold(true);
  lbOptionName->setFont(bold);
  lbOptionName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(lbOptionName);
  body_ = new QVBoxLayout();
  body_->setContentsMargins(5, 13, 0, 0);  // the first control a line below the header
  layout->addLayout(body_);
  layout->addStretch(1);
  // Computed: the header is the item's title; without an item the page's own.
  TTextBinder::Of(this).Computed([this] {
    if (item_)
      LoadItem();
    else
      lbOptionName->setText(Tr(RS::rsuioptionsheader));
  });
}

void TfrmOptionItem::SetOptionItem(TOptionItem* item) {
  if (item_ && item_ != item && item_->Page() == this) item_->SetPage(nullptr);
  item_ = item;
  if (item_) item_->SetPage(this);
  LoadItem();
}

void TfrmOptionItem::LoadItem() {
  if (item_) lbOptionName->setText(" " + Title(*item_, TTitleKind::InSentence));
}

TfrmLocaleOptionItem::TfrmLocaleOptionItem(QWidget* owner) : TfrmOptionItem(owner) {
  setObjectName(FrameName());
  resize(358, 240);
  lbLanguage = new QLabel(this);
  lbLanguage->setObjectName("Label1");
  lbLanguage->setMinimumSize(80, 20);
  lbLanguage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbLanguage->setAutoFillBackground(true);
  lbLanguage->setPalette(lbOptionName->palette());
  cbxSelectLanguage = new QComboBox(this);
  cbxSelectLanguage->setObjectName("cbxSelectLanguage");
  cbxSelectLanguage->setMinimumWidth(252);
  cbxSelectLanguage->addItems({Tr(RS::rsrulong), Tr(RS::rsenlong)});
  lbLanguage->setBuddy(cbxSelectLanguage);
  // The label and the list in one row; the list takes the width the page has.
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  row->addWidget(lbLanguage);
  row->addWidget(cbxSelectLanguage, 1);
  PageLayout()->addSpacing(16);  // the language row stands apart from the header
  PageLayout()->addLayout(row);
  TTextBinder::Of(this).Text(lbLanguage, RS::rsuilanguagelabel);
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
