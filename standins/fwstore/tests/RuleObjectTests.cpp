// A new rule's values, and how a rule takes the values written to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "RawDispatch.h"
#include "StoreFixture.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

using RuleObjectTest = StoreFixture;

// VT_NULL carries no payload, so setting the type is enough. It is a different value from both
// VT_EMPTY and an empty VT_BSTR.
Variant NullValue() {
  Variant value;
  value.get().vt = VT_NULL;
  return value;
}

// The HRESULT a late-bound write fails with (the EXCEPINFO scode), or S_OK.
HRESULT WriteStatus(const Variant& rule, const OLECHAR* property, const VARIANT& value) {
  // An exception outside the EOleSysError family passes through and fails the test, so it is not
  // mistaken for a refused write.
  try {
    SetProperty(rule.get(), property, value);
    return S_OK;
  } catch (const EOleSysError& error) {
    return error.ErrorCode();
  }
}

// One property a new rule must already hold. The expected value is kept as text so that strings
// and numbers fit one table; the type is listed beside it because the number 1 and the text "1"
// would otherwise look alike.
struct DefaultCase {
  const OLECHAR* property;
  VARTYPE type;
  const char* text;  // VariantToText of the value
};

// Reads a rule that nothing has been written to. Strings and numbers go through the table,
// booleans through a loop of their own, and Interfaces is checked by type alone.
TEST_F(RuleObjectTest, NewRule_HasTheFirewallsDefaults) {
  const DefaultCase cases[] = {
      {OLESTR("Name"), VT_BSTR, ""},           {OLESTR("Description"), VT_BSTR, ""},      {OLESTR("ApplicationName"), VT_BSTR, ""},
      {OLESTR("serviceName"), VT_BSTR, ""},    {OLESTR("Grouping"), VT_BSTR, ""},         {OLESTR("IcmpTypesAndCodes"), VT_BSTR, ""},
      {OLESTR("LocalPorts"), VT_BSTR, "*"},    {OLESTR("RemotePorts"), VT_BSTR, "*"},     {OLESTR("LocalAddresses"), VT_BSTR, "*"},
      {OLESTR("RemoteAddresses"), VT_BSTR, "*"}, {OLESTR("InterfaceTypes"), VT_BSTR, "All"}, {OLESTR("Protocol"), VT_I4, "256"},
      {OLESTR("Direction"), VT_I4, "1"},       {OLESTR("Action"), VT_I4, "1"},            {OLESTR("Profiles"), VT_I4, "2147483647"},
  };
  const Variant rule = NewRule();
  for (const DefaultCase& c : cases) {
    const Variant value = GetProperty(rule.get(), c.property);
    EXPECT_EQ(value.Type(), c.type) << ToUtf8(c.property);
    EXPECT_EQ(ToUtf8(VariantToText(value.get())), c.text) << ToUtf8(c.property);
  }
  // Booleans are compared by boolVal, so the test does not depend on how VariantToText spells
  // them.
  for (const OLECHAR* flag : {OLESTR("Enabled"), OLESTR("EdgeTraversal")}) {
    const Variant value = GetProperty(rule.get(), flag);
    ASSERT_EQ(value.Type(), VT_BOOL) << ToUtf8(flag);
    EXPECT_EQ(value.get().boolVal, VARIANT_FALSE) << ToUtf8(flag);
  }
  // An unset interface list is VT_EMPTY, neither null nor an empty string.
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Interfaces")).Type(), VT_EMPTY);
}

// A port written as VT_I4 4000 must come back as the VT_BSTR "4000": the property keeps text
// whatever type the caller used.
TEST_F(RuleObjectTest, LocalPortsGivenANumber_KeepsItsText) {
  const Variant rule = NewRule();
  // A new rule has protocol 256, which refuses port numbers, so the protocol has to be written
  // first.
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(6).get());
  SetProperty(rule.get(), OLESTR("LocalPorts"), Variant::Int32(4000).get());
  const Variant ports = GetProperty(rule.get(), OLESTR("LocalPorts"));
  ASSERT_EQ(ports.Type(), VT_BSTR);
  EXPECT_EQ(ToUtf8(VariantToText(ports.get())), "4000");
}

