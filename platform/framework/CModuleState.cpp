// The module's live-object and lock counts.
#include "platform/framework/CModuleState.h"

namespace {
// Keeps two module-wide tallies, one raised and lowered as objects come and go, the other by
// factory lock calls; unloading is allowed once neither is above zero.
constinit int32_t gObjects = 0;
constinit int32_t gLocks = 0;
}  // namespace

void CModuleState::ObjectCreated() { ++gObjects; }
void CModuleState::ObjectDestroyed() { --gObjects; }
void CModuleState::Lock() { ++gLocks; }
void CModuleState::Unlock() { --gLocks; }
int32_t CModuleState::LiveObjects() { return gObjects; }
int32_t CModuleState::Locks() { return gLocks; }
bool CModuleState::CanUnload() { return gObjects <= 0 && gLocks <= 0; }
