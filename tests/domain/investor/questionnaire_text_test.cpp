// Reading the questionnaire text: which answers are kept and how, question numbers, and
// texts that are refused.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "domain/investor/questionnaire_text.h"

namespace radod::domain::investor {
namespace {

// Builds one ODGOVOR element with all four parts inserted verbatim, so callers can pass padding,
// entities or bad numbers.
std::string Answer(const std::string& tip, const std::string& checked, const std::string& id, const std::string& text) {
  return "<ODGOVOR><Tip>" + tip + "</Tip><Checked>" + checked + "</Checked><ID>" + id + "</ID><Text>" + text +
         "</Text></ODGOVOR>";
}

TEST(QuestionnaireText, KeepsAnswersByTheirKindAndReadsQuestionNumbers) {
  // A Checked value with surrounding spaces still counts as checked, and selected text is trimmed:
  // " Malo " becomes Malo.
  const std::string text =
      "<Vprasalnik>\n <Vprasanje><ID>0_12</ID><Text>Koliko?</Text>" + Answer("Radio", " Checked ", "21", " Malo ") +
      Answer("Radio", "", "22", "Srednje") +          // not checked, not a text answer: dropped
      Answer("Text", "", "23", "vpisano") +           // a text answer with an option: kept unchecked
      Answer("Text", "", "0", "prosto") + Answer("Text", "kar v Checked", "", "ignorirano") +
      "</Vprasanje><Vprasanje><ID>skupina</ID><Text>Brez številke</Text></Vprasanje>"
      "<Vprasanje><ID>A_x_7</ID><Text>&lt;b&gt;</Text></Vprasanje></Vprasalnik>";
  const std::vector<QuestionnaireQuestion> questions = ReadQuestionnaire(text);
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0].id, "0_12");
  EXPECT_EQ(questions[0].number, 12);
  EXPECT_EQ(questions[0].text, "Koliko?");
  // The fourth expectation comes from a Text answer with an empty ID. It keeps option 0 and takes
  // the content of Checked as its typed text, dropping its own Text.
  const struct {
    int64_t option;
    bool checked;
    std::string selected, typed;
  } expected[] = {{21, true, "Malo", ""}, {23, false, "", "vpisano"}, {0, false, "", "prosto"},
                  {0, false, "", "kar v Checked"}};
  ASSERT_EQ(questions[0].answers.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const QuestionnaireAnswer& a = questions[0].answers[i];
    EXPECT_EQ(a.optionId, expected[i].option) << i;
    EXPECT_EQ(a.checked, expected[i].checked) << i;
    EXPECT_EQ(a.selectedText, expected[i].selected) << i;
    EXPECT_EQ(a.typedText, expected[i].typed) << i;
  }
  EXPECT_EQ(questions[1].number, 0);  // no "_": the whole ID, not a number
  EXPECT_EQ(questions[2].number, 0);  // "x_7" after the first "_" is not a number
  // Entities in question text are decoded, so &lt;b&gt; reads back as <b>.
  EXPECT_EQ(questions[2].text, "<b>");
}

TEST(QuestionnaireText, RefusesTextsItCannotReadSafely) {
  std::string answers;
  // These are 101 checked answers to one question, numbered 1 to 101, which the reader must
  // refuse.
  for (int i = 0; i < 101; ++i) answers += Answer("Radio", "Checked", std::to_string(i + 1), "");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated", "<Vprasalnik><Vprasanje><ID>0_1</ID>"},
      {"external entity",
       "<!DOCTYPE v [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Vprasalnik><Vprasanje><ID>0_1</ID><Text>&x;</Text>"
       "</Vprasanje></Vprasalnik>"},
      {"too long", "<Vprasalnik>" + std::string(kMaxQuestionnaireBytes, ' ') + "</Vprasalnik>"},
      {"too many answers", "<Vprasalnik><Vprasanje><ID>0_1</ID>" + answers + "</Vprasanje></Vprasalnik>"},
      {"negative option", "<Vprasalnik><Vprasanje><ID>0_1</ID>" + Answer("Radio", "C", "-4", "") +
                              "</Vprasanje></Vprasalnik>"},
  };
  // Any accepted text fails the test. Every refusal must carry the name ecProfilBadQuestionnaire,
  // whatever its cause.
  for (const auto& c : cases) {
    try {
      ReadQuestionnaire(c.text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecProfilBadQuestionnaire") << c.name;
    }
  }
}

}  // namespace
}  // namespace radod::domain::investor
