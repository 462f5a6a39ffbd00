#include "store/StreamRecorder.h"

#include <bit>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/Resources.h"
#include "base/Text.h"
#include "model/ClassList.h"
#include "model/Properties.h"
#include "store/AtomicFileStream.h"
#include "store/ObjectListVisit.h"

namespace korvel {

// Fixed-size values are the little-endian image of the descriptor's value bytes, and the
// descriptors keep those bytes in the machine's order.
static_assert(std::endian::native == std::endian::little,
              "the binary format is written from the machine image of the values");

namespace {

constexpr std::uint16_t kStartMarker = 0x4F53;   // 53 4F
constexpr std::uint16_t kSubItemsCode = 0x4953;  // 53 49
constexpr std::uint16_t kChildrenCode = 0x4C4F;  // 4F 4C
constexpr std::uint16_t kEndMarker = 0xFFFF;     // FF FF
constexpr std::uint16_t kModeSave = 1;
constexpr std::uint16_t kModeLoad = 2;

// The smallest number of bytes a record can take, for checking counts against the rest of
// the stream: a property record is its two codes; a sub-item list or child is its class
// code and the smallest body (a count and the end marker).
constexpr std::int64_t kMinPropertyRecord = 8;
constexpr std::int64_t kMinBody = 6;
constexpr std::int64_t kMinListRecord = 4 + kMinBody;

// Counts nesting of object bodies; too deep fails with an ERWError.
class TDepthGuard {
 public:
  TDepthGuard(int& depth, std::int64_t offset) : depth_(depth) {
    if (++depth_ > TMStreamRecorder::kMaxDepth) {
      --depth_;
      throw ERWError(FormatRes(RS::rsesreadertoodeep, offset, TMStreamRecorder::kMaxDepth));
    }
  }
  ~TDepthGuard() { --depth_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  int& depth_;
};

// ---------------------------------------------------------------- writing
class TBinaryWriter {
 public:
  explicit TBinaryWriter(std::ostream& out) : out_(out) {}

  void Bytes(const void* data, std::size_t size) {
    out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    written_ += static_cast<std::int64_t>(size);
  }
  template <class V>
  void Put(V value) {
    Bytes(&value, sizeof value);
  }
  void U16(std::uint16_t v) { Put(v); }
  void U32(std::uint32_t v) { Put(v); }
  void I32(std::int32_t v) { Put(v); }
  std::int64_t Written() const { return written_; }

 private:
  std::ostream& out_;
  std::int64_t written_ = 0;
};

class TBinarySaver {
 public:
  explicit TBinarySaver(std::ostream& out) : w_(out) {}

  void Root(TBObject& object) {
    w_.U16(kStartMarker);
    w_.U32(object.ClassType()->ClassCode());
    Body(object);
  }

 private:
  void Body(TBObject& x) {
    TDepthGuard depth(depth_, w_.Written());
    TPropertyList properties;
    x.DefineProperties(kModeSave, 0, properties);
    w_.I32(Length(properties.Count(), 0));
    for (std::size_t i = 0; i < properties.Count(); ++i)
      Record(properties.Item(i));

    if (auto* m = As<TMObject>(&x);
        m && m->MClass()->UsesSubItemLists() && m->MClass()->SavesSubItemLists()) {
      w_.U16(kSubItemsCode);
      const TMSubItemList* lists = m->ExistingSubItemLists();
      w_.I32(Length(lists ? lists->StoredCount() : 0, 0));
      for (std::size_t i = 0; lists && i < lists->Count(); ++i) {
        TMObject* list = lists->Item(i);
        auto* objectList = As<TMObjectList>(list);
        if (objectList && !objectList->IsStored()) continue;
        w_.U32(list->ClassType()->ClassCode());
        Body(*list);
      }
    }
    VisitObjectList(&x, [this](auto& list) { Children(list); });
    w_.U16(kEndMarker);
  }

  template <class L>
  void Children(L& list) {
    w_.U16(kChildrenCode);
    w_.I32(list.Count());
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      auto* child = list.Item(i);
      w_.U32(child->ClassType()->ClassCode());
      Body(*child);
    }
  }

