// The reader's observer: what it is told, with lines, for each way a file loses or changes what it says;
// and that a file read with an observer is stored exactly as one read without.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "config/inf_ctrl.h"
#include "gtest/gtest.h"
#include "tests/config/temp_folder.h"

namespace {

// Every report as one line of text, in the order the reader gives them.
class Transcript : public InfObserver {
 public:
  // Writes a key as "key <line> <name>" and a value as "value <line> <key>=<text>", so each value
  // shows the key it was filed under. The case "statement without semicolon" relies on this:
  // "value 2 A=B" shows that B became a value of A.
  void stored(const InfToken &t) override {
    events.push_back((t.isKey ? "key " : "value ") + std::to_string(t.line) + " " + t.key +
                     (t.isKey ? "" : "=" + t.text));
  }
  // Writes "lost;" when the reason is INF_LOST_AT_SEMICOLON and "lost$" for any other reason. A
  // lost key is written as "key <text>" and a lost value as "<key>=<text>".
  void lost(const InfToken &t, InfLoss why) override {
    events.push_back(std::string(why == INF_LOST_AT_SEMICOLON ? "lost; " : "lost$ ") + std::to_string(t.line) + " " +
                     (t.isKey ? "key " : t.key + "=") + t.text);
  }
  // Records the kept size against the original length. The 1100-byte kLong value shows up as "cut
  // 1 1023/1100", so t.text has already been shortened when this is called.
  void cut(const InfToken &t, size_t length) override {
    events.push_back("cut " + std::to_string(t.line) + " " + std::to_string(t.text.size()) + "/" +
                     std::to_string(length));
  }
  // The cast to unsigned char makes 0xA0 print as "A0" rather than a sign-extended number. The
  // buffer holds two hex digits and the terminating NUL.
  void invalidBytes(int line, const std::string &bytes) override {
    std::string hex;
    for (char c : bytes) {
      char two[4];
      std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
      hex += two;
    }
    events.push_back("invalid " + std::to_string(line) + " " + hex);
  }
  void unterminated(int line, const std::string &key) override {
    events.push_back("unterminated " + std::to_string(line) + " " + key);
  }
  // The reports in the order the reader made them, compared as a whole with ObserverCase::events.
  std::vector<std::string> events;
};

// One input file's bytes and the exact transcript the reader must produce for them.
struct ObserverCase {
  const char *name;
  std::string input;
  std::vector<std::string> events;
};

// 1100 bytes, longer than the 1023 bytes a token keeps, so the reader must report a cut.
const std::string kLong(1100, 'x');

// Each input is chosen to make one kind of report. Inputs that report nothing lost check that
// cp932 two-byte characters and bytes inside comments give no findings.
const ObserverCase kCases[] = {
    {"lines of keys and values",
     "A = \"1\" ;\r\n\r\nB =\r\n\t\"2\", \"3\" ;",
     {"key 1 A", "value 1 A=1", "key 3 B", "value 4 B=2", "value 4 B=3"}},
    {"value before the semicolon", "A = abc;", {"key 1 A", "lost; 1 A=abc"}},
    {"key without value", "\nLaunch;", {"lost; 2 key Launch"}},
    {"number sign inside a value", "A = \"x#y\";", {"key 1 A", "lost; 1 A=x"}},
    {"token at the end of the file",
     "A = \"1\" ;\nB = last",
     {"key 1 A", "value 1 A=1", "key 2 B", "lost$ 2 B=last", "unterminated 2 B"}},
    {"statement without semicolon", "A = \"1\"\nB = \"2\" ;", {"key 1 A", "value 1 A=1", "value 2 A=B", "value 2 A=2"}},
    {"last statement without semicolon", "A = \"1\"\n", {"key 1 A", "value 1 A=1", "unterminated 1 A"}},
    {"cut token", "A = \"" + kLong + "\" ;", {"key 1 A", "cut 1 1023/1100", "value 1 A=" + kLong.substr(0, 1023)}},
    {"bytes outside cp932",
     "A = \"a\xA0\" \"\x82\x0A\" ;",
     {"key 1 A", "invalid 1 A0", "value 1 A=a\xA0", "invalid 1 820A", "value 1 A=\x82\x0A"}},
    {"two-byte characters are no finding", "A = \"ボマ表\" ;", {"key 1 A", "value 1 A=ボマ表"}},
    {"comments say nothing", "# \xFF comment ; A = \"x\" ;\n", {"key 1 A", "value 1 A=x"}},
};

// Makes failure messages name the case instead of printing its raw bytes.
void PrintTo(const ObserverCase &c, std::ostream *os) { *os << c.name; }

class InfObserverTest : public testing::TestWithParam<ObserverCase> {};

// Reads the file in read mode with the observer attached and compares the whole transcript,
// including order and line numbers.
TEST_P(InfObserverTest, ToldWhatTheReaderDidAndWhere) {
  TempFolder temp;
  const ObserverCase &c = GetParam();
  ASSERT_TRUE(writeBytes(temp.file("observed.inf"), c.input));
  Transcript transcript;
  InfCtrl inf;
  ASSERT_TRUE(inf.open(temp.file("observed.inf").c_str(), MODE_READ, &transcript));
  EXPECT_EQ(transcript.events, c.events);
}

// Reads the same bytes twice in update mode, once with the observer and once without, and saves
// both. Identical output shows that observing does not change what is stored.
TEST_P(InfObserverTest, StoresTheSameAsWithoutObserver) {
  TempFolder temp;
  const ObserverCase &c = GetParam();
  ASSERT_TRUE(writeBytes(temp.file("observed.inf"), c.input));
  ASSERT_TRUE(writeBytes(temp.file("plain.inf"), c.input));
  Transcript transcript;
  InfCtrl observed;
  InfCtrl plain;
  // Saved back, each store shows all it holds, in order.
  ASSERT_TRUE(observed.open(temp.file("observed.inf").c_str(), MODE_UPDATE, &transcript));
  ASSERT_TRUE(plain.open(temp.file("plain.inf").c_str(), MODE_UPDATE));
  ASSERT_TRUE(observed.close(true));
  ASSERT_TRUE(plain.close(true));
  EXPECT_EQ(readBytes(temp.file("observed.inf")), readBytes(temp.file("plain.inf")));
}

// Test names allow only letters, digits and underscores, so every other character becomes '_'. No
// index is appended here, so two case names must not become equal after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, InfObserverTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ObserverCase> &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
