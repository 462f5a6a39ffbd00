/*
 * Chooses, creates and runs the dialogs and frames for managed objects and options. The
 * Get...Class methods name a form by its Qt meta-object, and the Create and Edit methods
 * instantiate it through CreateInstance. Windows in higher layers add their own editors and login
 * form through the Register functions; these tables are shared by all managers, and
 * GetEditorFormClass consults them on each call.
 */
#include "ui/FormManager.h"

#include <memory>
#include <vector>

#include "model/ObjectList.h"
#include "settings/LocaleOptions.h"
#include "ui/About.h"
#include "ui/ClassSelect.h"
#include "ui/CustomData.h"
#include "ui/MObjectEditor.h"
#include "ui/MessageBoxes.h"
#include "ui/ObjectFrames.h"
#include "ui/OptionFrames.h"
#include "ui/OptionsDialog.h"
#include "ui/PropertyDialog.h"
#include "ui/TableList.h"
#include "ui/UiText.h"

namespace korvel::ui {
namespace {

// The class reference of TFormManager for the class factory.
class TFormManagerMetaImpl : public TFormManagerMeta {
 public:
  TFormManagerMetaImpl() : TFormManagerMeta("TFormManager") {}
  std::unique_ptr<TFormManagerBase> Create() const override {
    return std::make_unique<TFormManager>();
  }
};

// The editors and the login dialog registered by the windows above the framework's.
struct TRegisteredEditor {
  TBObjectClass Class;
  const QMetaObject* Form;
};
// A static inside the function is built on first use, so registration works even during the
// start-up of other static objects.
std::vector<TRegisteredEditor>& RegisteredEditors() {
  static std::vector<TRegisteredEditor> editors;
  return editors;
}
const QMetaObject*& RegisteredLoginForm() {
  static const QMetaObject* form = nullptr;
  return form;
}

// The dialog is freed when this goes, also when an error passes.
template <class T>
using TDialogPtr = std::unique_ptr<T>;

}  // namespace

const QMetaObject* TFormManager::GetObjectFrameClass() const {
  return &TfrmMObject::staticMetaObject;
}

const QMetaObject* TFormManager::GetTableFrameClass() const {
  return &TfrmTableList::staticMetaObject;
}

const QMetaObject* TFormManager::GetOptionFrameClass(const TOptionItem& item) const {
  if (dynamic_cast<const TLocaleOptions*>(&item)) return &TfrmLocaleOptionItem::staticMetaObject;
  return &TfrmOptionItem::staticMetaObject;
}

// Picks the registered class closest to `cls`, whatever the order of registration. Example: B
// derives from A, C from B, and A and B have editors. For C, A is taken first and B replaces it;
// had B come first, A would not, as A does not inherit from B. A null class or no match gives the
// generic editor.
const QMetaObject* TFormManager::GetEditorFormClass(TBObjectClass cls, bool /*isNew*/) const {
  const TRegisteredEditor* nearest = nullptr;
  if (cls) {
    for (const TRegisteredEditor& editor : RegisteredEditors())
      if (cls->InheritsFrom(editor.Class) &&
          (!nearest || editor.Class->InheritsFrom(nearest->Class)))
        nearest = &editor;
  }
  return nearest ? nearest->Form : &TfmMObjectEditor::staticMetaObject;
}

// Null until RegisterLoginForm has been called.
const QMetaObject* TFormManager::GetLoginFormClass() const { return RegisteredLoginForm(); }

const QMetaObject* TFormManager::GetAboutFormClass() const { return &TfmAbout::staticMetaObject; }

TfrmOptionItem* TFormManager::CreateOptionFrame(TOptionItem& item, QWidget* owner,
                                                QWidget* parent) const {
  auto* frame = CreateInstance<TfrmOptionItem>(GetOptionFrameClass(item), owner);
  if (!frame) return nullptr;
  // Changing the Qt parent also changes who deletes the frame: from here on it is `parent`, not
  // `owner`.
  if (parent != owner) frame->setParent(parent);
  frame->SetOptionItem(&item);
  return frame;
}

const QMetaObject* TFormManager::GetOptionsFormClass() const {
  return &TfmOptions::staticMetaObject;
}

QDialog* TFormManager::CreateOptionsForm(QWidget* owner) const {
  return CreateInstance<QDialog>(GetOptionsFormClass(), owner);
}

QDialog* TFormManager::CreateAboutForm(QWidget* owner) const {
  return CreateInstance<QDialog>(GetAboutFormClass(), owner);
}

// The object must not be null, as its class is read at once. False means cancelled, or that the
// editor form could not be created.
bool TFormManager::EditObject(TMObject* object, QWidget* owner) const {
  const QMetaObject* editorClass = GetEditorFormClass(object->ClassType(), false);
  // The generic editor never edits an existing object: the property dialog does.
  if (editorClass == &TfmMObjectEditor::staticMetaObject) {
    TDialogPtr<TfmMObjectProperties> dialog(new TfmMObjectProperties(owner));
    dialog->SetObject(object);
    return dialog->Execute();
  }
  TDialogPtr<TfmMObjectEditor> editor(CreateInstance<TfmMObjectEditor>(editorClass, owner));
  if (!editor) return false;
  editor->SetObject(object);
  return editor->Execute();
}

// Settles the class, creates the object, lets the user edit it and only then puts it into the
// container. Null means that nothing was created or kept. When `cls` is given, the container is
// used just as passed, even if the parent is itself a list.
TMObject* TFormManager::CreateObject(TBObjectClass cls, TBObject* parent, QWidget* owner,
                                     TMObjectList* container, int index) const {
  // A list that asks for a class: the class dialog over its classes; else its item class.
  auto classOfList = [&](TMObjectList& list, bool& cancelled) -> TBObjectClass {
    if (!list.NeedsClassChoice()) return list.ItemClass();
    TDialogPtr<TfmClassSelect> select(new TfmClassSelect(owner));
    select->SetClassList(list.ItemClasses());
    if (!select->Execute()) {
      cancelled = true;
      return nullptr;
    }
    return select->SelectedClass();
  };

  if (!cls) {
    // Tells a cancelled choice, which ends silently, from a missing class, which is reported
    // below.
    bool cancelled = false;
    auto* managed = dynamic_cast<TMObject*>(parent);
    if (auto* list = dynamic_cast<TMObjectList*>(parent)) {
      // A parent that is a list takes precedence over the container passed in.
      container = list;
      cls = classOfList(*list, cancelled);
    } else if (container) {
      cls = classOfList(*container, cancelled);
    } else if (managed && managed->MClass()->UsesSubItemLists() && managed->SubItemLists() &&
               managed->SubItemLists()->Count() > 0) {
      TDialogPtr<TfmClassSelect> select(new TfmClassSelect(owner));
      select->SetSubItemLists(*managed->SubItemLists());
      if (!select->Execute()) return nullptr;
      cls = select->SelectedClass();
      // This dialog settles two things at once: the class and the sub-item list that will receive
      // the object.
      container = select->SelectedList();
    } else if (managed) {
      ErrorBox(Tr(managed->MClass()->UsesSubItemLists() ? RS::rsuisubitemlistsempty
                                                        : RS::rsuinosubitemlists));
    } else if (parent) {
      ErrorBox(TrFormat(RS::rsuiwrongcontainer, std::string(parent->ClassName())));
    }
    if (cancelled) return nullptr;
  }
  if (!cls) {
    ErrorBox(Tr(RS::rsuinoclass));
    return nullptr;
  }

  // `made` owns the object until the editor is accepted, so each early return frees it.
  std::unique_ptr<TBObject> made = cls->Create(parent);
  auto* object = dynamic_cast<TMObject*>(made.get());
  if (!object) {
    ErrorBox(Tr(RS::rsuinoclass));
    return nullptr;
  }
  // The unique name is set before the editor opens, so the user sees it there and can change it.
  if (auto* managedParent = dynamic_cast<TMObject*>(parent))
    object->SetName(managedParent->MakeUniqueName(object->MClass(), true));
  object->InitNew();

  // Declared after `made`, the editor is destroyed before it, so on a cancel it never outlives the
  // object it shows.
  TDialogPtr<TfmMObjectEditor> editor(
      CreateInstance<TfmMObjectEditor>(GetEditorFormClass(cls, true), owner));
  if (!editor) return nullptr;
  editor->SetIsNew(true);
  editor->SetObject(object);
  if (!editor->Execute()) return nullptr;  // `made` frees the object

  made.release();
  // An index of 0 or more inserts at that place, a negative one appends. Without a container the
  // caller has to take over the returned object, as NewDocument does.
  if (container) {
    if (index >= 0)
      container->Insert(index, object);
    else
      container->Add(object);
  }
  return object;
}

// Null when no manager is set or the current one is of another type; callers have to check.
TFormManager* FormManagerUI() { return dynamic_cast<TFormManager*>(FormManager()); }

// Falls back to a built-in manager, so there is always one to use.
TFormManager& ActiveFormManager() {
  static TFormManager framework;
  TFormManager* manager = FormManagerUI();
  return manager ? *manager : framework;
}

void RegisterUiClasses() {
  // Static, so that the class objects outlive this call.
  static const TFormManagerMetaImpl formManagerClass;
  static const TQtGuiClass dataModuleClass("TdmCustomData", TdmCustomData::staticMetaObject);
  RegisterGuiClass(formManagerClass);
  RegisterGuiClass(dataModuleClass);
}

void RegisterEditorForm(TBObjectClass cls, const QMetaObject& form) {
  // A second registration for the same class replaces its form, so each class has at most one
  // entry. The meta-object is kept by address and must outlive the table.
  for (TRegisteredEditor& editor : RegisteredEditors())
    if (editor.Class == cls) {
      editor.Form = &form;
      return;
    }
  RegisteredEditors().push_back({cls, &form});
}

void RegisterLoginForm(const QMetaObject& form) { RegisteredLoginForm() = &form; }

}  // namespace korvel::ui
