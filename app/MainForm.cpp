#include "MainForm.h"

#include <optional>

#include "CommandApartment.h"
#include "CommandLock.h"
#include "rulesets/VelmoraRules.h"
#include "vcl/Dialogs.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr const OLECHAR* AdministratorMessage = OLESTR("This program must be run as administrator.");

// One button of the form as designed: everything MakeButton sets, by name.
struct ButtonDesign {
  const OLECHAR* caption;
  TBounds bounds;
  int tabOrder;
  void (TMainForm::*handler)(TObject*);
};

TBitBtn* MakeButton(TMainForm* form, const ButtonDesign& design) {
  auto* button = new TBitBtn(form);
  button->Caption = design.caption;
  button->SetBounds(design.bounds);
  button->TabOrder = design.tabOrder;
  button->OnClick = [form, handler = design.handler](TObject* Sender) { (form->*handler)(Sender); };
  return button;
}

// A command's batches, one command of the machine at a time. The summary
// that follows is shown after the lock is let go: it waits for a click, and
// another window must not wait with it. (A failing change's own error box
// comes from within the batches, and so is shown under the lock.)
// A lock that cannot be had fails the command, having changed nothing: its
// box says why, and the administrator box follows.
template <typename Batches>
bool OneAtATime(Batches batches) {
  std::optional<CommandLock> lock;
  try {
    lock.emplace();
  } catch (const ELockUnavailable& unavailable) {
    ShowMessage(FromUtf8(unavailable.what()));
    return false;
  }
  return batches();
}

}  // namespace

TMainForm::TMainForm(TComponent* Owner) : TForm(Owner) {
  Caption = OLESTR("Velmora - Allow or Block through firewall");
  ClientWidth = 494;
  ClientHeight = 162;
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poDesktopCenter;
  Font.Name = OLESTR("Tahoma");
  Font.Height = -19;
  Scaled = false;

  AllowBitBtn = MakeButton(this, {.caption = OLESTR("Allow"),
                                  .bounds = {.Left = 50, .Top = 32, .Width = 100, .Height = 100},
                                  .tabOrder = 0,
                                  .handler = &TMainForm::AllowBitBtnClick});
  BlockBitBtn = MakeButton(this, {.caption = OLESTR("Block"),
                                  .bounds = {.Left = 200, .Top = 32, .Width = 96, .Height = 96},
                                  .tabOrder = 1,
                                  .handler = &TMainForm::BlockBitBtnClick});
  RemoveBitBtn = MakeButton(this, {.caption = OLESTR("Remove"),
                                   .bounds = {.Left = 350, .Top = 32, .Width = 96, .Height = 96},
                                   .tabOrder = 2,
                                   .handler = &TMainForm::RemoveBitBtnClick});
  ActiveControl = BlockBitBtn;
}

void TMainForm::AllowBitBtnClick(TObject*) {
  CommandApartment apartment;
  if (OneAtATime([] { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); }))
    ShowMessage(OLESTR("OK, Allowed."));
  else
    ShowMessage(AdministratorMessage);
}

void TMainForm::BlockBitBtnClick(TObject*) {
  CommandApartment apartment;
  if (OneAtATime([] { return RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall(); }))
    ShowMessage(OLESTR("OK, Blocked."));
  else
    ShowMessage(AdministratorMessage);
}

void TMainForm::RemoveBitBtnClick(TObject*) {
  CommandApartment apartment;
  if (OneAtATime(RemoveVelmoraRulesFromFirewall))
    ShowMessage(OLESTR("OK, Removed."));
  else
    ShowMessage(AdministratorMessage);
}
