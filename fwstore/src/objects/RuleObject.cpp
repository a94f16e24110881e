#include "RuleObject.h"

#include <algorithm>

#include "RuleProperties.h"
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

bool IsAllIgnoringAsciiCase(const OleString& text) {
  if (text.size() != 3) return false;
  return std::equal(text.begin(), text.end(), OLESTR("ALL"), [](OLECHAR c, OLECHAR upper) {
    return (c >= OLESTR('a') && c <= OLESTR('z') ? static_cast<OLECHAR>(c - 0x20) : c) == upper;
  });
}

// The firewall checks each value as it is written; a rule object never
// holds a value that Add would have to refuse.
void CheckText(RuleText field, const OleString& text, const RuleValues& rule) {
  const bool valid = [&] {
    switch (field) {
      case RuleText::Name:
        return text.find(OLESTR('|')) == OleString::npos && !IsAllIgnoringAsciiCase(text);
      case RuleText::Description:
        return text.find(OLESTR('|')) == OleString::npos;
      case RuleText::LocalPorts:
      case RuleText::RemotePorts: {
        // Ports mean something only for TCP and UDP, so Protocol comes first.
        const std::int32_t protocol = rule.Number(RuleNumber::Protocol);
        return protocol == fwstore::NET_FW_IP_PROTOCOL_TCP || protocol == fwstore::NET_FW_IP_PROTOCOL_UDP;
      }
      default:
        return true;
    }
  }();
  if (!valid) throw EFirewallFailure(E_INVALIDARG);
}

Variant NullValue() {
  Variant value;
  value.get().vt = VT_NULL;
  return value;
}

}  // namespace

ComPtr<RuleObject> RuleObject::Create(RuleValues values) {
  return ComPtr<RuleObject>(new RuleObject(RuleRow(std::move(values))));
}

ComPtr<RuleObject> RuleObject::Create(RuleCursor& cursor) {
  return ComPtr<RuleObject>(new RuleObject(RuleRow(cursor)));
}

RuleObject::RuleObject(RuleRow row) : DispatchObject(DispatchTable(RuleMembers)), row_(std::move(row)) {}

void* RuleObject::OtherInterface(REFIID riid) noexcept {
  return riid == IID_IFwStoreRule ? static_cast<IFwStoreRule*>(this) : nullptr;
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, Variant& result) {
  const RuleProperty& property = PropertyOf(id);
  switch (property.kind) {
    case PropertyKind::Text: {
      const auto text = row_.Text(static_cast<RuleText>(property.field));
      result = text ? Variant::Text(*text) : NullValue();
      break;
    }
    case PropertyKind::Number:
      result = Variant::Int32(row_.Number(static_cast<RuleNumber>(property.field)));
      break;
    case PropertyKind::Flag:
      result = Variant::Bool(row_.Flag(static_cast<RuleFlag>(property.field)));
      break;
    case PropertyKind::Interfaces:
      break;  // no interface list: empty, as on a new rule
  }
}

RuleValues& RuleObject::Writable() {
  row_.Keep();
  return row_.Own();
}

void RuleObject::PutMember(DISPID id, const VARIANT& value) {
  const RuleProperty& property = PropertyOf(id);
  switch (property.kind) {
    case PropertyKind::Text: {
      const auto field = static_cast<RuleText>(property.field);
      // A rule without a program: the null value stays null, so that it
      // reads back as a rule made elsewhere without one does.
      if (field == RuleText::ApplicationName && IsNullValue(value)) {
        Writable().Text(field).reset();
        return;
      }
      OleString text = CoerceToText(value, 0);
      RuleValues& values = Writable();
      CheckText(field, text, values);
      values.Text(field) = std::move(text);
      break;
    }
    case PropertyKind::Number: {
      const std::int32_t number = CoerceToInt32(value, 0);
      Writable().Number(static_cast<RuleNumber>(property.field)) = number;
      break;
    }
    case PropertyKind::Flag: {
      const bool flag = CoerceToBool(value, 0);
      Writable().Flag(static_cast<RuleFlag>(property.field)) = flag;
      break;
    }
    case PropertyKind::Interfaces:
      // Only "no particular interfaces" is kept; a list of them is not.
      if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
      break;
  }
}
