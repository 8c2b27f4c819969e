// The spelling table was made from the Unicode decompositions of the Latin, Greek and Cyrillic
// letters, punctuation and currency signs that code page 437 lacks (the accents taken off, the
// compatibility forms spelled out), with the letters no decomposition reaches (ł, ø, œ, þ, the
// Greek and Cyrillic alphabets) spelled by hand.
#include "platform/transliterate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace qb {
namespace {

// Turns UTF-8 text into code page 437 bytes, and Windows-1252 bytes into UTF-8 that can then take
// the same path. Text is walked from front to back: runs of printable ASCII are copied whole,
// control bytes become spaces, and bytes from 0x80 are decoded into one character and spelled. The
// spelling tries an own byte first and a binary search of a sorted constant table second, with a
// question mark as the last resort. The functions share only constant tables, so no call depends
// on an earlier one, and results go to strings the caller owns or receives.
struct Spelling {
  // The search key: entries are found by binary search on this value alone, so a new entry has to
  // go in at its place in the order, not at the end.
  char32_t code;
  // A NUL-terminated literal of one to four bytes, already in code page 437 and not UTF-8, so it
  // is appended without further conversion. A hex escape takes in every hex digit that follows it,
  // so a spelling that goes on with a letter from A to F after an escape has to be split into two
  // adjacent literals.
  const char* cp437;
};

// Sorted by code point; every spelling is code page 437 bytes of 32 and above. The Greek
// letters are all here, those code page 437 has as mathematical signs too, so that a Greek
// word is spelled in one alphabet.
constexpr Spelling kSpellings[] = {
    {0x00A4, "$"},    {0x00A6, "|"},    {0x00A8, "\""},  {0x00A9, "(C)"},   {0x00AE, "(R)"},
    {0x00AF, "-"},    {0x00B3, "3"},    {0x00B4, "'"},   {0x00B8, ","},     {0x00B9, "1"},
    {0x00BE, "3/4"},  {0x00C0, "A"},    {0x00C1, "A"},   {0x00C2, "A"},     {0x00C3, "A"},
    {0x00C8, "E"},    {0x00CA, "E"},    {0x00CB, "E"},   {0x00CC, "I"},     {0x00CD, "I"},
    {0x00CE, "I"},    {0x00CF, "I"},    {0x00D0, "D"},   {0x00D2, "O"},     {0x00D3, "O"},
    {0x00D4, "O"},    {0x00D5, "O"},    {0x00D7, "x"},   {0x00D8, "O"},     {0x00D9, "U"},
    {0x00DA, "U"},    {0x00DB, "U"},    {0x00DD, "Y"},   {0x00DE, "Th"},    {0x00E3, "a"},
    {0x00F0, "d"},    {0x00F5, "o"},    {0x00F8, "o"},   {0x00FD, "y"},     {0x00FE, "th"},
    {0x0100, "A"},    {0x0101, "a"},    {0x0102, "A"},   {0x0103, "a"},     {0x0104, "A"},
    {0x0105, "a"},    {0x0106, "C"},    {0x0107, "c"},   {0x0108, "C"},     {0x0109, "c"},
    {0x010A, "C"},    {0x010B, "c"},    {0x010C, "C"},   {0x010D, "c"},     {0x010E, "D"},
    {0x010F, "d"},    {0x0110, "D"},    {0x0111, "d"},   {0x0112, "E"},     {0x0113, "e"},
    {0x0114, "E"},    {0x0115, "e"},    {0x0116, "E"},   {0x0117, "e"},     {0x0118, "E"},
    {0x0119, "e"},    {0x011A, "E"},    {0x011B, "e"},   {0x011C, "G"},     {0x011D, "g"},
    {0x011E, "G"},    {0x011F, "g"},    {0x0120, "G"},   {0x0121, "g"},     {0x0122, "G"},
    {0x0123, "g"},    {0x0124, "H"},    {0x0125, "h"},   {0x0126, "H"},     {0x0127, "h"},
    {0x0128, "I"},    {0x0129, "i"},    {0x012A, "I"},   {0x012B, "i"},     {0x012C, "I"},
    {0x012D, "i"},    {0x012E, "I"},    {0x012F, "i"},   {0x0130, "I"},     {0x0131, "i"},
    {0x0132, "IJ"},   {0x0133, "ij"},   {0x0134, "J"},   {0x0135, "j"},     {0x0136, "K"},
    {0x0137, "k"},    {0x0138, "k"},    {0x0139, "L"},   {0x013A, "l"},     {0x013B, "L"},
    {0x013C, "l"},    {0x013D, "L"},    {0x013E, "l"},   {0x013F, "L\xFA"}, {0x0140, "l\xFA"},
    {0x0141, "L"},    {0x0142, "l"},    {0x0143, "N"},   {0x0144, "n"},     {0x0145, "N"},
    {0x0146, "n"},    {0x0147, "N"},    {0x0148, "n"},   {0x014A, "N"},     {0x014B, "n"},
    {0x014C, "O"},    {0x014D, "o"},    {0x014E, "O"},   {0x014F, "o"},     {0x0150, "O"},
    {0x0151, "o"},    {0x0152, "OE"},   {0x0153, "oe"},  {0x0154, "R"},     {0x0155, "r"},
    {0x0156, "R"},    {0x0157, "r"},    {0x0158, "R"},   {0x0159, "r"},     {0x015A, "S"},
    {0x015B, "s"},    {0x015C, "S"},    {0x015D, "s"},   {0x015E, "S"},     {0x015F, "s"},
    {0x0160, "S"},    {0x0161, "s"},    {0x0162, "T"},   {0x0163, "t"},     {0x0164, "T"},
    {0x0165, "t"},    {0x0166, "T"},    {0x0167, "t"},   {0x0168, "U"},     {0x0169, "u"},
    {0x016A, "U"},    {0x016B, "u"},    {0x016C, "U"},   {0x016D, "u"},     {0x016E, "U"},
    {0x016F, "u"},    {0x0170, "U"},    {0x0171, "u"},   {0x0172, "U"},     {0x0173, "u"},
    {0x0174, "W"},    {0x0175, "w"},    {0x0176, "Y"},   {0x0177, "y"},     {0x0178, "Y"},
    {0x0179, "Z"},    {0x017A, "z"},    {0x017B, "Z"},   {0x017C, "z"},     {0x017D, "Z"},
    {0x017E, "z"},    {0x017F, "s"},    {0x0180, "b"},   {0x0181, "B"},     {0x0187, "C"},
    {0x0188, "c"},    {0x018A, "D"},    {0x018E, "E"},   {0x018F, "E"},     {0x0190, "E"},
    {0x0191, "F"},    {0x0193, "G"},    {0x0194, "G"},   {0x0196, "I"},     {0x0197, "I"},
    {0x0198, "K"},    {0x0199, "k"},    {0x019A, "l"},   {0x019C, "M"},     {0x019D, "N"},
    {0x019E, "n"},    {0x019F, "O"},    {0x01A0, "O"},   {0x01A1, "o"},     {0x01A4, "P"},
    {0x01A5, "p"},    {0x01AB, "t"},    {0x01AC, "T"},   {0x01AD, "t"},     {0x01AE, "T"},
    {0x01AF, "U"},    {0x01B0, "u"},    {0x01B1, "U"},   {0x01B2, "V"},     {0x01B3, "Y"},
    {0x01B4, "y"},    {0x01B5, "Z"},    {0x01B6, "z"},   {0x01B7, "Z"},     {0x01C4, "DZ"},
    {0x01C5, "Dz"},   {0x01C6, "dz"},   {0x01C7, "LJ"},  {0x01C8, "Lj"},    {0x01C9, "lj"},
    {0x01CA, "NJ"},   {0x01CB, "Nj"},   {0x01CC, "nj"},  {0x01CD, "A"},     {0x01CE, "a"},
    {0x01CF, "I"},    {0x01D0, "i"},    {0x01D1, "O"},   {0x01D2, "o"},     {0x01D3, "U"},
    {0x01D4, "u"},    {0x01D5, "U"},    {0x01D6, "u"},   {0x01D7, "U"},     {0x01D8, "u"},
    {0x01D9, "U"},    {0x01DA, "u"},    {0x01DB, "U"},   {0x01DC, "u"},     {0x01DD, "e"},
    {0x01DE, "A"},    {0x01DF, "a"},    {0x01E0, "A"},   {0x01E1, "a"},     {0x01E2, "\x92"},
    {0x01E3, "\x91"}, {0x01E4, "G"},    {0x01E5, "g"},   {0x01E6, "G"},     {0x01E7, "g"},
    {0x01E8, "K"},    {0x01E9, "k"},    {0x01EA, "O"},   {0x01EB, "o"},     {0x01EC, "O"},
    {0x01ED, "o"},    {0x01EE, "Z"},    {0x01EF, "z"},   {0x01F0, "j"},     {0x01F1, "DZ"},
    {0x01F2, "Dz"},   {0x01F3, "dz"},   {0x01F4, "G"},   {0x01F5, "g"},     {0x01F8, "N"},
    {0x01F9, "n"},    {0x01FA, "A"},    {0x01FB, "a"},   {0x01FC, "\x92"},  {0x01FD, "\x91"},
    {0x01FE, "O"},    {0x01FF, "o"},    {0x0200, "A"},   {0x0201, "a"},     {0x0202, "A"},
    {0x0203, "a"},    {0x0204, "E"},    {0x0205, "e"},   {0x0206, "E"},     {0x0207, "e"},
    {0x0208, "I"},    {0x0209, "i"},    {0x020A, "I"},   {0x020B, "i"},     {0x020C, "O"},
    {0x020D, "o"},    {0x020E, "O"},    {0x020F, "o"},   {0x0210, "R"},     {0x0211, "r"},
    {0x0212, "R"},    {0x0213, "r"},    {0x0214, "U"},   {0x0215, "u"},     {0x0216, "U"},
    {0x0217, "u"},    {0x0218, "S"},    {0x0219, "s"},   {0x021A, "T"},     {0x021B, "t"},
    {0x021E, "H"},    {0x021F, "h"},    {0x0226, "A"},   {0x0227, "a"},     {0x0228, "E"},
    {0x0229, "e"},    {0x022A, "O"},    {0x022B, "o"},   {0x022C, "O"},     {0x022D, "o"},
    {0x022E, "O"},    {0x022F, "o"},    {0x0230, "O"},   {0x0231, "o"},     {0x0232, "Y"},
    {0x0233, "y"},    {0x023B, "C"},    {0x023C, "c"},   {0x023D, "L"},     {0x023E, "T"},
    {0x023F, "s"},    {0x0240, "z"},    {0x0243, "B"},   {0x0244, "U"},     {0x0246, "E"},
    {0x0247, "e"},    {0x0248, "J"},    {0x0249, "j"},   {0x024C, "R"},     {0x024D, "r"},
    {0x024E, "Y"},    {0x024F, "y"},    {0x0259, "e"},   {0x0292, "z"},     {0x02C6, "^"},
    {0x02DC, "~"},    {0x0386, "A"},    {0x0388, "E"},   {0x0389, "I"},     {0x038A, "I"},
    {0x038C, "O"},    {0x038E, "Y"},    {0x038F, "O"},   {0x0390, "i"},     {0x0391, "A"},
    {0x0392, "V"},    {0x0393, "G"},    {0x0394, "D"},   {0x0395, "E"},     {0x0396, "Z"},
    {0x0397, "I"},    {0x0398, "Th"},   {0x0399, "I"},   {0x039A, "K"},     {0x039B, "L"},
    {0x039C, "M"},    {0x039D, "N"},    {0x039E, "X"},   {0x039F, "O"},     {0x03A0, "P"},
    {0x03A1, "R"},    {0x03A3, "S"},    {0x03A4, "T"},   {0x03A5, "Y"},     {0x03A6, "F"},
    {0x03A7, "Ch"},   {0x03A8, "Ps"},   {0x03A9, "O"},   {0x03AA, "I"},     {0x03AB, "Y"},
    {0x03AC, "a"},    {0x03AD, "e"},    {0x03AE, "i"},   {0x03AF, "i"},     {0x03B0, "y"},
    {0x03B1, "a"},    {0x03B2, "v"},    {0x03B3, "g"},   {0x03B4, "d"},     {0x03B5, "e"},
    {0x03B6, "z"},    {0x03B7, "i"},    {0x03B8, "th"},  {0x03B9, "i"},     {0x03BA, "k"},
    {0x03BB, "l"},    {0x03BC, "m"},    {0x03BD, "n"},   {0x03BE, "x"},     {0x03BF, "o"},
    {0x03C0, "p"},    {0x03C1, "r"},    {0x03C2, "s"},   {0x03C3, "s"},     {0x03C4, "t"},
    {0x03C5, "y"},    {0x03C6, "f"},    {0x03C7, "ch"},  {0x03C8, "ps"},    {0x03C9, "o"},
    {0x03CA, "i"},    {0x03CB, "y"},    {0x03CC, "o"},   {0x03CD, "y"},     {0x03CE, "o"},
    {0x0401, "Yo"},   {0x0402, "Dj"},   {0x0404, "Ye"},  {0x0406, "I"},     {0x0407, "Yi"},
    {0x0408, "J"},    {0x0409, "Lj"},   {0x040A, "Nj"},  {0x040B, "C"},     {0x040E, "U"},
    {0x040F, "Dz"},   {0x0410, "A"},    {0x0411, "B"},   {0x0412, "V"},     {0x0413, "G"},
    {0x0414, "D"},    {0x0415, "E"},    {0x0416, "Zh"},  {0x0417, "Z"},     {0x0418, "I"},
    {0x0419, "Y"},    {0x041A, "K"},    {0x041B, "L"},   {0x041C, "M"},     {0x041D, "N"},
    {0x041E, "O"},    {0x041F, "P"},    {0x0420, "R"},   {0x0421, "S"},     {0x0422, "T"},
    {0x0423, "U"},    {0x0424, "F"},    {0x0425, "Kh"},  {0x0426, "Ts"},    {0x0427, "Ch"},
    {0x0428, "Sh"},   {0x0429, "Shch"}, {0x042A, "\""},  {0x042B, "Y"},     {0x042C, "'"},
    {0x042D, "E"},    {0x042E, "Yu"},   {0x042F, "Ya"},  {0x0430, "a"},     {0x0431, "b"},
    {0x0432, "v"},    {0x0433, "g"},    {0x0434, "d"},   {0x0435, "e"},     {0x0436, "zh"},
    {0x0437, "z"},    {0x0438, "i"},    {0x0439, "y"},   {0x043A, "k"},     {0x043B, "l"},
    {0x043C, "m"},    {0x043D, "n"},    {0x043E, "o"},   {0x043F, "p"},     {0x0440, "r"},
    {0x0441, "s"},    {0x0442, "t"},    {0x0443, "u"},   {0x0444, "f"},     {0x0445, "kh"},
    {0x0446, "ts"},   {0x0447, "ch"},   {0x0448, "sh"},  {0x0449, "shch"},  {0x044A, "\""},
    {0x044B, "y"},    {0x044C, "'"},    {0x044D, "e"},   {0x044E, "yu"},    {0x044F, "ya"},
    {0x0451, "yo"},   {0x0452, "dj"},   {0x0454, "ye"},  {0x0456, "i"},     {0x0457, "yi"},
    {0x0458, "j"},    {0x0459, "lj"},   {0x045A, "nj"},  {0x045B, "c"},     {0x045E, "u"},
    {0x045F, "dz"},   {0x0490, "G"},    {0x0491, "g"},   {0x1E00, "A"},     {0x1E01, "a"},
    {0x1E02, "B"},    {0x1E03, "b"},    {0x1E04, "B"},   {0x1E05, "b"},     {0x1E06, "B"},
    {0x1E07, "b"},    {0x1E08, "C"},    {0x1E09, "c"},   {0x1E0A, "D"},     {0x1E0B, "d"},
    {0x1E0C, "D"},    {0x1E0D, "d"},    {0x1E0E, "D"},   {0x1E0F, "d"},     {0x1E10, "D"},
    {0x1E11, "d"},    {0x1E12, "D"},    {0x1E13, "d"},   {0x1E14, "E"},     {0x1E15, "e"},
    {0x1E16, "E"},    {0x1E17, "e"},    {0x1E18, "E"},   {0x1E19, "e"},     {0x1E1A, "E"},
    {0x1E1B, "e"},    {0x1E1C, "E"},    {0x1E1D, "e"},   {0x1E1E, "F"},     {0x1E1F, "f"},
    {0x1E20, "G"},    {0x1E21, "g"},    {0x1E22, "H"},   {0x1E23, "h"},     {0x1E24, "H"},
    {0x1E25, "h"},    {0x1E26, "H"},    {0x1E27, "h"},   {0x1E28, "H"},     {0x1E29, "h"},
    {0x1E2A, "H"},    {0x1E2B, "h"},    {0x1E2C, "I"},   {0x1E2D, "i"},     {0x1E2E, "I"},
    {0x1E2F, "i"},    {0x1E30, "K"},    {0x1E31, "k"},   {0x1E32, "K"},     {0x1E33, "k"},
    {0x1E34, "K"},    {0x1E35, "k"},    {0x1E36, "L"},   {0x1E37, "l"},     {0x1E38, "L"},
    {0x1E39, "l"},    {0x1E3A, "L"},    {0x1E3B, "l"},   {0x1E3C, "L"},     {0x1E3D, "l"},
    {0x1E3E, "M"},    {0x1E3F, "m"},    {0x1E40, "M"},   {0x1E41, "m"},     {0x1E42, "M"},
    {0x1E43, "m"},    {0x1E44, "N"},    {0x1E45, "n"},   {0x1E46, "N"},     {0x1E47, "n"},
    {0x1E48, "N"},    {0x1E49, "n"},    {0x1E4A, "N"},   {0x1E4B, "n"},     {0x1E4C, "O"},
    {0x1E4D, "o"},    {0x1E4E, "O"},    {0x1E4F, "o"},   {0x1E50, "O"},     {0x1E51, "o"},
    {0x1E52, "O"},    {0x1E53, "o"},    {0x1E54, "P"},   {0x1E55, "p"},     {0x1E56, "P"},
    {0x1E57, "p"},    {0x1E58, "R"},    {0x1E59, "r"},   {0x1E5A, "R"},     {0x1E5B, "r"},
    {0x1E5C, "R"},    {0x1E5D, "r"},    {0x1E5E, "R"},   {0x1E5F, "r"},     {0x1E60, "S"},
    {0x1E61, "s"},    {0x1E62, "S"},    {0x1E63, "s"},   {0x1E64, "S"},     {0x1E65, "s"},
    {0x1E66, "S"},    {0x1E67, "s"},    {0x1E68, "S"},   {0x1E69, "s"},     {0x1E6A, "T"},
    {0x1E6B, "t"},    {0x1E6C, "T"},    {0x1E6D, "t"},   {0x1E6E, "T"},     {0x1E6F, "t"},
    {0x1E70, "T"},    {0x1E71, "t"},    {0x1E72, "U"},   {0x1E73, "u"},     {0x1E74, "U"},
    {0x1E75, "u"},    {0x1E76, "U"},    {0x1E77, "u"},   {0x1E78, "U"},     {0x1E79, "u"},
    {0x1E7A, "U"},    {0x1E7B, "u"},    {0x1E7C, "V"},   {0x1E7D, "v"},     {0x1E7E, "V"},
    {0x1E7F, "v"},    {0x1E80, "W"},    {0x1E81, "w"},   {0x1E82, "W"},     {0x1E83, "w"},
    {0x1E84, "W"},    {0x1E85, "w"},    {0x1E86, "W"},   {0x1E87, "w"},     {0x1E88, "W"},
    {0x1E89, "w"},    {0x1E8A, "X"},    {0x1E8B, "x"},   {0x1E8C, "X"},     {0x1E8D, "x"},
    {0x1E8E, "Y"},    {0x1E8F, "y"},    {0x1E90, "Z"},   {0x1E91, "z"},     {0x1E92, "Z"},
    {0x1E93, "z"},    {0x1E94, "Z"},    {0x1E95, "z"},   {0x1E96, "h"},     {0x1E97, "t"},
    {0x1E98, "w"},    {0x1E99, "y"},    {0x1E9B, "s"},   {0x1E9E, "SS"},    {0x1EA0, "A"},
    {0x1EA1, "a"},    {0x1EA2, "A"},    {0x1EA3, "a"},   {0x1EA4, "A"},     {0x1EA5, "a"},
    {0x1EA6, "A"},    {0x1EA7, "a"},    {0x1EA8, "A"},   {0x1EA9, "a"},     {0x1EAA, "A"},
    {0x1EAB, "a"},    {0x1EAC, "A"},    {0x1EAD, "a"},   {0x1EAE, "A"},     {0x1EAF, "a"},
    {0x1EB0, "A"},    {0x1EB1, "a"},    {0x1EB2, "A"},   {0x1EB3, "a"},     {0x1EB4, "A"},
    {0x1EB5, "a"},    {0x1EB6, "A"},    {0x1EB7, "a"},   {0x1EB8, "E"},     {0x1EB9, "e"},
    {0x1EBA, "E"},    {0x1EBB, "e"},    {0x1EBC, "E"},   {0x1EBD, "e"},     {0x1EBE, "E"},
    {0x1EBF, "e"},    {0x1EC0, "E"},    {0x1EC1, "e"},   {0x1EC2, "E"},     {0x1EC3, "e"},
    {0x1EC4, "E"},    {0x1EC5, "e"},    {0x1EC6, "E"},   {0x1EC7, "e"},     {0x1EC8, "I"},
    {0x1EC9, "i"},    {0x1ECA, "I"},    {0x1ECB, "i"},   {0x1ECC, "O"},     {0x1ECD, "o"},
    {0x1ECE, "O"},    {0x1ECF, "o"},    {0x1ED0, "O"},   {0x1ED1, "o"},     {0x1ED2, "O"},
    {0x1ED3, "o"},    {0x1ED4, "O"},    {0x1ED5, "o"},   {0x1ED6, "O"},     {0x1ED7, "o"},
    {0x1ED8, "O"},    {0x1ED9, "o"},    {0x1EDA, "O"},   {0x1EDB, "o"},     {0x1EDC, "O"},
    {0x1EDD, "o"},    {0x1EDE, "O"},    {0x1EDF, "o"},   {0x1EE0, "O"},     {0x1EE1, "o"},
    {0x1EE2, "O"},    {0x1EE3, "o"},    {0x1EE4, "U"},   {0x1EE5, "u"},     {0x1EE6, "U"},
    {0x1EE7, "u"},    {0x1EE8, "U"},    {0x1EE9, "u"},   {0x1EEA, "U"},     {0x1EEB, "u"},
    {0x1EEC, "U"},    {0x1EED, "u"},    {0x1EEE, "U"},   {0x1EEF, "u"},     {0x1EF0, "U"},
    {0x1EF1, "u"},    {0x1EF2, "Y"},    {0x1EF3, "y"},   {0x1EF4, "Y"},     {0x1EF5, "y"},
    {0x1EF6, "Y"},    {0x1EF7, "y"},    {0x1EF8, "Y"},   {0x1EF9, "y"},     {0x2000, " "},
    {0x2001, " "},    {0x2002, " "},    {0x2003, " "},   {0x2004, " "},     {0x2005, " "},
    {0x2006, " "},    {0x2007, " "},    {0x2008, " "},   {0x2009, " "},     {0x200A, " "},
    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},   {0x2013, "-"},     {0x2014, "-"},
    {0x2015, "-"},    {0x2017, " "},    {0x2018, "'"},   {0x2019, "'"},     {0x201A, "'"},
    {0x201B, "'"},    {0x201C, "\""},   {0x201D, "\""},  {0x201E, "\""},    {0x201F, "\""},
    {0x2020, "+"},    {0x2021, "+"},    {0x2022, "*"},   {0x2024, "."},     {0x2025, ".."},
    {0x2026, "..."},  {0x202F, " "},    {0x2030, "%"},   {0x2032, "'"},     {0x2033, "\""},
    {0x2034, "'''"},  {0x2039, "<"},    {0x203A, ">"},   {0x203C, "!!"},    {0x203E, " "},
    {0x2047, "??"},   {0x2048, "?!"},   {0x2049, "!?"},  {0x2057, "''''"},  {0x205F, " "},
    {0x20A4, "L"},    {0x20A8, "Rs"},   {0x20A9, "W"},   {0x20AB, "d"},     {0x20AC, "EUR"},
    {0x20B1, "P"},    {0x20B4, "UAH"},  {0x20B9, "Rs"},  {0x20BA, "TL"},    {0x20BD, "RUB"},
    {0x20BF, "BTC"},  {0x2100, "a/c"},  {0x2101, "a/s"}, {0x2102, "C"},     {0x2103, "oC"},
    {0x2105, "c/o"},  {0x2106, "c/u"},  {0x2107, "E"},   {0x2109, "oF"},    {0x210A, "g"},
    {0x210B, "H"},    {0x210C, "H"},    {0x210D, "H"},   {0x210E, "h"},     {0x210F, "h"},
    {0x2110, "I"},    {0x2111, "I"},    {0x2112, "L"},   {0x2113, "l"},     {0x2115, "N"},
    {0x2116, "No"},   {0x2119, "P"},    {0x211A, "Q"},   {0x211B, "R"},     {0x211C, "R"},
    {0x211D, "R"},    {0x2120, "SM"},   {0x2121, "TEL"}, {0x2122, "TM"},    {0x2124, "Z"},
    {0x2126, "\xEA"}, {0x2128, "Z"},    {0x212A, "K"},   {0x212B, "A"},     {0x212C, "B"},
    {0x212D, "C"},    {0x212F, "e"},    {0x2130, "E"},   {0x2131, "F"},     {0x2133, "M"},
    {0x2134, "o"},    {0x2139, "i"},    {0x213B, "FAX"}, {0x213C, "\xE3"},  {0x213E, "\xE2"},
    {0x2145, "D"},    {0x2146, "d"},    {0x2147, "e"},   {0x2148, "i"},     {0x2149, "j"},
    {0x2212, "-"},
};

