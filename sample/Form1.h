// Form1: the one form of Kovo, as its host program sees it: the control
// class it holds and the handler of its Load event, which does the program's
// whole job.  Kept apart from main() so that the same handler can be run
// against other stored states.
#pragma once

#include <span>

#include "platform/forms/CForm.h"

// The control classes Form1 uses (ZefaLib.Zefa).
std::span<const FormClassInfo> Form1Classes();

// Form1's Load event: validates LNAME, writes the page through Zefa1, then
// unloads the form.  context points to a bool that becomes true when a
// member call failed (the handler then calls nothing more).
void Form1Load(CForm& form, void* context);
