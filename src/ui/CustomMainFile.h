// TfmCustomMainFile: a main window that holds one document and its file: New, Open, Save and
// Save As, the recent files in the File menu and in the Open button's drop-down, and the
// question whether to save changes before the document is replaced or the program ends.
// How a document is read and written is the descendant's (OpenDocument, SaveDocument).
#pragma once

#include <memory>

#include "model/ManagedObject.h"
#include "ui/CustomMain.h"

class QToolButton;

namespace korvel::ui {

class TfmCustomMainFile : public TfmCustomMain {
  Q_OBJECT

 public:
  ~TfmCustomMainFile() override;

  TMObject* Document() const { return document_.get(); }
  const QString& DocumentFileName() const { return documentFileName_; }

  // --- the virtual operations of the document window
  virtual QString GetDocumentFileName() const { return documentFileName_; }
  virtual TMObjectClass DocumentClass() const;
  // true: New creates the document through the form manager's create-and-edit dialog.
  virtual bool NewViaEditor() const { return false; }
  virtual void NewDocument();
  virtual void FreeDocument();
  // Reads the file into the document; true when done (nothing is known here: false).
  virtual bool OpenDocument(const QString& fileName);
  // Writes the document to the file; true when done (nothing is written here).
  virtual bool SaveDocument(const QString& fileName);
  virtual bool AlwaysAskFileName() const { return false; }
  // Rebuilds the recent-files items of the File menu and of the Open button's drop-down.
  virtual void UpdateRecentMenu(int displayType);
  virtual QString RecentFileName(int index) const;
  virtual bool IsModified() const;
  virtual QString SaveQuestion() const;
  virtual void AfterNewDocument() {}

  // --- overrides of the shell
  void InitMainForm() override;
  void DoneMainForm() override;
  QString DocumentTitle() const override;
  bool CanExit(bool& ask) override;

  // --- the commands and their steps
  void acNewExecute();
  void acOpenExecute();
  void acSaveExecute();
  void acSaveAsExecute();
  // A recent-file item was chosen.
  void mipOldFile01Click(QAction* item);
  // true when the document has no unsaved changes or the user settled them.
  bool AskSaveIfModified();
  // Opens the file as the document. A path that is no regular file (a folder, a FIFO), an
  // empty file, a file of another kind and a damaged one are each said in an error box that
  // names the file; the document then stays as it was.
  void OpenDocumentFile(const QString& fileName);
  bool SaveDocumentFile();
  bool SaveDocumentAs();
  void AddRecentFile(const QString& fileName);

 protected:
  TfmCustomMainFile();
  // Replaces the document (the window owns it).
  void SetDocument(std::unique_ptr<TMObject> document);
  void SetDocumentFileName(const QString& fileName) { documentFileName_ = fileName; }

 private:
  // The Yes / No / Cancel question; true when the command may go on.
  bool SettleChanges();

  std::unique_ptr<TMObject> document_;
  QString documentFileName_;
  bool lastSaveDone_ = false;  // whether the last Save As wrote the document

 protected:
  // The controls; tests reach them by their object names.
  QAction* acNew = nullptr;
  QAction* acOpen = nullptr;
  QAction* acSave = nullptr;
  QAction* acSaveAs = nullptr;
  QToolButton* tbOpenObject = nullptr;
  QMenu* pmOldFiles = nullptr;
};

}  // namespace korvel::ui
