// ZefaEntryPoints: the C entry points the control module exports, and their
// types for hosts that look them up with dlsym.  Only these leave the module.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"

#define ZEFA_EXPORT extern "C" __attribute__((visibility("default")))

ZEFA_EXPORT HRESULT DllCanUnloadNow();
ZEFA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);

using DllCanUnloadNowFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
