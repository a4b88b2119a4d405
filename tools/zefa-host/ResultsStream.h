// ResultsStream: where the lines a script produces go.
//
// Value results ("Member = VALUE") and refusals ("Member ! ERROR") form the
// results stream: the --results file, or else standard error.  In a file
// the lines are bare, for programs to read.  On standard error every line
// starts with the script and its line number, and a refusal may end with a
// note for people after its error name:
//
//     page.zs:4: GetValByName = "Groucho"
//     page.zs:13: DoTittle ! DISP_E_UNKNOWNNAME (did you mean DoTitle?)
//     page.zs:20: syntax error: unterminated text literal
//
// Refusals and other diagnostics always reach standard error, also when a
// file takes the results.  Value results reach it only when no file takes
// them and they are not held back: a CGI program holds them back, as they
// carry request data into the web server's error log.
#pragma once

#include <cstdio>
#include <string>

class ResultsStream {
public:
    // script names the script in diagnostics; file (may be null) takes the
    // bare lines; valuesToStandardError says whether value results go to
    // standard error when there is no file.
    ResultsStream(std::string script, std::FILE* file, bool valuesToStandardError);

    // The script line that the following lines come from.
    void SetLine(int number) { line_ = number; }

    // "subject = literal": literal is already in the script's literal form.
    void Value(const std::string& subject, const std::string& literal);
    // "subject ! error", and on standard error " (note)" when note is given.
    void Refusal(const std::string& subject, const std::string& error, const std::string& note = {});
    // A message about the current line, for standard error only.
    void Diagnostic(const std::string& message);
    // "syntax error: reason" for a line that does not parse.
    void SyntaxError(const std::string& reason) { Diagnostic("syntax error: " + reason); }

private:
    void ToFile(const std::string& line);
    void ToStandardError(const std::string& text);

    std::string script_;
    std::FILE* file_;
    bool valuesToStandardError_;
    int line_ = 0;
};
