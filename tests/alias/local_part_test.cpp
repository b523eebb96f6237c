#include "alias/local_part.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

struct NameCase {
  const char* name;
  std::string fullName;
  std::string localPart;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  return out << c.name;
}

class LocalPart : public ::testing::TestWithParam<NameCase> {};

TEST_P(LocalPart, IsPrintableAsciiMadeOfTheWordsOfTheName) {
  const std::string localPart = LocalPartOfName(GetParam().fullName);
  EXPECT_EQ(localPart, GetParam().localPart);
  for (const char c : localPart) EXPECT_TRUE(c > ' ' && c <= '~') << static_cast<int>(c);
}

// Names as the drop files give them, in code page 437.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPart,
    ::testing::Values(
        NameCase{"OneWord", "SYSOP", "sysop"}, NameCase{"TwoWords", "JOHN SMITH", "john.smith"},
        NameCase{"ThreeWords", "Mary Ann Lee", "mary.ann.lee"},
        NameCase{"LeadingBlank", " Bob", "bob"}, NameCase{"TrailingBlanks", "Bob Doe  ", "bob.doe"},
        NameCase{"RunOfBlanks", "Jean   Paul", "jean.paul"}, NameCase{"Empty", "", ""},
        NameCase{"OnlyBlanks", "   ", ""},
        NameCase{"AccentsFolded", "J\x82r\x93me Caf\x82", "jerome.cafe"},
        NameCase{"CapitalsFolded",
                 "REN\x90 \x8E"
                 "BERG \x80"
                 "ELIK \x99Z \x9A"
                 "BER \xA5O",
                 "rene.aberg.celik.oz.uber.no"},
        NameCase{"SharpSAndLigatures",
                 "Stra\xE1"
                 "e \x91sir \x92LFRED",
                 "strasse.aesir.aelfred"},
        NameCase{"UmlautsAndTilde",
                 "M\x81ller Pe\xA4"
                 "a Gr\x94\x84n Fran\x87ois",
                 "muller.pena.groan.francois"},
        NameCase{"PunctuationLeftOut", "O'Brien, Jr!", "obrien.jr"},
        NameCase{"DotsHyphensUnderscoresKept", "Jean-Luc van_Dam", "jean-luc.van_dam"},
        NameCase{"NoLeadingTrailingOrDoubledDot", ".Bob .. Doe.", "bob.doe"},
        NameCase{"SignsAndBoxDrawingLeftOut", "\x9C\xC9 Ann \xE0\xB0", "ann"},
        NameCase{"NothingLeft", "\xC4\xC4 !!! \x9B", ""}));

}  // namespace
}  // namespace quorax