// A late-bound caller may pass a pointer to a value instead of the value. Three forms are covered:
// a reference to a whole VARIANT, to a LONG and to a BSTR.
TEST_F(RuleObjectTest, ValuesByReference_AreReadThroughTheReference) {
  const Variant rule = NewRule();
  Variant profiles = Variant::Int32(5);
  SetProperty(rule.get(), OLESTR("Profiles"), VariantByRef(&profiles.get()));
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Profiles")).get().lVal, 5);

  LONG direct = 4;
  // Here the VARIANT points straight at the LONG, without a second VARIANT between them. The value
  // 4 differs from the 5 written above, so a write that was ignored would show.
  VARIANT intByRef{};
  intByRef.vt = VT_I4 | VT_BYREF;
  intByRef.plVal = &direct;
  SetProperty(rule.get(), OLESTR("Profiles"), intByRef);
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Profiles")).get().lVal, 4);

  Bstr path = Bstr::Copy(OLESTR("C:\\Suite\\Beacon.exe"));
  SetProperty(rule.get(), OLESTR("ApplicationName"), TextByRef(&path.get()));
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), OLESTR("ApplicationName")).get())), "C:\\Suite\\Beacon.exe");
}

// Any nonzero number counts as true on the way in, but the rule gives back only VARIANT_TRUE or
// VARIANT_FALSE. A raw boolVal of 1 therefore reads back as -1.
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
    SetProperty(rule.get(), OLESTR("Enabled"), c.value.get());
    const Variant read = GetProperty(rule.get(), OLESTR("Enabled"));
    ASSERT_EQ(read.Type(), VT_BOOL) << c.what;
    // Read back as automation booleans are: all bits or none.
    EXPECT_EQ(read.get().boolVal, c.expected ? VARIANT_TRUE : VARIANT_FALSE) << c.what;
  }
}

// Port numbers are taken only while the rule's protocol is 6 or 17. With 256 or 1 the write fails
// with E_INVALIDARG and the property still reads "*", its default.
TEST_F(RuleObjectTest, Ports_NeedTcpOrUdpFirst) {
  struct Case {
    std::int32_t protocol;
    bool accepted;
  };
  for (const Case c : {Case{256, false}, Case{1, false}, Case{6, true}, Case{17, true}}) {
    for (const OLECHAR* ports : {OLESTR("LocalPorts"), OLESTR("RemotePorts")}) {
      // Each port property gets its own new rule, so ports accepted for one cannot affect the
      // other.
      const Variant rule = NewRule();
      SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(c.protocol).get());
      EXPECT_EQ(WriteStatus(rule, ports, Variant::Text(OLESTR("4000")).get()), c.accepted ? S_OK : E_INVALIDARG)
          << ToUtf8(ports) << " with protocol " << c.protocol;
      EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), ports).get())), c.accepted ? "4000" : "*");
    }
  }
}

// Name refuses a "|" and the whole word "all" in any letter case. The comparison neither trims nor
// matches prefixes, so "all " and "allow" pass. Description refuses only the "|", and Grouping
// takes even that. An empty Name is accepted here; it is the collection's Add that turns away a
// rule without one.
TEST_F(RuleObjectTest, NameAndDescription_RefuseWhatTheFirewallRefuses) {
  struct Case {
    const OLECHAR* property;
    const OLECHAR* value;
    bool accepted;
  };
  const Case cases[] = {
      {OLESTR("Name"), OLESTR("C Suite Beacon"), true}, {OLESTR("Name"), OLESTR("a|b"), false},       {OLESTR("Name"), OLESTR("all"), false},
      {OLESTR("Name"), OLESTR("ALL"), false},          {OLESTR("Name"), OLESTR("aLl"), false},       {OLESTR("Name"), OLESTR("all "), true},
      {OLESTR("Name"), OLESTR("allow"), true},         {OLESTR("Name"), OLESTR(""), true},           {OLESTR("Description"), OLESTR("x|y"), false},
      {OLESTR("Description"), OLESTR("all"), true},    {OLESTR("Grouping"), OLESTR("a|b"), true},
  };
  for (const Case& c : cases) {
    const Variant rule = NewRule();
    EXPECT_EQ(WriteStatus(rule, c.property, Variant::Text(c.value).get()), c.accepted ? S_OK : E_INVALIDARG)
        << ToUtf8(c.property) << "=" << ToUtf8(c.value);
  }
}

