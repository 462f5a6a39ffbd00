/*
 * Watches the point files of a project on disk and reports changes through OnChanged once they
 * have settled. Sync sets which files are watched and has to be called again when the project or
 * its files change; each change signal starts the timer, and its timeout leads to Changed.
 */
#include "korvel/ui/KV_FileWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include "points/KV_Project.h"
#include "ui/UiText.h"

namespace korvel::shell {

TKV_FileWatcher::TKV_FileWatcher(QObject* parent) : QObject(parent) {
  watcher_ = new QFileSystemWatcher(this);
  quiet_ = new QTimer(this);
  quiet_->setSingleShot(true);
  quiet_->setInterval(kQuietMs);
  // Starting a running timer restarts it, so a burst of writes gives one report, kQuietMs after
  // the last.
  connect(watcher_, &QFileSystemWatcher::fileChanged, quiet_, qOverload<>(&QTimer::start));
  connect(quiet_, &QTimer::timeout, this, &TKV_FileWatcher::Changed);
}

QStringList TKV_FileWatcher::Watched() const { return watcher_->files(); }

void TKV_FileWatcher::Sync(TKV_Project* project, bool enabled) {
  project_ = enabled ? project : nullptr;
  QSet<QString> wanted;
  if (project_)
    for (std::int32_t l = 0; l < project_->Count(); ++l)
      for (std::int32_t i = 0; i < project_->Layer(l)->Count(); ++i) {
        const QString path = ui::ToQ(project_->Layer(l)->PointFile(i)->FileName());
        if (!path.isEmpty() && QFileInfo::exists(path)) wanted.insert(path);
      }
  QStringList gone;
  // Paths already watched are taken out of wanted, leaving only new ones: watching A and B while B
  // and C are wanted gives A in gone and C in wanted.
  for (const QString& path : watcher_->files())
    if (!wanted.remove(path)) gone << path;
  if (!gone.isEmpty()) watcher_->removePaths(gone);
  if (!wanted.isEmpty()) watcher_->addPaths(QStringList(wanted.begin(), wanted.end()));
  // Drops a report still waiting for files that are no longer watched.
  if (!project_) quiet_->stop();
}

void TKV_FileWatcher::Changed() {
  if (!project_) return;
  if (OnChanged) OnChanged();
}

}  // namespace korvel::shell
