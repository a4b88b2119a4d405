// AHTML: the writer of the pieces of an HTTP response that the engine knows
// by heart: the MIME headers, the title line, the opening body tag, generic
// start and end tags and the script block.  Everything goes to `out`.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/AStreamOutput.h"

class ACookie;
class AElementPairList;

// One attribute of an element: NAME="value", or NAME alone when the value is
// absent.
struct AAttribute {
    const char* name;
    const char* value;
};

class AHTML : public AStreamOutput {
public:
    AHTML() = default;
    explicit AHTML(AOutputStream stream) : AStreamOutput(stream) {}
    ~AHTML() override = default;

    // Status line, MIME version, "Content-Type: type/subtype", then the
    // content length when length >= 0, and the empty line.  Nothing at all
    // when type or subtype is absent, or when either holds a control byte
    // (a line end in it would start header lines of its own).
    void WriteMimeHeader(const char* type, const char* subtype, int64_t length);
    // The text may stand in a header line: it holds no control byte (below
    // 0x20, or 0x7F).  False for an absent text.
    static bool IsHeaderText(const char* text);
    // Writes the text with every control byte as %XX, so no byte of it can
    // end or split a header line; other bytes go out as they are.
    static void WriteHeaderText(AStreamOutput* out, const char* text);
    // The header of an HTML page, with the cookie line when cookies is given.
    void WriteHtmlHeader(ACookie* cookies = nullptr);
    // "<TITLE>text</TITLE>" and a line end.
    void Title(const char* text);
    // "<BODY  " + the attribute list + ">" and a line end.
    void Body(AElementPairList* list);
    // The same for attributes the caller knows in advance, written as the
    // attribute list writes them, without building one (a list takes a fresh
    // page of its own: Kovo's GET, bench/README.md).  An attribute without a
    // name is left out.
    void Body(std::initializer_list<AAttribute> attributes);
    // "<name attrs>" ("<name>" without attrs); nothing when name is absent.
    void StartTag(const char* name, const char* attrs = nullptr);
    // "</name>"; nothing when name is absent.
    void EndTag(const char* name);
    // StartTag, the text, EndTag; nothing at all when text is absent.
    void DoTag(const char* name, const char* attrs, const char* text);
    // The opening of a script block (language "JavaScript" when absent).
    void StartScript(const char* lang = nullptr);
    void EndScript();

    // A response header went out through WriteMimeHeader or WriteHtmlHeader
    // (a header written as plain text is not seen).
    bool HeaderWritten() const { return headerWritten_; }

protected:
    // "HTTP/1.0 STATUS", the MIME version, a plain-text content type and the
    // empty line, for a response that is an error.
    void WriteErrorHeader(const char* status);

private:
    bool headerWritten_ = false;
};
