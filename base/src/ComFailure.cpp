/*
 * Turns the exception being handled into the HRESULT a COM method returns and, at Invoke, fills in
 * the caller's EXCEPINFO or argument index; both public overloads share one Translate.
 */
#include "base/ComFailure.h"

#include <new>
#include <utility>

namespace {

void Describe(EXCEPINFO& info, const EComFailure& failure) noexcept {
  info = EXCEPINFO{};
  info.scode = failure.Code();
  const OleString& text = failure.Description();
  if (!text.empty()) info.bstrDescription = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// `report` is null at an interface without EXCEPINFO.
HRESULT Translate(const InvokeReport* report) noexcept {
  // Rethrowing the exception in flight lets one set of handlers sort it by type, so this must run
  // inside a catch block: with nothing being handled, `throw;` ends in std::terminate.
  try {
    throw;
  } catch (const EComFailure& failure) {
    if (!report) return failure.Code();
    if (report->exception) Describe(*report->exception, failure);
    return DISP_E_EXCEPTION;
  } catch (const EArgumentMismatch& mismatch) {
    if (report && report->argumentError) *report->argumentError = mismatch.Slot();
    return mismatch.Code();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

EComFailure::EComFailure(HRESULT code, OleString description)
    : code_(code), description_(std::move(description)), utf8_(ToUtf8(description_)) {}

HRESULT HResultOfCaughtException() noexcept {
  return Translate(nullptr);
}

HRESULT HResultOfCaughtException(InvokeReport report) noexcept {
  return Translate(&report);
}
