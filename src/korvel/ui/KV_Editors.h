// The editors of the tool's document classes and the tool's form manager, which maps each
// class to its editor: the layer, the project (with the two export options) and the point
// file (its file, counts and messages).
#pragma once

#include <QString>
#include <string>

#include "ui/FormManager.h"
#include "ui/MObjectEditor.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace korvel {
class TKV_PointFile;
}

namespace korvel::shell {

class TfrKV_DrawingOptions;
class TfrKV_ReadFormat;

class TfmLayerDxfEditor : public ui::TfmMObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmLayerDxfEditor(QWidget* owner);
};

class TfmKV_ProjectEditor : public ui::TfmMObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmKV_ProjectEditor(QWidget* owner);
  void LoadFromObject(TMObject* object) override;
  void SaveToObject(TMObject* object) override;

 private:
  // The controls; tests reach them by their object names.
  QCheckBox* cbSwapXtoY = nullptr;
  QCheckBox* cbUseHeightData = nullptr;
  // The page "Оформление": the drawing options.
  TfrKV_DrawingOptions* tsDrawing = nullptr;
};

class TfmPointFileEditor : public ui::TfmMObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmPointFileEditor(QWidget* owner);
  void LoadFromObject(TMObject* object) override;
  // A column order of the format page that cannot be used is said, and the dialog stays.
  bool Validate() override;
  // Applies the read options and the format they come from (remembered as the one the user
  // chose last); when the options changed, the file is read again with them.
  void SaveToObject(TMObject* object) override;
  // Picks another file for the point file: it is bound to it and read at once. A file that
  // another point file of the project has is refused, naming its layer.
  void btSelectPointFileClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFile(TKV_PointFile& file);
  // The captions of the file, of the number of points and of the number of errors.
  QLabel* lbFileCaption = nullptr;
  QLabel* lbCountCaption = nullptr;
  QLabel* lbErrorsCaption = nullptr;

 private:
  // The controls; tests reach them by their object names.
  QLabel* lbPointFileName = nullptr;
  QToolButton* btSelectPointFile = nullptr;
  QLabel* lbPointCount = nullptr;
  QLabel* lbErrorCount = nullptr;
  // The page "Формат": the read options with a preview of the file read with them.
  TfrKV_ReadFormat* tsFormat = nullptr;
};

// Remembers `name` as the format the user chose last (a proposal for the next files added);
// a store out of reach is passed over.
void RememberFormat(const std::string& name);

// The message that refuses `path` for a point file near `near` (the point file, its layer or
// the project) when another point file of the project has that file: it names the layer;
// empty when the file may be taken.
QString RefusedAsTwice(const TMObject& near, const QString& path);

class TKV_FormManager : public ui::TFormManager {
 public:
  const QMetaObject* GetEditorFormClass(TBObjectClass cls, bool isNew) const override;
  // The tool's options root: TfrKV_GeneralOptions.
  const QMetaObject* GetOptionFrameClass(const TOptionItem& item) const override;
};

// Registers the tool's form manager ("TKV_FormManager") with the class factory, after the
// framework's classes and the users' windows.
void RegisterKVUiClasses();

}  // namespace korvel::shell