// Goes through the raw call because the refusal has two layers: Invoke itself returns
// DISP_E_EXCEPTION, and the actual reason, E_INVALIDARG, travels in the EXCEPINFO together with
// the text.
TEST_F(RuleObjectTest, RefusedWrite_ReportsTheParameterIsIncorrectAndNamesTheProperty) {
  const Variant rule = NewRule();
  const Variant name = Variant::Text(OLESTR("a|b"));
  // The argument list holds a plain copy of the VARIANT structure that shares its BSTR with name,
  // so name must outlive the call.
  const RawCall call = InvokeByName(*rule.get().pdispVal, OLESTR("Name"), DISPATCH_PROPERTYPUT, {name.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, E_INVALIDARG);
  EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect. Name may not contain \"|\" nor be \"all\".");
  // The refused text left nothing behind: the name is still the empty default.
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(rule.get(), OLESTR("Name")).get())), "");
}

// One value written to a new rule, after its Protocol and LocalPorts when given.
struct WriteCase {
  // Empty means Protocol is not written and the rule keeps its default of 256.
  std::optional<std::int32_t> protocol;
  const OLECHAR* localPorts;  // nullptr: not written
  const OLECHAR* property;
  // The alternative held decides the type sent: a number goes out as VT_I4, text as VT_BSTR.
  std::variant<std::int32_t, const OLECHAR*> value;
  // False expects E_INVALIDARG and the earlier value still in place.
  bool accepted;
};

// With only two alternatives, a value that is not the number must be the text, so std::get cannot
// throw here.
Variant ValueOf(const std::variant<std::int32_t, const OLECHAR*>& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return Variant::Int32(*number);
  return Variant::Text(std::get<const OLECHAR*>(value));
}

