// TBObject, the root of the object model, and the class references every class of the
// model has.
//
// Class references. Every class of the model has one static metaclass object, reached
// through `T::StaticClass()` and, for an instance, `obj.ClassType()`. `TBObjectClass` is a
// pointer to it. The metaclass knows the class name and parent and answers the class
// functions (`ClassCode`, and for managed objects `TextTemplate`, `HasFileData`, ...) and
// the virtual constructor `Create(owner)`.
//
// A class function is a static member function of the C++ class that takes the class
// reference it is asked through as its first argument (the "Self" of the class):
//     static std::uint32_t ClassCode(TBObjectClass) { return 65537; }
// The metaclass template calls `T::ClassCode(self)`; a class that does not redefine a class
// function inherits its parent's answer by ordinary name lookup, and a class function that
// needs another one asks `self`, so the answer of the most derived class is used.
//
// Construction. C++ constructors of model classes only give fields their zero values; the
// construction of the model runs in the virtual `Create(owner)` chain, called by the
// metaclass right after allocation, where virtual calls (`SetDefaults`, class functions)
// reach the most derived class. Objects are therefore made through a class reference
// (`cls->Create(owner)`) or `NewObject<T>(owner)`, never with `new`.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Guid.h"

namespace pugi {
class xml_document;
}

namespace korvel {

// The roots of the registry (defined with the registry access layer).
enum class TRegistryRoot : int;

class TBObject;
class TPropertyList;
class TPropertyItem;

// The metaclass of TBObject and of every class that adds no class functions of its own.
class TBObjectMeta {
 public:
  TBObjectMeta(std::string_view className, const TBObjectMeta* parent)
      : name_(className), parent_(parent) {}
  TBObjectMeta(const TBObjectMeta&) = delete;
  TBObjectMeta& operator=(const TBObjectMeta&) = delete;
  virtual ~TBObjectMeta() = default;

  // The class's own name ("TMObject").
  std::string_view ClassName() const { return name_; }
  // The parent class, none for TBObject.
  const TBObjectMeta* ClassParent() const { return parent_; }
  // True when this class is `other` or descends from it.
  bool InheritsFrom(const TBObjectMeta* other) const;

  // Class code stored in front of every object record (2048 for the root).
  virtual std::uint32_t ClassCode() const = 0;
  // The virtual constructor: a new, fully constructed object of this exact class. A failing
  // construction destroys the partly built object and propagates the error.
  virtual std::unique_ptr<TBObject> Create(TBObject* owner) const = 0;

