#include "RuleObject.h"

#include <algorithm>

#include "RuleProperties.h"
#include "ValueCoercion.h"
#include "fwstore/EFirewallFailure.h"

namespace {

const RuleProperty& PropertyOf(DISPID id) {
  // The dispatch table only calls with ids of its members.
  return *std::find_if(RuleProperties.begin(), RuleProperties.end(),
                       [id](const RuleProperty& property) { return property.id == id; });
}

bool IsAllIgnoringAsciiCase(const OleString& text) {
  if (text.size() != 3) return false;
  return std::equal(text.begin(), text.end(), u"ALL", [](char16_t c, char16_t upper) {
    return (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c) == upper;
  });
}

// The firewall checks each value as it is written; a rule object never
// holds a value that Add would have to refuse.
void CheckText(RuleText field, const OleString& text, const RuleValues& rule) {
  const bool valid = [&] {
    switch (field) {
      case RuleText::Name:
        return text.find(u'|') == OleString::npos && !IsAllIgnoringAsciiCase(text);
      case RuleText::Description:
        return text.find(u'|') == OleString::npos;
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
  return ComPtr<RuleObject>(new RuleObject(std::move(values)));
}

RuleObject::RuleObject(RuleValues values)
    : DispatchObject(DispatchTable(RuleMembers)), values_(std::move(values)) {}

void* RuleObject::OtherInterface(REFIID riid) noexcept {
  return riid == IID_IFwStoreRule ? static_cast<IFwStoreRule*>(this) : nullptr;
}

void RuleObject::GetMember(DISPID id, const DispatchArguments&, Variant& result) {
  const RuleProperty& property = PropertyOf(id);
  switch (property.kind) {
    case PropertyKind::Text: {
      const auto& text = values_.texts[property.field];
      result = text ? Variant::Text(*text) : NullValue();
      break;
    }
    case PropertyKind::Number:
      result = Variant::Int32(values_.numbers[property.field]);
      break;
    case PropertyKind::Flag:
      result = Variant::Bool(values_.flags[property.field]);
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
        values_.texts[property.field].reset();
        return;
      }
      OleString text = CoerceToText(value, 0);
      CheckText(field, text, values_);
      values_.texts[property.field] = std::move(text);
      break;
    }
    case PropertyKind::Number:
      values_.numbers[property.field] = CoerceToInt32(value, 0);
      break;
    case PropertyKind::Flag:
      values_.flags[property.field] = CoerceToBool(value, 0);
      break;
    case PropertyKind::Interfaces:
      // Only "no particular interfaces" is kept; a list of them is not.
      if (value.vt != VT_EMPTY && !IsNullValue(value)) throw EArgumentMismatch(DISP_E_TYPEMISMATCH, 0);
      break;
  }
}
