/*
 * Looks up the name, title, alignment and width of a property code through lists of registered
 * callbacks, and implements the property items and lists that use those answers. An item asks the
 * registries once, in its constructor, so callbacks have to be registered before the items they
 * describe are made. Its type code then selects how the value is read, parsed and copied, and
 * whether it is an object. An object item can have a nested list, which the object fills through
 * DefineProperties and gets back item by item through ApplyProperty.
 */
#include "model/Properties.h"

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

// ---------------------------------------------------------------- registries
namespace {

// Name and title are resource ids, not texts, so each query fetches its text anew through Str.
struct PropertyCodeInfo {
  std::uint32_t code;
  RS name;
  RS title;
  std::int32_t headerAlign;
  std::int32_t valueAlign;
  std::int32_t width;
  const char* key;  // the same in every language, for reports that scripts read
};

constexpr PropertyCodeInfo kFrameworkCodes[] = {
    {pcObjectID, RS::rspt_objectidname, RS::rspt_objectid, 2, 1, 70, "ObjectID"},
    {pcGUID, RS::rspt_objectguid, RS::rspt_objectguid, 2, 2, 300, "GUID"},
    {pcName, RS::rspt_name, RS::psname, 0, 0, 200, "Name"},
    {pcComment, RS::rspt_commentname, RS::pscomment, 0, 0, 200, "Comment"},
    {pcVisible, RS::rspt_visible, RS::psvisible, 0, 0, 50, "Visible"},
    {pcFileName, RS::rspt_filename, RS::psfilename, 0, 0, 200, "FileName"},
    {pcActive, RS::rspt_active, RS::psactive, 0, 0, 50, "Active"},
    {pcFlags, RS::rspt_flagsname, RS::rspt_flags, 0, 0, 70, "Flags"},
    {pcCount, RS::rspt_countname, RS::rspt_count, 2, 0, 52, "Count"},
    {pcArrayInt, RS::rspt_arrintname, RS::rspt_arrint, 2, 0, 52, "ArrayInt"},
    {pcArraySingle, RS::rspt_arrsinglename, RS::rspt_arrsingle, 2, 0, 52, "ArraySingle"},
    {pcArrayDouble, RS::rspt_arrdoublename, RS::rspt_arrdouble, 2, 0, 52, "ArrayDouble"},
    {pcLineWidth, RS::rspt_linewidth, RS::pslinewidth, 0, 1, 50, "LineWidth"},
    {pcColor, RS::rspt_color, RS::pscolor, 2, 0, 50, "Color"},
    {pcScale, RS::rspt_scale, RS::rspt_scale, 2, 0, 70, "Scale"},
    {pcLogin, RS::rspt_login, RS::pslogin, 2, 0, 100, "Login"},
    {pcPassword, RS::rspt_password, RS::pspassword, 2, 0, 100, "Password"},
    {pcSize, RS::rspt_sizename, RS::pssize, 2, 1, 70, "Size"},
    {pcWidth, RS::rspt_widthname, RS::rspt_width, 2, 1, 70, "Width"},
    {pcHeight, RS::rspt_heightname, RS::rspt_height, 2, 1, 70, "Height"},
    {pcFont, RS::rspt_fontname, RS::rspt_font, 0, 0, 100, "Font"},
    {pcUserCode, RS::rspt_usercode, RS::rspt_usercode, 2, 1, 70, "UserCode"},
};

// A linear search; none for a code outside the table, which each caller below turns into the
// neutral answer of its registry.
const PropertyCodeInfo* FrameworkCode(std::uint32_t code) {
  for (const auto& info : kFrameworkCodes)
    if (info.code == code) return &info;
  return nullptr;
}

std::string FrameworkName(std::uint32_t code) {
  const auto* info = FrameworkCode(code);
  return info ? Str(info->name) : std::string();
}
std::string FrameworkTitle(std::uint32_t code) {
  const auto* info = FrameworkCode(code);
  return info ? Str(info->title) : std::string();
}
std::int32_t FrameworkTitleAlign(std::uint32_t) { return 0; }
// The fallback has to equal the neutral value PropertyHeaderAlignment passes to FirstOther. With
// any other number an unknown code would look answered here, and no later callback would be asked.
// The same holds for the 0 of FrameworkValueAlign and the 52 of FrameworkWidth.
std::int32_t FrameworkHeaderAlign(std::uint32_t code) {
  const auto* info = FrameworkCode(code);
  return info ? info->headerAlign : 2;
}
std::int32_t FrameworkValueAlign(std::uint32_t code) {
  const auto* info = FrameworkCode(code);
  return info ? info->valueAlign : 0;
}
std::int32_t FrameworkWidth(std::uint32_t code) {
  const auto* info = FrameworkCode(code);
  return info ? info->width : 52;
}

// One callback list per question, each starting with the framework's own callback, which is
// therefore asked first.
struct Registries {
  std::vector<TPropNameFunc> names;
  std::vector<TPropTitleFunc> titles;
  std::vector<TPropTextAlign> titleAligns;
  std::vector<TPropTextAlign> headerAligns;
  std::vector<TPropTextAlign> valueAligns;
  std::vector<TPropInt> widths;

