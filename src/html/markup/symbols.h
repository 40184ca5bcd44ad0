// Symbol codes of the HTML reader: one byte-sized code space shared by tag start codes,
// tag end codes, attribute codes and six symbols of the reader's own. The parser and the
// document model compare `Sym` and attribute codes against these constants and build
// their stop sets from them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace qv::html {

using Symbol = std::uint8_t;

// Every code lies below this bound; a stop set is a SymbolSet.
inline constexpr int kSymbolCount = 168;
using SymbolSet = std::bitset<kSymbolCount>;

// The reader's own symbols.
inline constexpr Symbol symUnknownAttr = 59;
inline constexpr Symbol symOtherChar = 67;
inline constexpr Symbol symUnknownTag = 69;
inline constexpr Symbol symText = 70;
inline constexpr Symbol symEof = 71;
inline constexpr Symbol symEol = 164;

// Tags with a start and an end code.
inline constexpr Symbol symHtml = 0, symHtmlEnd = 10;
inline constexpr Symbol symTitle = 1, symTitleEnd = 11;
inline constexpr Symbol symBody = 2, symBodyEnd = 12;
inline constexpr Symbol symHead = 3, symHeadEnd = 13;
inline constexpr Symbol symB = 6, symBEnd = 7;
inline constexpr Symbol symI = 8, symIEnd = 9;
inline constexpr Symbol symHeading = 15, symHeadingEnd = 16;  // H1..H6; the digit is HeadingLevel
inline constexpr Symbol symEm = 17, symEmEnd = 18;
inline constexpr Symbol symStrong = 19, symStrongEnd = 20;
inline constexpr Symbol symU = 21, symUEnd = 22;
inline constexpr Symbol symCite = 24, symCiteEnd = 26;
inline constexpr Symbol symVar = 25, symVarEnd = 27;
inline constexpr Symbol symTT = 29, symTTEnd = 33;
inline constexpr Symbol symCode = 30, symCodeEnd = 34;
inline constexpr Symbol symKbd = 31, symKbdEnd = 35;
inline constexpr Symbol symSamp = 32, symSampEnd = 36;
inline constexpr Symbol symOL = 37, symOLEnd = 38;
inline constexpr Symbol symUL = 40, symULEnd = 41;
inline constexpr Symbol symDir = 42, symDirEnd = 43;
inline constexpr Symbol symMenu = 44, symMenuEnd = 45;
inline constexpr Symbol symDL = 46, symDLEnd = 47;
inline constexpr Symbol symA = 60, symAEnd = 61;
inline constexpr Symbol symAddress = 50, symAddressEnd = 51;
inline constexpr Symbol symBlockquote = 52, symBlockquoteEnd = 53;
inline constexpr Symbol symPre = 54, symPreEnd = 55;
inline constexpr Symbol symCenter = 57, symCenterEnd = 58;
inline constexpr Symbol symTable = 75, symTableEnd = 76;
inline constexpr Symbol symTD = 77, symTDEnd = 78;
inline constexpr Symbol symTH = 81, symTHEnd = 82;
inline constexpr Symbol symCaption = 90, symCaptionEnd = 91;
inline constexpr Symbol symForm = 99, symFormEnd = 100;
inline constexpr Symbol symTextArea = 106, symTextAreaEnd = 107;
inline constexpr Symbol symSelect = 110, symSelectEnd = 111;
inline constexpr Symbol symOption = 112, symOptionEnd = 113;
inline constexpr Symbol symFont = 116, symFontEnd = 117;
inline constexpr Symbol symSub = 122, symSubEnd = 123;
inline constexpr Symbol symSup = 124, symSupEnd = 125;
inline constexpr Symbol symBig = 128, symBigEnd = 129;
inline constexpr Symbol symSmall = 130, symSmallEnd = 131;
inline constexpr Symbol symP = 4, symPEnd = 5;
inline constexpr Symbol symMap = 133, symMapEnd = 134;
inline constexpr Symbol symFrameset = 142, symFramesetEnd = 143;
inline constexpr Symbol symNoframes = 146, symNoframesEnd = 147;
inline constexpr Symbol symScript = 152, symScriptEnd = 153;
inline constexpr Symbol symDiv = 155, symDivEnd = 156;
inline constexpr Symbol symS = 157, symSEnd = 158;
inline constexpr Symbol symStrike = 159, symStrikeEnd = 160;
inline constexpr Symbol symTR = 79, symTREnd = 80;

