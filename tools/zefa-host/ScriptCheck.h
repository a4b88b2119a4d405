// ScriptCheck: zefa-host --check.  Parses each line of a script and binds
// the names of every member line through the dispatch interface, without
// invoking anything: no request is read, nothing is written, no state
// changes.  Each problem goes to the results stream's diagnostics in the
// form a run would report it.
#pragma once

#include <string>

#include "platform/automation/IDispatch.h"
#include "tools/zefa-host/ResultsStream.h"

// Checks one line; false when it does not parse or a name does not bind.
bool CheckLine(IDispatch* control, ResultsStream& results, const std::string& text, int lineNumber);
