/*
 * Saves and restores a window's layout as Qt's opaque state blobs in an INI file. Both directions
 * use the same group, the window's object name, and the same keys, so renaming a window, splitter
 * or list loses its saved state. ForEachHeader picks the lists for both, which keeps the two sides
 * matched.
 */
#include "ui/WindowState.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include "settings/ProcessPaths.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// The column headers of the window's named lists that the user can see and drag.
template <class F>
void ForEachHeader(const QWidget& window, F&& f) {
  // The search goes through all levels, so lists inside nested frames are found as well.
  for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    if (view->objectName().isEmpty()) continue;
    QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
      header = tree->header();
    else if (const auto* table = qobject_cast<const QTableView*>(view))
      header = table->horizontalHeader();
    // isVisible() would be false for the headers of a window not yet shown.
    if (header && !header->isHidden()) f(view->objectName(), *header);
  }
}

}  // namespace

void StoreWindowState(const QWidget& window) {
  QSettings ini(ToQ(IniFileName()), QSettings::IniFormat);
  ini.beginGroup(window.objectName());
  ini.setValue("Geometry", window.saveGeometry());
  for (const QSplitter* splitter : window.findChildren<QSplitter*>())
    if (!splitter->objectName().isEmpty())
      ini.setValue("Splitter." + splitter->objectName(), splitter->saveState());
  ForEachHeader(window, [&](const QString& name, const QHeaderView& header) {
    // A list named "dgTable" is kept under "Columns.dgTable".
    ini.setValue("Columns." + name, header.saveState());
  });
  ini.endGroup();
}

// Call it once the window's splitters and lists exist, since only those found now get their state
// back.
void RestoreWindowState(QWidget& window) {
  QSettings ini(ToQ(IniFileName()), QSettings::IniFormat);
  ini.beginGroup(window.objectName());
  // A missing key reads as an empty array, and the present geometry then stays.
  if (const QByteArray geometry = ini.value("Geometry").toByteArray(); !geometry.isEmpty())
    window.restoreGeometry(geometry);
  for (QSplitter* splitter : window.findChildren<QSplitter*>())
    if (const QByteArray state = ini.value("Splitter." + splitter->objectName()).toByteArray();
        !splitter->objectName().isEmpty() && !state.isEmpty())
      splitter->restoreState(state);
  ForEachHeader(window, [&](const QString& name, QHeaderView& header) {
    if (const QByteArray state = ini.value("Columns." + name).toByteArray(); !state.isEmpty())
      header.restoreState(state);
  });
  ini.endGroup();
}

}  // namespace korvel::ui
