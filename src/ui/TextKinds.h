// The kinds of text that the objects and the option items give the windows, by name: the
// core answers DisplayText, TextTemplate, CommandText and Title for a kind number, and the
// windows ask for these kinds only.
#pragma once

#include <QString>

#include "model/ManagedObject.h"
#include "settings/OptionItem.h"
#include "ui/UiText.h"

namespace korvel::ui {

// DisplayText: how an object shows in the tree and in the editor's caption.
enum class TDisplayKind {
  Node = 0,          // a new node (lists: the bare name; point files: with their counts)
  VisibleCount = 2,  // lists: the name and the number of visible children
  AllCount = 3,      // lists: the name and the number of all children
  Caption = 6,       // the name alone, for captions
};

// TextTemplate and CommandText: the class's names and the texts of its commands.
enum class TCommandKind {
  DefaultName = 0,     // the name new objects get ("Слой ")
  ClassName = 1,       // the name of the kind of object ("Файл")
  AddCaption = 2,      // "Добавить ...": the add command
  EditCaption = 3,     // "Изменить ...": the edit command
  DeleteCaption = 4,   // "Удалить ...": the delete command
  DeleteQuestion = 5,  // "Удалить <kind> <name>?": the question before deleting
};

// Title of an option item.
enum class TTitleKind {
  Tree = 0,        // the short title in the options tree
  Caption = 6,     // the page's caption
  InSentence = 7,  // the caption in lower case, for use inside sentences
};

inline QString DisplayText(const TMObject& object, TDisplayKind kind) {
  return ToQ(object.DisplayText(static_cast<int>(kind)));
}
inline QString CommandText(const TMObject& object, TCommandKind kind) {
  return ToQ(object.CommandText(static_cast<int>(kind)));
}
inline QString TextTemplate(TMObjectClass objectClass, TCommandKind kind) {
  return ToQ(objectClass->TextTemplate(static_cast<int>(kind)));
}
inline QString Title(const TOptionItem& item, TTitleKind kind) {
  return ToQ(item.Title(static_cast<int>(kind)));
}

}  // namespace korvel::ui
