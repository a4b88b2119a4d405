// ZefaEntryPoints: the C entry points the control module exports (their
// names and types for hosts are in platform/automation/ModuleEntryPoints.h).
// Only these leave the module.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"
#include "platform/automation/ModuleEntryPoints.h"

#define ZEFA_EXPORT extern "C" __attribute__((visibility("default")))

ZEFA_EXPORT HRESULT DllCanUnloadNow();
ZEFA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
ZEFA_EXPORT HRESULT DllRegisterServer();
ZEFA_EXPORT HRESULT DllUnregisterServer();