  Registries() { RegisterFramework(); }
  // Assigns the lists instead of appending, so a second call also drops every callback registered
  // since.
  void RegisterFramework() {
    names = {FrameworkName};
    titles = {FrameworkTitle};
    titleAligns = {FrameworkTitleAlign};
    headerAligns = {FrameworkHeaderAlign};
    valueAligns = {FrameworkValueAlign};
    widths = {FrameworkWidth};
  }
};

// The framework registers its callbacks when the object model is first used.
Registries& Reg() {
  // Built on the first call, so a registration made during static initialisation of another source
  // file already finds the lists ready.
  static Registries registries;
  return registries;
}

// Asks the callbacks in order of registration and takes the first answer that differs from
// `neutral`. A real answer equal to the neutral one counts as none: with the neutral header
// alignment 2, pcName (0) is settled by the framework, while pcWidth (2) goes on to later
// callbacks, and one answering 1 decides it. A callback must not register another of its kind
// while it is asked, since push_back may move the vector under this loop.
template <class Func, class R>
R FirstOther(const std::vector<Func>& callbacks, std::uint32_t code, const R& neutral) {
  for (Func f : callbacks) {
    R answer = f(code);
    if (answer != neutral) return answer;
  }
  return neutral;
}

}  // namespace

// Does not look for duplicates; PropNameRegistered is there for callers that want to check first.
void RegisterPropName(TPropNameFunc callback) { Reg().names.push_back(callback); }
bool PropNameRegistered(TPropNameFunc callback) {
  for (TPropNameFunc f : Reg().names)
    if (f == callback) return true;
  return false;
}
void RegisterPropTitle(TPropTitleFunc callback) { Reg().titles.push_back(callback); }
bool PropTitleRegistered(TPropTitleFunc callback) {
  for (TPropTitleFunc f : Reg().titles)
    if (f == callback) return true;
  return false;
}
void RegisterPropTitleAlign(TPropTextAlign callback) { Reg().titleAligns.push_back(callback); }
void RegisterPropHeaderAlign(TPropTextAlign callback) { Reg().headerAligns.push_back(callback); }
void RegisterPropValueAlign(TPropTextAlign callback) { Reg().valueAligns.push_back(callback); }
void RegisterPropWidth(TPropInt callback) { Reg().widths.push_back(callback); }
void ResetPropertyRegistries() { Reg().RegisterFramework(); }

std::string PropertyName(std::uint32_t code) {
  std::string name = FirstOther(Reg().names, code, std::string());
  return name.empty() ? Str(RS::rsunknowproperty) : name;
}

// Framework codes get their fixed key without asking any callback. Other codes fall back to
// PropertyName, so codes nobody knows all share the same "unknown property" text and cannot be
// told apart by key.
std::string PropertyKey(std::uint32_t code) {
  if (const auto* info = FrameworkCode(code)) return info->key;
  return PropertyName(code);
}

std::string PropertyTitle(std::uint32_t code) {
  std::string title = FirstOther(Reg().titles, code, std::string());
  return title.empty() ? Str(RS::rspt_unknown) : title;
}

