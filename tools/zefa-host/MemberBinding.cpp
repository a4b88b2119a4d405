// MemberBinding: GetIDsOfNames over a script line, with the note for a
// refusal drawn from the control's type information.
#include "tools/zefa-host/MemberBinding.h"

#include <string_view>

#include "platform/automation/TypeInfo.h"
#include "tools/zefa-host/NameSuggestion.h"

namespace {

// The control's dispatch interface, or null (the note is then left out).
const TypeDesc* DispatchDesc(IDispatch* control, ITypeInfo** info) {
    *info = nullptr;
    // The caller must release *info, and only after it has finished with the description obtained
    // from it.
    if (FAILED(control->GetTypeInfo(0, info)) || *info == nullptr) return nullptr;
    return (*info)->GetTypeDesc();
}

std::string MemberNote(const TypeDesc& type, const std::string& name) {
    std::vector<std::string_view> names;
    for (const MemberDesc& m : type.members) names.emplace_back(m.name);
    std::string closest = ClosestName(name, names);
    return closest.empty() ? std::string() : "did you mean " + closest + "?";
}

// The suggestion comes from this member's own parameters only. For "Colour" two edits are allowed
// (6 / 3), so a parameter "Color", one edit away, gives "no parameter Colour; did you mean
// Color?".
std::string ParamNote(const TypeDesc& type, DISPID member, const std::string& name) {
    std::string note = "no parameter " + name;
    const MemberDesc* desc = FindMemberById(type, member);
    if (desc == nullptr) return note;
    std::vector<std::string_view> names;
    for (int i = 0; i < desc->paramCount; ++i) names.emplace_back(desc->Params()[i].name);
    std::string closest = ClosestName(name, names);
    return closest.empty() ? note : note + "; did you mean " + closest + "?";
}

}  // namespace

MemberBinding BindLine(IDispatch* control, const ScriptLine& line) {
    // The member comes first, so names[i] and ids[i] belong to named[i - 1]. Both lists point into
    // line, which must stay unchanged meanwhile.
    std::vector<const char*> names{line.member.c_str()};
    std::vector<const std::string*> named;
    for (const ScriptArgument& arg : line.args)
        if (!arg.name.empty()) {
            names.push_back(arg.name.c_str());
            named.push_back(&arg.name);
        }
    MemberBinding binding;
    // Filled in beforehand so that an entry GetIDsOfNames leaves alone reads as not bound.
    binding.ids.assign(names.size(), DISPID_UNKNOWN);
    HRESULT hr =
        control->GetIDsOfNames(names.data(), static_cast<uint32_t>(names.size()), binding.ids.data());
    if (SUCCEEDED(hr)) return binding;

    ITypeInfo* info = nullptr;
    const TypeDesc* type = DispatchDesc(control, &info);
    if (binding.ids[0] == DISPID_UNKNOWN) {
        binding.refusal = hr;
        if (type != nullptr) binding.note = MemberNote(*type, line.member);
    } else {
        binding.refusal = hr;
        // The first name that did not bind decides the refusal and the note. If every identifier
        // is bound in spite of the failure, the original result stands without a note.
        for (std::size_t i = 1; i < binding.ids.size(); ++i)
            if (binding.ids[i] == DISPID_UNKNOWN) {
                binding.refusal = DISP_E_PARAMNOTFOUND;
                if (type != nullptr) binding.note = ParamNote(*type, binding.ids[0], *named[i - 1]);
                break;
            }
    }
    // Comes last because type was obtained from info; the note is a string of its own.
    if (info != nullptr) info->Release();
    return binding;
}
