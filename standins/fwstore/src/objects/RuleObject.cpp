#include "RuleObject.h"

#include "RuleProperties.h"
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

RuleObject::RuleObject(RuleValues&& values) : DispatchObject(DispatchTable(RuleMembers)), values_(std::move(values)) {}

void* RuleObject::OtherInterface(REFIID riid) noexcept {
  return riid == IID_IFwStoreRule ? static_cast<IFwStoreRule*>(this) : nullptr;
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, OwnedVariant& result) {
  const RuleProperty& property = PropertyOf(id);
  switch (property.kind) {
    case PropertyKind::Text: {
      const auto& text = values_.Text(static_cast<RuleText>(property.field));
      result = text ? TextVariant(*text) : NullVariant();
      break;
    }
    case PropertyKind::Number:
      result = Int32Variant(values_.Number(static_cast<RuleNumber>(property.field)));
      break;
    case PropertyKind::Flag:
      result = BoolVariant(values_.Flag(static_cast<RuleFlag>(property.field)));
      break;
    case PropertyKind::Interfaces:
      break;  // no interface list: empty, as on a new rule
  }
}

void RuleObject::PutMember(DISPID id, const VARIANT& value) {
  const RuleProperty& property = PropertyOf(id);
  switch (property.kind) {
    case PropertyKind::Text: {
      const auto field = static_cast<RuleText>(property.field);
      // A rule without a program: the null value stays null, so that it
      // reads back as a rule made elsewhere without one does.
      if (field == RuleText::ApplicationName && IsNullValue(value)) {
        values_.Text(field).reset();
        return;
      }
      Utf16String text = CoerceToText(value, 0);
      CheckText(field, text, values_);
      values_.Text(field) = std::move(text);
      break;
    }
    case PropertyKind::Number: {
      const auto field = static_cast<RuleNumber>(property.field);
      const std::int32_t number = CoerceToInt32(value, 0);
      CheckNumber(field, number, values_);
      values_.Number(field) = number;
      break;
    }
    case PropertyKind::Flag: {
      const bool flag = CoerceToBool(value, 0);
      values_.Flag(static_cast<RuleFlag>(property.field)) = flag;
      break;
    }
    case PropertyKind::Interfaces:
      // Only "no particular interfaces" is kept; a list of them is not.
      if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
      break;
  }
}
