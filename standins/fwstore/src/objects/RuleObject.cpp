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

}  // namespace

ComPtr<RuleObject> RuleObject::Create(RuleValues&& values) {
  return ComPtr<RuleObject>(new RuleObject(std::move(values)));
}

RuleObject::RuleObject(RuleValues&& values) : DispatchObject(DispatchTable(RuleMembers)), values_(std::move(values)) {}

RuleValues RuleObject::Values() {
  return values_;
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, OwnedVariant& result) {
  result = std::visit([this](auto field) { return Read(field); }, PropertyOf(id).field);
}

void RuleObject::PutMember(DISPID id, const VARIANT& value) {
  std::visit([&](auto field) { Write(field, value); }, PropertyOf(id).field);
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

void RuleObject::Write(RuleText field, const VARIANT& value) {
  // A rule without a program: the null value stays null, so that it reads
  // back as a rule made elsewhere without one does.
  if (field == RuleText::ApplicationName && IsNullValue(value)) {
    values_.Text(field).reset();
    return;
  }
  OleString text = CoerceToText(value, 0);
  CheckText(field, text, values_);
  values_.Text(field) = std::move(text);
}

void RuleObject::Write(RuleNumber field, const VARIANT& value) {
  const std::int32_t number = CoerceToInt32(value, 0);
  CheckNumber(field, number, values_);
  values_.Number(field) = number;
}

void RuleObject::Write(RuleFlag field, const VARIANT& value) {
  const bool flag = CoerceToBool(value, 0);
  values_.Flag(field) = flag;
}

void RuleObject::Write(InterfaceList, const VARIANT& value) {
  // Only "no particular interfaces" is kept; a list of them is not.
  if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
}