  void Record(TPropertyItem& item) {
    const std::uint32_t type = StoredTypeCode(item);
    w_.U32(type);
    w_.U32(item.Code);
    if (IsObjectType(type)) {
      if (TBObject* held = item.ObjectValue()) Body(*held);
      return;
    }
    if (CarriesNothing(type)) return;
    const TValueType& kind = ValueTypeOf(type);
    switch (kind.Storage) {
      case TValueStorage::Fixed:
        w_.Bytes(item.Value.data(), kind.Width);
        break;
      case TValueStorage::String: {
        const std::string& s = item.StringValue;
        w_.I32(Length(s.size() + 1, item.Code));
        if (!s.empty()) w_.Bytes(s.data(), s.size() + 1);  // with its zero byte
        break;
      }
      case TValueStorage::WideString: {
        const std::u16string units = Utf8ToUtf16(item.WideValue);
        w_.I32(Length((units.size() + 1) * 2, item.Code));
        if (!units.empty()) w_.Bytes(units.data(), (units.size() + 1) * 2);  // with its zero
        break;
      }
      case TValueStorage::Blob:
        w_.I32(Length(item.Blob.size(), item.Code));
        w_.Bytes(item.Blob.data(), item.Blob.size());
        break;
      case TValueStorage::ArrayInt:
        Array<TPropertyArrayInt>(item);
        break;
      case TValueStorage::ArraySingle:
        Array<TPropertyArraySingle>(item);
        break;
      case TValueStorage::ArrayDouble:
        Array<TPropertyArrayDouble>(item);
        break;
      default:
        break;  // no value: nothing follows
    }
  }

  // An array comes from the array the descriptor is bound to (none: an empty array).
  template <class P>
  void Array(TPropertyItem& item) {
    auto* typed = dynamic_cast<P*>(&item);
    const typename P::ArrayType* array = typed ? typed->Binding : nullptr;
    const std::size_t count = array ? array->size() : 0;
    w_.I32(Length(count, item.Code));
    if (count) w_.Bytes(array->data(), count * sizeof(typename P::ArrayType::value_type));
  }

  // A length or count as the format's int32; ERWError when it does not fit.
  static std::int32_t Length(std::size_t value, std::uint32_t code) {
    if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw ERWError(FormatRes(RS::rsesreadervaluetoolong, code, value));
    return static_cast<std::int32_t>(value);
  }

  TBinaryWriter w_;
  int depth_ = 0;
};

// ---------------------------------------------------------------- reading
// Reads fields from a stream, knowing (when the stream can tell) how many bytes remain,
// so that lengths and counts read from the input are checked before they are used.
class TBinaryReader {
 public:
  explicit TBinaryReader(std::istream& in) : in_(in) {
    const std::istream::pos_type start = in_.tellg();
    if (start == std::istream::pos_type(-1)) {
      in_.clear();
      return;
    }
    offset_ = static_cast<std::int64_t>(start);
    in_.seekg(0, std::ios::end);
    const std::istream::pos_type end = in_.tellg();
    in_.clear();
    in_.seekg(start);
    if (end != std::istream::pos_type(-1) && end >= start)
      remaining_ = static_cast<std::int64_t>(end - start);
    else
      in_.clear();
  }

  // Offset of the next byte (from the stream's start when the stream can tell).
  std::int64_t Offset() const { return offset_; }

  // Exactly `size` bytes; EReadError when the stream ends first.
  void Read(void* data, std::size_t size) {
    if (size == 0) return;
    in_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    Advance(got);
    if (got != size) Short(size - got);
  }
  template <class V>
  V Get() {
    V value;
    Read(&value, sizeof value);
    return value;
  }
  std::uint16_t U16() { return Get<std::uint16_t>(); }
  std::uint32_t U32() { return Get<std::uint32_t>(); }
  std::int32_t I32() { return Get<std::int32_t>(); }

