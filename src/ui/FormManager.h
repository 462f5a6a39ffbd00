// TFormManager: the one broker between objects and the dialogs that change them. It picks
// the editor dialog for an object class, edits existing objects, creates new ones with the
// user's help (class choice, default name, editor, insertion into a container) and makes
// the option pages and the about box. The class factory creates one per program from the
// class registered as "TFormManager"; an application derives its own and registers that.
//
// Class references of dialogs and frames are Qt meta-objects: a class is compared with `==`
// (exact class) or QMetaObject::inherits, and created through its Q_INVOKABLE constructor
// taking the owner widget.
#pragma once

#include <QMetaObject>
#include <QWidget>

#include "model/BObject.h"
#include "settings/MClassFactory.h"

class QDialog;

namespace korvel {
class TMObject;
class TMObjectList;
class TOptionItem;
}  // namespace korvel

namespace korvel::ui {

class TfmMObjectEditor;
class TfrmOptionItem;

class TFormManager : public TFormManagerBase {
 public:
  TFormManager() = default;

  // --- the classes of the windows
  virtual const QMetaObject* GetObjectFrameClass() const;
  virtual const QMetaObject* GetTableFrameClass() const;
  // TfrmLocaleOptionItem for the language options, else TfrmOptionItem.
  virtual const QMetaObject* GetOptionFrameClass(const TOptionItem& item) const;
  // The editor of an object class: the one registered for the class or the nearest class
  // it derives from (RegisterEditorForm; the users' windows register TfmMUserEditor for
  // TMUser), else TfmMObjectEditor (`isNew` is not consulted).
  virtual const QMetaObject* GetEditorFormClass(TBObjectClass cls, bool isNew) const;
  // The login dialog registered (RegisterLoginForm; the users' windows register
  // TfmLoginForm), else none.
  virtual const QMetaObject* GetLoginFormClass() const;
  virtual const QMetaObject* GetAboutFormClass() const;
  virtual const QMetaObject* GetOptionsFormClass() const;

  // --- operations
  // A page of the options dialog for the item, owned by `owner`, placed on `parent`, with
  // the item attached (which loads it).
  TfrmOptionItem* CreateOptionFrame(TOptionItem& item, QWidget* owner, QWidget* parent) const;
  // A new options dialog owned by `owner` (the caller runs and frees it).
  QDialog* CreateOptionsForm(QWidget* owner) const;
  // A new about box owned by `owner` (the caller shows and frees it).
  QDialog* CreateAboutForm(QWidget* owner) const;
  // Edits an existing object in its editor (or, for a class without one, the property
  // dialog); true when the user confirmed.
  bool EditObject(TMObject* object, QWidget* owner) const;
  // Creates an object with the user's help: the class (given, or chosen from the parent's
  // list or sub-item lists), a unique default name, InitNew and the editor. On OK the object
  // goes into the container (at `index` when it is 0 or more, else at the end) and is
  // returned; on Cancel it is freed. Without a container the object is returned, not
  // inserted (the caller owns it). None when no class was found or the user cancelled.
  TMObject* CreateObject(TBObjectClass cls, TBObject* parent, QWidget* owner,
                         TMObjectList* container, int index) const;

  // Creates an instance of a dialog or frame class with the owner.
  template <class T>
  static T* CreateInstance(const QMetaObject* cls, QWidget* owner) {
    QObject* made = cls->newInstance(Q_ARG(QWidget*, owner));
    auto* instance = qobject_cast<T*>(made);
    if (!instance) delete made;
    return instance;
  }
};

// A class of the windows that the core names (the data module): its Qt meta-object.
class TQtGuiClass : public TGuiClassMeta {
 public:
  TQtGuiClass(std::string_view name, const QMetaObject& meta) : TGuiClassMeta(name), Meta(&meta) {}
  const QMetaObject* Meta;
};

// The form manager of the running program (the class factory's), or none.
TFormManager* FormManagerUI();
// The class factory's form manager, or the framework's own where no factory made one.
TFormManager& ActiveFormManager();

// Registers the GUI's classes ("TFormManager", "TdmCustomData") with the class factory.
void RegisterUiClasses();

// Windows from a layer above the framework's windows (the users' windows) make themselves
// known here, for every form manager: objects of `cls` and of the classes derived from it
// open in the editor `form` (registering a class again replaces its editor).
void RegisterEditorForm(TBObjectClass cls, const QMetaObject& form);
// The login dialog the form managers offer.
void RegisterLoginForm(const QMetaObject& form);

}  // namespace korvel::ui