 private:
  std::string_view name_;
  const TBObjectMeta* parent_;
};

using TBObjectClass = const TBObjectMeta*;

// Chooses the metaclass implementation of class T from the metaclass type its family uses
// (`T::MetaType`). Each family that adds class functions specialises it.
template <class T, class Meta>
struct MetaImplFor;

// Implements the root's class functions for class T on top of metaclass type Base.
template <class T, class Base>
class TBObjectMetaImpl : public Base {
 public:
  using Base::Base;
  std::uint32_t ClassCode() const override { return T::ClassCode(this); }
  std::unique_ptr<TBObject> Create(TBObject* owner) const override {
    std::unique_ptr<T> object(new T());
    object->Create(owner);
    object->AfterConstruction();
    return object;
  }
};

template <class T>
struct MetaImplFor<T, TBObjectMeta> {
  using type = TBObjectMetaImpl<T, TBObjectMeta>;
};

// Declares the class-reference members of a model class. Put it first in the class body;
// `KORVEL_DEFINE_CLASS(T)` in the class's source file defines them.
#define KORVEL_CLASS(Class, Parent)                                            \
 public:                                                                       \
  using inherited = Parent;                                                    \
  static ::korvel::TBObjectClass StaticClass();                                \
  ::korvel::TBObjectClass ClassType() const override { return StaticClass(); } \
                                                                               \
 protected:                                                                    \
  template <class, class>                                                      \
  friend class ::korvel::TBObjectMetaImpl;                                     \
  Class() = default;                                                           \
                                                                               \
 private:

#define KORVEL_DEFINE_CLASS(Class)                                                           \
  ::korvel::TBObjectClass Class::StaticClass() {                                             \
    static const typename ::korvel::MetaImplFor<Class, typename Class::MetaType>::type meta( \
        #Class, inherited::StaticClass());                                                   \
    return &meta;                                                                            \
  }

// What an observer is told about the object it observes.
enum TObserverOperation : int {
  opChanged = 0,  // the sender changed
  opFreeing = 1,  // the sender is being freed: its last notification
};

// What an owning list did to one of its items.
enum class TListOperation : std::uint8_t {
  Inserted,  // the item came into the list at Index
  Removed,   // the item left the list from Index (freed right after when the list owns it)
  Moved,     // the item went from From to Index
  Changed,   // the item at Index reported a change
};

// One change of an owning list, as its observers hear it.
struct TListChange {
  TListOperation Operation;
  TBObject* Item;  // alive for the length of the call
  std::int32_t Index;
  std::int32_t From = -1;  // Moved only
};

// Observers of objects implement this interface ({3AF7528C-FFB0-4F95-ACC8-687AD6C1DFEE}).
// Rather than attach and detach an observer by hand, hold a TObservation (model/Observers.h).
class IMObserver {
 public:
  // Data is none.
  virtual void ObservedChanged(TBObject* sender, TObserverOperation operation, void* data) = 0;
  // An owning list this observer watches changed one item: told at once, before the list's
  // own opChanged (which an update bracket may hold back). Observers that only want to know
  // that the list changed leave it alone.
  virtual void ObservedListChanged(TBObject* /*list*/, const TListChange& /*change*/) {}
  virtual ~IMObserver() = default;
};

// The root of every document object: identity, modified flag, update brackets, the copy
// protocol and the entry points of persistence.
class TBObject {
 public:
  using MetaType = TBObjectMeta;
  static TBObjectClass StaticClass();
  virtual TBObjectClass ClassType() const { return StaticClass(); }
  static std::uint32_t ClassCode(TBObjectClass) { return 2048; }

  virtual ~TBObject() = default;
  TBObject(const TBObject&) = delete;
  TBObject& operator=(const TBObject&) = delete;

  // --- identity and state
  const TGUID& ObjectGUID() const { return objectGUID_; }
  void SetObjectGUID(const TGUID& guid) { objectGUID_ = guid; }
  std::int32_t UpdateCount() const { return updateCount_; }
  std::string_view ClassName() const { return ClassType()->ClassName(); }
  // True when this object's class is `cls` or descends from it.
  bool InheritsFrom(TBObjectClass cls) const { return ClassType()->InheritsFrom(cls); }

  virtual bool GetModified() const { return modified_; }
  // Lists also clear their items' flags when the flag is set to false.
  virtual void SetModified(bool value) { modified_ = value; }

  // --- update brackets: changes inside are reported once, when the outermost bracket closes
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }

  // --- hooks
  virtual void DoBeginUpdate() {}
  virtual void DoEndUpdate() {}
  virtual void AfterLoad() {}
  virtual void AfterSave() {}
  virtual void AfterReadContent() {}
  virtual void AfterWriteContent() {}

  // --- persistence entry points. Their bodies live with the recorders, in
  // store/ObjectStorage.cpp: the model never includes a recorder, and the build links the
  // store with the model for them (src/CMakeLists.txt).
  // The stream passes to the recorder: after the call it has been released.
  virtual void LoadFromStream(std::unique_ptr<std::iostream> stream);
  virtual void SaveToStream(std::unique_ptr<std::iostream> stream);
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  virtual void LoadFromRegistry(const std::string& keyPath, TRegistryRoot rootKey);
  virtual void SaveToRegistry(const std::string& keyPath, TRegistryRoot rootKey);
  virtual void LoadFromXML(pugi::xml_document& document);
  virtual void SaveToXML(pugi::xml_document& document);
  // Read and write the object's own content in an external file (file-content classes).
  virtual void ReadContent(const std::string& /*fileName*/) {}
  virtual void WriteContent(const std::string& /*fileName*/) {}
  // Reserved hooks; no class gives them an effect.
  virtual void CopySubObjects(TBObject* /*source*/) {}
  virtual void AssignSubObjects(TBObject* /*source*/) {}

  // Called by the editors once for an object the user has just created.
  virtual void InitNew() {}

  // --- copy protocol
  // Copy fields and duplicate the items of a compatible source, keeping this identity.
  virtual void CopyContents(TBObject* /*source*/) {}
  // Copy only the own fields.
  virtual void CopyFields(TBObject* /*source*/) {}
  // A new object of the same class (owner as given) holding a copy; new identity.
  virtual std::unique_ptr<TBObject> Duplicate(TBObject* owner);
  // Copy identity, fields and items.
  virtual void CopyFrom(TBObject* /*source*/) {}
  // A new object of the same class holding a copy with the same identity.
  virtual std::unique_ptr<TBObject> CloneWithIdentity(TBObject* owner);

  // Reports a change (see TSObject).
  virtual void Changed() {}

  // --- Open and Save: load or save, then the hooks, and the modified flag cleared
  virtual void OpenStream(std::unique_ptr<std::iostream> stream);
  virtual void SaveStream(std::unique_ptr<std::iostream> stream);
  virtual void OpenFile(const std::string& fileName);
  virtual void SaveFile(const std::string& fileName);
  virtual void OpenRegistry(const std::string& keyPath, TRegistryRoot rootKey);
  virtual void SaveRegistry(const std::string& keyPath, TRegistryRoot rootKey);
  virtual void OpenXML(pugi::xml_document& document);
  virtual void SaveXML(pugi::xml_document& document);
  virtual void ReloadFile(const std::string& fileName);
  virtual void SaveContent(const std::string& fileName);

  // --- properties
  // Appends this object's property descriptors for the mode (1..8) to the list.
  virtual void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list);
  // Takes a descriptor's value back into the object.
  virtual void ApplyProperty(TPropertyItem& item);
  void ApplyProperties(TPropertyList& list);