  // A length read at `at` that claims `bytes` more bytes: ERWError when it is negative or
  // more than the stream still holds (the message names the bytes claimed).
  void CheckLength(std::int64_t length, std::int64_t bytes, std::int64_t at) const {
    if (length < 0) throw ERWError(FormatRes(RS::rsesreadernegativelength, length, at));
    if (remaining_ && bytes > *remaining_)
      throw ERWError(FormatRes(RS::rsesreaderlengthbeyondend, bytes, at, *remaining_));
  }
  // A count read at `at` of records of at least `minBytes` each: ERWError when so many
  // cannot fit into what the stream still holds. A negative count means no records.
  void CheckCount(std::int32_t count, std::int64_t minBytes, std::int64_t at) const {
    if (count > 0 && remaining_ && count * minBytes > *remaining_)
      throw ERWError(FormatRes(RS::rsesreadercountbeyondend, count, at, *remaining_));
  }

  // `size` bytes appended to `out`. When the stream cannot tell its size they are read in
  // blocks, so a false length never allocates more than the stream gives.
  void Append(std::string& out, std::size_t size) {
    if (remaining_) {
      const std::size_t old = out.size();
      out.resize(old + size);
      Read(out.data() + old, size);
      return;
    }
    constexpr std::size_t kBlock = 65536;
    while (size > 0) {
      const std::size_t part = size < kBlock ? size : kBlock;
      const std::size_t old = out.size();
      out.resize(old + part);
      Read(out.data() + old, part);
      size -= part;
    }
  }

  // Passes over `size` bytes.
  void Skip(std::size_t size) {
    if (size == 0) return;
    in_.ignore(static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    Advance(got);
    if (got != size) Short(size - got);
  }

 private:
  void Advance(std::size_t n) {
    offset_ += static_cast<std::int64_t>(n);
    if (remaining_) *remaining_ -= static_cast<std::int64_t>(n);
  }
  [[noreturn]] void Short(std::size_t missing) const {
    throw EReadError(FormatRes(RS::rsesreaderstreamend, offset_, missing));
  }

  std::istream& in_;
  std::int64_t offset_ = 0;
  std::optional<std::int64_t> remaining_;
};

class TBinaryLoader {
 public:
  explicit TBinaryLoader(std::istream& in) : r_(in) {}

  void Root(TBObject& object) {
    if (r_.U16() != kStartMarker) throw EForeignRecord(Str(RS::rsesreadernostart));
    const std::int32_t code = r_.I32();
    const std::uint32_t own = object.ClassType()->ClassCode();
    if (static_cast<std::uint32_t>(code) != own)
      throw EForeignRecord(FormatRes(RS::rsesreaderbadloadobjcode, object.ClassName(), own, code));
    Body(object);
  }

 private:
  // ---- bodies of objects
  void Body(TBObject& x) {
    TDepthGuard depth(depth_, r_.Offset());
    TPropertyList properties;
    x.DefineProperties(kModeLoad, 0, properties);
    const std::int64_t at = r_.Offset();
    const std::int32_t count = r_.I32();
    r_.CheckCount(count, kMinPropertyRecord, at);
    for (std::int32_t i = 0; i < count; ++i)
      Record(x, properties);
    Sections(&x, x.ClassName());
    x.SetModified(false);
  }

  void Record(TBObject& x, TPropertyList& properties) {
    const std::uint32_t type = r_.U32();
    const std::uint32_t code = r_.U32();
    if (IsObjectType(type)) return ObjectRecord(x, properties, type, code);
    if (CarriesNothing(type)) return;
    TPropertyItem* item = properties.FindByCode(code);
    if (item && item->TypeCode == type) {
      Value(type, item);
      x.ApplyProperty(*item);
    } else {
      Value(type, nullptr);  // not applied: passed over
    }
  }

  // An object-valued record: the descriptor with the code receives the body into the
  // object it holds, is set to hold none, or gets a new object of the recorded class.
  void ObjectRecord(TBObject& x, TPropertyList& properties, std::uint32_t type,
                    std::uint32_t code) {
    TPropertyItem* item = properties.FindByCode(code);
    const TObjectRecordResult result =
        LoadObjectRecord(x, item, type, [this](TBObject& held) { Body(held); });
    if (result == TObjectRecordResult::NoDescriptor || result == TObjectRecordResult::NoClass) {
      if (type != tcNoObject) SkipBody(x.ClassName());  // passed over
      return;
    }
    x.ApplyProperty(*item);
  }

