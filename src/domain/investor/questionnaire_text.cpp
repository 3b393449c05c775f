// Reading the filled questionnaire with the XML parser.
#include "domain/investor/questionnaire_text.h"

#include <pugixml.hpp>

#include "common/errors.h"
#include "common/text.h"

namespace radod::domain::investor {
namespace {

// Every rejection goes through here, so each failure raises the same error code with the reason as
// its only argument, and the call never returns.
[[noreturn]] void Refuse(std::string_view why) {
  throw RadodError(ec::ProfilBadQuestionnaire, {why});
}

// A missing child gives an empty string, because pugixml returns an empty value for a null node.
// Blanks around the text are cut, so an ID of only blanks counts as empty.
std::string ChildText(const pugi::xml_node& node, const char* name) {
  return std::string(Trim(node.child(name).child_value()));
}

// Only the part after the first underscore is parsed, so "0_1" gives 1. Text without an underscore
// is parsed whole, and any text that does not parse gives 0 instead of an error.
int64_t QuestionNumber(std::string_view id) {
  const size_t underscore = id.find('_');
  const std::string_view digits =
      underscore == std::string_view::npos ? id : id.substr(underscore + 1);
  return TryParseInt(digits).value_or(0);
}

// Only the top-level nodes are scanned. The document is loaded with parse_doctype so that a
// declaration appears here as a node; without that flag pugixml would drop it and it could never
// be refused.
bool HasDocumentType(const pugi::xml_document& document) {
  for (const pugi::xml_node& node : document.children())
    if (node.type() == pugi::node_doctype) return true;
  return false;
}

// The answer as kept, or false when it is not kept.
bool ReadAnswer(const pugi::xml_node& node, QuestionnaireAnswer& answer) {
  const std::string tip = ChildText(node, "Tip");
  const std::string checked = ChildText(node, "Checked");
  // An answer is dropped only when it is not a text answer and is not checked. A Tip of "Text"
  // keeps the answer even when Checked is empty.
  if (tip != "Text" && checked.empty()) return false;
  const std::string id = ChildText(node, "ID");
  const std::string text = ChildText(node, "Text");
  // The ID picks one of three forms. An empty ID stores the Checked content as typed text, "0"
  // stores the Text element, and any other ID is an option number.
  if (id.empty()) {
    answer.typedText = checked;
  } else if (id == "0") {
    answer.typedText = text;
  } else {
    const std::optional<int64_t> option = TryParseInt(id);
    // For example, "12" becomes option 12, while "-3" or "x" refuse the whole questionnaire. "0"
    // never reaches this point.
    if (!option || *option < 0) Refuse("odgovor z oznako '" + id + "'");
    answer.optionId = *option;
    // The ternary picks which string receives Text: selectedText for a checked option, typedText
    // for an unchecked one.
    answer.checked = !checked.empty();
    (answer.checked ? answer.selectedText : answer.typedText) = text;
  }
  return true;
}

}  // namespace

std::vector<QuestionnaireQuestion> ReadQuestionnaire(std::string_view text) {
  // The size is checked before parsing, so over-long text is never handed to the parser.
  if (text.size() > kMaxQuestionnaireBytes) Refuse("besedilo je predolgo");
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  // The message carries the parser's own description and the byte offset where parsing stopped.
  if (!parsed)
    Refuse(std::string(parsed.description()) + " (znak " + std::to_string(parsed.offset) + ")");
  if (HasDocumentType(document)) Refuse("deklaracija tipa dokumenta ni dovoljena");
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "Vprasalnik") Refuse("manjka element Vprasalnik");

  std::vector<QuestionnaireQuestion> questions;
  for (const pugi::xml_node& node : root.children("Vprasanje")) {
    // The count is checked before each append, so exactly kMaxQuestions questions pass and the
    // next one refuses.
    if (questions.size() == kMaxQuestions)
      Refuse("več kot " + std::to_string(kMaxQuestions) + " vprašanj");
    QuestionnaireQuestion question;
    question.id = ChildText(node, "ID");
    if (question.id.empty()) Refuse("vprašanje brez oznake ID");
    question.number = QuestionNumber(question.id);
    // Unlike the ID, the question text is kept untrimmed.
    question.text = node.child("Text").child_value();
    for (const pugi::xml_node& answerNode : node.children("ODGOVOR")) {
      QuestionnaireAnswer answer;
      // Dropped answers are skipped before the limit check, so they never count toward
      // kMaxAnswersPerQuestion.
      if (!ReadAnswer(answerNode, answer)) continue;
      if (question.answers.size() == kMaxAnswersPerQuestion)
        Refuse("vprašanje " + question.id + " ima več kot " +
               std::to_string(kMaxAnswersPerQuestion) + " odgovorov");
      question.answers.push_back(std::move(answer));
    }
    questions.push_back(std::move(question));
  }
  // Because of this check, callers always receive at least one question. Root children other than
  // Vprasanje are ignored.
  if (questions.empty()) Refuse("vprašalnik nima vprašanj");
  return questions;
}

}  // namespace radod::domain::investor
