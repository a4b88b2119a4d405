// hello: a CGI program on the engine classes alone.  It reads the request,
// greets the visitor named by the field "name" on an HTML page, and answers
// ?picture=1 with a picture drawn on the canvas (an X bitmap) instead.
#include <string>

#include <zefa/cgi/ACGI.h>
#include <zefa/cgi/AElementPairList.h>
#include <zefa/graphics/ACanvas.h>

namespace {

// Field values come from the client: escape them before they go into a page.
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

// A 16 by 16 frame with both diagonals, sent as an image/x-xbitmap response.
void SendPicture(ACGI& cgi) {
    ACanvas canvas;
    canvas.SetSize(16, 16);
    canvas.MoveTo(0, 0);
    canvas.LineTo(15, 0, 1);
    canvas.LineTo(15, 15, 1);
    canvas.LineTo(0, 15, 1);
    canvas.LineTo(0, 0, 1);
    canvas.LineTo(15, 15, 1);
    canvas.MoveTo(15, 0);
    canvas.LineTo(0, 15, 1);
    canvas.WriteXbmResponse(&cgi);
}

}  // namespace

int main() {
    ACGI cgi;           // writes to standard output
    cgi.ReadRequest();  // the query string of a GET, the body of a POST

    AFormItem* cursor = nullptr;  // where FirstValue/NextValue stand
    if (cgi.FirstValue("picture", cursor) != nullptr) {
        SendPicture(cgi);
        return 0;
    }
    const char* name = cgi.FirstValue("name", cursor);  // null when absent
    std::string greeting = "Hello, " + Escaped(name != nullptr ? name : "stranger") + "!";

    cgi.WriteHtmlHeader();
    cgi.Write("<HTML><HEAD>");
    cgi.Title("hello");
    cgi.Write("</HEAD>");
    AElementPairList bodyAttributes;
    bodyAttributes.Add("BGCOLOR", "FFFFFF", true);
    cgi.Body(&bodyAttributes);
    cgi.DoTag("H1", nullptr, greeting.c_str());
    cgi.EndLine();
    cgi.Write("<IMG SRC=\"?picture=1\" ALT=\"a picture\">");
    cgi.EndLine();
    cgi.Write("</BODY></HTML>");
    cgi.EndLine();
    return 0;
}
