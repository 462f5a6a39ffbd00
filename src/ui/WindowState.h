// The state of a main window kept between runs: its size and position, where its splitters
// stand and how wide the columns of its lists are, in the INI file that keeps the dialogs'
// sizes (a section named after the window). Splitters and lists are found by their names.
#pragma once

class QWidget;

namespace korvel::ui {

// Writes the window's state into its section.
void StoreWindowState(const QWidget& window);
// Gives the window the state its section holds; a section written by no run changes
// nothing.
void RestoreWindowState(QWidget& window);

}  // namespace korvel::ui