  // The value of a record of a kind that is not an object: read into the descriptor, or
  // passed over when there is none.
  void Value(std::uint32_t type, TPropertyItem* item) {
    const TValueType& kind = ValueTypeOf(type);
    switch (kind.Storage) {
      case TValueStorage::Fixed:
        if (!item) return r_.Skip(kind.Width);
        item->Value.fill(0);
        r_.Read(item->Value.data(), kind.Width);
        return;
      case TValueStorage::String: {
        const std::int64_t at = r_.Offset();
        const std::int32_t length = r_.I32();  // the bytes and a zero byte
        if (item) item->StringValue.clear();
        if (length < 2) return;
        r_.CheckLength(length, length, at);
        if (!item) return r_.Skip(static_cast<std::size_t>(length));
        r_.Append(item->StringValue, static_cast<std::size_t>(length));
        item->StringValue.pop_back();
        return;
      }
      case TValueStorage::WideString: {
        const std::int64_t at = r_.Offset();
        const std::int32_t bytes = r_.I32();  // the UTF-16 units and a zero unit
        if (item) item->WideValue.clear();
        if (bytes < 3) return;
        r_.CheckLength(bytes, bytes, at);
        if (!item) return r_.Skip(static_cast<std::size_t>(bytes));
        std::string raw;
        r_.Append(raw, static_cast<std::size_t>(bytes));
        // An odd count leaves a byte that belongs to no unit; it is read and dropped.
        const std::size_t units = static_cast<std::size_t>(bytes) / 2 - 1;
        std::u16string text(units, u'\0');
        std::memcpy(text.data(), raw.data(), units * 2);
        item->WideValue = Utf16ToUtf8(text);
        return;
      }
      case TValueStorage::Blob: {
        const std::int64_t at = r_.Offset();
        const std::int32_t size = r_.I32();
        r_.CheckLength(size, size, at);
        if (!item) return r_.Skip(static_cast<std::size_t>(size));
        std::string bytes;
        r_.Append(bytes, static_cast<std::size_t>(size));
        item->Blob.assign(bytes.begin(), bytes.end());
        return;
      }
      case TValueStorage::ArrayInt:
        return Array<TPropertyArrayInt>(item);
      case TValueStorage::ArraySingle:
        return Array<TPropertyArraySingle>(item);
      case TValueStorage::ArrayDouble:
        return Array<TPropertyArrayDouble>(item);
      default:
        return;  // no value: nothing to read
    }
  }

  // An array is read into the array the descriptor is bound to: resized to the count, then
  // filled. Without a bound array it is passed over.
  template <class P>
  void Array(TPropertyItem* item) {
    using Element = typename P::ArrayType::value_type;
    const std::int64_t at = r_.Offset();
    const std::int32_t count = r_.I32();
    const std::int64_t bytes = std::int64_t{count} * std::int64_t{sizeof(Element)};
    r_.CheckLength(count, bytes, at);
    auto* typed = item ? dynamic_cast<P*>(item) : nullptr;
    if (!typed || !typed->Binding) return r_.Skip(static_cast<std::size_t>(bytes));
    std::string raw;
    r_.Append(raw, static_cast<std::size_t>(bytes));
    typed->Binding->resize(static_cast<std::size_t>(count));
    if (count) std::memcpy(typed->Binding->data(), raw.data(), raw.size());
  }

  // ---- sections
  // Section codes up to the end marker. `x` is none while a body is passed over; the
  // class name is the one errors name.
  void Sections(TBObject* x, std::string_view className) {
    for (;;) {
      const std::uint16_t section = r_.U16();
      if (section == kEndMarker) return;
      if (section == kSubItemsCode)
        SubItems(x, className);
      else if (section == kChildrenCode)
        Children(x, className);
      else
        throw ERWError(FormatRes(RS::rsesreaderbadcodeitem, section, className));
    }
  }