// Tags without an end code: their end tags read as symUnknownTag.
inline constexpr Symbol symLI = 39;
inline constexpr Symbol symBR = 14;
inline constexpr Symbol symHR = 23;
inline constexpr Symbol symDD = 48;
inline constexpr Symbol symDT = 49;
inline constexpr Symbol symImg = 56;
inline constexpr Symbol symBase = 28;
inline constexpr Symbol symButton = 93;
inline constexpr Symbol symInput = 94;
inline constexpr Symbol symSelected = 114;
inline constexpr Symbol symBasefont = 120;
inline constexpr Symbol symArea = 135;
inline constexpr Symbol symFrame = 144;
inline constexpr Symbol symPage = 150;  // the engine's own forced page break

// Attribute codes. They share the code space with the tags but are only ever looked up
// inside an attribute list, so attrText (70, like symText) and attrSelected (114, like
// the SELECTED tag) do not clash.
inline constexpr Symbol attrHref = 62, attrName = 63, attrSrc = 64, attrAlt = 65, attrAlign = 66;
inline constexpr Symbol attrText = 70, attrBgcolor = 73, attrLink = 72, attrBackground = 74;
inline constexpr Symbol attrColspan = 83, attrRowspan = 84, attrBorder = 85, attrCellpadding = 86;
inline constexpr Symbol attrCellspacing = 87, attrValign = 88, attrWidth = 89, attrStart = 92;
inline constexpr Symbol attrValue = 95, attrType = 96, attrCheckbox = 97, attrRadio = 98;
inline constexpr Symbol attrMethod = 101, attrAction = 102, attrChecked = 103, attrSize = 104;
inline constexpr Symbol attrMaxlength = 105, attrCols = 108, attrRows = 109, attrMultiple = 115;
inline constexpr Symbol attrSelected = 114, attrFace = 119, attrColor = 118, attrTransp = 121;
inline constexpr Symbol attrClear = 126, attrIsmap = 127, attrBordercolor = 132, attrUsemap = 139;
inline constexpr Symbol attrShape = 136, attrCoords = 137, attrNohref = 138, attrHeight = 140;
inline constexpr Symbol attrPlain = 141, attrTarget = 145, attrNoresize = 148, attrScrolling = 149;
inline constexpr Symbol attrHspace = 151, attrLanguage = 154, attrFrameborder = 161;
inline constexpr Symbol attrMarginwidth = 162, attrMarginheight = 163;

struct TagCodes {
    Symbol start;
    Symbol end;  // meaningful only when hasEnd
    bool hasEnd;
    bool keepsAttributes;  // KeepsAttributes(start)
};

// Table look-ups. Names are compared exactly: tag and attribute names must already be
// upper-cased, reference names keep their case (so "AMP" is no reference).
// A name that is not in the table gives false / symUnknownAttr / -1.
bool LookupTag(std::string_view upperName, TagCodes& codes) noexcept;
Symbol LookupAttribute(std::string_view upperName) noexcept;
int LookupCharacterReference(std::string_view name) noexcept;  // the character (Unicode), or -1

// True for the start tags whose attributes the reader keeps in `Attributes`.
bool KeepsAttributes(Symbol startCode) noexcept;

// The sizes of the three tables (62 tags, 51 attribute entries, the 252 references of HTML 4).
int TagTableSize() noexcept;
int AttributeTableSize() noexcept;
int CharacterReferenceTableSize() noexcept;

}  // namespace qv::html
