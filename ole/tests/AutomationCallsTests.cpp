// What reaches the object: names, flags, value forms, argument order.
#include <gtest/gtest.h>

#include <vector>

#include "LeakCheck.h"
#include "base/BstrText.h"
#include "ole/Automation.h"
#include "ole/Bstr.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeUnknown.h"

namespace {

class AutomationCalls : public LeakCheckedTest {};

OleString TextOf(const Variant& value) { return BstrText(value.get().bstrVal); }

TEST_F(AutomationCalls, PutPassesOneValueNamedPropertyPutAndAsksNoResult) {
  auto rule = FakeDispatch::Create();
  rule->AddProperty(OLESTR("Name"));
  const Variant object = Variant::Dispatch(rule.get());

  const Variant name = Variant::Text(OLESTR("C Suite Beacon"));
  SetProperty(object.get(), OLESTR("Name"), name.get());

  ASSERT_EQ(rule->Calls().size(), 1u);
  const RecordedCall& call = rule->Calls()[0];
  EXPECT_EQ(call.name, OLESTR("Name"));
  EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(call.namedArguments, std::vector<DISPID>{DISPID_PROPERTYPUT});
  ASSERT_EQ(call.arguments.size(), 1u);
  EXPECT_EQ(call.arguments[0].vt, VT_BSTR);
  EXPECT_EQ(TextOf(call.arguments[0].value), OLESTR("C Suite Beacon"));
  EXPECT_FALSE(call.resultRequested);
  EXPECT_EQ(call.lcid, GetThreadLocale());
  EXPECT_EQ(rule->LookedUpNames(), std::vector<OleString>{OLESTR("Name")});
  // The caller keeps its value.
  EXPECT_EQ(TextOf(name), OLESTR("C Suite Beacon"));
}

TEST_F(AutomationCalls, ValueFormsReachTheObjectUnconverted) {
  auto rule = FakeDispatch::Create();
  for (auto name : {OLESTR("ApplicationName"), OLESTR("Protocol"), OLESTR("Enabled"), OLESTR("Profiles")})
    rule->AddProperty(name);
  const Variant object = Variant::Dispatch(rule.get());

  Bstr path = Bstr::Copy(OLESTR("C:\\Suite\\Beacon.exe"));
  SetProperty(object.get(), OLESTR("ApplicationName"), TextByRef(&path.get()));
  SetProperty(object.get(), OLESTR("Protocol"), Variant::Int32(6).get());
  SetProperty(object.get(), OLESTR("Enabled"), Variant::Bool(true).get());
  Variant profiles = Variant::Int32(2);
  SetProperty(object.get(), OLESTR("Profiles"), VariantByRef(&profiles.get()));

  const auto& calls = rule->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].arguments[0].vt, VT_BSTR | VT_BYREF);
  EXPECT_EQ(calls[0].arguments[0].reference, &path.get());
  EXPECT_EQ(TextOf(calls[0].arguments[0].value), OLESTR("C:\\Suite\\Beacon.exe"));

  EXPECT_EQ(calls[1].arguments[0].vt, VT_I4);
  EXPECT_EQ(calls[1].arguments[0].value.get().lVal, 6);

  EXPECT_EQ(calls[2].arguments[0].vt, VT_BOOL);
  EXPECT_EQ(calls[2].arguments[0].value.get().boolVal, VARIANT_TRUE);

  EXPECT_EQ(calls[3].arguments[0].vt, VT_VARIANT | VT_BYREF);
  EXPECT_EQ(calls[3].arguments[0].reference, &profiles.get());
  EXPECT_EQ(calls[3].arguments[0].value.Type(), VT_I4);
  EXPECT_EQ(calls[3].arguments[0].value.get().lVal, 2);
  for (const auto& call : calls) EXPECT_EQ(call.namedArguments, std::vector<DISPID>{DISPID_PROPERTYPUT});
}

