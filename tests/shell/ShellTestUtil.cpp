/*
 * Reduces a document to its name: opening reads a whole file into it, saving writes it back, and
 * both clear the modified flag. Initialisation and opening are logged in steps, saving in saved.
 */
#include "ShellTestUtil.h"

#include <fstream>

#include "ui/UiText.h"

namespace korvel::uitest {

void WriteText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

bool TTestMainWindow::OpenDocument(const QString& fileName) {
  // A file that can't be opened gives an empty name and still counts as success.
  std::ifstream in(fileName.toStdString(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!Document()) NewDocument();
  Document()->SetName(text);
  Document()->SetModified(false);
  steps.push_back("OpenDocument");
  return true;
}

bool TTestMainWindow::SaveDocument(const QString& fileName) {
  WriteText(fileName, Document() ? Document()->GetName() : "");
  if (Document()) Document()->SetModified(false);
  saved.push_back(fileName);
  return true;
}

void TTestMainWindow::InitMainForm() {
  // Logged before NewDocument can add its own step.
  steps.push_back("InitMainForm");
  ui::TfmCustomMainFile::InitMainForm();
  NewDocument();
}

void TTestMainWindow::Touch() { Document()->SetName(Document()->GetName() + "+"); }

}  // namespace korvel::uitest
