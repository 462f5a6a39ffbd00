// TfmCustomMain: the base of every main window. It owns the menu, the tool bars, the status
// bar and three actions (exit, about, options), and at start brings up the program's
// services: the image lists, the class factory with the form manager and the options, the
// data module, the interface language and the user's login name. It shows hints in the
// status bar, keeps the caption in step with the document and asks before the program ends.
//
// Windows are made with Create<T>(), which runs the start-up (FormCreate) once the object
// is complete, so that the overrides of InitMainForm take part.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "settings/MClassFactory.h"
#include "ui/ImageNumbers.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace korvel::ui {
class TdmImages;
}

namespace korvel::ui {

class TfmCustomMain : public QMainWindow {
  Q_OBJECT

 public:
  ~TfmCustomMain() override;

  // A new main window of class T, started up.
  template <class T>
  static std::unique_ptr<T> Create() {
    std::unique_ptr<T> window(new T());
    window->FormCreate();
    return window;
  }

  // --- the virtual operations of the shell
  virtual void InitMainForm();
  // Frees the data module and the class factory.
  virtual void DoneMainForm();
  virtual TMClassFactoryClass ClassFactoryClass() const;
  virtual QString DocumentTitle() const { return {}; }
  virtual QString AppCaption() const;
  // The hint panel shows a blank and the hint.
  virtual void ShowApplicationHint(const QString& hint);
  virtual QLabel* HintPanel() const { return panels_[0]; }
  virtual QLabel* LanguagePanel() const { return panels_[3]; }
  virtual QLabel* StatusPanel() const { return panels_[2]; }
  // Whether the program may end; `ask`: whether to confirm it (the options' close query).
  virtual bool CanExit(bool& ask);
  virtual void AfterOpenDocument() {}
  // The caption: AppCaption, and " - " with DocumentTitle when there is one.
  virtual void UpdateCaption();
  virtual void SetStatusText(const QString& text);
  virtual void AfterActivate() {}
  virtual void AfterOptionsChanged() {}
  // Recomputes the actions' enabled state; runs whenever the program is about to wait.
  virtual void UpdateActions() {}

  // The language of the locale options (the chosen one, else the fallback) for the whole
  // interface; the language panel shows its code.
  void ApplyLanguage();

  // The commands.
  void acExitExecute();
  void acAboutExecute();
  void acOptionsExecute();

  TMClassFactory* ClassFactoryObject() const { return factory_.get(); }
  QObject* DataModule() const { return dataModule_; }

 protected:
  TfmCustomMain();
  // Runs the start-up: the hint handler, then InitMainForm; the window takes the size,
  // splitters and columns it had when it was last closed (ui/WindowState.h).
  void FormCreate();
  // Saves the options and the window's state and runs DoneMainForm, once.
  void FormDestroy();

  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // A new action with its picture (none: no picture) and shortcut; the window binds its
  // texts (ui/TextBinder.h).
  QAction* MakeAction(const char* name, std::optional<ui::TActionImage> image,
                      const QKeySequence& shortcut);

 private:
  void BuildStatusBar();
  void FitStatusPanels();

  std::unique_ptr<TMClassFactory> factory_;
  QObject* dataModule_ = nullptr;
  QLabel* panels_[4] = {};
  bool destroyed_ = false;

 protected:
  // The controls; tests reach them by their object names.
  QAction* acExit = nullptr;
  QAction* acAbout = nullptr;
  QAction* acOptions = nullptr;
  QMenu* miFileGroup = nullptr;
  QMenu* miService = nullptr;
  QMenu* miHelpGroup = nullptr;
  QAction* miExit = nullptr;
  QToolBar* tbMain = nullptr;
  QToolBar* tbTools = nullptr;
  ui::TdmImages* dmImages = nullptr;
};

}  // namespace korvel::ui
