// A new rule's values, and how a rule takes the values written to it.
#include <gtest/gtest.h>

#include "RawDispatch.h"
#include "StoreFixture.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

using RuleObjectTest = StoreFixture;

Variant NullValue() {
  Variant value;
  value.get().vt = VT_NULL;
  return value;
}

// The HRESULT a late-bound write fails with (the EXCEPINFO scode), or S_OK.
HRESULT WriteStatus(const Variant& rule, const OleString& property, const VARIANT& value) {
  try {
    SetProperty(rule.get(), property, value);
    return S_OK;
  } catch (const EOleSysError& error) {
    return error.ErrorCode();
  }
}

struct DefaultCase {
  const char16_t* property;
  VARTYPE type;
  const char* text;  // VariantToText of the value
};

TEST_F(RuleObjectTest, NewRule_HasTheFirewallsDefaults) {
  const DefaultCase cases[] = {
      {u"Name", VT_BSTR, ""},           {u"Description", VT_BSTR, ""},      {u"ApplicationName", VT_BSTR, ""},
      {u"serviceName", VT_BSTR, ""},    {u"Grouping", VT_BSTR, ""},         {u"IcmpTypesAndCodes", VT_BSTR, ""},
      {u"LocalPorts", VT_BSTR, "*"},    {u"RemotePorts", VT_BSTR, "*"},     {u"LocalAddresses", VT_BSTR, "*"},
      {u"RemoteAddresses", VT_BSTR, "*"}, {u"InterfaceTypes", VT_BSTR, "All"}, {u"Protocol", VT_I4, "256"},
      {u"Direction", VT_I4, "1"},       {u"Action", VT_I4, "1"},            {u"Profiles", VT_I4, "2147483647"},
  };
  const Variant rule = NewRule();
  for (const DefaultCase& c : cases) {
    const Variant value = GetProperty(rule.get(), c.property);
    EXPECT_EQ(value.Type(), c.type) << ToUtf8(c.property);
    EXPECT_EQ(ToUtf8(VariantToText(value.get())), c.text) << ToUtf8(c.property);
  }
  for (const char16_t* flag : {u"Enabled", u"EdgeTraversal"}) {
    const Variant value = GetProperty(rule.get(), flag);
    ASSERT_EQ(value.Type(), VT_BOOL) << ToUtf8(flag);
    EXPECT_EQ(value.get().boolVal, VARIANT_FALSE) << ToUtf8(flag);
  }
  EXPECT_EQ(GetProperty(rule.get(), u"Interfaces").Type(), VT_EMPTY);
}

TEST_F(RuleObjectTest, LocalPortsGivenANumber_KeepsItsText) {
  const Variant rule = NewRule();
  SetProperty(rule.get(), u"Protocol", Variant::Int32(6).get());
  SetProperty(rule.get(), u"LocalPorts", Variant::Int32(4000).get());
  const Variant ports = GetProperty(rule.get(), u"LocalPorts");
  ASSERT_EQ(ports.Type(), VT_BSTR);
  EXPECT_EQ(ToUtf8(VariantToText(ports.get())), "4000");
}

TEST_F(RuleObjectTest, ValuesByReference_AreReadThroughTheReference) {
  const Variant rule = NewRule();
  Variant profiles = Variant::Int32(5);
  SetProperty(rule.get(), u"Profiles", VariantByRef(&profiles.get()));
  EXPECT_EQ(GetProperty(rule.get(), u"Profiles").get().lVal, 5);

  LONG direct = 4;
  VARIANT intByRef{};
  intByRef.vt = VT_I4 | VT_BYREF;
  intByRef.plVal = &direct;
  SetProperty(rule.get(), u"Profiles", intByRef);
  EXPECT_EQ(GetProperty(rule.get(), u"Profiles").get().lVal, 4);

  Bstr path(OleStringView(u"C:\\Suite\\Beacon.exe"));
  SetProperty(rule.get(), u"ApplicationName", TextByRef(&path.get()));
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), u"ApplicationName").get())), "C:\\Suite\\Beacon.exe");
}

TEST_F(RuleObjectTest, Enabled_TakesAnyAutomationTruth) {
  struct Case {
    const char* what;
    Variant value;
    bool expected;
  };
  Variant one;
  one.get().vt = VT_BOOL;
  one.get().boolVal = 1;  // not VARIANT_TRUE, but not false either
  Case cases[] = {
      {"VARIANT_TRUE", Variant::Bool(true), true},
      {"VT_BOOL 1", std::move(one), true},
      {"VARIANT_FALSE", Variant::Bool(false), false},
      {"VT_I4 1", Variant::Int32(1), true},
      {"VT_I4 0", Variant::Int32(0), false},
  };
  for (Case& c : cases) {
    const Variant rule = NewRule();
    SetProperty(rule.get(), u"Enabled", c.value.get());
    const Variant read = GetProperty(rule.get(), u"Enabled");
    ASSERT_EQ(read.Type(), VT_BOOL) << c.what;
    // Read back as automation booleans are: all bits or none.
    EXPECT_EQ(read.get().boolVal, c.expected ? VARIANT_TRUE : VARIANT_FALSE) << c.what;
  }
}

