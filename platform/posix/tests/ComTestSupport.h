// Small helpers for the stand-in's own tests: a VARIANT that clears itself,
// and a fixture that fails a test which leaves any BSTR behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "comdiagnostics.h"
#include "oleplatform.h"

struct ScopedVariant {
  VARIANT v;
  ScopedVariant() { VariantInit(&v); }
  ~ScopedVariant() { VariantClear(&v); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
};

inline BSTR NewBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

inline void SetText(VARIANT& v, std::u16string_view text) {
  v.vt = VT_BSTR;
  v.bstrVal = NewBstr(text);
}

inline std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

class BstrLeakCheck : public ::testing::Test {
 protected:
  void SetUp() override { bstrsBefore_ = LiveBstrCount(); }
  void TearDown() override { EXPECT_EQ(LiveBstrCount(), bstrsBefore_) << "a BSTR was leaked or freed twice"; }

 private:
  long bstrsBefore_ = 0;
};
