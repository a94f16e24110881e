#include "MainForm.h"

#include "CommandApartment.h"
#include "CommandLock.h"
#include "CommandWait.h"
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

enum class CommandEnd { Done, Failed, GivenUp };

// A command's batches, one command of the machine at a time. The lock is
// held only while they run; the window stays alive while it waits for it.
// A lock that cannot be had fails the command, having changed nothing: its
// box says why. A lock whose place was taken away while the batches ran
// fails it too, whatever they answered: another window's command may have
// run into them, and no box may then tell the user what the firewall holds.
CommandEnd OneAtATime(TForm& form, bool (*batches)()) {
  CommandWait wait(form);
  try {
    const CommandLock lock(wait.Between());
    if (lock.GivenUp()) return CommandEnd::GivenUp;
    const bool done = batches();
    lock.CheckKept();
    return done ? CommandEnd::Done : CommandEnd::Failed;
  } catch (const ELockUnavailable& unavailable) {
    ShowMessage(FromUtf8(unavailable.what()));
    return CommandEnd::Failed;
  } catch (const ELockLost& lost) {
    ShowMessage(FromUtf8(lost.what()));
    return CommandEnd::Failed;
  }
}

// Every box of a command (a failing change's own error, from within the
// batches, then the summary) comes after the lock is let go, in that order:
// a box waits for a click, and another window's command must not wait with
// it. A command whose window was closed while it waited shows nothing.
void RunCommand(TForm& form, bool (*batches)(), const OLECHAR* done) {
  const CommandApartment apartment;
  const TMessagesHeld boxes;
  switch (OneAtATime(form, batches)) {
    case CommandEnd::Done:
      ShowMessage(done);
      break;
    case CommandEnd::Failed:
      ShowMessage(AdministratorMessage);
      break;
    case CommandEnd::GivenUp:
      break;
  }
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
  RunCommand(*this, [] { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); },
             OLESTR("OK, Allowed."));
}

void TMainForm::BlockBitBtnClick(TObject*) {
  RunCommand(*this, [] { return RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall(); },
             OLESTR("OK, Blocked."));
}

void TMainForm::RemoveBitBtnClick(TObject*) { RunCommand(*this, RemoveVelmoraRulesFromFirewall, OLESTR("OK, Removed.")); }
