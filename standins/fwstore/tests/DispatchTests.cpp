// IDispatch and IEnumVARIANT of the firewall objects: the contracts a
// late-binding caller depends on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RawDispatch.h"
#include "StoreFixture.h"
#include "ole/Automation.h"

namespace {

using DispatchTest = StoreFixture;

// Borrows the object without a reference of its own: the Variant must hold a VT_DISPATCH and
// outlive every use of the result.
IDispatch& Object(const Variant& v) {
  return *v.get().pdispVal;
}

TEST_F(DispatchTest, GetIDsOfNames_IgnoresCase) {
  const Variant rule = NewRule();
  const DISPID id = IdOf(Object(rule), OLESTR("LocalPorts"));
  ASSERT_NE(id, DISPID_UNKNOWN);
  for (const OLECHAR* spelling : {OLESTR("localports"), OLESTR("LOCALPORTS"), OLESTR("lOcAlPoRtS")})
    EXPECT_EQ(IdOf(Object(rule), spelling), id) << ToUtf8(spelling);
  const Variant rules = NewRules();
  // The enumerator's name is matched without regard to case too, and must give the fixed id by
  // which callers ask for it.
  EXPECT_EQ(IdOf(Object(rules), OLESTR("_newenum")), DISPID_NEWENUM);
}

TEST_F(DispatchTest, GetIDsOfNames_UnknownNameAndForeignInterface) {
  const Variant rule = NewRule();
  // A member's name cut short or run on is another name.
  for (OleString name : {OLESTR("NoSuchMember"), OLESTR("Nam"), OLESTR("NameX"), OLESTR("")}) {
    LPOLESTR names[] = {name.data()};
    // Starts as something other than DISPID_UNKNOWN, so the check below shows that the failing
    // call wrote the id itself.
    DISPID id = 0;
    EXPECT_EQ(Object(rule).GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME) << ToUtf8(name);
    EXPECT_EQ(id, DISPID_UNKNOWN) << ToUtf8(name);
  }
  // A name the rule does have, so that only the interface id, which must be IID_NULL, can be the
  // reason for the refusal.
  OleString known = OLESTR("Name");
  LPOLESTR names[] = {known.data()};
  DISPID id = 0;
  EXPECT_EQ(Object(rule).GetIDsOfNames(IID_IDispatch, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, Invoke_RefusesForeignInterfaceAndUnknownMember) {
  const Variant rule = NewRule();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  // Member, flags and arguments are all right here; only the interface id is wrong.
  EXPECT_EQ(Object(rule).Invoke(IdOf(Object(rule), OLESTR("Name")), IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none,
                                result.put(), nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Invoke(Object(rule), 4711, DISPATCH_PROPERTYGET).hr, DISP_E_MEMBERNOTFOUND);
}

// One call and the HRESULT it must end in. A put carries its value as an argument named
// DISPID_PROPERTYPUT; namedPut = false leaves that name out.
struct ShapeCase {
  const char* what;
  enum { Policy, Rules, Rule } object;
  const OLECHAR* member;
  WORD flags;
  int argumentCount;
  bool namedPut;
  HRESULT expected;
};

class InvokeShapeTest : public StoreFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(InvokeShapeTest, RefusesCallsOfTheWrongShape) {
  const ShapeCase& c = GetParam();
  const Variant object = c.object == ShapeCase::Policy ? NewPolicy() : c.object == ShapeCase::Rules ? NewRules() : NewRule();
  std::vector<VARIANT> arguments;
  // Owns the texts. The entries of arguments are plain struct copies that point to the same
  // strings, so this must live until the call has returned.
  std::vector<Variant> owned;
  for (int i = 0; i < c.argumentCount; ++i) {
    owned.push_back(Variant::Text(OLESTR("x")));
    arguments.push_back(owned.back().get());
  }
  const RawCall call = Invoke(Object(object), IdOf(Object(object), c.member), c.flags, arguments, c.namedPut);
  EXPECT_EQ(call.hr, c.expected) << c.what;
}

// A kind of access the member does not offer is DISP_E_MEMBERNOTFOUND, even with a fitting number
// of arguments. Where the access is offered, a wrong number is DISP_E_BADPARAMCOUNT, and a put
// without its named argument DISP_E_PARAMNOTFOUND. The last case must succeed: a late-binding
// caller that cannot tell a method from a property sends both flags. Cases are named by index, as
// the descriptions hold spaces, which a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeShapeTest,
    ::testing::Values(
        ShapeCase{"put on read-only Count", ShapeCase::Rules, OLESTR("Count"), DISPATCH_PROPERTYPUT, 1, true,
                  DISP_E_MEMBERNOTFOUND},
        ShapeCase{"put on read-only CurrentProfileTypes", ShapeCase::Policy, OLESTR("CurrentProfileTypes"),
                  DISPATCH_PROPERTYPUT, 1, true, DISP_E_MEMBERNOTFOUND},
        ShapeCase{"put on a method", ShapeCase::Rules, OLESTR("Item"), DISPATCH_PROPERTYPUT, 1, true,
                  DISP_E_MEMBERNOTFOUND},
        ShapeCase{"putref of a value property", ShapeCase::Rule, OLESTR("Name"), DISPATCH_PROPERTYPUTREF, 1, true,
                  DISP_E_MEMBERNOTFOUND},
        ShapeCase{"method as a plain property read", ShapeCase::Rules, OLESTR("Item"), DISPATCH_PROPERTYGET, 1, true,
                  DISP_E_MEMBERNOTFOUND},
        ShapeCase{"put without DISPID_PROPERTYPUT", ShapeCase::Rule, OLESTR("Name"), DISPATCH_PROPERTYPUT, 1, false,
                  DISP_E_PARAMNOTFOUND},
        ShapeCase{"put with two values", ShapeCase::Rule, OLESTR("Name"), DISPATCH_PROPERTYPUT, 2, true,
                  DISP_E_BADPARAMCOUNT},
        ShapeCase{"method without its argument", ShapeCase::Rules, OLESTR("Item"), DISPATCH_METHOD, 0, true,
                  DISP_E_BADPARAMCOUNT},
        ShapeCase{"method with an argument too many", ShapeCase::Rules, OLESTR("Remove"), DISPATCH_METHOD, 2, true,
                  DISP_E_BADPARAMCOUNT},
        ShapeCase{"property read with an argument", ShapeCase::Rules, OLESTR("Count"), DISPATCH_PROPERTYGET, 1, true,
                  DISP_E_BADPARAMCOUNT},
        ShapeCase{"read as method or property", ShapeCase::Rules, OLESTR("Count"),
                  DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0, true, S_OK}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Invoke itself answers only DISP_E_EXCEPTION; the cause travels in the exception's scode, here
// the HRESULT of the system's "file not found", along with its text.
TEST_F(DispatchTest, FailingMember_ReportsExceptionWithSystemText) {
  const Variant rules = NewRules();
  const Variant name = Variant::Text(OLESTR("not there"));
  const RawCall call = InvokeByName(Object(rules), OLESTR("Item"), DISPATCH_METHOD | DISPATCH_PROPERTYGET, {name.get()});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.scode, static_cast<SCODE>(0x80070002));
  EXPECT_EQ(ToUtf8(call.description), "The system cannot find the file specified.");
}

TEST_F(DispatchTest, ValueOfTheWrongType_IsTypeMismatchWithItsSlot) {
  const Variant rule = NewRule();
  Variant null;
  // Null is not empty text: a put of it must be refused, not stored as an empty string.
  null.get().vt = VT_NULL;
  const RawCall call = InvokeByName(Object(rule), OLESTR("Grouping"), DISPATCH_PROPERTYPUT, {null.get()});
  EXPECT_EQ(call.hr, DISP_E_TYPEMISMATCH);
  // The slot is an index into the argument array; a put has one value, so it is 0.
  EXPECT_EQ(call.argumentError, 0u);
  const Variant rules = NewRules();
  // Add takes a rule object, which a number cannot be turned into.
  const RawCall add = InvokeByName(Object(rules), OLESTR("Add"), DISPATCH_METHOD, {Variant::Int32(5).get()});
  EXPECT_EQ(add.hr, DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, ReferenceCounting_IsReal) {
  const Variant rule = NewRule();
  IDispatch& object = Object(rule);
  // The Variant holds the first reference, so AddRef makes 2. QueryInterface makes 3, its Release
  // goes back to 2, and the last Release leaves 1 for the Variant to give up.
  EXPECT_EQ(object.AddRef(), 2u);
  void* asUnknown = nullptr;
  ASSERT_EQ(object.QueryInterface(IID_IUnknown, &asUnknown), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(asUnknown)->Release(), 2u);
  EXPECT_EQ(object.Release(), 1u);
  // Starts non-null, so that the null below shows that a failed QueryInterface cleared it.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(object.QueryInterface(IID_IEnumVARIANT, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

TEST_F(DispatchTest, Enumerator_NextSkipResetCloneFollowTheContract) {
  const Variant rules = NewRules();
  for (const OLECHAR* name : {OLESTR("a"), OLESTR("b"), OLESTR("c")}) AddNamedRule(rules, name);
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  ASSERT_TRUE(enumerator);

  VARIANT batch[5];
  ULONG fetched = 99;
  // The count may be left out whatever the number asked for.
  ASSERT_EQ(enumerator->Next(2, batch, nullptr), S_OK);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(batch[i].vt, VT_DISPATCH);
    EXPECT_EQ(ToUtf8(VariantToText(GetProperty(batch[i], OLESTR("Name")).get())), i == 0 ? "a" : "b");
    // Next hands each element over to the caller and does not clear what a slot held, so a slot
    // must be cleared before batch is used again, or the rule leaks.
    VariantClear(&batch[i]);
  }
  ASSERT_EQ(enumerator->Reset(), S_OK);
  ASSERT_EQ(enumerator->Next(2, batch, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(batch[i].vt, VT_DISPATCH);
    VariantClear(&batch[i]);
  }
  // Taken after "a" and "b", so the copy stands before "c". It keeps a position of its own: the
  // original runs to its end below, and the copy still hands out "c".
  ComPtr<IEnumVARIANT> copy;
  ASSERT_EQ(enumerator->Clone(copy.put()), S_OK);
  // Five are asked for and one is left: S_FALSE means fewer than asked, not none, so fetched tells
  // how many slots to read and clear.
  ASSERT_EQ(enumerator->Next(5, batch, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(batch[0], OLESTR("Name")).get())), "c");
  VariantClear(&batch[0]);
  // At the end the answer is S_FALSE again, now with a count of 0.
  EXPECT_EQ(enumerator->Next(1, batch, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  Variant element;
  ASSERT_TRUE(NextElement(*copy.get(), element));
  EXPECT_EQ(ToUtf8(VariantToText(GetProperty(element.get(), OLESTR("Name")).get())), "c");
  EXPECT_EQ(enumerator->Reset(), S_OK);
  // Of three rules the first step passes two; the second finds only one left and says so with
  // S_FALSE.
  EXPECT_EQ(enumerator->Skip(2), S_OK);
  EXPECT_EQ(enumerator->Skip(2), S_FALSE);
}

TEST_F(DispatchTest, NewEnum_IsASnapshotOfThatMoment) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("before"));
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  // The one rule was read when the enumerator was made, so this one cannot show. That holds for a
  // store smaller than a block; in a larger one, later blocks are read as the walk reaches them.
  AddNamedRule(rules, OLESTR("after"));
  std::vector<OleString> seen;
  Variant element;
  while (NextElement(*enumerator.get(), element)) seen.push_back(VariantToText(GetProperty(element.get(), OLESTR("Name")).get()));
  EXPECT_THAT(seen, ::testing::ElementsAre(OLESTR("before")));
  // The property hands the enumerator out as VT_UNKNOWN, not VT_DISPATCH, so a caller has to query
  // it for IEnumVARIANT.
  const RawCall newEnum = InvokeByName(*rules.get().pdispVal, OLESTR("_NewEnum"), DISPATCH_PROPERTYGET);
  EXPECT_EQ(newEnum.result.get().vt, VT_UNKNOWN);
}

}  // namespace
