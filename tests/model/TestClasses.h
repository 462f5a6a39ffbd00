// Small classes for the object-model tests.
#pragma once

#include <string>
#include <vector>

#include "model/MObject.h"

namespace korvel::test {

// Records every notification it receives.
class Recorder : public IMObserver {
 public:
  struct Call {
    TBObject* sender;
    int operation;
  };
  void ObservedChanged(TBObject* sender, TObserverOperation operation, void*) override {
    calls.push_back({sender, operation});
    if (log) log->push_back(name);
  }
  int Count(int operation) const {
    int n = 0;
    for (const auto& c : calls)
      n += c.operation == operation ? 1 : 0;
    return n;
  }
  std::vector<Call> calls;
  std::string name;
  std::vector<std::string>* log = nullptr;
};

// A managed object with one field of its own.
class TTestItem : public TMObject {
  KORVEL_CLASS(TTestItem, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70001; }
  static std::string TextTemplate(TMObjectClass self, int kind) {
    return kind == 1 ? "Файл" : TMObject::TextTemplate(self, kind);
  }
  void SetDefaults() override {
    inherited::SetDefaults();
    value = 7;
  }
  void AssignFields(TBObject* source) override {
    inherited::AssignFields(source);
    if (auto* s = As<TTestItem>(source)) value = s->value;
  }
  int value = 0;
};

// A subclass of TTestItem, and a sibling class.
class TTestItemEx : public TTestItem {
  KORVEL_CLASS(TTestItemEx, TTestItem)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70002; }
};

class TTestOther : public TMObject {
  KORVEL_CLASS(TTestOther, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70003; }
};

// A list of TTestItem whose default name is "Слой ".
class TTestLayer : public TMObjectList {
  KORVEL_CLASS(TTestLayer, TMObjectList)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70004; }
  static std::string TextTemplate(TMObjectClass self, int kind) {
    return kind == 0 ? "Слой " : TMObjectList::TextTemplate(self, kind);
  }

 protected:
  void Create(TBObject* owner) override {
    inherited::Create(owner);
    SetItemClass(TTestItem::StaticClass());
  }
};

// An object with a sub-item list of TTestLayer.
class TTestWithSubLists : public TMObject {
  KORVEL_CLASS(TTestWithSubLists, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70005; }
  TTestLayer* Layers() { return static_cast<TTestLayer*>(SubItemLists()->Item(0)); }

 protected:
  void Create(TBObject* owner) override {
    inherited::Create(owner);
    SubItemLists()->Add(NewObject<TTestLayer>(this));
  }
};

// A class that uses no sub-item lists and stores its visibility.
class TTestPlain : public TMObject {
  KORVEL_CLASS(TTestPlain, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70006; }
  static bool UsesSubItemLists(TMObjectClass) { return false; }
  static bool HasComment(TMObjectClass) { return false; }
  bool StoresVisible() const override { return true; }
};

// A file-content class reading a one-line file.
class TTestFileItem : public TMObject {
  KORVEL_CLASS(TTestFileItem, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70007; }
  static bool HasFileData(TMObjectClass) { return true; }
  static bool IsFileContent(TMObjectClass) { return true; }
  void ReadContent(const std::string& fileName) override;
  void WriteContent(const std::string& fileName) override;
  void AfterReadContent() override { ++afterRead; }
  void AfterLoad() override {
    inherited::AfterLoad();
    ++afterLoad;
  }
  std::string content;
  int reads = 0;
  int afterRead = 0;
  int afterLoad = 0;
  bool failNext = false;
};

// Fails in its construction chain when `failConstruct` is set.
class TTestFailing : public TMObject {
  KORVEL_CLASS(TTestFailing, TMObject)
 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 70008; }
  static inline bool failConstruct = false;
  static inline bool failAssign = false;
  static inline int destroyed = 0;
  ~TTestFailing() override { ++destroyed; }
  void AssignFields(TBObject* source) override;

 protected:
  void Create(TBObject* owner) override;
};

}  // namespace korvel::test
