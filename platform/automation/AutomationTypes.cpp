// Names of the variant types as type libraries print them.
#include "platform/automation/AutomationTypes.h"

const char* VarTypeName(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR: return "BSTR";
        case VT_I2: return "I2";
        case VT_I4: return "I4";
        case VT_BOOL: return "BOOL";
        case VT_VOID: return "VOID";
        case VT_EMPTY: return "EMPTY";
        case VT_NULL: return "NULL";
        default: return nullptr;
    }
}