// Checked while compiling, because a misplaced entry would make the binary search miss characters
// without any error at run time. Equal neighbours pass this test, and the search then finds the
// first of them, so a code should be entered once.
static_assert(std::is_sorted(std::begin(kSpellings), std::end(kSpellings),
                             [](const Spelling& a, const Spelling& b) { return a.code < b.code; }));

// Stands both for a decoded character with neither a byte nor a spelling and for a byte that does
// not decode. In the output it cannot be told from a question mark that was in the input.
constexpr char kUnknown = '?';

// Bytes 0x80-0x9F of Windows-1252; the rest of it is ISO 8859-1, whose bytes are their code points.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// True for what has to end up as exactly one space. Blanks are not merged: a carriage return and a
// line feed give two spaces. The no-break space has to be caught here, ahead of the byte lookup,
// because code page 437 has a byte of its own for it, 0xFF, which is not the ordinary space.
bool isBlankOrControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x00A0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Marks that only modify the letter before them (a decomposed accent) and invisible format
// characters (soft hyphen, zero-width space, byte-order mark): they spell no letter of their own.
bool isMarkOrFormat(char32_t c) {
  // These ranges share no character with the blanks: U+200A is the last blank there and U+200B the
  // first character dropped. So "e" followed by U+0301 gives a plain "e", while the composed
  // U+00E9 keeps its accent through its own byte.
  return (c >= 0x0300 && c <= 0x036F) || c == 0x00AD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

// The byte code page 437 shows `c` with, leaving out the low bytes whose glyphs are control
// characters in a file (a bullet is byte 7, the bell).
std::optional<uint8_t> printableByte(char32_t c) {
  const std::optional<uint8_t> byte = unicodeToCp437(c);
  // A rejected byte counts as no byte at all, which sends the character on to the spelling table:
  // U+2022, the bullet, comes out as "*". The upper bytes from 0x80 pass, since they hold letters,
  // signs and line drawing.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return byte;
}

// The test is by block, not by look. The micro sign U+00B5 and the ohm sign U+2126 lie outside it
// and so are not treated as letters of a Greek word.
bool isGreek(char32_t c) { return c >= 0x0370 && c <= 0x03FF; }

// Returns a pointer into the constant table, valid for the whole run of the program, or null when
// the character has no entry. Null is an ordinary answer that the caller has to test for.
const Spelling* spellingOf(char32_t c) {
  // Finds the first entry whose code is not below the one wanted, which need not be a match: for
  // U+00A5 the search stops at the entry for U+00A6.
  const auto* s = std::lower_bound(std::begin(kSpellings), std::end(kSpellings), c,
                                   [](const Spelling& a, char32_t b) { return a.code < b; });
  // The end test has to come first, because a character above the last entry, U+2212, leaves the
  // pointer one past the table, where there is nothing to read. The comparison of codes then turns
  // a near miss into null.
  return s != std::end(kSpellings) && s->code == c ? s : nullptr;
}

// What each ASCII byte is spelled as, by the rules above: a printable one is itself, a control
// character or DEL a blank; 0 for the bytes from 0x80, which start a longer character.
constexpr std::array<char, 256> kAsciiSpelling = [] {
  std::array<char, 256> table{};
  // The loop stops at 0x7F, so the upper half keeps the zeros of the initialisation. NUL itself is
  // spelled as a space, so a zero in the table can only mean a byte from 0x80. An entry equals its
  // own index only for 0x20 to 0x7E, and both the run copy and the no-copy test use that equality
  // to recognise text that needs no change.
  for (int b = 0; b < 0x80; ++b) table[b] = b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b);
  return table;
}();

}  // namespace

