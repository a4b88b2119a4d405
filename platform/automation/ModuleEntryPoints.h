// ModuleEntryPoints: the C entry points every control module exports, by
// name and signature, for the module that defines them and the hosts and
// tools that look them up with dlsym.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"

using DllCanUnloadNowFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

inline constexpr char kDllCanUnloadNowName[] = "DllCanUnloadNow";
inline constexpr char kDllGetClassObjectName[] = "DllGetClassObject";
inline constexpr char kDllRegisterServerName[] = "DllRegisterServer";
inline constexpr char kDllUnregisterServerName[] = "DllUnregisterServer";
