#include <algorithm>

#include "vcl/Forms.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->owned_, this);
}

void TComponent::DestroyComponents() noexcept {
  // Each component takes itself off the list as it goes.
  while (!owned_.empty()) delete owned_.back();
}

TControl::TControl(TForm* AParent) : TComponent(AParent), parent_(AParent) {
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TControl::~TControl() {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (parent_ != nullptr && parent_->Native) parent_->Native->EnabledChanged(*this);
}

void TBitBtn::Click() {
  if (OnClick) OnClick(this);
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() {
  // The native window refers to the controls, and the controls to this
  // form's list: both must go while the form is still whole.
  Native.reset();
  DestroyComponents();
}
