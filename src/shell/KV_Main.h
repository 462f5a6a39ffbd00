// TfmKV_Main: the tool's main window. Its document is a project (layers holding point files)
// shown as a tree; it adds the commands Refresh data (F5) and Create DXF (F9), adds point
// files to a layer through a multi-file dialog, and reads every point file anew when a
// project is opened.
#pragma once

#include <functional>

#include "shell/CustomMultiWin.h"

namespace korvel {
class TKV_Project;
}

namespace korvel::shell {

class TfrKV_Preview;
class TfrKV_Problems;

class TfmKV_Main : public TfmCustomMultiWin {
  Q_OBJECT

 public:
  TfmKV_Main();

  TKV_Project* Project() const;

  void InitMainForm() override;
  TMClassFactoryClass ClassFactoryClass() const override;
  TMObjectClass DocumentClass() const override;
  bool NewViaEditor() const override { return true; }
  // Loads the project into the current project object, then reads every point file.
  bool OpenDocument(const QString& fileName) override;
  bool SaveDocument(const QString& fileName) override;
  void UpdateActions() override;
  // The preview and the property area follow the new project.
  void AfterNewDocument() override;

  void acRefreshDataExecute();
  void acSaveDXFExecute();
  // The tree's add handler: point files for a layer, else the previous handler.
  TMObject* AddObject(TMObject* parent);

  QAction* acRefreshData = nullptr;
  QAction* acSaveDXF = nullptr;
  // The drawing of the object selected in the tree, in the pages area.
  TfrKV_Preview* frPreview = nullptr;
  // The bad lines of the point file selected in the tree, in the property area.
  TfrKV_Problems* frProblems = nullptr;

 protected:
  void ApplyTexts() override;

 private:
  // Shows the project's node with everything below it.
  void ShowProjectExpanded();
  // The views of the pages and property areas show `object` (the tree's selection).
  void ShowSelected(TMObject* object);
  std::function<TMObject*(TMObject*)> previousAdd_;
};

}  // namespace korvel::shell
