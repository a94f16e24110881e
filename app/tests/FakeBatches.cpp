/*
 * Takes the place of the three firewall batches the form calls: each passes its scripted answer to
 * one helper, which logs the call, shows the scripted error box and then raises or returns.
 */
#include "FakeBatches.h"

#include "ApartmentProbe.h"
#include "ShownMessages.h"
#include "ole/Errors.h"
#include "rulesets/VelmoraRules.h"
#include "vcl/Dialogs.h"

BatchScript& Batches() {
  static BatchScript script;
  return script;
}

namespace {

bool Run(Batch which, bool result) {
  BatchScript& script = Batches();
  script.Calls.push_back({which, ApartmentOpen()});
  const bool throws = script.Throws == which;
  if ((throws || !result) && script.FailureBox) ShowMessage(*script.FailureBox);
  // Counted before the throw, so a batch that raises leaves its entry too.
  script.BoxesShownByTheEnd.push_back(ShownMessages().size());
  if (throws) throw EOleSysError(OLESTR("Catastrophic failure"), E_UNEXPECTED);
  return result;
}

}  // namespace

bool RemoveVelmoraRulesFromFirewall() { return Run(Batch::Remove, Batches().RemoveResult); }
bool AddVelmoraRulesToFirewall() { return Run(Batch::AddAllow, Batches().AddAllowResult); }
bool AddVelmoraBlockedRulesToFirewall() { return Run(Batch::AddBlock, Batches().AddBlockResult); }
