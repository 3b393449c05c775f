// Reading the filled questionnaire that the branch application sends: a Vprasalnik element with
// Vprasanje elements (ID, Text, ODGOVOR answers with Tip, Checked, ID, Text), read with the XML
// parser and refused with a clear message when it is not well formed or too large.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace radod::domain::investor {

// One kept answer: an option of the question (id above 0) or a typed text (id 0).
struct QuestionnaireAnswer {
  int64_t optionId = 0;
  bool checked = false;
  std::string selectedText;
  std::string typedText;
};

struct QuestionnaireQuestion {
  std::string id;      // as sent, "0_1"
  int64_t number = 0;  // the part after the first "_" as an integer, 0 when not a number
  std::string text;
  std::vector<QuestionnaireAnswer> answers;
};

inline constexpr size_t kMaxQuestionnaireBytes = 1024 * 1024;
inline constexpr size_t kMaxQuestions = 101;
inline constexpr size_t kMaxAnswersPerQuestion = 100;

// The questions in text order with their kept answers. An answer whose Tip is not "Text" and
// whose Checked is empty is not kept. An answer ID other than "0" is the option (checked when
// Checked is not empty; its Text is the selected text when checked, else the typed text); ID
// "0" carries its Text as typed text; an empty ID carries the Checked content as typed text.
// Raises ecProfilBadQuestionnaire for text that is not well-formed XML, carries a document
// type declaration, is larger than kMaxQuestionnaireBytes, has no Vprasalnik root or no
// question, a question without ID, an answer ID that is not a whole number of at least 0, or
// more than kMaxQuestions questions or kMaxAnswersPerQuestion kept answers in one question.
std::vector<QuestionnaireQuestion> ReadQuestionnaire(std::string_view text);

}  // namespace radod::domain::investor
