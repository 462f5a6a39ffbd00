// A small document window for the shell's tests: its document is a TMObject whose name is
// the file's contents; its class factory has a caption and a document type of its own.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "settings/MClassFactory.h"
#include "ui/CustomMainFile.h"

namespace korvel::uitest {

class TTestFactory : public TMClassFactory {
 public:
  std::string DocumentExt() const override { return "tdoc"; }
  std::string DocumentFilter() const override { return "Тестовые документы (*.tdoc)|*.tdoc"; }
  std::string AppName() const override { return "KorvelShellTest"; }
  std::string AppCaption() const override { return "Тест"; }
};

class TTestMainWindow : public ui::TfmCustomMainFile {
 public:
  TMClassFactoryClass ClassFactoryClass() const override { return FactoryClassOf<TTestFactory>(); }
  // Reads the name from the file.
  bool OpenDocument(const QString& fileName) override;
  // Writes the name to the file; clears the modified flag.
  bool SaveDocument(const QString& fileName) override;
  void InitMainForm() override;
  void AfterNewDocument() override { steps.push_back("AfterNewDocument"); }

  // Marks the document changed.
  void Touch();
  std::vector<std::string> steps;
  std::vector<QString> saved;
};

// Writes a text file.
void WriteText(const QString& path, const std::string& text);

}  // namespace korvel::uitest
