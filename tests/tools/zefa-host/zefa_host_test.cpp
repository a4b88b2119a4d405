// zefa-host as users run it: a separate process with a script on its standard
// input or in a file, results and refusals on the results stream, located
// diagnostics on standard error, --check, stored state from and to form
// files, and a script that is itself a CGI program, started with a real CGI
// environment and the request body on its input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/FormFile.h"
#include "tests/support/ZefaTestHost.h"

namespace {

const std::string kHost = std::string(ZEFA_BIN_DIR) + "/zefa-host";
const std::string kHeader = "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\n";
const std::string kStdin = "<stdin>";

// One line of standard error: the script, the line number, the text.
std::string At(const std::string& script, int line, const std::string& text) {
    return script + ":" + std::to_string(line) + ": " + text + "\n";
}

class ZefaHost : public ::testing::Test {
protected:
    // Runs the host on a script given on standard input, with no environment.
    ProcessResult Run(const std::string& script, std::vector<std::string> options = {}) {
        std::vector<std::string> argv{kHost};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunProcess(argv, {}, script);
    }
    std::string dir = TestDirectory(std::string("zefa-host/") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ZefaHost, ListMembersPrintsTheInterfaceInIdentifierOrder) {
    ProcessResult r = Run("", {"--list-members"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, ReadFile(std::string(ZEFA_SOURCE_DIR) + "/tests/tools/zefa-host/list-members.expected"));
}

TEST_F(ZefaHost, ResultsAndRefusalsGoToTheResultsStreamAndTheScriptGoesOn) {
    std::string results = dir + "/results.txt";
    ProcessResult r =
        Run("' results: one line per value, the member spelled as in the script\n"
            "WebBoldTextColor\n"
            "webboldtextcolor = \"a\\\"b\\\\c\"\n"
            "WEBBOLDTEXTCOLOR\n"
            "WebBodyLeftMargin = -2147483648\n"
            "WebBodyLeftMargin\n"
            "UseWebStyleProperties\n"
            "StartOL\n"
            "HRule\n"       // no result: no line
            "RemoteUser\n"  // not set: "(null)"
            "   # refusals, each with its error name; the script goes on\n"
            "NoSuchMember\n"
            "DoBold\n"
            "DoBold \"a\", \"b\"\n"
            "StartParagraph \"two\"\n"
            "StartParagraph 40000\n"
            "SetCanvasSize 8, 40000\n"
            "DoTag ATag:=\"b\", Colour:=\"x\"\n"
            "Init = 1\n"
            "WebBodyLeftMargin = \"wide\"\n"
            "this line (does not parse\n"
            "DoTag htmlText:=\"t\", atag:=\"i\"\n"
            "DoParagraph Align:=\"2\", htmlText:=Null\n"
            "EndHtml\n",
            {"--results", results});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "<OL>"
              "<HR>"
              "<i>t</i>"
              "<P  ALIGN = CENTER >(null)\n</P>"
              "</HTML>\n");
    EXPECT_EQ(ReadFile(results),
              "WebBoldTextColor = \"0x000000\"\n"
              "WEBBOLDTEXTCOLOR = \"a\\\"b\\\\c\"\n"
              "WebBodyLeftMargin = -2147483648\n"
              "UseWebStyleProperties = False\n"
              "StartOL = True\n"
              "RemoteUser = \"(null)\"\n"
              "NoSuchMember ! DISP_E_UNKNOWNNAME\n"
              "DoBold ! DISP_E_BADPARAMCOUNT\n"
              "DoBold ! DISP_E_BADPARAMCOUNT\n"
              "StartParagraph ! DISP_E_TYPEMISMATCH\n"
              "StartParagraph ! DISP_E_OVERFLOW\n"
              "SetCanvasSize ! DISP_E_OVERFLOW\n"
              "DoTag ! DISP_E_PARAMNOTFOUND\n"
              "Init ! DISP_E_MEMBERNOTFOUND\n"
              "WebBodyLeftMargin ! DISP_E_TYPEMISMATCH\n");
    // Standard error tells people where each refusal is, and the values stay
    // in the file.
    EXPECT_EQ(r.err, At(kStdin, 12, "NoSuchMember ! DISP_E_UNKNOWNNAME") +
                         At(kStdin, 13, "DoBold ! DISP_E_BADPARAMCOUNT") +
                         At(kStdin, 14, "DoBold ! DISP_E_BADPARAMCOUNT") +
                         At(kStdin, 15, "StartParagraph ! DISP_E_TYPEMISMATCH") +
                         At(kStdin, 16, "StartParagraph ! DISP_E_OVERFLOW") +
                         At(kStdin, 17, "SetCanvasSize ! DISP_E_OVERFLOW") +
                         At(kStdin, 18, "DoTag ! DISP_E_PARAMNOTFOUND (no parameter Colour)") +
                         At(kStdin, 19, "Init ! DISP_E_MEMBERNOTFOUND") +
                         At(kStdin, 20, "WebBodyLeftMargin ! DISP_E_TYPEMISMATCH") +
                         At(kStdin, 21, "syntax error: unknown literal line"));
}

TEST_F(ZefaHost, ARefusedNameGetsTheClosestNameOfTheDispatchTable) {
    std::string script = dir + "/site.zs";
    WriteFile(script,
              "StartHTML\n"
              "DoTittle \"Welcome\"\n"                // one letter too many
              "dotilte \"Welcome\"\n"                 // swapped, and in another case
              "WebBoldTextColour = \"red\"\n"         // a put: the property's name
              "DoTag ATag:=\"b\", htmltext:=\"x\"\n"  // the parameter binds without regard to case
              "DoTag ATag:=\"b\", htmlTxt:=\"x\"\n"   // a parameter of the member
              "Frobnicate\n"                          // nothing close: no note
              "EndHtml\n");
    ProcessResult r = RunProcess({kHost, script}, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "<HTML>\n<b>x</b></HTML>\n");
    EXPECT_EQ(
        r.err,
        At(script, 2, "DoTittle ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)") +
            At(script, 3, "dotilte ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)") +
            At(script, 4, "WebBoldTextColour ! DISP_E_UNKNOWNNAME (did you mean WebBoldTextColor?)") +
            At(script, 6, "DoTag ! DISP_E_PARAMNOTFOUND (no parameter htmlTxt; did you mean htmlText?)") +
            At(script, 7, "Frobnicate ! DISP_E_UNKNOWNNAME"));
}

TEST_F(ZefaHost, CheckBindsEveryNameAndRunsNothing) {
    std::string saved = dir + "/never.frm";
    unlink(saved.c_str());
    std::string script = dir + "/check.zs";
    WriteFile(script, "#!" + kHost +
                          "\n"
                          "Init\n"
                          "DoTittle \"x\"\n"
                          "UseWebStyleProperties = True\n"
                          "DoTag ATag:=\"b\", Colour:=\"x\"\n"
                          "HRule\n"
                          ".modified\n"
                          ".save " +
                          saved +
                          "\n"
                          "GetValByName \"open\n"
                          "Webboldtextcolor\n");
    ProcessResult r = RunProcess({kHost, "--check", script}, {"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");  // HRule wrote nothing: nothing was invoked
    EXPECT_EQ(r.err, At(script, 3, "DoTittle ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)") +
                         At(script, 5, "DoTag ! DISP_E_PARAMNOTFOUND (no parameter Colour)") +
                         At(script, 9, "syntax error: unterminated text literal"));
    EXPECT_NE(access(saved.c_str(), F_OK), 0);

    WriteFile(script, "Init\nmimeHTML\nDoTitle \"x\"\nWebBodyLeftMargin = 3\n.modified\n");
    r = RunProcess({kHost, "--check", script}, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    // From standard input, as a run reads it.
    r = Run("DoTitel\n", {"--check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, At(kStdin, 1, "DoTitel ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)"));
    EXPECT_EQ(RunProcess({kHost, "--check", dir + "/missing.zs"}, {}).status, 2);
}

TEST_F(ZefaHost, ResultsDefaultToStandardErrorAndTextsKeepEveryByte) {
    std::string script = dir + "/bytes.zs";
    WriteFile(script, "Init\nGetValByName \"k\"\nQueryString\nHTMLOut = \"tab\\there\\x00cut\"\n");
    ProcessResult r =
        RunProcess({kHost, script}, {"REQUEST_METHOD=GET", std::string("QUERY_STRING=k=%0A%FF%22q%5C")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, At(script, 2, "GetValByName = \"\\n\\xFF\\\"q\\\\\"") +
                         At(script, 3, "QueryString = \"k=%0A%FF%22q%5C\""));
    // A text argument reaches the control as a narrow text: it ends at a NUL.
    EXPECT_EQ(r.out, "tab\there\n");
}

TEST_F(ZefaHost, ModifiedReportsAndClearsTheFlag) {
    ProcessResult r =
        Run(".modified\n"  // the reset marks the control modified
            ".modified\n"
            "WebBoldTextColor\n"  // reading marks nothing
            ".modified\n"
            "ServerPort = \"81\"\n"  // the CGI-variable properties ignore writes entirely
            ".modified\n"
            "WebBoldTextColor = \"0x12345678\"\n"  // refused, and still marked
            ".modified\n"
            "HTMLOut = \"x\"\n"
            ".modified\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, At(kStdin, 1, ".modified = True") + At(kStdin, 2, ".modified = False") +
                         At(kStdin, 3, "WebBoldTextColor = \"0x000000\"") +
                         At(kStdin, 4, ".modified = False") + At(kStdin, 6, ".modified = False") +
                         At(kStdin, 8, ".modified = True") + At(kStdin, 10, ".modified = True"));
}

TEST_F(ZefaHost, SaveWritesAFormFileThatFormLoadsBack) {
    std::string form = dir + "/saved form.frm";
    unlink(form.c_str());
    ProcessResult saved =
        Run("WebStandardTextColor = \"3300ff\"\n"
            "WebBackgroundImage = \"say \\\"cheese\\\".gif\"\n"
            "WebBodyLeftMargin = -7\n"
            "UseWebStyleProperties = True\n"
            ".modified\n"
            ".save " +
            form +
            "\n"
            ".modified\n");  // saving runs the exchange, which marks the control modified
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, At(kStdin, 5, ".modified = True") + At(kStdin, 7, ".modified = True"));

    std::string text = ReadFile(form);
    EXPECT_EQ(text.rfind("Begin Form Form1\n   Caption = \"Form1\"\n   Begin ZefaLib.Zefa Zefa1\n", 0), 0u)
        << text;
    for (const char* line : {"\n      WebStandardTextColor = \"3300ff\"\n",
                             "\n      WebBackgroundImage = \"say \"\"cheese\"\".gif\"\n",
                             "\n      WebBodyLeftMargin = -7\n", "\n      UseWebStyleProperties = True\n",
                             "\n      WebStandardLinkColor = \"0xcc0000\"\n", "\n      OutputFile = \"\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.substr(text.size() - 12), "\n   End\nEnd\n");

    ProcessResult loaded =
        Run("WebStandardTextColor\nWebBackgroundImage\nWebBodyLeftMargin\nUseWebStyleProperties\n"
            "WebBodyRightMargin\nStartBody\n",
            {"--form", form});
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.err, At(kStdin, 1, "WebStandardTextColor = \"3300ff\"") +
                              At(kStdin, 2, "WebBackgroundImage = \"say \\\"cheese\\\".gif\"") +
                              At(kStdin, 3, "WebBodyLeftMargin = -7") +
                              At(kStdin, 4, "UseWebStyleProperties = True") +
                              At(kStdin, 5, "WebBodyRightMargin = -1"));
    // The loaded color went through its put handler: the markup has its HTML form.
    EXPECT_EQ(loaded.out.rfind("<BODY  TEXT=\"FF0033\" BACKGROUND=\"say \"cheese\".gif\"", 0), 0u)
        << loaded.out;
}

TEST_F(ZefaHost, FormLoadsTheFirstControlOfTheClassAndSaveKeepsTheRest) {
    std::string form = dir + "/Form1.frm";
    WriteFile(form,
              "Begin Form Main\n"
              "   Caption = \"Validation\"\n"
              "   Begin Other.Thing Thing1\n"
              "      WebBodyLeftMargin = 99\n"
              "   End\n"
              "   Begin ZefaLib.Zefa Zefa1\n"
              "      WebBodyLeftMargin = 5\n"
              "      WebBoldTextColor = \"0x12345678\"\n"  // refused by its put handler
              "   End\n"
              "   Begin ZefaLib.Zefa Zefa2\n"
              "      WebBodyLeftMargin = 6\n"
              "   End\n"
              "End\n");
    std::string copy = dir + "/copy.frm";
    ProcessResult r =
        Run("WebBodyLeftMargin\nWebBoldTextColor\nUseWebStyleProperties\n"
            "WebBodyLeftMargin = 8\n.save " +
                copy + "\n",
            {"--form", form});
    EXPECT_EQ(r.status, 0) << r.err;
    // A load is no reset: a refused value leaves the field as the control was
    // made, at the exchange's default.
    EXPECT_EQ(r.err, At(kStdin, 1, "WebBodyLeftMargin = 5") +
                         At(kStdin, 2, "WebBoldTextColor = \"0x000000\"") +
                         At(kStdin, 3, "UseWebStyleProperties = False"));
    EXPECT_EQ(ReadFile(form).find("= 8"), std::string::npos);  // the form itself is not written

    FormFile saved;
    ASSERT_TRUE(saved.ReadFile(copy.c_str()));
    ASSERT_NE(saved.Form(), nullptr);
    EXPECT_EQ(saved.Form()->Name(), "Main");
    StoredValue v;
    ASSERT_TRUE(saved.Form()->FindProperty("Caption", &v));
    EXPECT_STREQ(v.text, "Validation");
    std::vector<FormBlock*> children = saved.Form()->Children();
    ASSERT_EQ(children.size(), 3u);
    ASSERT_TRUE(children[0]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 99);
    ASSERT_TRUE(children[1]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 8);
    ASSERT_TRUE(children[1]->FindProperty("WebBackgroundColor", &v));  // every exchanged value is written
    EXPECT_STREQ(v.text, "0xffffff");
    ASSERT_TRUE(children[2]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 6);
    EXPECT_FALSE(children[2]->FindProperty("WebBackgroundColor", &v));
}

TEST_F(ZefaHost, FormWithoutTheControlResetsAndAnUnreadableFormStops) {
    std::string form = dir + "/empty.frm";
    WriteFile(form, "Begin Form Form1\n   Caption = \"Form1\"\nEnd\n");
    ProcessResult r = Run("WebBodyLeftMargin\n", {"--form", form});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("holds no ZefaLib.Zefa"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("WebBodyLeftMargin = -1\n"), std::string::npos) << r.err;

    WriteFile(form, "Begin Form Form1\n");  // a Begin without its End
    r = Run("HRule\n", {"--form", form});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    r = Run("HRule\n", {"--form", dir + "/missing.frm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

TEST_F(ZefaHost, ScriptAsACgiProgramReadsTheRequestAndWritesThePage) {
    std::string script = dir + "/page.zs";
    // The script asks for its value results on the #! line; otherwise a CGI
    // program keeps them out of the server's log (see below).
    WriteFile(script, "#!" + kHost +
                          " --log-results\n"
                          "' A page for a POST: the body stays on standard input for Init.\n"
                          "Init\n"
                          "RequestMethod\n"
                          "GetValByName \"name\"\n"
                          "GetValByName \"id\"\n"
                          "GetNextValByName \"id\"\n"
                          "NextValExists \"id\"\n"
                          "GetValByName \"q\"\n"
                          "mimeHTML\n"
                          "StartHTML\n"
                          "DoTitle \"Hello\"\n"
                          "StartBody\n"
                          "DoTag \"h2\", \"Validation Results:\"\n"
                          "HTMLOut = \"done\"\n"
                          "EndBody\n"
                          "EndHtml\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    std::string body = "name=John+Smith&id=8";
    // Started as a web server starts a CGI program: the script is the program.
    ProcessResult r = RunProcess(
        {script},
        {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=POST", "CONTENT_LENGTH=" + std::to_string(body.size()),
         "CONTENT_TYPE=application/x-www-form-urlencoded", "QUERY_STRING=q=%3Cx%3E", "HTTP_COOKIE=id=7",
         "SERVER_PORT=80"},
        body + "&ignored=beyond the length");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeader +
                         "<HTML>\n<TITLE>Hello</TITLE>\n<BODY  >\n<h2>Validation Results:</h2>done\n"
                         "</BODY>\n</HTML>\n");
    EXPECT_EQ(r.err, At(script, 4, "RequestMethod = \"POST\"") +
                         At(script, 5, "GetValByName = \"John Smith\"") +
                         At(script, 6, "GetValByName = \"7\"") +      // the cookie comes first
                         At(script, 7, "GetNextValByName = \"8\"") +  // then the body
                         At(script, 8, "NextValExists = False") +
                         At(script, 9, "GetValByName = \"<x>\""));  // then the query string
}

TEST_F(ZefaHost, AsACgiProgramValueResultsStayOutOfTheServersLog) {
    std::string script = dir + "/login.zs";
    std::string results = dir + "/login.results";
    WriteFile(script, "Init\nGetValByName \"password\"\nDoTittle \"x\"\n.modified\nHRule\n");
    const std::vector<std::string> cgi{"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET",
                                       "QUERY_STRING=password=hunter2"};
    // Refusals still reach standard error (they hold the script's words, not
    // the request's); values do not.
    const std::string refusal = At(script, 3, "DoTittle ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)");
    ProcessResult r = RunProcess({kHost, script}, cgi);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "<HR>");
    EXPECT_EQ(r.err, refusal);

    // A results file still receives them all.
    r = RunProcess({kHost, "--results=" + results, script}, cgi);
    EXPECT_EQ(r.err, refusal);
    EXPECT_EQ(ReadFile(results),
              "GetValByName = \"hunter2\"\nDoTittle ! DISP_E_UNKNOWNNAME\n.modified = True\n");

    // Without GATEWAY_INTERFACE the host is run by hand: values go to standard error.
    r = RunProcess({kHost, script}, {"REQUEST_METHOD=GET", "QUERY_STRING=password=hunter2"});
    EXPECT_EQ(r.err,
              At(script, 2, "GetValByName = \"hunter2\"") + refusal + At(script, 4, ".modified = True"));
}

TEST_F(ZefaHost, ArgumentsAfterTheScriptAreNeverOptions) {
    // A web server passes the words of a query without "=" after the script.
    std::string script = dir + "/search.zs";
    std::string stolen = dir + "/stolen.txt";
    unlink(stolen.c_str());
    WriteFile(script, "ServerName\nHRule\n");
    ProcessResult r =
        RunProcess({kHost, script, "--results", stolen, "--list-members"}, {"SERVER_NAME=here"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "<HR>");
    EXPECT_EQ(r.err, At(script, 1, "ServerName = \"here\""));
    EXPECT_NE(access(stolen.c_str(), F_OK), 0);
}

TEST_F(ZefaHost, ScriptFromAFileOrDashAndBadOptions) {
    std::string script = dir + "/one.zs";
    WriteFile(script, "DoBreak");  // a last line without its line end runs too
    EXPECT_EQ(RunProcess({kHost, script}, {}).out, "<BR>");
    ProcessResult dash = Run("DoBreak\n", {"-"});
    EXPECT_EQ(dash.out, "<BR>");
    EXPECT_EQ(dash.status, 0);

    // "--" ends the options, so a script may start with a dash.
    std::string dashed = dir + "/-dashed.zs";
    WriteFile(dashed, "DoBreak\n");
    EXPECT_EQ(RunProcess({kHost, "--", dashed}, {}).out, "<BR>");

    ProcessResult missing = Run("", {dir + "/missing.zs"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "zefa-host: cannot read " + dir + "/missing.zs\n");
}

TEST_F(ZefaHost, FindsTheModuleThroughTheRegistryOfItsInstallation) {
    // An installed tree whose module lies where only a registration can tell.
    namespace fs = std::filesystem;
    fs::remove_all(dir + "/tree");
    for (const char* sub : {"/tree/bin", "/tree/etc/zefa", "/tree/modules"})
        fs::create_directories(dir + sub);
    std::string host = dir + "/tree/bin/zefa-host", module = dir + "/tree/modules/Zefa.so";
    fs::copy_file(kHost, host);
    fs::copy_file(std::string(ZEFA_BIN_DIR) + "/Zefa.so", module);

    ProcessResult lost = RunProcess({host, "--list-members"}, {});
    EXPECT_EQ(lost.status, 2);
    EXPECT_EQ(lost.out, "");
    EXPECT_NE(lost.err.find("cannot find Zefa.so"), std::string::npos) << lost.err;

    ProcessResult registered = RunProcess(
        {std::string(ZEFA_BIN_DIR) + "/zefa-regsvr", "--registry", dir + "/tree/etc/zefa/registry", module},
        {});
    ASSERT_EQ(registered.status, 0) << registered.err;
    ProcessResult found = RunProcess({host, "--list-members"}, {});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out,
              ReadFile(std::string(ZEFA_SOURCE_DIR) + "/tests/tools/zefa-host/list-members.expected"));
}

}  // namespace
