// CZefaCtrl's HTML members: one start, end and Do member per tag, the
// document structure, generic tags, comments, and the styling of the body and
// of bold, italic and underlined text while UseWebStyleProperties is on.
// Every member writes through the engine, so its output follows the output
// file redirection.
#include "control/CZefaCtrl.h"

// --- tags with a start, an end and a Do member ----------------------------

void CZefaCtrl::WrapInTag(const char* tag, const char* htmlText) {
    // The text goes out between the two tags with no line end of its own, so a Do member built on
    // this makes the same engine calls as its Start member, one Write and its End member.
    engine.StartTag(tag);
    engine.Write(htmlText);
    engine.EndTag(tag);
}

void CZefaCtrl::StartAuthor() { engine.StartTag("AU"); }
void CZefaCtrl::EndAuthor() { engine.EndTag("AU"); }
void CZefaCtrl::DoAuthor(const char* htmlText) { WrapInTag("AU", htmlText); }

void CZefaCtrl::StartCentered() { engine.StartTag("CENTER"); }
void CZefaCtrl::EndCentered() { engine.EndTag("CENTER"); }
void CZefaCtrl::DoCentered(const char* htmlText) { WrapInTag("CENTER", htmlText); }

void CZefaCtrl::StartCitation() { engine.StartTag("CITE"); }
void CZefaCtrl::EndCitation() { engine.EndTag("CITE"); }
void CZefaCtrl::DoCitation(const char* htmlText) { WrapInTag("CITE", htmlText); }

void CZefaCtrl::StartDef() { engine.StartTag("DFN"); }
void CZefaCtrl::EndDef() { engine.EndTag("DFN"); }
void CZefaCtrl::DoDef(const char* htnltext) { WrapInTag("DFN", htnltext); }

void CZefaCtrl::StartDeleted() { engine.StartTag("DEL"); }
void CZefaCtrl::EndDeleted() { engine.EndTag("DEL"); }
void CZefaCtrl::DoDeleted(const char* htmlText) { WrapInTag("DEL", htmlText); }

void CZefaCtrl::StartFixedFont() { engine.StartTag("TT"); }
void CZefaCtrl::EndFixedFont() { engine.EndTag("TT"); }
void CZefaCtrl::DoFixedFont(const char* htnltext) { WrapInTag("TT", htnltext); }

void CZefaCtrl::StartInserted() { engine.StartTag("INS"); }
void CZefaCtrl::EndInserted() { engine.EndTag("INS"); }
void CZefaCtrl::DoInserted(const char* htmlText) { WrapInTag("INS", htmlText); }

void CZefaCtrl::StartPerson() { engine.StartTag("PERSON"); }
void CZefaCtrl::EndPerson() { engine.EndTag("PERSON"); }
void CZefaCtrl::DoPerson(const char* htmlText) { WrapInTag("PERSON", htmlText); }

void CZefaCtrl::StartStrikeThrough() { engine.StartTag("S"); }
void CZefaCtrl::EndStrikeThrough() { engine.EndTag("S"); }
void CZefaCtrl::DoStrikeThrough(const char* htmlText) { WrapInTag("S", htmlText); }

void CZefaCtrl::StartSub() { engine.StartTag("SUB"); }
void CZefaCtrl::EndSub() { engine.EndTag("SUB"); }
void CZefaCtrl::DoSub(const char* htmlText) { WrapInTag("SUB", htmlText); }

void CZefaCtrl::StartSup() { engine.StartTag("SUP"); }
void CZefaCtrl::EndSup() { engine.EndTag("SUP"); }
void CZefaCtrl::DoSup(const char* htmlText) { WrapInTag("SUP", htmlText); }

// --- single tags -----------------------------------------------------------

void CZefaCtrl::StartUL() { engine.StartTag("UL"); }
void CZefaCtrl::EndUL() { engine.EndTag("UL"); }

// The TRUE is unconditional and tells nothing about whether the tag reached the output; the same
// holds for EndOL.
BOOL CZefaCtrl::StartOL() {
    engine.StartTag("OL");
    return TRUE;
}

