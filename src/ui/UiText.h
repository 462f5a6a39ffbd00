// The edge between the core's UTF-8 texts and Qt: resource strings as QString, conversions,
// and the language switch that every open window follows.
#pragma once

#include <QString>
#include <Qt>
#include <string>
#include <string_view>

#include "base/Resources.h"

namespace korvel::ui {

// The current text of a resource string.
QString Tr(RS id);
// A resource string formatted with its %s / %d arguments (as FormatRes).
template <class... Args>
QString TrFormat(RS id, const Args&... args) {
  return QString::fromStdString(FormatRes(id, args...));
}

inline QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQ(const QString& text) { return text.toStdString(); }

// The alignment of a cell for an alignment value of the property descriptors (0 left,
// 1 right, 2 centre), at the top of the cell.
Qt::Alignment CellAlignment(std::int32_t alignment);

// Sends QEvent::LanguageChange to every top-level window (and so, through Qt, to every
// widget in it): call after the translations were replaced. The windows' text binders
// (ui/TextBinder.h) re-apply their texts then.
void NotifyLanguageChanged();

}  // namespace korvel::ui