TEST_F(RuleObjectTest, Ports_NeedTcpOrUdpFirst) {
  struct Case {
    std::int32_t protocol;
    bool accepted;
  };
  for (const Case c : {Case{256, false}, Case{1, false}, Case{6, true}, Case{17, true}}) {
    for (const char16_t* ports : {u"LocalPorts", u"RemotePorts"}) {
      const Variant rule = NewRule();
      SetProperty(rule.get(), u"Protocol", Variant::Int32(c.protocol).get());
      EXPECT_EQ(WriteStatus(rule, ports, Variant::Text(u"4000").get()), c.accepted ? S_OK : E_INVALIDARG)
          << ToUtf8(ports) << " with protocol " << c.protocol;
      EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), ports).get())), c.accepted ? "4000" : "*");
    }
  }
}

TEST_F(RuleObjectTest, NameAndDescription_RefuseWhatTheFirewallRefuses) {
  struct Case {
    const char16_t* property;
    const char16_t* value;
    bool accepted;
  };
  const Case cases[] = {
      {u"Name", u"C Suite Beacon", true}, {u"Name", u"a|b", false},       {u"Name", u"all", false},
      {u"Name", u"ALL", false},          {u"Name", u"aLl", false},       {u"Name", u"all ", true},
      {u"Name", u"allow", true},         {u"Name", u"", true},           {u"Description", u"x|y", false},
      {u"Description", u"all", true},    {u"Grouping", u"a|b", true},
  };
  for (const Case& c : cases) {
    const Variant rule = NewRule();
    EXPECT_EQ(WriteStatus(rule, c.property, Variant::Text(c.value).get()), c.accepted ? S_OK : E_INVALIDARG)
        << ToUtf8(c.property) << "=" << ToUtf8(c.value);
  }
}

TEST_F(RuleObjectTest, RefusedWrite_ReportsTheParameterIsIncorrect) {
  const Variant rule = NewRule();
  const Variant name = Variant::Text(u"a|b");
  const RawCall call = InvokeByName(*rule.get().pdispVal, u"Name", DISPATCH_PROPERTYPUT, {name.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, E_INVALIDARG);
  EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect.");
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), u"Name").get())), "");
}

TEST_F(RuleObjectTest, ApplicationName_TakesNullAndEmpty) {
  const Variant rule = NewRule();
  SetProperty(rule.get(), u"ApplicationName", NullValue().get());
  EXPECT_EQ(GetProperty(rule.get(), u"ApplicationName").Type(), VT_NULL);
  SetProperty(rule.get(), u"ApplicationName", Variant::Text(u"").get());
  const Variant empty = GetProperty(rule.get(), u"ApplicationName");
  ASSERT_EQ(empty.Type(), VT_BSTR);
  EXPECT_EQ(ToUtf8(VariantToText(empty.get())), "");
}

TEST_F(RuleObjectTest, NullApplicationName_SurvivesTheStore) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), u"Name", Variant::Text(u"no program").get());
  SetProperty(rule.get(), u"Grouping", Variant::Text(u"Velmora 2000").get());
  SetProperty(rule.get(), u"ApplicationName", NullValue().get());
  CallMethod(rules.get(), u"Add", {rule.get()});
  const Variant stored = CallMethod(rules.get(), u"Item", {Variant::Text(u"no program").get()});
  EXPECT_EQ(GetProperty(stored.get(), u"ApplicationName").Type(), VT_NULL);
  EXPECT_THROW(VariantToText(GetProperty(stored.get(), u"ApplicationName").get()), EOleSysError);
}

TEST_F(RuleObjectTest, EveryValue_SurvivesTheStore) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  const std::pair<const char16_t*, Variant> values[] = {
      {u"Name", Variant::Text(u"Ünïcode \t name\\")},
      {u"Description", Variant::Text(u"Allow network traffic")},
      {u"ApplicationName", Variant::Text(u"C:\\Suite\\Beacon.exe")},
      {u"serviceName", Variant::Text(u"svc")},
      {u"Protocol", Variant::Int32(17)},
      {u"LocalPorts", Variant::Text(u"4000-4010")},
      {u"RemotePorts", Variant::Text(u"53")},
      {u"LocalAddresses", Variant::Text(u"LocalSubnet")},
      {u"RemoteAddresses", Variant::Text(u"10.0.0.0/8")},
      {u"IcmpTypesAndCodes", Variant::Text(u"8:*")},
      {u"Direction", Variant::Int32(2)},
      {u"InterfaceTypes", Variant::Text(u"Lan")},
      {u"Enabled", Variant::Bool(true)},
      {u"Grouping", Variant::Text(u"Velmora 2000")},
      {u"Profiles", Variant::Int32(6)},
      {u"EdgeTraversal", Variant::Bool(true)},
      {u"Action", Variant::Int32(0)},
  };
  for (const auto& [property, value] : values) SetProperty(rule.get(), property, value.get());
  CallMethod(rules.get(), u"Add", {rule.get()});

  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  Variant stored;
  ASSERT_TRUE(NextElement(*enumerator.get(), stored));
  for (const auto& [property, value] : values) {
    const Variant read = GetProperty(stored.get(), property);
    EXPECT_EQ(read.Type(), value.Type()) << ToUtf8(property);
    EXPECT_EQ(VariantToText(read.get()), VariantToText(value.get())) << ToUtf8(property);
  }
}

}  // namespace
