#include "ApplicationTitle.h"
#include "Backend.h"
#include "vcl/Forms.h"

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
  title_ = DefaultApplicationTitle();
}

TApplication::~TApplication() {
  // Forms may hold COM objects; they go while the apartment is still open.
  DestroyComponents();
  mainForm_ = nullptr;
  if (oleInitialized_) OleUninitialize();
  if (comInitialized_) CoUninitialize();
}

void TApplication::Initialize() { comInitialized_ = SUCCEEDED(CoInitialize(nullptr)); }

void TApplication::FormCreated(TForm* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
  form->Native = Backend::CreateNativeWindow(*form, MainFormOnTaskBar && form == mainForm_);
}

void TApplication::Run() {
  if (mainForm_ != nullptr) Backend::RunUntilClosed(*mainForm_);
}

void TApplication::ProcessMessages(std::chrono::milliseconds wait) {
  if (mainForm_ == nullptr || terminated_) return;
  terminated_ = !Backend::ProcessEvents(*mainForm_, wait);
}

void TApplication::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Backend::ShowProgramCursor(cursor);
}
