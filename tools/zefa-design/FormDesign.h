// FormDesign: the form file a designer edits and how the control's changes
// go back into it.  Only the values the control changed since the form was
// read (or last written) are set into the control's block, so every other
// line of the file stays as it was; the file is replaced atomically (a
// temporary file in the same folder, renamed over the old one, with the old
// file's permissions).
#pragma once

#include <string>

#include "platform/forms/FormFile.h"
#include "platform/framework/StoredState.h"

// The block named name (without regard to case) anywhere below top, or null.
FormBlock* FindBlockByName(FormBlock& top, const char* name);

// Sets into block every value of after that before lacks or holds
// differently; the number of values set.
int SetChangedValues(FormBlock& block, const StoredState& before, const StoredState& after);

// Replaces the file at path (the file a symbolic link names, when it is one)
// with text: written in full to a temporary file beside it and renamed over
// it, so a reader sees the old contents or the new, never a part.  A new
// file gets the usual permissions (0666 less the umask), an existing one
// keeps its own.  false with *error when anything fails; the old file is
// then untouched.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error);

// Writes form to path through ReplaceFile.
bool WriteForm(const FormFile& form, const std::string& path, std::string* error);