// What the firewall's rule object takes: every number in its range, ports
// in its syntax and only for the protocols that have them. A refused value
// leaves the one written before.
TEST_F(RuleObjectTest, NumbersAndPorts_AreTakenAsTheFirewallTakesThem) {
  constexpr std::int32_t Tcp = 6;
  constexpr std::int32_t Udp = 17;
  std::vector<WriteCase> cases;
  // Passing {} as the protocol gives an empty optional, and nullptr as the ports skips that write,
  // so such a case acts on an untouched rule.
  const auto add = [&](std::optional<std::int32_t> protocol, const OLECHAR* localPorts, const OLECHAR* property,
                       std::variant<std::int32_t, const OLECHAR*> value, bool accepted) {
    cases.push_back({protocol, localPorts, property, value, accepted});
  };
  // The accepted range is 0 to 256 inclusive. Its upper end is the default of a new rule, and 257
  // is the first number refused.
  for (const std::int32_t protocol : {0, 1, 6, 17, 255, 256}) add({}, nullptr, OLESTR("Protocol"), protocol, true);
  for (const std::int32_t protocol : {-1, 257, 999}) add({}, nullptr, OLESTR("Protocol"), protocol, false);
  for (const std::int32_t direction : {1, 2}) add({}, nullptr, OLESTR("Direction"), direction, true);
  for (const std::int32_t direction : {0, 3, -1}) add({}, nullptr, OLESTR("Direction"), direction, false);
  for (const std::int32_t action : {0, 1}) add({}, nullptr, OLESTR("Action"), action, true);
  for (const std::int32_t action : {2, -1, 7}) add({}, nullptr, OLESTR("Action"), action, false);
  // Profiles takes combinations of the bits 1, 2 and 4, such as 5 = 1 + 4, or exactly 0x7FFFFFFF.
  for (const std::int32_t profiles : {1, 2, 4, 5, 7, 0x7FFFFFFF}) add({}, nullptr, OLESTR("Profiles"), profiles, true);
  // No bits at all, a bit above 4, or a near miss of the full mask is refused: 0x7FFFFFFE lacks
  // only the lowest bit. The cast is needed because 0x80000000 does not fit a signed 32-bit
  // literal.
  for (const std::int32_t profiles : {0, 8, -1, 0x7FFFFFFE, static_cast<std::int32_t>(0x80000000)})
    add({}, nullptr, OLESTR("Profiles"), profiles, false);
  // Both ends of the port range are valid, a span may start and end on the same port, and a list
  // may mix single ports with spans. The keywords stand alone and in this exact spelling.
  for (const OLECHAR* ports : {OLESTR("*"), OLESTR("0"), OLESTR("65535"), OLESTR("80,443"), OLESTR("4000-4010"), OLESTR("1-1"), OLESTR("80,8000-8080,9000"),
                                OLESTR("RPC"), OLESTR("RPC-EPMap"), OLESTR("IPHTTPS")})
    add(Tcp, nullptr, OLESTR("LocalPorts"), ports, true);
  // 65536 is one past the last port, and 99999999999 does not fit 32 bits, so parsing must not
  // wrap it into range. Also refused are a span running backwards, an empty list item, blanks,
  // signs, hexadecimal, a keyword in the wrong case, and a keyword or "*" inside a list.
  for (const OLECHAR* ports : {OLESTR(""), OLESTR("65536"), OLESTR("99999999999"), OLESTR("1-2-3"), OLESTR("10-5"), OLESTR("80,"), OLESTR(",80"), OLESTR("80,,443"),
                                OLESTR("80 ,443"), OLESTR(" 80"), OLESTR("+80"), OLESTR("-5"), OLESTR("0x50"), OLESTR("any"), OLESTR("rpc"), OLESTR("Teredo"), OLESTR("RPC,80"), OLESTR("*,80")})
    add(Tcp, nullptr, OLESTR("LocalPorts"), ports, false);
  // Keywords depend on the protocol: Teredo belongs to UDP, while RPC, RPC-EPMap and IPHTTPS
  // belong to TCP. Compare the TCP cases above.
  add(Udp, nullptr, OLESTR("LocalPorts"), OLESTR("Teredo"), true);
  for (const OLECHAR* ports : {OLESTR("RPC"), OLESTR("RPC-EPMap"), OLESTR("IPHTTPS")}) add(Udp, nullptr, OLESTR("LocalPorts"), ports, false);
  for (const OLECHAR* ports : {OLESTR("*"), OLESTR("53"), OLESTR("1024-65535")}) add(Udp, nullptr, OLESTR("RemotePorts"), ports, true);
  // For RemotePorts even Teredo is refused under UDP, though LocalPorts takes it.
  for (const OLECHAR* ports : {OLESTR("RPC"), OLESTR("Teredo"), OLESTR("70000")}) add(Udp, nullptr, OLESTR("RemotePorts"), ports, false);
  // A new protocol must fit the ports the rule already holds.
  add(Tcp, OLESTR("80"), OLESTR("Protocol"), Udp, true);
  // A rule with port 80 cannot move to a protocol without ports; the protocol write is refused and
  // the ports are not dropped.
  add(Tcp, OLESTR("80"), OLESTR("Protocol"), 1, false);
  add(Tcp, OLESTR("80"), OLESTR("Protocol"), 256, false);
  // RPC is valid under TCP only, so the change to UDP is refused although UDP has ports too.
  add(Tcp, OLESTR("RPC"), OLESTR("Protocol"), Udp, false);
  // "*" restricts nothing, so it does not hold back a change to a protocol without ports.
  add(Tcp, OLESTR("*"), OLESTR("Protocol"), 1, true);

  for (const WriteCase& c : cases) {
    const Variant rule = NewRule();
    // Protocol goes before LocalPorts because ports are checked against the protocol the rule has
    // at that moment. These writes only prepare the case, so a failure stops the test.
    if (c.protocol) {
      ASSERT_EQ(WriteStatus(rule, OLESTR("Protocol"), Variant::Int32(*c.protocol).get()), S_OK);
    }
    if (c.localPorts) {
      ASSERT_EQ(WriteStatus(rule, OLESTR("LocalPorts"), Variant::Text(c.localPorts).get()), S_OK);
    }
    const Variant value = ValueOf(c.value);
    // Read before the write, to compare with after a refusal. For TCP with port 80 and a new
    // protocol of 1, previous is "6", the write fails, and Protocol must still read "6".
    const OleString previous = VariantToText(GetProperty(rule.get(), c.property).get());
    const std::string what = ToUtf8(c.property) + "=" + ToUtf8(VariantToText(value.get()));
    EXPECT_EQ(WriteStatus(rule, c.property, value.get()), c.accepted ? S_OK : E_INVALIDARG) << what;
    EXPECT_EQ(VariantToText(GetProperty(rule.get(), c.property).get()),
              c.accepted ? VariantToText(value.get()) : previous)
        << what;
  }
}