  // Sets the modified flag itself, without the work SetModified does for owned parts.
  void SetModifiedFlag(bool value) { modified_ = value; }

  // Raises the conversion error "Cannot assign a <source class> to a <own class>.".
  [[noreturn]] void AssignError(const TBObject* source) const;

  // Class-level query: does the class, or one of its ancestors below the root, answer
  // `code`? False for codes up to 2048.
  static bool ClassHasCode(TBObjectClass cls, std::uint32_t code);

 protected:
  template <class, class>
  friend class TBObjectMetaImpl;
  TBObject() = default;
  // The construction chain of the model; every override calls the inherited one first.
  virtual void Create(TBObject* owner);
  // Runs after the whole chain.
  virtual void AfterConstruction() {}

 private:
  TGUID objectGUID_;
  std::int32_t updateCount_ = 0;
  bool modified_ = false;
};

// A new object of class T (or of the class `cls`, which must be T or descend from it).
template <class T>
std::unique_ptr<T> NewObject(TBObject* owner = nullptr, TBObjectClass cls = nullptr) {
  std::unique_ptr<TBObject> object = (cls ? cls : T::StaticClass())->Create(owner);
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// Checked downcast of a model object: none when it is not of class T.
template <class T>
T* As(TBObject* object) {
  return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* As(const TBObject* object) {
  return object && object->InheritsFrom(T::StaticClass()) ? static_cast<const T*>(object) : nullptr;
}

}  // namespace korvel