BOOL CZefaCtrl::EndOL() {
    engine.EndTag("OL");
    return TRUE;
}

// Writes the item alone: the caller has to open the list with StartUL or StartOL before and close
// it after the last item.
void CZefaCtrl::DoListItem(const char* htmlText) { WrapInTag("LI", htmlText); }
// HR and BR enclose no content in HTML, so a start tag is the whole element and there is no End
// member to pair with.
void CZefaCtrl::HRule() { engine.StartTag("HR"); }
void CZefaCtrl::DoBreak() { engine.StartTag("BR"); }

// --- comments: plain text, not tags ---------------------------------------

void CZefaCtrl::StartComment() { engine.WriteText("<!-- "); }
void CZefaCtrl::EndComment() { engine.WriteText(" --!>"); }

void CZefaCtrl::DoComment(const char* htmlText) {
    StartComment();
    engine.Write(htmlText);
    EndComment();
}

// --- document structure ----------------------------------------------------

void CZefaCtrl::StartHTML() {
    // The structural tags are each followed by a line end, unlike the inline ones, where an added
    // line end could show as a space in the text.
    engine.StartTag("HTML");
    engine.EndLine();
}

void CZefaCtrl::EndHtml() {
    engine.EndTag("HTML");
    engine.EndLine();
}

void CZefaCtrl::StartHead() {
    engine.StartTag("HEAD");
    engine.EndLine();
}

void CZefaCtrl::EndHead() {
    engine.EndTag("HEAD");
    engine.EndLine();
}

void CZefaCtrl::StartTitle() {
    engine.StartTag("TITLE");
    engine.EndLine();
}

void CZefaCtrl::EndTitle() {
    engine.EndTag("TITLE");
    engine.EndLine();
}

// Leaves the whole element to the engine instead of calling StartTitle and EndTitle, so a change
// to those two does not reach this member.
void CZefaCtrl::DoTitle(const char* htmlText) { engine.Title(htmlText); }
void CZefaCtrl::StartScript() { engine.StartScript(); }
void CZefaCtrl::EndScript() { engine.EndScript(); }

void CZefaCtrl::StartBody() {
    // The body tag has to go out first, because the sound tag and the page header file written
    // further down are content of the body. Without the style switch the tag gets an empty
    // attribute list and nothing follows it.
    if (useWebStyle) {
        // An empty name means that no image is set. The image and the background color exclude
        // each other: with "sky.gif" the tag gets BACKGROUND and no BGCOLOR, with an empty name it
        // gets BGCOLOR and the color.
        const bool image = backgroundImageFile[0] != '\0';
        // These are the converted color fields, not the texts as set. ToHtmlColor takes red from
        // the low byte of the number, so 0x0000FF is written here as FF0000.
        engine.Body({{"TEXT", htmlStandardTextColor},
                     {image ? "BACKGROUND" : "BGCOLOR", image ? backgroundImageFile : htmlBackgroundColor},
                     {"LINK", htmlStandardLinkColor},
                     {"ALINK", htmlActiveLinkColor},
                     {"VLINK", htmlVisitedLinkColor}});
    } else {
        engine.Body({});
    }
    if (useWebStyle) {
        engine.WriteText("<BGSOUND LOOP = ");
        engine.WriteInt(backgroundSoundLoop);
        engine.WriteText(" SRC = ");
        engine.Write(backgroundSoundFile);
        engine.WriteText(" >");
        engine.EndLine();
        // The two nulls stand where FileOutAs passes a MIME type and subtype; the header file is a
        // piece of the page already under way, not a response of its own.
        engine.SendFile(nullptr, nullptr, pageHeaderFile);
    }
}

void CZefaCtrl::EndBody() {
    // The footer belongs inside the body, so it precedes the end tag. The switch is read again
    // here: if it changes between StartBody and EndBody, the page gets a header without a footer
    // or the reverse.
    if (useWebStyle) engine.SendFile(nullptr, nullptr, pageFooterFile);
    engine.EndTag("BODY");
    engine.EndLine();
}

