// ResultsStream: bare lines to the results file, located lines to standard
// error.
#include "tools/zefa-host/ResultsStream.h"

ResultsStream::ResultsStream(std::string script, std::FILE* file, bool valuesToStandardError)
    : script_(std::move(script)), file_(file), valuesToStandardError_(valuesToStandardError) {}

void ResultsStream::Value(const std::string& subject, const std::string& literal) {
    std::string line = subject + " = " + literal;
    if (file_ != nullptr)
        ToFile(line);
    else if (valuesToStandardError_)
        ToStandardError(line);
}

void ResultsStream::Refusal(const std::string& subject, const std::string& error, const std::string& note) {
    std::string line = subject + " ! " + error;
    if (file_ != nullptr) ToFile(line);
    ToStandardError(note.empty() ? line : line + " (" + note + ")");
}

void ResultsStream::Diagnostic(const std::string& message) { ToStandardError(message); }

void ResultsStream::ToFile(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void ResultsStream::ToStandardError(const std::string& text) {
    // One write a line: CGI programs that share a server's log do not
    // interleave their lines.
    std::string line = script_ + ":" + std::to_string(line_) + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
