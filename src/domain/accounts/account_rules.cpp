// Payment-reference models and check digits, and the stored and displayed account forms.
#include "domain/accounts/account_rules.h"

#include <cctype>
#include <vector>

namespace radod::domain::accounts {
namespace {

// How many segments a model requires. Three and Two are checked as minimums, None demands an empty
// reference, and One adds no count check.
enum class Needed { One, Two, Three, None };

struct ModelRule {
  const char* model;
  Needed needed;
  // For example, {{1, 2}, {3}} means segments 1 and 2 joined carry one check digit and segment 3
  // carries another.
  std::vector<std::vector<int>> controls;  // each a list of joined segments (1-based)
};

const std::vector<ModelRule>& ModelRules() {
  // Built once on first use. Models not listed here pass once the general checks succeed.
  static const std::vector<ModelRule> rules = {
      {"00", Needed::One, {}},
      {"01", Needed::Three, {{1, 2, 3}}},
      {"02", Needed::Three, {{2}, {3}}},
      {"03", Needed::Three, {{1}, {2}, {3}}},
      {"04", Needed::Three, {{1}, {3}}},
      {"05", Needed::One, {{1}}},
      {"06", Needed::Three, {{2, 3}}},
      {"07", Needed::Three, {{2}}},
      {"08", Needed::Three, {{1, 2}, {3}}},
      {"09", Needed::Two, {{1, 2}}},
      {"10", Needed::Three, {{1}, {2, 3}}},
      {"11", Needed::Two, {{1}, {2}}},
      {"12", Needed::One, {{1}}},
      {"15", Needed::One, {{1}}},
      {"16", Needed::Two, {{1}, {2}}},
      {"17", Needed::One, {{1}}},
      {"18", Needed::Two, {{1}, {2}}},
      {"28", Needed::Two, {{1}, {2}}},
      {"38", Needed::Two, {{1}, {2}}},
      {"40", Needed::Two, {{1}, {2}}},
      {"48", Needed::Two, {{1}, {2}}},
      {"55", Needed::One, {{1}}},
      {"99", Needed::None, {}},
  };
  return rules;
}

// Characters of a UTF-8 text.
size_t Characters(const std::string& text) {
  size_t count = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte letter
  // counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> Split(const std::string& reference) {
  // Starts with one segment, so an empty reference gives one empty segment, and "12-34" gives "12"
  // and "34".
  std::vector<std::string> segments(1);
  for (char c : reference) {
    if (c == '-')
      segments.emplace_back();
    else
      segments.back() += c;
  }
  return segments;
}

}  // namespace

int ReferenceCheckDigit(const std::string& controlString) {
  if (controlString.empty()) return 0;
  int sum = 0;
  int k = 0;
  // Walks leftward from the second-to-last character, and the k-th digit found gets a weight
  // cycling from 2 to 7. For "124": 2*2 + 1*3 = 7, the remainder is 7 and the digit is 11 - 7 = 4,
  // which matches the last character.
  for (size_t i = controlString.size() - 1; i-- > 0;) {
    if (!IsDigit(controlString[i])) continue;
    ++k;
    sum += (controlString[i] - '0') * ((k - 1) % 6 + 2);
  }
  const int rest = sum % 11;
  // Remainders 0 and 1 both give check digit 0.
  return rest <= 1 ? 0 : 11 - rest;
}

std::optional<std::string> CheckReference(const std::string& model, const std::string& reference) {
  const std::string wrong = "Napačen sklic. ";
  // An empty model and an empty reference together pass. Once a model is given, only model 99 may
  // have an empty reference.
  if (model.empty() && reference.empty()) return std::nullopt;
  if (reference.empty() && model != "99") return std::string("Napaka prazen Sklic.");
  if (model.size() != 2 || !IsDigit(model[0]) || !IsDigit(model[1]))
    return std::string("Napačen Modul v Sklicni številki.");
  // Length is counted in characters and checked before the digit check, so a non-ASCII reference
  // is reported by its character count.
  const size_t length = Characters(reference);
  if (length >= 23)
    return "Napačen sklic. Sklic je predolg. Dolžina je " + std::to_string(length) +
           " pri dovoljeni dolžini do 20 znakov.";
  for (char c : reference)
    if (!IsDigit(c) && c != '-')
      return std::string("Napačen sklic. Dovoljene so le številke in vezaj.");
  if (!reference.empty() && (reference.front() == '-' || reference.back() == '-'))
    return wrong + "Na prvem ali zadnjem mestu ne sme biti vezaja.";
  if (reference.find("--") != std::string::npos)
    return wrong + "Dva vezaja skupaj nista dovoljena.";
  const std::vector<std::string> segments = Split(reference);
  if (segments.size() > 3) return wrong + "Dovoljeni so največ trije sklopi.";
  for (size_t i = 0; i < segments.size(); ++i) {
    // Under model 12 the first segment may have 13 digits. Every other segment, and every segment
    // of other models, may have at most 12.
    const size_t limit = i == 0 && model == "12" ? 13 : 12;
    if (segments[i].size() > limit)
      return wrong +
             "Eden od sklopov sklica je predolg. (Dolžina Sklopa <=12 oz. <=13 pri Modulu 12).";
  }
  const ModelRule* rule = nullptr;
  for (const ModelRule& r : ModelRules())
    if (model == r.model) rule = &r;
  if (rule == nullptr) return std::nullopt;  // any other model: one segment, no check digit
  if (rule->needed == Needed::None) {
    if (reference.empty()) return std::nullopt;
    return wrong + "Sklic mora biti prazen.";
  }
  // More than three segments were refused above, so Three means exactly three.
  if (rule->needed == Needed::Three && segments.size() < 3)
    return wrong + "Potrebni so vsi trije sklopi v sklicu.";
  if (rule->needed == Needed::Two && segments.size() < 2)
    return wrong + "Potrebna sta vsaj dva sklopa v sklicu.";
  // The count checks above make sure every segment number listed in the table's controls exists.
  for (const std::vector<int>& control : rule->controls) {
    std::string text;
    for (int segment : control) text += segments[segment - 1];
    // Each joined control text must end in the digit that ReferenceCheckDigit computes over the
    // rest of it.
    if (text.empty() || text.back() - '0' != ReferenceCheckDigit(text))
      return std::string("Napaka. Napačna kontrolna številka v sklicu.");
  }
  return std::nullopt;
}

std::string NormaliseAccount(const std::string& account, bool rcn4443) {
  std::string out;
  for (char c : account)
    if (c != ' ' && !(rcn4443 && c == '-')) out += c;
  return out;
}

std::string DisplayAccount(const std::string& ibanPrefix, const std::string& account) {
  std::string number = account;
  // Only the first "ig", in any letter case, is removed.
  for (size_t i = 0; i + 1 < number.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(number[i])) == 'i' &&
        std::tolower(static_cast<unsigned char>(number[i + 1])) == 'g') {
      number.erase(i, 2);
      break;
    }
  }
  std::string grouped;
  int inGroup = 0;
  for (char c : number) {
    if (c == '-' || c == ' ') continue;
    grouped += c;
    // A blank follows every fourth character, so a number whose length is a multiple of four ends
    // in a blank. For example, "0110-0600-0012-345" becomes "0110 0600 0012 345".
    if (++inGroup == 4) {
      grouped += ' ';
      inGroup = 0;
    }
  }
  return (ibanPrefix.empty() ? std::string("SI56") : ibanPrefix) + " " + grouped;
}

}  // namespace radod::domain::accounts
