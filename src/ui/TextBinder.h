// TTextBinder: the texts of one window or frame, each tied once to a resource string. A
// binding sets its text at once and again whenever the owner hears of a language change
// (NotifyLanguageChanged), so no window re-applies its texts by hand. A text that is
// computed (formatted, or read from an object) is bound as a callback that the binder runs
// at the same moments, after the plain texts bound before it.
//
//   TTextBinder::Of(this).Text(lbName, RS::rsuiname).ToolTip(edName, RS::rsuinamehint);
//
// A window and the classes derived from it share the owner's one binder. A bound widget
// destroyed before its owner is skipped.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "base/Resources.h"

class QAction;
class QComboBox;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace korvel::ui {

class TTextBinder : public QObject {
  Q_OBJECT

 public:
  // The binder of `owner`, made on first use; it lives as long as the owner.
  static TTextBinder& Of(QWidget* owner);

  // The target's own text: a label's or a button's text, a group box's or a menu's title,
  // an action's caption.
  TTextBinder& Text(QObject* target, RS id);
  TTextBinder& ToolTip(QObject* target, RS id);
  // The text the status bar shows while the pointer is over the target (a widget or an
  // action, also a menu's action), on one line.
  TTextBinder& StatusTip(QObject* target, RS id);
  // A window's title.
  TTextBinder& WindowTitle(QWidget* window, RS id);
  // An action's caption and hint (its tool tip and status tip).
  TTextBinder& Action(QAction* action, RS caption, RS hint);
  // The tab text of `page` in `tabs` (the page's index is looked up when applied).
  TTextBinder& Tab(QTabWidget* tabs, QWidget* page, RS id);
  // The entries of a drop-down list, from the first on (the list has them already).
  TTextBinder& Items(QComboBox* list, std::vector<RS> ids);
  // The column titles of a tree view, from the first column on.
  TTextBinder& Headers(QTreeWidget* tree, std::vector<RS> ids);
  // A text the owner computes: `apply` runs now and on every language change (it binds
  // nothing itself).
  TTextBinder& Computed(std::function<void()> apply);

  // Sets every bound text from the current language.
  void Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TTextBinder(QWidget* owner);

  enum class TKind { Text, ToolTip, StatusTip, WindowTitle, Tab, Items, Headers, Computed };
  struct TBinding {
    TKind Kind;
    QPointer<QObject> Target;
    RS Id;
    QPointer<QWidget> Page;          // Tab: the page whose tab shows the text
    std::vector<RS> Ids;             // Items, Headers: the entries' or columns' texts
    std::function<void()> Callback;  // Computed
  };
  TTextBinder& Bind(TBinding binding);
  static void ApplyOne(const TBinding& binding);

  std::vector<TBinding> bindings_;
};

}  // namespace korvel::ui
