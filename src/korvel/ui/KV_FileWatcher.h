// TKV_FileWatcher: watches the point files of a project on disk (QFileSystemWatcher) and,
// a short moment after the last change it heard of, tells the window once, so that an
// editor's save, which may touch a file several times, is read once. Editors that save by
// replacing the file end the system's watch on it: every Sync and every report watches the
// project's files anew.
#pragma once

#include <QObject>
#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace korvel {
class TKV_Project;
}

namespace korvel::shell {

class TKV_FileWatcher : public QObject {
  Q_OBJECT

 public:
  // The moment of quiet after a change before the window is told, in milliseconds.
  static constexpr int kQuietMs = 300;

  explicit TKV_FileWatcher(QObject* parent);

  // Watches the point files of `project`, or nothing (none, or `enabled` false).
  void Sync(TKV_Project* project, bool enabled);
  // The paths watched now.
  QStringList Watched() const;

  // Told once a change was followed by kQuietMs of quiet.
  std::function<void()> OnChanged;

 private:
  void Changed();

  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* quiet_ = nullptr;
  TKV_Project* project_ = nullptr;
};

}  // namespace korvel::shell
