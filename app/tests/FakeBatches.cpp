#include "FakeBatches.h"

#include "ApartmentProbe.h"
#include "ole/Errors.h"
#include "rulesets/VelmoraRules.h"

BatchScript& Batches() {
  static BatchScript script;
  return script;
}

namespace {

bool Run(Batch which, bool result) {
  Batches().Calls.push_back({which, ApartmentOpen()});
  if (Batches().Throws == which) throw EOleSysError(OLESTR("Catastrophic failure"), E_UNEXPECTED);
  return result;
}

}  // namespace

bool RemoveVelmoraRulesFromFirewall() { return Run(Batch::Remove, Batches().RemoveResult); }
bool AddVelmoraRulesToFirewall() { return Run(Batch::AddAllow, Batches().AddAllowResult); }
bool AddVelmoraBlockedRulesToFirewall() { return Run(Batch::AddBlock, Batches().AddBlockResult); }
