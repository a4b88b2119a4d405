// ScriptActions: what a script (zefa-host's design-time lines, a test) does
// to the active modal window, as a user would with mouse and keyboard.
//
// Items and points refer to the window's target: the page a frame shows,
// or the window itself.  Every action paints what is invalid first; each
// returns "" when done, or why it could not be done (no such item, a hidden
// or disabled one, a point outside the client area, a digits-only edit
// given other text).
#pragma once

#include <cstdint>
#include <string>

#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"

// The visible page of a frame, else the window itself.
CWnd& ScriptTarget(CWnd& active);
// A short description for messages: "the page \"General\"", "the dialog \"About\"".
std::string DescribeWindow(const CWnd& window);

// Presses button id of the target.
std::string ScriptClick(CWnd& active, int32_t id);
// The left button goes down at p of the target's client area.
std::string ScriptPoint(CWnd& active, CPoint p);
// Replaces the text of edit id of the target as typing would.
std::string ScriptType(CWnd& active, int32_t id, const std::string& text);
// The text of edit id of the target.
std::string ScriptReadText(CWnd& active, int32_t id, std::string* text);
// The color of pixel p of the target's client area.
std::string ScriptReadPixel(CWnd& active, CPoint p, COLORREF* color);
// Shows tab number (1-based) of the active window's tabs.
std::string ScriptChooseTab(CWnd& active, int32_t number);
// Presses OK (IDOK), Cancel (IDCANCEL) or Apply (kApplyButtonId) of the
// active window itself: OK and Cancel as Enter and Escape do, Apply only
// when the window has an enabled Apply button.
std::string ScriptCommand(CModalSession& session, int32_t id);