// Null and empty text are kept apart: null reads back as VT_NULL, while "" reads back as an empty
// VT_BSTR and replaces the null.
TEST_F(RuleObjectTest, ApplicationName_TakesNullAndEmpty) {
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("ApplicationName"), NullValue().get());
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("ApplicationName")).Type(), VT_NULL);
  SetProperty(rule.get(), OLESTR("ApplicationName"), Variant::Text(OLESTR("")).get());
  const Variant empty = GetProperty(rule.get(), OLESTR("ApplicationName"));
  ASSERT_EQ(empty.Type(), VT_BSTR);
  EXPECT_EQ(ToUtf8(VariantToText(empty.get())), "");
}

// The null must also outlast being written to the store and read back through Item, and not turn
// into an empty string on the way.
TEST_F(RuleObjectTest, NullApplicationName_SurvivesTheStore) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("no program")).get());
  SetProperty(rule.get(), OLESTR("Grouping"), Variant::Text(OLESTR("Velmora 2000")).get());
  SetProperty(rule.get(), OLESTR("ApplicationName"), NullValue().get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
  const Variant stored = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("no program")).get()});
  EXPECT_EQ(GetProperty(stored.get(), OLESTR("ApplicationName")).Type(), VT_NULL);
  // VariantToText throws on a null, so a reader of ApplicationName has to look at the type first.
  EXPECT_THROW(VariantToText(GetProperty(stored.get(), OLESTR("ApplicationName")).get()), EOleSysError);
}

// Every value here differs from the new rule's default, so a property that the store dropped would
// read back as its default and fail.
TEST_F(RuleObjectTest, EveryValue_SurvivesTheStore) {
  const Variant rules = NewRules();
  const Variant rule = NewRule();
  // Written in this order, so Protocol must stay ahead of LocalPorts and RemotePorts. The name
  // mixes non-ASCII letters, a tab and a trailing backslash to catch a store that alters or
  // escapes text wrongly.
  const std::pair<const OLECHAR*, Variant> values[] = {
      {OLESTR("Name"), Variant::Text(OLESTR("Ünïcode \t name\\"))},
      {OLESTR("Description"), Variant::Text(OLESTR("Allow network traffic"))},
      {OLESTR("ApplicationName"), Variant::Text(OLESTR("C:\\Suite\\Beacon.exe"))},
      {OLESTR("serviceName"), Variant::Text(OLESTR("svc"))},
      {OLESTR("Protocol"), Variant::Int32(17)},
      {OLESTR("LocalPorts"), Variant::Text(OLESTR("4000-4010"))},
      {OLESTR("RemotePorts"), Variant::Text(OLESTR("53"))},
      {OLESTR("LocalAddresses"), Variant::Text(OLESTR("LocalSubnet"))},
      {OLESTR("RemoteAddresses"), Variant::Text(OLESTR("10.0.0.0/8"))},
      {OLESTR("IcmpTypesAndCodes"), Variant::Text(OLESTR("8:*"))},
      {OLESTR("Direction"), Variant::Int32(2)},
      {OLESTR("InterfaceTypes"), Variant::Text(OLESTR("Lan"))},
      {OLESTR("Enabled"), Variant::Bool(true)},
      {OLESTR("Grouping"), Variant::Text(OLESTR("Velmora 2000"))},
      {OLESTR("Profiles"), Variant::Int32(6)},
      {OLESTR("EdgeTraversal"), Variant::Bool(true)},
      {OLESTR("Action"), Variant::Int32(0)},
  };
  for (const auto& [property, value] : values) SetProperty(rule.get(), property, value.get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});

  // Reads through a newly made collection, so the values come from the store and not from the
  // objects that wrote them.
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  Variant stored;
  // Without an element, stored would stay empty and the reads below would mean nothing, hence the
  // assertion.
  ASSERT_TRUE(NextElement(*enumerator.get(), stored));
  for (const auto& [property, value] : values) {
    const Variant read = GetProperty(stored.get(), property);
    EXPECT_EQ(read.Type(), value.Type()) << ToUtf8(property);
    EXPECT_EQ(VariantToText(read.get()), VariantToText(value.get())) << ToUtf8(property);
  }
}

}  // namespace
