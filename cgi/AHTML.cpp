// AHTML: headers, title, body, tags and script block, byte for byte.
#include "cgi/AHTML.h"

#include "cgi/ACookie.h"
#include "cgi/AElementPairList.h"

namespace {
constexpr char kStatusAndVersion[] = "HTTP/1.0 200 OK\nMIME-version: 1.0\n";
}

namespace {
// The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and
// count as control bytes.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
}  // namespace

// An empty text passes; a tab does not, being below 0x20.
bool AHTML::IsHeaderText(const char* text) {
    if (text == nullptr) return false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (IsControl(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

// Copies runs of plain bytes whole and breaks them only at a control byte: "a", line feed, "b"
// becomes "a%0Ab". A "%" already in the text is not escaped, so the result cannot always be
// decoded back.
void AHTML::WriteHeaderText(AStreamOutput* out, const char* text) {
    if (text == nullptr) return out->Write(text);
    const char* run = text;
    for (const char* p = text;; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c != '\0' && !IsControl(c)) continue;
        if (p != run) out->WriteBytes(run, static_cast<std::size_t>(p - run));
        if (c == '\0') return;
        static const char kDigits[] = "0123456789ABCDEF";
        const char escape[3] = {'%', kDigits[c >> 4], kDigits[c & 15]};
        out->WriteBytes(escape, sizeof escape);
        run = p + 1;
    }
}

void AHTML::WriteMimeHeader(const char* type, const char* subtype, int64_t length) {
    // The check comes before anything is written or marked, so a refused call leaves HeaderWritten
    // as it was.
    if (!IsHeaderText(type) || !IsHeaderText(subtype)) return;
    headerWritten_ = true;
    Write(kStatusAndVersion);
    Write("Content-Type: ");
    Write(type);
    Write("/");
    Write(subtype);
    Write("\n");
    Flush();
    if (length >= 0) {
        Write("Content-Length: ");
        WriteInt(length);
        Write("\n\n");
        Flush();
    } else {
        // Without a length, this line end alone makes the empty line that closes the header, and
        // it is not flushed here.
        Write("\n");
    }
}

void AHTML::WriteHtmlHeader(ACookie* cookies) {
    headerWritten_ = true;
    WriteText(kStatusAndVersion);
    WriteText("Content-Type: text/html\n");
    if (cookies != nullptr) {
        cookies->WriteTo(this);
        WriteText("\n");
    }
    // Makes the empty line that ends the header; with cookies, the line end above has already
    // followed their text.
    WriteText("\n");
}

// The status carries both code and reason: "404 Not Found" gives "HTTP/1.0 404 Not Found". This
// header also sets the flag that HeaderWritten reports.
void AHTML::WriteErrorHeader(const char* status) {
    headerWritten_ = true;
    Write("HTTP/1.0 ");
    Write(status);
    Write("\nMIME-version: 1.0\nContent-Type: text/plain\n\n");
}

void AHTML::Title(const char* text) {
    WriteText("<TITLE>");
    Write(text);
    WriteText("</TITLE>");
    EndLine();
}

void AHTML::Body(AElementPairList* list) {
    WriteText("<BODY  ");
    if (list != nullptr) list->WriteTo(this);
    WriteText(">");
    EndLine();
}

void AHTML::Body(std::initializer_list<AAttribute> attributes) {
    WriteText("<BODY  ");
    bool first = true;
    for (const AAttribute& attribute : attributes) {
        if (attribute.name == nullptr) continue;
        // The space goes before each written attribute but the first, so a skipped one leaves no
        // extra space.
        if (!first) WriteText(" ");
        first = false;
        Write(attribute.name);
        if (attribute.value == nullptr) continue;
        WriteText("=");
        WriteQuoted(attribute.value);
    }
    WriteText(">");
    EndLine();
}

void AHTML::StartTag(const char* name, const char* attrs) {
    if (name == nullptr) return;
    WriteText("<");
    Write(name);
    // An empty attrs is not an absent one: it still writes the space, as in "<BR >".
    if (attrs != nullptr) {
        WriteText(" ");
        Write(attrs);
    }
    WriteText(">");
}

void AHTML::EndTag(const char* name) {
    if (name == nullptr) return;
    WriteText("</");
    Write(name);
    WriteText(">");
}

// With a null name both tags write nothing and only the text goes out; an empty text still gives
// the pair of tags.
void AHTML::DoTag(const char* name, const char* attrs, const char* text) {
    if (text == nullptr) return;
    StartTag(name, attrs);
    Write(text);
    EndTag(name);
}

// Opens an HTML comment that EndScript must close. The line end matters, since scripts treat the
// rest of a "<!--" line as a comment.
void AHTML::StartScript(const char* lang) {
    WriteText("<SCRIPT LANGUAGE=");
    WriteQuoted(lang != nullptr ? lang : "JavaScript");
    WriteText("><!-- Hide from older browsers");
    EndLine();
}

void AHTML::EndScript() {
    // The "//" hides the closing "-->" from the script itself.
    WriteText("//--></SCRIPT>");
    EndLine();
}
