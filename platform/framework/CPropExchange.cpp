// The PX_ functions: one value through the exchange's value slot.
#include "platform/framework/CPropExchange.h"

bool PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue)
{
    return px && px->ExchangeProp(name, VT_BSTR, &value, defaultValue);
}

bool PX_Long(CPropExchange* px, const char* name, int32_t& value)
{
    return px && px->ExchangeProp(name, VT_I4, &value, nullptr);
}

bool PX_Long(CPropExchange* px, const char* name, int32_t& value, int32_t defaultValue)
{
    return px && px->ExchangeProp(name, VT_I4, &value, &defaultValue);
}

bool PX_Short(CPropExchange* px, const char* name, int16_t& value)
{
    return px && px->ExchangeProp(name, VT_I2, &value, nullptr);
}

bool PX_Short(CPropExchange* px, const char* name, int16_t& value, int16_t defaultValue)
{
    return px && px->ExchangeProp(name, VT_I2, &value, &defaultValue);
}

bool PX_Bool(CPropExchange* px, const char* name, BOOL& value)
{
    return px && px->ExchangeProp(name, VT_BOOL, &value, nullptr);
}

bool PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue)
{
    return px && px->ExchangeProp(name, VT_BOOL, &value, &defaultValue);
}
