// CModuleState: the counts that keep a module loaded: live objects created
// from it and locks taken on its class factories.
#pragma once

#include <cstdint>

class CModuleState {
public:
    static void ObjectCreated();
    static void ObjectDestroyed();
    static void Lock();
    static void Unlock();
    static int32_t LiveObjects();
    static int32_t Locks();
    // No live objects and no locks.
    static bool CanUnload();
};