TEST_F(AutomationCalls, MethodArgumentsArePassedLastToFirst) {
  auto rules = FakeDispatch::Create();
  std::vector<VARTYPE> seen;
  rules->OnCall(OLESTR("Three"), [&](const std::vector<VARIANT>& arguments, Variant&) {
    for (const auto& argument : arguments) seen.push_back(argument.vt);
    return S_OK;
  });
  const Variant object = Variant::Dispatch(rules.get());

  CallMethod(object.get(), OLESTR("Three"),
             {Variant::Int32(1).get(), Variant::Text(OLESTR("two")).get(), Variant::Bool(true).get()});

  const RecordedCall& call = rules->Calls().at(0);
  EXPECT_EQ(call.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_TRUE(call.namedArguments.empty());
  EXPECT_TRUE(call.resultRequested);
  ASSERT_EQ(call.arguments.size(), 3u);
  EXPECT_EQ(call.arguments[0].vt, VT_BOOL);
  EXPECT_EQ(call.arguments[1].vt, VT_BSTR);
  EXPECT_EQ(call.arguments[2].vt, VT_I4);
  EXPECT_EQ(call.arguments[2].value.get().lVal, 1);
  EXPECT_EQ(seen, (std::vector<VARTYPE>{VT_I4, VT_BSTR, VT_BOOL}));
}

TEST_F(AutomationCalls, AnObjectArgumentIsHandedOverAndNotKept) {
  auto rules = FakeDispatch::Create();
  rules->OnCall(OLESTR("Add"), [](const std::vector<VARIANT>&, Variant&) { return S_OK; });
  auto rule = FakeDispatch::Create();
  const Variant object = Variant::Dispatch(rules.get());
  {
    const Variant argument = Variant::Dispatch(rule.get());
    const Variant result = CallMethod(object.get(), OLESTR("Add"), {argument.get()});
    EXPECT_EQ(result.Type(), VT_EMPTY);
  }
  const RecordedCall& call = rules->Calls().at(0);
  EXPECT_EQ(call.arguments.at(0).vt, VT_DISPATCH);
  EXPECT_EQ(call.arguments.at(0).object, static_cast<IUnknown*>(rule.get()));
  EXPECT_EQ(rule->RefCount(), 1u);
  EXPECT_EQ(rules->RefCount(), 2u);  // the test's and `object`'s
}

TEST_F(AutomationCalls, ReadIsAMethodOrPropertyGetWithoutArgumentsAndTheCallerOwnsTheResult) {
  auto policy = FakeDispatch::Create();
  auto rules = FakeDispatch::Create();
  policy->OnGet(OLESTR("Rules"), [&](Variant& result) {
    result = Variant::Dispatch(rules.get());
    return S_OK;
  });
  const Variant object = Variant::Dispatch(policy.get());
  {
    const Variant result = GetProperty(object.get(), OLESTR("rules"));
    EXPECT_EQ(result.Type(), VT_DISPATCH);
    EXPECT_EQ(result.get().pdispVal, static_cast<IDispatch*>(rules.get()));
    EXPECT_EQ(rules->RefCount(), 2u);
  }
  EXPECT_EQ(rules->RefCount(), 1u);
  const RecordedCall& call = policy->Calls().at(0);
  EXPECT_EQ(call.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_TRUE(call.arguments.empty());
  EXPECT_TRUE(call.namedArguments.empty());
  EXPECT_TRUE(call.resultRequested);
  EXPECT_EQ(policy->LookedUpNames(), std::vector<OleString>{OLESTR("rules")});
}

TEST_F(AutomationCalls, TheObjectMayBeHeldByReferenceOrAsIUnknown) {
  auto rule = FakeDispatch::Create();
  rule->AddProperty(OLESTR("Grouping"), Variant::Text(OLESTR("Velmora 2000")));
  Variant object = Variant::Dispatch(rule.get());

  EXPECT_EQ(TextOf(GetProperty(VariantByRef(&object.get()), OLESTR("Grouping"))), OLESTR("Velmora 2000"));

  VARIANT unknown;
  VariantInit(&unknown);
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = rule.get();
  EXPECT_EQ(TextOf(GetProperty(unknown, OLESTR("Grouping"))), OLESTR("Velmora 2000"));
  EXPECT_EQ(rule->RefCount(), 2u);
}

TEST_F(AutomationCalls, TextOfValues) {
  Bstr path = Bstr::Copy(OLESTR("C:\\Suite\\Beacon.exe"));
  Variant number = Variant::Int32(4000);
  EXPECT_EQ(VariantToText(Variant::Int32(4000).get()), OLESTR("4000"));
  EXPECT_EQ(VariantToText(Variant::Text(OLESTR("Velmora 2000")).get()), OLESTR("Velmora 2000"));
  EXPECT_EQ(VariantToText(Variant().get()), OLESTR(""));
  EXPECT_EQ(VariantToText(TextByRef(&path.get())), OLESTR("C:\\Suite\\Beacon.exe"));
  EXPECT_EQ(VariantToText(VariantByRef(&number.get())), OLESTR("4000"));
}

}  // namespace
