/*
 * Keeps a window's texts in step with the interface language. The chained calls each build a
 * binding and hand it to Bind, which applies it at once and stores it. The binder filters its
 * owner's events, and a language change there makes Apply run all the bindings again in the order
 * they were added. ApplyOne is the one place where a binding's kind decides which Qt setter is
 * called.
 */
#include "ui/TextBinder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// The order of the tests matters: labels, buttons, group boxes and menus are widgets too, so the
// plain QWidget case has to come last or they would get a window title instead.
void SetText(QObject* target, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(target))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(target))
    button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(target))
    group->setTitle(text);
  else if (auto* menu = qobject_cast<QMenu*>(target))
    menu->setTitle(text);
  else if (auto* action = qobject_cast<QAction*>(target))
    action->setText(text);
  else if (auto* widget = qobject_cast<QWidget*>(target))
    widget->setWindowTitle(text);
}

void SetToolTip(QObject* target, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(target))
    action->setToolTip(text);
  else if (auto* widget = qobject_cast<QWidget*>(target))
    widget->setToolTip(text);
}

// The status bar shows one line: a hint written on two lines (for its tool tip) shows there
// with a space for the line break.
void SetStatusTip(QObject* target, QString text) {
  text.replace('\n', ' ');
  if (auto* action = qobject_cast<QAction*>(target))
    action->setStatusTip(text);
  else if (auto* widget = qobject_cast<QWidget*>(target))
    widget->setStatusTip(text);
}

}  // namespace

TTextBinder::TTextBinder(QWidget* owner) : QObject(owner) {
  setObjectName("textBinder");
  owner->installEventFilter(this);
}

TTextBinder& TTextBinder::Of(QWidget* owner) {
  // Direct children only: a nested frame may have a binder of its own, which must not be taken for
  // the owner's.
  if (auto* binder = owner->findChild<TTextBinder*>(QString(), Qt::FindDirectChildrenOnly))
    return *binder;
  return *new TTextBinder(owner);
}

TTextBinder& TTextBinder::Bind(TBinding binding) {
  // Applied before the move, which leaves `binding` without its contents.
  ApplyOne(binding);
  bindings_.push_back(std::move(binding));
  return *this;
}

TTextBinder& TTextBinder::Text(QObject* target, RS id) {
  return Bind({TKind::Text, target, id, {}, {}, {}});
}

TTextBinder& TTextBinder::ToolTip(QObject* target, RS id) {
  return Bind({TKind::ToolTip, target, id, {}, {}, {}});
}

TTextBinder& TTextBinder::StatusTip(QObject* target, RS id) {
  return Bind({TKind::StatusTip, target, id, {}, {}, {}});
}

TTextBinder& TTextBinder::WindowTitle(QWidget* window, RS id) {
  return Bind({TKind::WindowTitle, window, id, {}, {}, {}});
}

TTextBinder& TTextBinder::Action(QAction* action, RS caption, RS hint) {
  Text(action, caption);
  ToolTip(action, hint);
  return StatusTip(action, hint);
}

TTextBinder& TTextBinder::Tab(QTabWidget* tabs, QWidget* page, RS id) {
  return Bind({TKind::Tab, tabs, id, page, {}, {}});
}

TTextBinder& TTextBinder::Items(QComboBox* list, std::vector<RS> ids) {
  return Bind({TKind::Items, list, RS{}, {}, std::move(ids), {}});
}

TTextBinder& TTextBinder::Headers(QTreeWidget* tree, std::vector<RS> ids) {
  return Bind({TKind::Headers, tree, RS{}, {}, std::move(ids), {}});
}

TTextBinder& TTextBinder::Computed(std::function<void()> apply) {
  // The binder itself is the target, because ApplyOne skips a binding whose target is null.
  return Bind({TKind::Computed, this, RS{}, {}, {}, std::move(apply)});
}

void TTextBinder::ApplyOne(const TBinding& binding) {
  QObject* target = binding.Target;
  // The QPointer turns null when the target is destroyed.
  if (!target) return;
  switch (binding.Kind) {
    case TKind::Text:
      SetText(target, Tr(binding.Id));
      break;
    case TKind::ToolTip:
      SetToolTip(target, Tr(binding.Id));
      break;
    case TKind::StatusTip:
      SetStatusTip(target, Tr(binding.Id));
      break;
    case TKind::WindowTitle:
      if (auto* window = qobject_cast<QWidget*>(target)) window->setWindowTitle(Tr(binding.Id));
      break;
    case TKind::Tab:
      if (auto* tabs = qobject_cast<QTabWidget*>(target); tabs && binding.Page) {
        // Tabs can be moved or removed after binding, so the index is looked up each time; it is
        // -1 for a page no longer in `tabs`.
        const int index = tabs->indexOf(binding.Page);
        if (index >= 0) tabs->setTabText(index, Tr(binding.Id));
      }
      break;
    case TKind::Items:
      // Stops at the shorter of the two: with 3 entries and 5 ids the first 3 are set, and entries
      // beyond the ids keep their text.
      if (auto* list = qobject_cast<QComboBox*>(target))
        for (int i = 0; i < list->count() && i < static_cast<int>(binding.Ids.size()); ++i)
          list->setItemText(i, Tr(binding.Ids[static_cast<std::size_t>(i)]));
      break;
    case TKind::Headers:
      if (auto* tree = qobject_cast<QTreeWidget*>(target)) {
        QStringList texts;
        for (RS id : binding.Ids)
          texts << Tr(id);
        tree->setHeaderLabels(texts);
      }
      break;
    case TKind::Computed:
      binding.Callback();
      break;
  }
}

// Callbacks run inside this loop, so one that added a binding could reallocate `bindings_` under
// it.
void TTextBinder::Apply() {
  for (const TBinding& binding : bindings_)
    ApplyOne(binding);
}

bool TTextBinder::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed: the base class returns false, so the owner still handles it.
  if (watched == parent() && event->type() == QEvent::LanguageChange) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace korvel::ui
