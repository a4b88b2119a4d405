// AHTML: the writer of the pieces of an HTTP response that the engine knows
// by heart: the MIME headers, the title line, the opening body tag, generic
// start and end tags and the script block.  Everything goes to `out`.
#pragma once

#include <cstdint>

#include "cgi/AStreamOutput.h"

class ACookie;
class AElementPairList;

class AHTML : public AStreamOutput {
public:
    AHTML() = default;
    explicit AHTML(AOutputStream stream) : AStreamOutput(stream) {}
    ~AHTML() override = default;

    // Status line, MIME version, "Content-Type: type/subtype", then the
    // content length when length >= 0, and the empty line.  Nothing at all
    // when type or subtype is absent.
    void WriteMimeHeader(const char* type, const char* subtype, int64_t length);
    // The header of an HTML page, with the cookie line when cookies is given.
    void WriteHtmlHeader(ACookie* cookies = nullptr);
    // "<TITLE>text</TITLE>" and a line end.
    void Title(const char* text);
    // "<BODY  " + the attribute list + ">" and a line end.
    void Body(AElementPairList* list);
    // "<name attrs>" ("<name>" without attrs); nothing when name is absent.
    void StartTag(const char* name, const char* attrs = nullptr);
    // "</name>"; nothing when name is absent.
    void EndTag(const char* name);
    // StartTag, the text, EndTag; nothing at all when text is absent.
    void DoTag(const char* name, const char* attrs, const char* text);
    // The opening of a script block (language "JavaScript" when absent).
    void StartScript(const char* lang = nullptr);
    void EndScript();
};
