// CPropExchange: one run of a control's property exchange, the routine that
// loads, resets or saves all of its persistent values in one place.
//
// An exchange has five slots: the version step, one value, a binary block, a
// font, a persistent object.  Concrete exchanges are the reset
// (CResetPropExchange.h), loading from and saving to a stored state
// (CStoredStatePropExchange.h), and whatever a control adds of its own.
//
// PX_String, PX_Long, PX_Short and PX_Bool exchange one value through slot 1.
// Loading (or resetting): the variable receives the stored value, or the
// default when none is stored.  Saving: the variable's value is stored under
// the name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/AutomationTypes.h"
#include "platform/automation/Guid.h"
#include "platform/automation/IUnknown.h"
#include "platform/framework/CString.h"

// Fonts are not part of this layer yet; the slot exists so that exchanges
// keep their shape when they are.
class CFontHolder;
struct FontDesc;

class CPropExchange {
public:
    virtual ~CPropExchange() = default;

    // True while loading or resetting, false while saving.
    bool IsLoading() const { return m_loading; }
    bool IsAsynchronous() const { return m_asynchronous; }
    // The version the exchange found (loading) or writes (saving).
    uint32_t GetVersion() const { return m_version; }

    // Slot 0.  Loading: loadedVersion receives the stored version (the
    // default when none is stored); a version other than the default is
    // refused (false) unless convert allows it.  Saving: stores the default.
    virtual bool ExchangeVersion(uint32_t& loadedVersion, uint32_t defaultVersion, bool convert) = 0;
    // Slot 1.  value points to a CString (VT_BSTR), int16_t (VT_I2), int32_t
    // (VT_I4) or BOOL (VT_BOOL); defaultValue to a value of the same type,
    // except for VT_BSTR, where it is the const char* text itself.  A null
    // default leaves the variable as it is when nothing is stored.
    virtual bool ExchangeProp(const char* name, VARTYPE type, void* value, const void* defaultValue) = 0;
    // Slot 2.
    virtual bool ExchangeBlobProp(const char* name, std::vector<uint8_t>& blob,
                                  const std::vector<uint8_t>* defaultBlob) = 0;
    // Slot 3.
    virtual bool ExchangeFontProp(const char* name, CFontHolder& font, const FontDesc* defaultFont,
                                  IUnknown* ambientFont) = 0;
    // Slot 4.
    virtual bool ExchangePersistentProp(const char* name, IUnknown** object, REFIID iid,
                                        IUnknown* defaultObject) = 0;

protected:
    CPropExchange() = default;
    CPropExchange(const CPropExchange&) = delete;
    CPropExchange& operator=(const CPropExchange&) = delete;

    // The slots of a loading exchange that has no stored value for them (the
    // reset, a load that finds nothing): a binary block takes a copy of its
    // default (empty without one); a persistent object slot releases what it
    // held and holds the default object (or none).  False for a missing slot.
    static bool LoadDefaultBlob(std::vector<uint8_t>& blob, const std::vector<uint8_t>* defaultBlob);
    static bool LoadDefaultObject(IUnknown** object, IUnknown* defaultObject);

    bool m_loading = false;
    bool m_asynchronous = false;
    uint32_t m_version = 0;
};

// Copies the default of an exchanged value (the value slot's conventions:
// CString for BSTR, int16_t, int32_t, BOOL) into it; nothing without one.
void CopyDefaultPropValue(VARTYPE type, void* value, const void* defaultValue);

// A null defaultValue means "no default": nothing stored leaves the value.
bool PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue = nullptr);
bool PX_Long(CPropExchange* px, const char* name, int32_t& value);
bool PX_Long(CPropExchange* px, const char* name, int32_t& value, int32_t defaultValue);
bool PX_Short(CPropExchange* px, const char* name, int16_t& value);
bool PX_Short(CPropExchange* px, const char* name, int16_t& value, int16_t defaultValue);
bool PX_Bool(CPropExchange* px, const char* name, BOOL& value);
bool PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue);