// Appends between zero and four bytes and leaves what the string already holds alone. The tests
// run from the most special to the most general: dropped marks, blanks, then the byte or the
// spelling, then the question mark. A mark returns without writing anything, so a caller cannot
// count on the string having grown.
void appendCp437Spelling(std::string& out, char32_t c) {
  if (isMarkOrFormat(c)) return;
  if (isBlankOrControl(c)) {
    out += ' ';
    return;
  }
  // A letter code page 437 shows is itself, but for a Greek one that has a spelling; the
  // spellings are looked up only where they may be wanted.
  const std::optional<uint8_t> byte = printableByte(c);
  // Null here means either that the table was not needed or that it has no entry, and the byte
  // tells the two apart. U+00E9 has byte 0x82 and is not Greek, so the table is skipped and the
  // byte is written. U+03B1 has a byte but is Greek, so it is looked up and becomes "a". U+0142
  // has no byte and becomes "l". A Greek character with a byte but no entry still keeps its byte.
  const Spelling* spelling = byte && !isGreek(c) ? nullptr : spellingOf(c);
  if (byte && spelling == nullptr) {
    out += static_cast<char>(*byte);
  } else if (spelling != nullptr) {
    out += spelling->cp437;
  } else {
    out += kUnknown;
  }
}

namespace {

// transliterateToCp437 appended to `out`.
void appendCp437(std::string& out, std::string_view utf8) {
  // An estimate, not a limit. ASCII takes one byte for one, but some spellings are longer than
  // their UTF-8 form: U+0429 is two bytes in and "Shch", four bytes, out. The string then grows by
  // itself.
  out.reserve(out.size() + utf8.size());
  const char* at = utf8.data();
  const char* const end = at + utf8.size();
  // Each pass copies a possibly empty run and then uses up at least one more byte, unless the text
  // has ended, so the loop always gets on. For "A", a tab and U+0142, the first pass copies "A"
  // and writes a space for the tab; the second has an empty run, decodes two bytes and writes "l",
  // giving "A l". Empty text never enters the loop.
  while (at != end) {
    // ASCII by the table, a run of it at a time: nearly every byte of a statement.
    const char* run = at;
    while (run != end && kAsciiSpelling[static_cast<uint8_t>(*run)] == *run) ++run;
    out.append(at, run);
    at = run;
    // A text that ends in printable ASCII is finished here. Without this test the next line would
    // read one byte past the end of the view, which need not be followed by a NUL.
    if (at == end) break;
    // The run stopped at a byte that is not its own spelling, so a nonzero entry here is the space
    // of a control character. Zero sends the byte on to the decoder.
    if (const char spelled = kAsciiSpelling[static_cast<uint8_t>(*at)]; spelled != 0) {
      out += spelled;
      ++at;
      continue;
    }
    std::string_view rest(at, static_cast<size_t>(end - at));
    // On success the front of the remaining view is taken as the next position, so this loop
    // depends on the decoder moving that front past the bytes it used. A decoder that left the
    // view alone would keep the loop at the same character for ever.
    if (const std::optional<char32_t> c = decodeUtf8(rest)) {
      appendCp437Spelling(out, *c);
      at = rest.data();
    } else {
      out += kUnknown;
      // Exactly one byte is skipped, whatever the decoder did to its view, and reading starts
      // afresh at the next one. A stray 0xFF before "A" therefore gives "?A": the sound text after
      // a bad byte is not lost, and several bad bytes in a row can give several question marks.
      ++at;
    }
  }
}

}  // namespace