std::int32_t PropertyTitleAlignment(std::uint32_t code) {
  return FirstOther(Reg().titleAligns, code, std::int32_t(0));
}
std::int32_t PropertyHeaderAlignment(std::uint32_t code) {
  return FirstOther(Reg().headerAligns, code, std::int32_t(2));
}
std::int32_t PropertyValueAlignment(std::uint32_t code) {
  return FirstOther(Reg().valueAligns, code, std::int32_t(0));
}
std::int32_t PropertyWidth(std::uint32_t code) {
  return FirstOther(Reg().widths, code, std::int32_t(52));
}

// TPropertyItem has a member of the same name that hides this function, hence the qualified
// korvel::TypeName in its methods.
std::string TypeName(std::uint32_t typeCode) {
  const char* name = ValueTypeOf(typeCode).Name;
  return name ? std::string(name) : Str(RS::rsunknowtype);
}

// ---------------------------------------------------------------- TPropertyItem
TPropertyItem::TPropertyItem(std::uint32_t typeCode, std::uint32_t code, std::string_view name,
                             std::string_view title)
    : TypeCode(typeCode),
      Code(code),
      Name(name.empty() ? PropertyName(code) : std::string(name)),
      TypeName(korvel::TypeName(typeCode)),
      Title(title.empty() ? PropertyTitle(code) : std::string(title)),
      TitleAlignment(PropertyTitleAlignment(code)),
      HeaderAlignment(PropertyHeaderAlignment(code)),
      ValueAlignment(PropertyValueAlignment(code)) {}

TPropertyItem::~TPropertyItem() = default;

// A type without a Text rule gives an empty text.
std::string TPropertyItem::GetAsText() const {
  const TValueType::TextFunc text = ValueTypeOf(TypeCode).Text;
  return text ? text(*this) : std::string();
}

void TPropertyItem::SetAsText(std::string_view text) {
  // The rules parse completely before they store, so a text that fails changes nothing.
  if (const TValueType::ParseFunc parse = ValueTypeOf(TypeCode).Parse) parse(*this, text);
}

// The two string types are read from their own fields, bypassing the type's Text rule;
// SetValueText mirrors this, so for them no parser can reject or alter the text.
std::string TPropertyItem::ValueText() const {
  if (TypeCode == tcString) return StringValue;
  if (TypeCode == tcWideString) return WideValue;
  return GetAsText();
}

void TPropertyItem::SetValueText(std::string_view text) {
  if (TypeCode == tcString)
    StringValue = text;
  else if (TypeCode == tcWideString)
    WideValue = text;
  else
    SetAsText(text);
}

// Refills an existing nested list instead of replacing it, so a pointer to the list itself stays
// valid, though pointers to its former items do not.
void TPropertyItem::FillSubProperties(std::uint16_t mode, std::int32_t parameter) {
  if (!IsExpandable()) return;
  if (!SubProperties)
    SubProperties = std::make_unique<TPropertyList>();
  else
    SubProperties->Clear();
  if (TBObject* object = ObjectValue()) object->DefineProperties(mode, parameter, *SubProperties);
}

// Writes to the object at once, in list order; if ApplyProperty throws, the items before it stay
// applied.
void TPropertyItem::ApplySubProperties() {
  TBObject* object = ObjectValue();
  if (!SubProperties || !object) return;
  for (std::size_t i = 0; i < SubProperties->Count(); ++i)
    object->ApplyProperty(SubProperties->Item(i));
}

// Fetch and Apply handle no value here: they pass the call down to the nested items, level by
// level.
void TPropertyItem::Fetch() {
  if (IsExpandable() && SubProperties) SubProperties->FetchAll();
}

void TPropertyItem::Apply() {
  if (IsExpandable() && SubProperties) SubProperties->ApplyAll();
}

// The type code decides whether the value may be read as a pointer at all; below tcObject it holds
// other data.
TBObject* TPropertyItem::ObjectValue() const {
  if (TypeCode < tcObject || TypeCode == tcNoObject) return nullptr;
  return Get<TBObject*>();
}

