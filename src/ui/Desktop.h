// Handing a file to the desktop: the user's own program for it opens it. Every such request
// of the windows goes through here, so that tests answer it through an opener instead of
// starting a program.
#pragma once

#include <QString>
#include <functional>

namespace korvel::ui {

// Asks the desktop to open the file at `path` (QDesktopServices). `line`, 1-based, is the
// line the user wants to see; the desktop offers no way to pass it on, so it serves the
// opener alone. Returns whether the desktop took the request.
bool OpenFileOnDesktop(const QString& path, long long line = 0);

// Answers the requests instead of the desktop; an empty opener brings the desktop back.
// Returns the previous opener.
using TDesktopOpener = std::function<bool(const QString& path, long long line)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);

}  // namespace korvel::ui
