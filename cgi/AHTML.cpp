// AHTML: headers, title, body, tags and script block, byte for byte.
#include "cgi/AHTML.h"

#include "cgi/ACookie.h"
#include "foundation/AElementPairList.h"

namespace {
constexpr char kStatusAndVersion[] = "HTTP/1.0 200 OK\nMIME-version: 1.0\n";
}

void AHTML::WriteMimeHeader(const char* type, const char* subtype, int64_t length) {
    if (type == nullptr || subtype == nullptr) return;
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
        Write("\n");
    }
}

void AHTML::WriteHtmlHeader(ACookie* cookies) {
    WriteText(kStatusAndVersion);
    WriteText("Content-Type: text/html\n");
    if (cookies != nullptr) {
        cookies->WriteTo(this);
        WriteText("\n");
    }
    WriteText("\n");
}

void AHTML::Title(const char* text) {
    WriteText("<TITLE>");
    Write(text);
    WriteText("</TITLE>");
    EndLine();
}

void AHTML::Body(AElementPairList* list) {
    WriteText("<BODY ");
    WriteText(" ");
    if (list != nullptr) list->WriteTo(this);
    WriteText(">");
    EndLine();
}

void AHTML::StartTag(const char* name, const char* attrs) {
    if (name == nullptr) return;
    WriteText("<");
    Write(name);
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

void AHTML::DoTag(const char* name, const char* attrs, const char* text) {
    if (text == nullptr) return;
    StartTag(name, attrs);
    Write(text);
    EndTag(name);
}

void AHTML::StartScript(const char* lang) {
    WriteText("<SCRIPT LANGUAGE=");
    WriteQuoted(lang != nullptr ? lang : "JavaScript");
    WriteText("><!-- Hide from older browsers");
    EndLine();
}

void AHTML::EndScript() {
    WriteText("//--></SCRIPT>");
    EndLine();
}
