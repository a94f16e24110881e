#include "MainForm.h"

#include "CommandApartment.h"
#include "CommandLock.h"
#include "rulesets/VelmoraRules.h"
#include "vcl/Dialogs.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr const OLECHAR* AdministratorMessage = OLESTR("This program must be run as administrator.");

TBitBtn* MakeButton(TMainForm* form, const OLECHAR* caption, int left, int top, int width, int height, int tabOrder,
                    void (TMainForm::*handler)(TObject*)) {
  auto* button = new TBitBtn(form);
  button->Caption = caption;
  button->Left = left;
  button->Top = top;
  button->Width = width;
  button->Height = height;
  button->TabOrder = tabOrder;
  button->OnClick = [form, handler](TObject* Sender) { (form->*handler)(Sender); };
  return button;
}

// A command's batches, one command of the machine at a time. The summary
// that follows is shown after the lock is let go: it waits for a click, and
// another window must not wait with it. (A failing change's own error box
// comes from within the batches, and so is shown under the lock.)
template <typename Batches>
bool OneAtATime(Batches batches) {
  const CommandLock lock;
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

  AllowBitBtn = MakeButton(this, OLESTR("Allow"), 50, 32, 100, 100, 0, &TMainForm::AllowBitBtnClick);
  BlockBitBtn = MakeButton(this, OLESTR("Block"), 200, 32, 96, 96, 1, &TMainForm::BlockBitBtnClick);
  RemoveBitBtn = MakeButton(this, OLESTR("Remove"), 350, 32, 96, 96, 2, &TMainForm::RemoveBitBtnClick);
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
