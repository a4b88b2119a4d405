// The table-driven dispatch: binding, checks and conversions before any
// handler runs, then the handler and its result.
#include "platform/automation/CTableDispatch.h"

#include <exception>
#include <new>

namespace {

// An argument converted to its declared type; owned when the conversion
// made a new value, borrowed when the host's value already had the type.
struct Converted {
    VARIANT value;
    bool owned;
};

HRESULT ConvertArgument(const VARIANT& arg, VARTYPE type, Converted* out) {
    VariantInit(&out->value);
    out->owned = false;
    if (arg.vt == type) {
        // A shallow copy: a string inside still belongs to the host, so owned stays false and
        // ReleaseConverted leaves it alone.
        out->value = arg;
        return S_OK;
    }
    if (type == VT_BSTR && arg.vt == VT_NULL) {  // a null string: an absent text
        out->value.vt = VT_BSTR;
        out->value.bstrVal = nullptr;
        return S_OK;
    }
    HRESULT hr = VariantChangeType(&out->value, &arg, type);
    if (FAILED(hr)) return hr;
    out->owned = true;
    return S_OK;
}

// Looks only at the first count entries. Later ones may never have been through ConvertArgument,
// and their owned flag would be indeterminate.
void ReleaseConverted(Converted* args, int count) {
    for (int i = 0; i < count; ++i)
        if (args[i].owned) VariantClear(&args[i].value);
}

// Turns a handler's exceptions into result codes, so none crosses the interface to the host.
HRESULT RunHandler(const TypeDesc& type, const MemberDesc* member, DispRole role, CTableDispatch* self,
                   VARIANT* args, VARIANT* result) {
    if (!type.invoke) return DISP_E_MEMBERNOTFOUND;
    try {
        // member must point into type.members: the distance from the start is the table position
        // by which the invoker picks the handler, so the third member gives 2.
        return type.invoke(static_cast<std::size_t>(member - type.members.data()), role, self, args, result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void SetArgError(uint32_t* argError, uint32_t index) {
    if (argError) *argError = index;
}

}  // namespace

HRESULT CTableDispatch::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == dispatchIid_) {
        *object = static_cast<IDispatch*>(this);
        // The pointer handed out carries its own reference, which the caller must Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CTableDispatch::AddRef() { return ++refs_; }

uint32_t CTableDispatch::Release() {
    // The count is kept in a local because refs_ no longer exists after the delete.
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT CTableDispatch::GetTypeInfoCount(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CTableDispatch::GetTypeInfo(uint32_t index, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return E_INVALIDARG;
    *info = CreateTypeInfo(&GetDispatchDesc(), GetTypeLibDesc());
    return *info ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTableDispatch::GetIDsOfNames(const char* const* names, uint32_t count, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    const MemberDesc* member = FindMemberByName(GetDispatchDesc(), names[0]);
    if (!member) {
        // Without a member there is nothing to look parameter names up in, so every identifier
        // becomes unknown.
        for (uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (uint32_t i = 1; i < count; ++i) {
        // A property has no parameter names, so a further name on one is unknown. A miss does not
        // stop the loop: for SetSize(width, height) with identifier 2, the names SetSize, depth,
        // height give 2, -1, 1 and DISP_E_UNKNOWNNAME.
        int position = member->kind == MemberKind::Method ? FindParamByName(*member, names[i]) : -1;
        ids[i] = position >= 0 ? position : DISPID_UNKNOWN;
        if (position < 0) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CTableDispatch::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                               uint32_t* argError) {
    VARIANT local;
    VariantInit(&local);
    // Handlers store through out without a null check; local takes a result the caller did not ask
    // for.
    VARIANT* out = result ? result : &local;
    VariantInit(out);

    const TypeDesc& type = GetDispatchDesc();
    const MemberDesc* member = FindMemberById(type, id);
    if (!member) return DISP_E_MEMBERNOTFOUND;

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& p = params ? *params : none;
    // Later code indexes args and namedIds by these counts, and positional below would wrap if
    // namedCount exceeded argCount.
    if (p.namedCount > p.argCount || (p.argCount && !p.args) || (p.namedCount && !p.namedIds))
        return E_INVALIDARG;

    Converted args[kMaxDispParams];
    VARIANT values[kMaxDispParams];
    DispRole role = DispRole::Call;  // a method's, unless a property's below
    int count = 0;

    // Tested first, so a put flag wins when combined with others.
    if (flags & DISPATCH_PROPERTYPUT) {
        if (member->kind != MemberKind::Property || !member->Has(DispRole::Put)) return DISP_E_MEMBERNOTFOUND;
        if (p.argCount != 1 || p.namedCount > 1) return DISP_E_BADPARAMCOUNT;
        // The value may also come unnamed; if it is named, only DISPID_PROPERTYPUT will do.
        if (p.namedCount == 1 && p.namedIds[0] != DISPID_PROPERTYPUT) {
            SetArgError(argError, 0);
            return DISP_E_PARAMNOTFOUND;
        }
        HRESULT hr = ConvertArgument(p.args[0], member->type, &args[0]);
        if (FAILED(hr)) {
            SetArgError(argError, 0);
            return hr;
        }
        count = 1;
        role = DispRole::Put;
    } else if (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) {
        // The member's kind, not the flags, chooses between read and call, which serves hosts that
        // pass both flags.
        if (member->kind == MemberKind::Property) {
            if (!member->Has(DispRole::Get)) return DISP_E_MEMBERNOTFOUND;
            if (p.argCount != 0) return DISP_E_BADPARAMCOUNT;
            role = DispRole::Get;
        } else {
            if (!member->Has(DispRole::Call)) return DISP_E_MEMBERNOTFOUND;
            // No parameter is optional. This equality also keeps the source indexes below within
            // paramCount.
            if (p.argCount != uint32_t(member->paramCount)) return DISP_E_BADPARAMCOUNT;
            // Which host argument fills each parameter: positional ones (the
            // end of the array, last argument first) from the front, named
            // ones by their parameter identifier.
            // The whole array, a constant size: a few stores, where a loop to
            // paramCount became a memset call bound per request (about 800 instructions, bench/README.md).
            int source[kMaxDispParams];
            for (int& s : source) s = -1;
            uint32_t positional = p.argCount - p.namedCount;
            // With three arguments, one of them named for position 2, positional is 2: source[0] =
            // 2 and source[1] = 1, then the named loop sets source[2] = 0.
            for (uint32_t k = 0; k < positional; ++k) source[k] = int(p.argCount - 1 - k);
            for (uint32_t j = 0; j < p.namedCount; ++j) {
                DISPID position = p.namedIds[j];
                // Refuses a position already filled. As the counts are equal and no position is
                // taken twice, no source entry below paramCount is still -1 when the conversions
                // start.
                if (position < 0 || position >= member->paramCount || source[position] >= 0) {
                    SetArgError(argError, j);
                    return DISP_E_PARAMNOTFOUND;
                }
                source[position] = int(j);
            }
            const ParamDesc* declared = member->Params();
            for (int i = 0; i < member->paramCount; ++i) {
                HRESULT hr = ConvertArgument(p.args[source[i]], declared[i].type, &args[i]);
                if (FAILED(hr)) {
                    // Only the i arguments before this one can own anything; a failed conversion
                    // leaves owned false.
                    ReleaseConverted(args, i);
                    // Reported as an index into the host's reversed array, not as the parameter's
                    // position.
                    SetArgError(argError, uint32_t(source[i]));
                    return hr;
                }
            }
            count = member->paramCount;
        }
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }

    // These copies share their strings with args, so the release has to wait until the handler has
    // returned.
    for (int i = 0; i < count; ++i) values[i] = args[i].value;
    HRESULT hr = RunHandler(type, member, role, this, values, out);
    ReleaseConverted(args, count);
    if (FAILED(hr)) {
        // A failed call hands back no result, even if the handler had stored one.
        VariantClear(out);
        return hr;
    }
    // Results travel in their declared type: a nonzero BOOL is VARIANT_TRUE.
    if (member->type == VT_BOOL && !(flags & DISPATCH_PROPERTYPUT) && out->vt == VT_I4) {
        // Read before boolVal is written, since the two share storage in a VARIANT.
        bool value = out->lVal != 0;
        out->vt = VT_BOOL;
        out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // A text result nobody asked for would leak without this.
    if (!result) VariantClear(&local);
    return S_OK;
}
