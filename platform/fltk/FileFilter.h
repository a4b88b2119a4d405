// FileFilter: a file dialog's filter as its callers write it
// ("Text Files (*.txt)|*.txt;*.text|All Files (*.*)|*.*||": description and
// pattern pairs, patterns separated by semicolons) in the form FLTK's file
// chooser takes: one "Description (pattern)" entry per pair, the entries
// separated by tabs, several patterns as one "{a,b}" alternative, and "*.*"
// as "*" (every name, as the callers mean it, not only names with a dot).
#pragma once

#include <string>

std::string FltkFileFilter(const std::string& filter);
