// COleControlModule: the module object of a control module; exactly one,
// a static object alive from load to unload of the module.
//
// InitInstance runs once, on the module's first class-object request (after
// every static object is built); ExitInstance runs at unload, while the module
// object still exists.
#pragma once

class COleControlModule {
public:
    COleControlModule();
    COleControlModule(const COleControlModule&) = delete;
    COleControlModule& operator=(const COleControlModule&) = delete;
    virtual ~COleControlModule();

    // The framework's own initialisation and termination; a derived module
    // calls these from its overrides.  false refuses every class object.
    virtual bool InitInstance();
    virtual int ExitInstance();

    // The module object, or null when the program has none.
    static COleControlModule* Current();
    // Runs InitInstance the first time; its result (true without a module).
    static bool EnsureInitialized();
};
