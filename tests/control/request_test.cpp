// The request and output members through the dispatch interface: the CGI
// variables read at call time, the field walk, the HTML header, HTMLOut, the
// file copies, and the output file with its redirection, on real files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/ZefaTestHost.h"

namespace {

class Request : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HTTP_COOKIE", "REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH"})
            unsetenv(name);
    }
    // A GET request with this query string, read by Init.
    void Get(const char* query) {
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query, 1);
        control.Do("Init");
    }
    std::string Call(const char* member, const char* name) {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(control.Call(member, {Text(name)}, &v), S_OK);
        std::string text = v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : "<not a text>";
        VariantClear(&v);
        return text;
    }
    std::string dir = TestDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ZefaControl control;
};

TEST_F(Request, CgiVariablesAreReadAtTheMomentOfTheCall) {
    const std::pair<const char*, const char*> properties[] = {
        {"AuthType", "AUTH_TYPE"},
        {"ContentLength", "CONTENT_LENGTH"},
        {"ContentType", "CONTENT_TYPE"},
        {"GatewayInterface", "GATEWAY_INTERFACE"},
        {"HTTPAccept", "HTTP_ACCEPT"},
        {"HTTPUserAgent", "HTTP_USER_AGENT"},
        {"PathInfo", "PATH_INFO"},
        {"PathTranslated", "PATH_TRANSLATED"},
        {"QueryString", "QUERY_STRING"},
        {"RemoteAddr", "REMOTE_ADDR"},
        {"RemoteHost", "REMOTE_HOST"},
        {"RemoteIdent", "REMOTE_IDENT"},
        {"RequestMethod", "REQUEST_METHOD"},
        {"RemoteUser", "REMOTE_USER"},
        {"ScriptName", "SCRIPT_NAME"},
        {"ServerName", "SERVER_NAME"},
        {"ServerPort", "SERVER_PORT"},
        {"ServerProtocol", "SERVER_PROTOCOL"},
        {"ServerSoftware", "SERVER_SOFTWARE"},
    };
    for (const auto& [property, variable] : properties) {
        SCOPED_TRACE(property);
        unsetenv(variable);
        EXPECT_EQ(control.GetText(property), "(null)");
        setenv(variable, "", 1);
        EXPECT_EQ(control.GetText(property), "");
        setenv(variable, std::string(std::string("v-") + variable).c_str(), 1);
        EXPECT_EQ(control.GetText(property), std::string("v-") + variable);
        // A write is accepted and does nothing.
        EXPECT_EQ(control.Put(property, Text("x")), S_OK);
        EXPECT_EQ(control.GetText(property), std::string("v-") + variable);
        unsetenv(variable);
    }
}

TEST_F(Request, FieldWalkOverRepeatedNames) {
    Get("c=red&c=blue&s=1");
    EXPECT_EQ(Call("GetValByName", "c"), "red");
    EXPECT_TRUE(control.CallBool("NextValExists", {Text("c")}));
    EXPECT_EQ(Call("GetNextValByName", "c"), "blue");
    EXPECT_FALSE(control.CallBool("NextValExists", {Text("c")}));
    EXPECT_EQ(Call("GetNextValByName", "c"), "");
    EXPECT_EQ(Call("GetNextValByName", "c"), "red");
    EXPECT_EQ(Call("GetValByName", "C"), "");  // case-sensitive
    EXPECT_EQ(Call("GetValByName", "s"), "1");
    EXPECT_EQ(Call("GetNextValByName", "c"), "red");  // the cursor was on another name
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(control.Call("GetValByName", {Null()}, &v), S_OK);  // an absent name finds nothing
    EXPECT_STREQ(v.bstrVal, "");
    VariantClear(&v);
}

TEST_F(Request, WalkEndsAtTheLastFieldOfTheList) {
    Get("s=1&c=red&c=blue");
    EXPECT_EQ(Call("GetValByName", "c"), "red");
    EXPECT_EQ(Call("GetNextValByName", "c"), "blue");
    EXPECT_FALSE(control.CallBool("NextValExists", {Text("c")}));
    // A host loop calling GetNextValByName while NextValExists ends.
    int steps = 0;
    Call("GetValByName", "c");
    while (control.CallBool("NextValExists", {Text("c")}) && steps < 10) {
        Call("GetNextValByName", "c");
        ++steps;
    }
    EXPECT_EQ(steps, 1);
}

TEST_F(Request, FieldsBeforeInitAndWithoutValues) {
    EXPECT_EQ(Call("GetValByName", "a"), "");
    EXPECT_FALSE(control.CallBool("NextValExists", {Text("a")}));
    setenv("HTTP_COOKIE", "id=7", 1);
    Get("id=8&flag&name=John+Smith&e=");
    EXPECT_EQ(Call("GetNextValByName", "id"), "7");  // without GetValByName: the first value
    EXPECT_EQ(Call("GetNextValByName", "id"), "8");  // cookies first, then the query string
    EXPECT_EQ(Call("GetValByName", "flag"), "");
    EXPECT_EQ(Call("GetValByName", "name"), "John Smith");
    EXPECT_EQ(Call("GetValByName", "e"), "");
    // A second Init reads the request again; the cursor stays where it was.
    Call("GetValByName", "id");
    control.Do("Init");
    EXPECT_EQ(Call("GetNextValByName", "id"), "8");
}