  void SubItems(TBObject* x, std::string_view className) {
    const std::int64_t at = r_.Offset();
    const std::int32_t count = r_.I32();
    r_.CheckCount(count, kMinListRecord, at);
    if (!x) {
      for (std::int32_t i = 0; i < count; ++i) {
        r_.I32();
        SkipBody(className);
      }
      return;
    }
    auto* m = As<TMObject>(x);
    if (!m || !m->MClass()->UsesSubItemLists())
      throw ERWError(FormatRes(RS::rsesreaderloadsubitems, className, count));
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t code = r_.I32();
      const TMSubItemList* lists = m->ExistingSubItemLists();
      TMObject* list = lists ? lists->FindByClassCode(static_cast<std::uint32_t>(code)) : nullptr;
      if (!list) throw ERWError(FormatRes(RS::rsesreaderloadsubitems, className, code));
      Body(*list);
    }
  }

  void Children(TBObject* x, std::string_view className) {
    if (!x) {
      const std::int64_t at = r_.Offset();
      const std::int32_t count = r_.I32();
      r_.CheckCount(count, kMinListRecord, at);
      for (std::int32_t i = 0; i < count; ++i) {
        r_.I32();
        SkipBody(className);
      }
      return;
    }
    if (VisitObjectList(x, [this](auto& list) { ChildrenOf(list); })) return;
    throw ERWError(FormatRes(RS::rsesreaderbadlistitemtype, className));
  }

  // Each child is made by the list: of its item class when it has one (the recorded code
  // is not compared), else of the class its item classes hold for the code.
  template <class L>
  void ChildrenOf(L& list) {
    const std::int64_t at = r_.Offset();
    const std::int32_t count = r_.I32();
    r_.CheckCount(count, kMinListRecord, at);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t code = r_.I32();
      Body(AddChildForRecord(list, static_cast<std::uint32_t>(code)));
    }
  }

  // ---- passing over a body no object takes, by the widths and length prefixes
  void SkipBody(std::string_view className) {
    TDepthGuard depth(depth_, r_.Offset());
    const std::int64_t at = r_.Offset();
    const std::int32_t count = r_.I32();
    r_.CheckCount(count, kMinPropertyRecord, at);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t type = r_.U32();
      r_.U32();  // property code
      if (IsObjectType(type)) {
        if (type != tcNoObject) SkipBody(className);
      } else if (!CarriesNothing(type)) {
        Value(type, nullptr);
      }
    }
    Sections(nullptr, className);
  }

  TBinaryReader r_;
  int depth_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- TMStreamRecorder
TMStreamRecorder::~TMStreamRecorder() = default;

void TMStreamRecorder::Init() {
  if (auto* param = dynamic_cast<TRWStreamParam*>(Param())) stream_ = param->GetStream();
}

void TMStreamRecorder::SaveObject(TBObject* object) {
  if (!stream_) throw ERWError(FormatRes(RS::rsesreadernosavestreamname, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  savedClass_ = object->ClassName();
  TBinarySaver(*stream_).Root(*object);
  if (!*stream_) throw EWriteError(FormatRes(RS::rsesreaderwriteerror, savedClass_));
}

void TMStreamRecorder::LoadObject(TBObject* object) {
  if (!stream_) throw ERWError(FormatRes(RS::rsesreadernoloadstreamname, NameOf(object)));
  if (!object) throw ERWError(Str(RS::rsesreadernocreateobj));
  TBinaryLoader(*stream_).Root(*object);
}

void TMStreamRecorder::Complete() {
  if (!stream_) return;
  stream_->flush();
  if (!*stream_) throw EWriteError(FormatRes(RS::rsesreaderwriteerror, savedClass_));
}

void TMFileRecorder::LoadObject(TBObject* object) {
  TMStreamRecorder::LoadObject(object);
  // A file holds one record: bytes after it are a damaged file, not data to pass over.
  std::iostream* stream = Stream();
  const std::istream::pos_type end = stream->tellg();
  if (stream->peek() == std::char_traits<char>::eof()) {
    stream->clear();
    return;
  }
  stream->seekg(0, std::ios::end);
  const std::int64_t size = static_cast<std::int64_t>(stream->tellg());
  const auto at = static_cast<std::int64_t>(end);
  throw ERWError(FormatRes(RS::rsesreaderbytesafterend, at, size - at));
}

void TMFileRecorder::Complete() {
  TMStreamRecorder::Complete();
  if (auto* file = dynamic_cast<TAtomicFileStream*>(Stream())) file->Commit();
}

}  // namespace korvel
