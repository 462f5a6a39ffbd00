// The XML layout of object trees: every object is an element whose children hold its
// properties, its sub-item lists and its children, each property with its type code,
// property code, title and type name beside its value, so a stored tree reads by eye.
//
//   <MObject ClassName="TLayer" ClassCode="65538">
//     <PropList>
//       <PropItem0 TypeCode="20" PropCode="3" PropTitle="Name" TypeName="wide string" Value="A"/>
//       <PropItem1 TypeCode="36" PropCode="10" ... Value="2"><ArrItem0 Value="7"/>...</PropItem1>
//       <PropItem2 TypeCode="71010" PropCode="66002" ... ClassName="TPart"><PropList>...
//     </PropList>
//     <SubItems><ItemList0 ClassCode="..." ClassName="...">body</ItemList0></SubItems>
//     <ObjList><ObjItem0 ClassCode="..." ClassName="...">body</ObjItem0></ObjList>
//   </MObject>
//
// The document is always the caller's; XmlFile.h reads and writes it from and to files.
#pragma once

#include "store/Recorders.h"

namespace korvel {

// Stores an object tree in the XML document of a TRW_XMLParam.
class TMXMLRecorder : public TMRecorder {
 public:
  // Object bodies nest at most this deep; deeper documents fail with an ERWError instead
  // of exhausting the call stack.
  static constexpr int kMaxDepth = 256;
  // An array property holds at most this many elements.
  static constexpr std::int64_t kMaxArrayCount = std::int64_t{1} << 24;

  // The document; none when the parameter gave none.
  pugi::xml_document* Document() const { return document_; }

  // Appends an MObject element for the object: under the document element, or as the
  // document element when there is none. No document: ERWError.
  void SaveObject(TBObject* object) override;
  // Reads the document element into the object. No document, or no object: ERWError. A
  // document without a document element, or whose document element is no MObject, loads
  // nothing and raises nothing.
  void LoadObject(TBObject* object) override;

 protected:
  friend class TMRecorder;
  explicit TMXMLRecorder(TRWParam* param) : TMRecorder(param) {}
  // Document := the parameter's Document (none unless it is a TRW_XMLParam).
  void Init() override;

 private:
  pugi::xml_document* document_ = nullptr;
};

}  // namespace korvel
