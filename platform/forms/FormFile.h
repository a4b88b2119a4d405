// FormFile: reads and writes form files, the text in which a host keeps its
// form and the stored state of each control on it:
//
//   Begin Form Form1
//      Caption = "Form1"
//      Begin ZefaLib.Zefa Zefa1
//         WebStandardTextColor = "3300ff"
//         WebBodyLeftMargin = -1
//         UseWebStyleProperties = True
//      End
//   End
//
// One property a line: texts in double quotes (a quote inside doubled),
// integers in decimal, booleans True or False.  Lines that are none of these
// (comments, values of other kinds, anything unknown) are kept byte for byte
// (a carriage return too) and written back where they were.  Blocks nest, at
// most kMaxDepth deep: a deeper file is refused.  Names match without regard
// to case.  Writing re-indents blocks and properties by three blanks a level
// and ends every line with a line feed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/StoredState.h"

class FormBlock {
public:
    FormBlock(std::string className, std::string name);
    FormBlock(const FormBlock&) = delete;
    FormBlock& operator=(const FormBlock&) = delete;
    ~FormBlock();

    // "Form" for a form, "ZefaLib.Zefa" for a control.
    const std::string& ClassName() const { return className_; }
    const std::string& Name() const { return name_; }

    // The blocks nested directly in this one, in file order.
    std::vector<FormBlock*> Children() const;
    FormBlock* AddChild(std::string className, std::string name);
    // Depth-first in file order below this block; the class name matches
    // without regard to case.
    FormBlock* FindFirst(const char* className);

    // Adds this block's properties (not those of nested blocks) to state.
    void GetState(StoredState& state) const;
    // Every value of state replaces the property of the same name where it
    // stands, or is added after the block's last property; properties the
    // state does not name stay.
    void SetState(const StoredState& state);

    bool FindProperty(const char* name, StoredValue* out) const;
    void SetText(const char* name, const char* text, uint32_t length);
    void SetText(const char* name, const char* text);
    void SetInteger(const char* name, int32_t value);
    void SetBoolean(const char* name, bool value);
    bool RemoveProperty(const char* name);

    // One line of the block (defined where the file is parsed).
    struct Line;

private:
    friend class FormFile;

    Line* FindLine(const char* name);
    const Line* FindLine(const char* name) const;
    Line& PropertySlot(const char* name);

    std::string className_;
    std::string name_;
    std::vector<Line> lines_;
};

class FormFile {
public:
    // Far deeper than any form nests its controls.
    static constexpr size_t kMaxDepth = 256;

    FormFile();
    FormFile(const FormFile&) = delete;
    FormFile& operator=(const FormFile&) = delete;
    ~FormFile();

    // Replaces the contents with the parsed text.  On a malformed file (an
    // End without a Begin, a Begin without an End, a Begin line without class
    // and name, blocks nested deeper than kMaxDepth) returns false with a
    // message naming the line, and leaves the contents empty.
    bool Parse(std::string_view text, std::string* error = nullptr);
    bool ReadFile(const char* path, std::string* error = nullptr);

    // The file's text.  false when a value cannot be written so that it reads
    // back the same (a text holding a line break, a name that is no name,
    // blocks nested deeper than kMaxDepth): nothing is written then rather
    // than a damaged file.
    bool Write(std::string* out, std::string* error = nullptr) const;
    bool WriteFile(const char* path, std::string* error = nullptr) const;

    // The lines outside any block, and the top-level blocks, as a block.
    FormBlock& Top() { return *top_; }
    // The first top-level block (the form), or null.
    FormBlock* Form();
    // Adds a top-level block "Begin Form name".
    FormBlock* AddForm(std::string name);
    // The first block of that class anywhere in the file, depth-first.
    FormBlock* FindFirstControl(const char* className);

private:
    std::unique_ptr<FormBlock> top_;
};
