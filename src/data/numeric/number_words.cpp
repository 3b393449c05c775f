// Slovenian number words: billions, millions, thousands, hundreds and the rest below 100.
#include "data/numeric/number_words.h"

namespace radod::numeric {
namespace {

constexpr const char* kDigits[] = {"",    "ena",  "dva",   "tri",  "štiri",
                                   "pet", "šest", "sedem", "osem", "devet"};

// The group word with its grammatical ending for n of them.
std::string GroupName(uint64_t n, const std::string& name) {
  // The ending follows the last two digits of n: 1 adds "a", 2 adds "i", 3 and 4 add "e". Other
  // counts leave the word bare, except "miljon", which gets "ov".
  switch (n % 100) {
    case 1:
      return name + "a";
    case 2:
      return name + "i";
    case 3:
    case 4:
      return name + "e";
    default:
      return name == "miljon" ? name + "ov" : name;
  }
}

std::string Words(uint64_t v);

void AppendGroup(std::string& out, uint64_t count, const char* one, const char* two,
                 const char* name, bool withEnding) {
  // 1 and 2 have fixed words such as "sto" and "dvesto". Thousands have no word for 2, so 2000 is
  // "dva" + "tisoč".
  if (count == 1)
    out += one;
  else if (two && count == 2)
    out += two;
  else
    out += Words(count) + (withEnding ? GroupName(count, name) : std::string(name));
}

std::string Words(uint64_t v) {
  std::string out;
  // A 64-bit value can hold about 18 billion billions, so the billions count is itself written out
  // in words through recursion.
  if (const uint64_t b = v / 1000000000; b > 0) {
    AppendGroup(out, b, "miljarda", "dvemiljardi", "miljard", true);
    v %= 1000000000;
  }
  if (const uint64_t m = v / 1000000; m > 0) {
    AppendGroup(out, m, "miljon", "dvamiljona", "miljon", true);
    v %= 1000000;
  }
  if (const uint64_t t = v / 1000; t > 0) {
    AppendGroup(out, t, "tisoč", nullptr, "tisoč", false);
    v %= 1000;
  }
  if (const uint64_t h = v / 100; h > 0) {
    AppendGroup(out, h, "sto", "dvesto", "sto", false);
    v %= 100;
  }
  const uint64_t r = v;
  // Only a remainder of exactly 1 is "en"; 21 is built below as "ena" + "indvajset".
  if (r == 1) return out + "en";
  if (r == 10) return out + "deset";
  if (r == 11) return out + "enajst";
  if (r == 20) return out + "dvajset";
  // 35 gives "pet" + "in" + "tri" + "deset" = "petintrideset"; 12 gives "dva" + "najst". A
  // remainder of 0 adds nothing, so 300 is "tristo".
  const uint64_t u = r % 10, z = r / 10;
  if (u > 0) out += kDigits[u];
  if (z == 1) {
    out += "najst";
  } else if (z == 2) {
    out += "indvajset";
  } else if (z >= 3) {
    if (u > 0) out += "in";
    out += kDigits[z];
    out += "deset";
  }
  return out;
}

}  // namespace

std::string NumberInWords(int64_t value) {
  if (value == 0) return "nič";
  // Negating in unsigned arithmetic also handles the smallest int64 value without overflow.
  if (value < 0) return "minus " + Words(0 - static_cast<uint64_t>(value));
  return Words(static_cast<uint64_t>(value));
}

}  // namespace radod::numeric
