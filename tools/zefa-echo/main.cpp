// zefa-echo: a CGI program of the engine alone.  It reads the request (cookie
// text, query string or POST body) and answers with an HTML page that lists
// every field in the order it was read, and the fields again as a query
// string.  Useful to check a web server's CGI setup before the control is in.
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "cgi/ACGI.h"
#include "cgi/AElementPairList.h"

namespace {

// Field texts are the client's: escape them before they go into the page.
std::string Escaped(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += *p;
        }
    }
    return out;
}

}  // namespace

int main() {
    ACGI engine;
    int32_t count = engine.ReadRequest();

    engine.WriteHtmlHeader();
    engine.Write("<HTML><HEAD>");
    engine.Title("zefa-echo");
    engine.Write("</HEAD>");
    AElementPairList attributes;
    engine.Body(&attributes);
    engine.DoTag("H1", nullptr, "Request fields");
    std::string line = std::to_string(count) + " fields, method " + Escaped(ACGI::Env("REQUEST_METHOD"));
    engine.DoTag("P", nullptr, line.c_str());
    engine.EndLine();
    engine.StartTag("OL");
    engine.EndLine();
    for (APairItem* field = engine.FirstPair(); field != nullptr; field = field->NextPair()) {
        std::string item = "<CODE>" + Escaped(field->name()) + "</CODE>";
        if (field->value() != nullptr) {
            item += " = <CODE>" + Escaped(field->value()) + "</CODE>";
        } else {
            item += " (no value)";
        }
        engine.DoTag("LI", nullptr, item.c_str());
        engine.EndLine();
    }
    engine.EndTag("OL");
    engine.EndLine();
    engine.Write("<P>As a query string: <CODE>");
    std::ostringstream query;
    AStreamOutput queryOut(&query);
    engine.WriteTo(&queryOut);
    engine.Write(Escaped(query.str().c_str()).c_str());
    engine.Write("</CODE></P>");
    engine.EndLine();
    engine.Write("</BODY></HTML>");
    engine.EndLine();
    return 0;
}
