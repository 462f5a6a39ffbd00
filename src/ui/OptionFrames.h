// The pages of the options dialog: TfrmOptionItem, a page with the item's header, and
// TfrmLocaleOptionItem, the page that chooses the interface language. A page is linked to
// its option item while both live: an item destroyed while linked frees its page; a page
// destroyed first leaves the item's link empty by itself (the link is a weak one).
#pragma once

#include <QFrame>
#include <QStringList>

#include "settings/OptionItem.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace korvel::ui {

class TfrmOptionItem : public QFrame, public TOptionPage {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrmOptionItem(QWidget* owner);

  // The component name of the page class.
  virtual QString FrameName() const { return QStringLiteral("OptionItem"); }
  // Stores the page's values into the item (nothing here).
  virtual void SaveItem() {}
  // Fills the page from the item: the header shows a blank and the item's page title.
  virtual void LoadItem();

  // Attaches the item (unlinking one attached before) and loads it.
  void SetOptionItem(TOptionItem* item);
  TOptionItem* OptionItem() const { return item_; }

 protected:
  // The layout below the header, where a page puts its controls, top to bottom.
  QVBoxLayout* PageLayout() const { return body_; }

 private:
  TOptionItem* item_ = nullptr;
  QVBoxLayout* body_ = nullptr;

 protected:
  // The controls; tests reach them by their object names.
  QLabel* lbOptionName = nullptr;
};

class TfrmLocaleOptionItem : public TfrmOptionItem {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TfrmLocaleOptionItem(QWidget* owner);

  QString FrameName() const override { return QStringLiteral("LocaleOptionItem"); }
  // The built-in Russian and the languages of the catalogues found in the "locale" folder
  // beside the program; the language in use is selected.
  void LoadItem() override;
  // When the user chose another entry, its first two characters become the item's language
  // code; otherwise the item is left as it is.
  void SaveItem() override;

  // The entries for the catalogue files of a folder ("ru - Русский", "de", ...), in the
  // order the folder lists them; files whose names are no language code are skipped.
  static QStringList LanguageEntries(const QString& folder);

  QStringList LanguageFiles;

 private:
  void FillLanguages();
  int loadedIndex_ = 0;  // the entry selected when the page was loaded

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbLanguage = nullptr;  // "Язык: "
  QComboBox* cbxSelectLanguage = nullptr;
};

}  // namespace korvel::ui