TEST_F(Request, HeaderAndHtmlOut) {
    StdoutCapture out;
    control.Do("mimeHTML");
    control.Set("HTMLOut", Text("Hello"));
    control.Set("HTMLOut", Null());
    EXPECT_EQ(control.GetText("HTMLOut"), "");
    control.Do("InitEncryption");
    std::string bytes = out.Take();
    EXPECT_EQ(bytes, "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\nHello\n(null)\n");
    EXPECT_EQ(bytes.find("Hello"), 59u);  // the header is exactly 59 bytes
}

TEST_F(Request, FileOutAndFileOutAs) {
    std::string pic = dir + "/pic.gif";
    std::string bytes;
    for (int i = 0; i < 1234; ++i) bytes += static_cast<char>(i * 7);
    WriteFile(pic, bytes);
    StdoutCapture out;
    control.Do("FileOutAs", {Text(pic), Text("image"), Text("gif")});
    std::string header =
        "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/gif\nContent-Length: 1234\n\n";
    EXPECT_EQ(out.Take(), header + bytes);
    StdoutCapture plain;
    control.Do("FileOut", {Text(pic)});
    control.Do("FileOut", {Text(dir + "/missing.gif")});
    control.Do("FileOut", {Null()});
    control.Do("FileOut", {Text("")});
    control.Do("FileOutAs", {Text(dir + "/missing.gif"), Text("image"), Text("gif")});
    control.Do("FileOutAs", {Text(pic), Text("image"), Null()});  // no header, just the bytes
    EXPECT_EQ(plain.Take(), bytes + bytes);
}

TEST_F(Request, OutputFileRedirectsFromInitUntilSetToNull) {
    std::string path = dir + "/page.html";
    WriteFile(path, "stale contents");
    StdoutCapture out;
    control.Set("OutputFile", Text(path));
    EXPECT_EQ(control.GetText("OutputFile"), path);
    control.Set("HTMLOut", Text("before Init"));  // stored only: output goes on where it went
    EXPECT_EQ(ReadFile(path), "stale contents");
    control.Do("Init");
    control.Do("mimeHTML");
    control.Set("HTMLOut", Text("one"));
    control.Do("Init");  // the open file stays as it was and keeps receiving
    control.Set("HTMLOut", Text("two"));
    control.Set("OutputFile", Text(dir + "/other.html"));  // stored; no effect while open
    control.Do("Init");
    control.Set("HTMLOut", Text("three"));
    control.Set("OutputFile", Text(""));  // an empty text only stores too
    control.Set("HTMLOut", Text("four"));
    // With the stored text empty an absent value would change nothing, so a
    // name is stored again before the absent value closes the file.
    control.Set("OutputFile", Text(path));
    control.Set("OutputFile", Null());  // closes the file: back to standard output
    EXPECT_EQ(control.GetText("OutputFile"), "");
    control.Set("HTMLOut", Text("after"));
    EXPECT_EQ(out.Take(), "before Init\nafter\n");
    EXPECT_EQ(ReadFile(path),
              "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\none\ntwo\nthree\nfour\n");
    EXPECT_FALSE(std::ifstream(dir + "/other.html").good());
}

TEST_F(Request, NullOutputFileWhileNoNameIsStoredChangesNothing) {
    std::string path = dir + "/kept.html";
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    control.Set("OutputFile", Text(""));
    control.TakeModified();
    // The stored text is empty now, so Null changes nothing: the file stays open.
    control.Set("OutputFile", Null());
    EXPECT_TRUE(control.TakeModified());
    control.Set("HTMLOut", Text("still in the file"));
    EXPECT_EQ(ReadFile(path), "still in the file\n");
}

TEST_F(Request, OutputFileThatCannotBeOpenedLeavesStandardOutput) {
    control.Set("OutputFile", Text(dir + "/no/such/dir/page.html"));
    StdoutCapture out;
    control.Do("Init");
    control.Set("HTMLOut", Text("here"));
    EXPECT_EQ(out.Take(), "here\n");
}

TEST_F(Request, DestroyingTheControlClosesItsOutputFile) {
    std::string path = dir + "/closed.html";
    {
        ZefaControl other;
        other.Set("OutputFile", Text(path));
        other.Do("Init");
        other.Set("HTMLOut", Text("last words"));
    }
    EXPECT_EQ(ReadFile(path), "last words\n");
    // Closed, so the lock is gone: another control opens and empties it.
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(Request, TwoControlsCannotHoldOneOutputFile) {
    std::string path = dir + "/shared.html";
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    control.Set("HTMLOut", Text("first holder"));
    ZefaControl second;
    second.Set("OutputFile", Text(path));
    StdoutCapture out;
    second.Do("Init");
    second.Set("HTMLOut", Text("second stays on standard output"));
    EXPECT_EQ(out.Take(), "second stays on standard output\n");
    EXPECT_EQ(ReadFile(path), "first holder\n");
}

}  // namespace