void TPropertyItem::SetObject(TBObject* object) {
  if (!object) {
    ownedObject_.reset();
    Set<TBObject*>(nullptr);
    TypeCode = tcNoObject;
    TypeName = korvel::TypeName(TypeCode);
    return;
  }
  TBObject* held = ObjectValue();
  if (held) {
    // The item keeps its object and only takes over the contents, so the caller's object is not
    // referenced afterwards and the type code stays that of the held one.
    held->CopyContents(object);
  } else {
    // The pointer is borrowed: ownedObject_ is not set, so the caller has to keep the object alive
    // while the item refers to it.
    Set<TBObject*>(object);
    held = object;
  }
  // Not ObjectValue(): while the type code still says "no object" it answers none.
  TypeCode = held->ClassType()->ClassCode();
  TypeName = korvel::TypeName(TypeCode);
}

void TPropertyItem::SetOwnedObject(std::unique_ptr<TBObject> object) {
  if (!object) return SetObject(nullptr);
  // Frees the object owned before, so the value has to be pointed at the new one right after.
  // Unlike SetObject, this replaces a held object instead of copying into it.
  ownedObject_ = std::move(object);
  Set<TBObject*>(ownedObject_.get());
  TypeCode = ownedObject_->ClassType()->ClassCode();
  TypeName = korvel::TypeName(TypeCode);
}

// The codes must match exactly, and the check comes before any change. For objects the code is
// that of the class, so an object of another class is refused too.
void TPropertyItem::AssignValue(const TPropertyItem& source) {
  if (source.TypeCode != TypeCode)
    throw EConvertError(FormatRes(RS::rserrortypeassign, source.TypeCode, TypeCode));
  if (TypeCode > tcObject) {
    TBObject* from = source.ObjectValue();
    if (TBObject* held = ObjectValue()) {
      // A source without an object leaves the held one as it is.
      if (from) {
        held->CopyContents(from);
        // The identity is taken along with the contents, which SetObject does not do.
        held->SetObjectGUID(from->ObjectGUID());
      }
    } else if (from) {
      // A duplicate owned by this item, so the two items never share one object.
      SetOwnedObject(from->Duplicate(nullptr));
    }
  } else if (IsCustomType()) {
    // not stored: nothing to take
  } else if (TypeCode == tcString) {
    StringValue = source.StringValue;
  } else if (TypeCode == tcWideString) {
    WideValue = source.WideValue;
  } else {
    TypeCode = source.TypeCode;
    Value = source.Value;
    Blob = source.Blob;
  }
}

// The copy gets no strings, blob, nested list or ownership of an object. The alignments are set
// again because the constructor fills them from the registries, which would lose values changed on
// this item.
std::unique_ptr<TPropertyItem> TPropertyItem::CopyDescriptor() const {
  auto copy = std::make_unique<TPropertyItem>(TypeCode, Code, Name, Title);
  copy->Value = Value;
  copy->ReadOnly = ReadOnly;
  copy->TitleAlignment = TitleAlignment;
  copy->HeaderAlignment = HeaderAlignment;
  copy->ValueAlignment = ValueAlignment;
  copy->Expanded = Expanded;
  copy->Level = Level;
  return copy;
}

std::int32_t TPropertyItem::IntValue() const { return 0; }

// ---------------------------------------------------------------- TPropertyList
TPropertyItem* TPropertyList::FindByCode(std::uint32_t code) const {
  // With duplicate codes the earliest item wins.
  for (const auto& item : items_)
    if (item->Code == code) return item.get();
  return nullptr;
}

void TPropertyList::FetchAll() {
  for (auto& item : items_)
    item->Fetch();
}

void TPropertyList::ApplyAll() {
  for (auto& item : items_)
    item->Apply();
}

// Only flag 1 does anything. Items already here stay untouched, and added ones are found by the
// next search: codes 1, 2 merged with 2, 3, 3 give 1, 2, 3.
void TPropertyList::MergeFrom(const TPropertyList& other, int flag) {
  if (flag != 1) return;
  for (const auto& item : other.items_)
    if (!FindByCode(item->Code)) items_.push_back(item->CopyDescriptor());
}

}  // namespace korvel