// --- paragraphs --------------------------------------------------------------

void CZefaCtrl::StartParagraph(int16_t Align) {
    // The alignment travels inside the tag text, which is why EndParagraph needs no argument and
    // closes a plain P. 0 gives right, 2 gives center, and other values, such as 1, 7 or -1, fall
    // back to left.
    const char* tag;
    switch (Align) {
        case 0: tag = "P  ALIGN = RIGHT "; break;
        case 2: tag = "P  ALIGN = CENTER "; break;
        default: tag = "P  ALIGN = LEFT "; break;
    }
    engine.StartTag(tag);
}

void CZefaCtrl::EndParagraph() { engine.EndTag("P"); }

// Not built on WrapInTag, since the start tag differs from the end tag and a line end follows the
// text.
void CZefaCtrl::DoParagraph(int16_t Align, const char* htmlText) {
    StartParagraph(Align);
    engine.Write(htmlText);
    engine.EndLine();
    EndParagraph();
}

// --- generic tags --------------------------------------------------------------

void CZefaCtrl::StartTag(const char* ATag) { engine.StartTag(ATag); }
void CZefaCtrl::EndTag(const char* ATag) { engine.EndTag(ATag); }
void CZefaCtrl::DoTag(const char* ATag, const char* htmlText) { engine.DoTag(ATag, nullptr, htmlText); }

// --- bold, italic, underlined: a font tag of their color around them while styled

void CZefaCtrl::StartStyled(const char* tag, const char* htmlColor) {
    // The font tag opens outside the style tag and EndStyled closes the two in reverse order,
    // which keeps them properly nested: font, B, text, end of B, end of font.
    if (useWebStyle) {
        engine.WriteText("<FONT COLOR = ");
        engine.Write(htmlColor);
        engine.WriteText(">");
        engine.EndLine();
    }
    engine.StartTag(tag);
}

void CZefaCtrl::EndStyled(const char* tag) {
    engine.EndTag(tag);
    // Nothing remembers whether StartStyled opened a font tag, so the switch must have the same
    // value in both calls; otherwise a font tag stays open or an end tag has no partner.
    if (useWebStyle) engine.WriteText("</FONT>");
}

void CZefaCtrl::StartBold() { StartStyled("B", htmlBoldTextColor); }
void CZefaCtrl::EndBold() { EndStyled("B"); }

// Goes through StartBold and EndBold because WrapInTag would leave out the font tag and its color.
void CZefaCtrl::DoBold(const char* htmlText) {
    StartBold();
    engine.Write(htmlText);
    EndBold();
}

void CZefaCtrl::StartItalic() { StartStyled("I", htmlItalicTextColor); }
void CZefaCtrl::EndItalic() { EndStyled("I"); }

void CZefaCtrl::DoItalic(const char* htmlText) {
    StartItalic();
    engine.Write(htmlText);
    EndItalic();
}

void CZefaCtrl::StartUnderlined() { StartStyled("U", htmlUnderlinedTextColor); }
void CZefaCtrl::EndUnderlined() { EndStyled("U"); }

void CZefaCtrl::DoUnderlined(const char* htmlText) {
    StartUnderlined();
    engine.Write(htmlText);
    EndUnderlined();
}

// --- combined styles: each level brings its own font tag -----------------------

void CZefaCtrl::DoBI(const char* htmlText) {
    // The inner font tag decides the color in HTML, so while styled the text shows in the italic
    // color, not the bold one.
    StartBold();
    DoItalic(htmlText);
    EndBold();
}

void CZefaCtrl::DoBU(const char* htmlText) {
    StartBold();
    DoUnderlined(htmlText);
    EndBold();
}

void CZefaCtrl::DoIU(const char* htmlText) {
    StartItalic();
    DoUnderlined(htmlText);
    EndItalic();
}

// Nests bold, italic and underlined through DoIU and closes them in reverse. While styled, three
// font tags surround the text and the innermost, the underlined color, is the one that shows.
void CZefaCtrl::DoBIU(const char* htmlText) {
    StartBold();
    DoIU(htmlText);
    EndBold();
}
