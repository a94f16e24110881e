#include "RuleObject.h"

#include "../store/RuleValueChecks.h"
#include "ValueCoercion.h"
#include "fwstore/EFirewallFailure.h"

namespace {

constexpr bool IdsCountFromOne() {
  for (std::size_t i = 0; i < RuleProperties.size(); ++i)
    if (RuleProperties[i].id != static_cast<DISPID>(i + 1)) return false;
  return true;
}
static_assert(IdsCountFromOne(), "PropertyOf finds a property by its id");

const RuleProperty& PropertyOf(DISPID id) {
  // The dispatch table only calls with ids of its members.
  return RuleProperties[static_cast<std::size_t>(id - 1)];
}

// The firewall requires a name of every rule it holds.
void RequireName(const RuleValues& rule) {
  const auto& name = rule.Text(RuleText::Name);
  if (!name || name->empty()) throw EFirewallFailure::InvalidArgument(OLESTR("A rule in the store needs a Name."));
}

}  // namespace

ComPtr<RuleObject> RuleObject::Create(RuleValues&& values) {
  return ComPtr<RuleObject>(new RuleObject(std::move(values)));
}

ComPtr<RuleObject> RuleObject::Create(const std::string& store, KeyedRule&& rule) {
  ComPtr<RuleObject> object(new RuleObject(std::move(rule.values)));
  object->stored_.emplace(StoredAt{RuleStore(store), rule.key});
  return object;
}

RuleObject::RuleObject(RuleValues&& values) : DispatchObject(DispatchTable(RuleMembers)), values_(std::move(values)) {}

void RuleObject::AddTo(RuleStore& store) {
  if (stored_) throw EFirewallFailure(E_UNEXPECTED);
  RequireName(values_);
  const std::int64_t key = store.Add(values_);
  stored_.emplace(StoredAt{store, key});
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, OwnedVariant& result) {
  result = std::visit([this](auto field) { return Read(field); }, PropertyOf(id).field);
}

// A value is checked against what this object holds before the store is
// touched, and again against the stored rule inside the change, which
// another object may have changed since this one read it. A stored rule
// keeps a name.
void RuleObject::PutMember(DISPID id, const VARIANT& value) {
  const RuleField field = PropertyOf(id).field;
  const bool namesRule = field == RuleField(RuleText::Name);
  const auto write = [&](RuleValues& rule) {
    std::visit([&](auto kind) { Write(kind, value, rule); }, field);
    if (stored_ && namesRule) RequireName(rule);
  };
  if (!stored_) {
    write(values_);
    return;
  }
  RuleValues checked = values_;
  write(checked);
  values_ = stored_->store.ChangeRule(stored_->key, write);
}

OwnedVariant RuleObject::Read(RuleText field) const {
  const auto& text = values_.Text(field);
  return text ? TextVariant(*text) : NullVariant();
}

OwnedVariant RuleObject::Read(RuleNumber field) const {
  return Int32Variant(values_.Number(field));
}

OwnedVariant RuleObject::Read(RuleFlag field) const {
  return BoolVariant(values_.Flag(field));
}

OwnedVariant RuleObject::Read(InterfaceList) const {
  return OwnedVariant();  // no interface list: empty, as on a new rule
}

void RuleObject::Write(RuleText field, const VARIANT& value, RuleValues& rule) {
  // A rule without a program: the null value stays null, so that it reads
  // back as a rule made elsewhere without one does.
  if (field == RuleText::ApplicationName && IsNullValue(value)) {
    rule.Text(field).reset();
    return;
  }
  Utf16String text = CoerceToText(value, 0);
  CheckText(field, text, rule);
  rule.Text(field) = std::move(text);
}

void RuleObject::Write(RuleNumber field, const VARIANT& value, RuleValues& rule) {
  const std::int32_t number = CoerceToInt32(value, 0);
  CheckNumber(field, number, rule);
  rule.Number(field) = number;
}

void RuleObject::Write(RuleFlag field, const VARIANT& value, RuleValues& rule) {
  rule.Flag(field) = CoerceToBool(value, 0);
}

void RuleObject::Write(InterfaceList, const VARIANT& value, RuleValues&) {
  // Only "no particular interfaces" is kept; a list of them is not.
  if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
}
