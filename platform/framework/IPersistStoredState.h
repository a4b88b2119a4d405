// IPersistStoredState: how a container reaches a control's persistence
// without knowing its class: reset, load from and save to a stored state,
// and the modified flag.
#pragma once

#include "platform/automation/IUnknown.h"
#include "platform/framework/StoredState.h"

inline constexpr IID IID_IPersistStoredState = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000010}");

struct IPersistStoredState : IUnknown {
    // Reset: every value takes its default.
    virtual HRESULT InitNew() = 0;
    // Loads the values; those the state lacks take their defaults.
    virtual HRESULT Load(const StoredState& state) = 0;
    // Sets every exchanged value into state by name (what else it holds stays).
    virtual HRESULT Save(StoredState& state) = 0;
    // S_OK when the control is marked modified, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // Clears the modified mark.
    virtual HRESULT ClearDirty() = 0;

protected:
    ~IPersistStoredState() = default;
};
