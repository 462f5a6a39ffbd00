// Recorders and their storage parameters. A parameter names the storage (a byte stream, a
// file, a registry key, an XML document); a recorder walks an object tree and writes it to,
// or reads it from, that storage in one format. Both live for one load or one save: the
// driving operation makes the parameter, then the recorder on it, runs it, and destroys the
// recorder first and the parameter second, also when an error passes.
//
//     TRWFileParam param(path, fmLoadFile);
//     auto recorder = TMRecorder::Create<TMFileRecorder>(&param);
//     recorder->Load(object);
//
// The recorders know nothing of the application's classes: they store what the object
// model describes (class codes, property descriptors, sub-item lists, children).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "model/BObject.h"
#include "model/ValueTypes.h"
#include "store/RWError.h"

namespace korvel {

// ---------------------------------------------------------------- parameters

// Describes a storage; the base of the parameter classes.
class TPropertyItem;

class TRWParam {
 public:
  TRWParam() = default;
  TRWParam(const TRWParam&) = delete;
  TRWParam& operator=(const TRWParam&) = delete;
  virtual ~TRWParam() = default;
};

// A byte stream handed in by the caller. GetStream passes it on: the recorder that takes
// it owns it from then on and releases it when the recorder is destroyed.
class TRWStreamParam : public TRWParam {
 public:
  explicit TRWStreamParam(std::unique_ptr<std::iostream> stream = nullptr);
  ~TRWStreamParam() override;

  // The stream, until GetStream has passed it on.
  std::unique_ptr<std::iostream> Stream;

  virtual std::unique_ptr<std::iostream> GetStream();
};

// File open modes of TRWFileParam: an access part and a sharing part. The sharing part
// records what other programs may do with the file while it is open; only Windows
// enforces it. Any mode that writes replaces the file atomically (see GetStream).
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;
inline constexpr std::uint16_t fmCreate = 0xFF00;
// Loading a file: an existing file, opened for reading; others may read and write it.
inline constexpr std::uint16_t fmLoadFile = fmOpenRead | fmShareDenyNone;

// A file, named by a UTF-8 path and opened with a mode when the recorder asks for it.
class TRWFileParam : public TRWStreamParam {
 public:
  TRWFileParam(std::string fileName, std::uint16_t mode);

  std::string FileName;
  std::uint16_t Mode;

  // The open mode for saving to `fileName`: open for writing, others may read but not
  // write, when the file exists; create it otherwise.
  static std::uint16_t SaveMode(const std::string& fileName);
  // Opens the file with Mode. Reading: the bytes of the existing regular file, read whole
  // (EFileError when it cannot be read or is no regular file, see ReadFileBytes). Writing: a
  // TAtomicFileStream, whose bytes replace the file only when the recorder completes it; a file
  // that cannot be created fails here, before any byte.
  std::unique_ptr<std::iostream> GetStream() override;
};

// A registry key below a root (the registry recorder comes with the registry layout).
class TRWRegParam : public TRWParam {
 public:
  TRWRegParam(std::string key, TRegistryRoot rootKey) : Key(std::move(key)), RootKey(rootKey) {}
  std::string Key;
  TRegistryRoot RootKey;
};

// An XML document, always the caller's (the XML recorder comes with the XML layout).
class TRW_XMLParam : public TRWParam {
 public:
  explicit TRW_XMLParam(pugi::xml_document* document) : Document(document) {}
  pugi::xml_document* Document;
};

// ---------------------------------------------------------------- rules of every format
// What a type code is (its value's width and storage, its stored text) is the object model's
// table (model/ValueTypes.h); the layouts add how they keep it.

// Records of custom types (129 to 2047) and of the root object code (2048) carry nothing
// after their codes, and a loader passes them over without asking the object.
constexpr bool CarriesNothing(std::uint32_t typeCode) {
  return typeCode >= tcFirstCustom && typeCode <= tcObject;
}
// The type code a record of the descriptor stores: an object type without an object is
// stored as what it is, no object (2052).
std::uint32_t StoredTypeCode(const TPropertyItem& item);
// The class name of an object for messages; "nil" for none.
std::string_view NameOf(const TBObject* object);
// A numbered name: prefix and the decimal number ("Item3", "PropItem0").
std::string Numbered(std::string_view prefix, std::size_t n);

// What LoadObjectRecord did with an object-valued record.
enum class TObjectRecordResult {
  NoDescriptor,  // no object-valued descriptor has the code: the body is not read
  LoadedHeld,    // the body was read into the object the descriptor holds
  SetToNone,     // the record holds no object, and now the descriptor neither
  Created,       // a new object of the recorded class was read and set into the descriptor
  NoClass,       // no class for the record; the descriptor keeps its object, body not read
};

// The rule for an object-valued record of type code `type`, loaded into `x` through the
// descriptor `item` (the one with the record's property code in x's load list, or none).
// `readBody` reads the record's body into the object it is given. When the record cannot
// be given an object (no class, and the descriptor holds none) raises ERWError
// (rsesreaderloadpropertytype).
TObjectRecordResult LoadObjectRecord(TBObject& x, TPropertyItem* item, std::uint32_t type,
                                     const std::function<void(TBObject&)>& readBody);

// Whether the object is a TMObjectList or a TAObjectList.
bool IsObjectList(const TBObject* object);
// Whether the object is a managed object whose class uses sub-item lists (and, with
// `saves`, also saves them).
bool TakesSubItemLists(const TBObject* object, bool saves);
// The children of a list (IsObjectList), in list order.
std::int32_t ChildCount(TBObject& list);
TBObject* ChildAt(TBObject& list, std::int32_t index);
// Creates and appends the child of a child record: of the list's item class when it has
// one (the code is not compared), else of the class the list holds for the code. ERWError
// (rsesreaderunknowntypeitem) when no child results. `list` must be IsObjectList.
TBObject& AddChildForRecord(TBObject& list, std::uint32_t code);

// ---------------------------------------------------------------- recorders

// Walks an object tree and stores it in, or loads it from, the storage of its parameter.
class TMRecorder {
 public:
  TMRecorder(const TMRecorder&) = delete;
  TMRecorder& operator=(const TMRecorder&) = delete;
  virtual ~TMRecorder() = default;

  // The virtual constructor: a recorder of class R on the parameter (not owned), with its
  // storage acquired (Init).
  template <class R>
  static std::unique_ptr<R> Create(TRWParam* param) {
    std::unique_ptr<R> recorder(new R(param));
    static_cast<TMRecorder&>(*recorder).Init();
    return recorder;
  }

  TRWParam* Param() const { return param_; }

  // Clears the object when it is an object list (only this root: lists reached through
  // properties or sub-item lists are loaded into with their present content), reads the
  // root record into it and clears its modified flag.
  void Load(TBObject* object);
  // Writes the root record of the object, completes the storage and clears the object's
  // modified flag.
  void Save(TBObject* object);

  // Writes the root record of the object.
  virtual void SaveObject(TBObject* object) = 0;
  // Reads a root record into the object.
  virtual void LoadObject(TBObject* object) = 0;

 protected:
  explicit TMRecorder(TRWParam* param) : param_(param) {}
  // Acquires the storage from the parameter.
  virtual void Init() = 0;
  // Completes a save once the whole record is written: the storage then holds it. Errors
  // here fail the save like any other.
  virtual void Complete() {}

 private:
  TRWParam* param_;
};

}  // namespace korvel