// Always builds a new string, even for plain ASCII. The length comes from the view, so a NUL
// inside the text does not end it but becomes a space.
std::string transliterateToCp437(std::string_view utf8) {
  std::string out;
  appendCp437(out, utf8);
  return out;
}

// The result is a view of either argument's bytes, so it is good only while that one lives
// unchanged, and another call with the same buffer may overwrite an earlier result. Callers have
// to use the returned view and not the buffer, which keeps its old contents when no spelling was
// needed. The text must not itself lie in the buffer, since that is emptied before the text is
// read.
std::string_view cp437View(std::string_view utf8, std::string& spelled) {
  // One control character or one byte from 0x80 is enough to have the whole text spelled. Empty
  // text passes the test and comes back as it is.
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return kAsciiSpelling[static_cast<uint8_t>(c)] == c; })) {
    return utf8;
  }
  // Spelled into what `spelled` holds, so that one string kept for a whole file is allocated once.
  spelled.clear();
  // This call only appends, so without the emptying just before it the previous text would stay in
  // front of the new one.
  appendCp437(spelled, utf8);
  return spelled;
}

// Cannot fail on its input: every byte gives exactly one character, and the unassigned ones give
// the replacement character, which is valid UTF-8. The result is not yet code page 437. Byte 0x80
// becomes the three UTF-8 bytes of U+20AC here, and only the transliteration makes "EUR" of it.
std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // The least the result can need, as each byte yields at least one. Bytes from 0x80 take two or
  // three, so accented text can make the string grow beyond this.
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Plain char may be signed, in which case 0x80 would be negative, miss the range test below
    // and turn into a wrong code point.
    const auto b = static_cast<uint8_t>(ch);
    // The subtraction maps 0x80 to 0x9F onto the 32 entries, 0 to 31. Byte 0x99 reads entry 25,
    // U+2122, while 0xE9 is outside the range and is U+00E9 directly.
    const char32_t c = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b};
    out += encodeUtf8(c);
  }
  return out;
}

}  // namespace qb
