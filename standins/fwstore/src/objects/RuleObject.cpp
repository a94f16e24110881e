#include "RuleObject.h"

#include "RuleValueChecks.h"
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

}  // namespace

ComPtr<RuleObject> RuleObject::Create(RuleValues&& values) {
  return ComPtr<RuleObject>(new RuleObject(std::move(values)));
}

ComPtr<RuleObject> RuleObject::Create(std::shared_ptr<const RuleValuesView> stored) {
  return ComPtr<RuleObject>(new RuleObject(std::move(stored)));
}

RuleObject::RuleObject(RuleValues&& values) : DispatchObject(DispatchTable(RuleMembers)), own_(std::move(values)) {}

RuleObject::RuleObject(std::shared_ptr<const RuleValuesView> stored)
    : DispatchObject(DispatchTable(RuleMembers)), stored_(std::move(stored)) {}

RuleValues RuleObject::Values() {
  return stored_ ? RuleValues::CopyOf(*stored_) : *own_;
}

RuleValues& RuleObject::Own() {
  if (stored_) {
    own_ = RuleValues::CopyOf(*stored_);
    stored_.reset();
  }
  return *own_;
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, OwnedVariant& result) {
  result = std::visit([this](auto field) { return Read(field); }, PropertyOf(id).field);
}

void RuleObject::PutMember(DISPID id, const VARIANT& value) {
  std::visit([&](auto field) { Write(field, value); }, PropertyOf(id).field);
}

OwnedVariant RuleObject::Read(RuleText field) const {
  if (stored_) {
    const auto& text = stored_->Text(field);
    return text ? TextVariant(*text) : NullVariant();
  }
  const auto& text = own_->Text(field);
  return text ? TextVariant(*text) : NullVariant();
}

OwnedVariant RuleObject::Read(RuleNumber field) const {
  return Int32Variant(stored_ ? stored_->Number(field) : own_->Number(field));
}

OwnedVariant RuleObject::Read(RuleFlag field) const {
  return BoolVariant(stored_ ? stored_->Flag(field) : own_->Flag(field));
}

OwnedVariant RuleObject::Read(InterfaceList) const {
  return OwnedVariant();  // no interface list: empty, as on a new rule
}

void RuleObject::Write(RuleText field, const VARIANT& value) {
  RuleValues& values = Own();
  // A rule without a program: the null value stays null, so that it reads
  // back as a rule made elsewhere without one does.
  if (field == RuleText::ApplicationName && IsNullValue(value)) {
    values.Text(field).reset();
    return;
  }
  Utf16String text = CoerceToText(value, 0);
  CheckText(field, text, values);
  values.Text(field) = std::move(text);
}

void RuleObject::Write(RuleNumber field, const VARIANT& value) {
  RuleValues& values = Own();
  const std::int32_t number = CoerceToInt32(value, 0);
  CheckNumber(field, number, values);
  values.Number(field) = number;
}

void RuleObject::Write(RuleFlag field, const VARIANT& value) {
  const bool flag = CoerceToBool(value, 0);
  Own().Flag(field) = flag;
}

void RuleObject::Write(InterfaceList, const VARIANT& value) {
  // Only "no particular interfaces" is kept; a list of them is not.
  if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
}
