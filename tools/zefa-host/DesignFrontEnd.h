// DesignFrontEnd: zefa-host's front end.  Every dialog the control opens
// (the About box, file dialogs, the property frame and the palette it opens)
// becomes the active window and takes the design-time lines that follow in
// the script (.click, .point, .type, .text, .pixel, .tab, .file, .ok,
// .cancel, .apply); the first other line, or the end of the script, cancels
// the open dialogs, the innermost first.  A line that does not fit the
// active window is refused with the reason on the results stream.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/CPropertyFrame.h"
#include "platform/windowing/CFrontEnd.h"
#include "tools/zefa-host/ScriptRunner.h"

class CControlModule;

class DesignFrontEnd : public CFrontEnd {
public:
    explicit DesignFrontEnd(ScriptRunner& runner) : runner_(runner) {}

    int32_t RunModal(CModalSession& session) override;
    bool RunFileDialog(const FileDialogRequest& request, std::string* path) override;
    // Collected for the line being run, which is then refused with them.
    void ShowMessage(CWnd* owner, const char* text) override;

private:
    void Perform(CModalSession& session, const ScriptLine& line);

    ScriptRunner& runner_;
    std::vector<std::string> messages_;
};

// Class objects from the loaded module, for the property frame.
class ModuleClassSource : public IClassObjectSource {
public:
    explicit ModuleClassSource(CControlModule* module) : module_(module) {}
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) override;

private:
    CControlModule* module_;
};
