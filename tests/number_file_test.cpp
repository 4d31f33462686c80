// The state file's reader and writer on real files: the exact bytes on disk, the exact error
// lines, the frames the reader yields, and a rewrite that survives faults and kills.
#include "state/number_file.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "sim/game.h"
#include "state/file_replace.h"
#include "tests/temp_dir.h"

namespace {

const std::string openRead = "Error: Unable to open file for reading.";
const std::string tooFew = "Error: Line number exceeds the number of lines in the file.";
const std::string noNumber = "Error: Failed to read number from line.";
const std::string badLine = "Error: Invalid line number.";
const std::string openWrite = "Error: Unable to open file for writing.";

// Runs readNumberAtLine as the script body, a frame at a time.
struct ReaderRun {
  std::string path;
  std::int32_t line = 1;
  std::optional<std::int32_t> result;
};
ReaderRun* currentRun = nullptr;

void readerBody() {
  currentRun->result = readNumberAtLine(currentRun->path.c_str(), currentRun->line);
  for (;;) scriptWait(0);
}

struct NumberFile : ::testing::Test {
  test::TempDir dir;
  std::string path = dir.file("state.dat");
  test::CapturedErrors errors;
  sim::ScopedGame game;
  ReaderRun run;

  void startReader(std::int32_t line) {
    run.path = path;
    run.line = line;
    currentRun = &run;
    scriptRegister(nullptr, readerBody);
  }
  // Frames until the reader returns, at most `limit`; the number of frames it yielded.
  int framesUntilResult(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      sim::runFrames(1);
      if (run.result) return frame - 1;
    }
    return -1;
  }
};

TEST_F(NumberFile, ReaderReturnsTheNumberOnTheLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t line;
    std::int32_t expected;
    std::vector<std::string> messages;  // before the number is returned
  };
  const Case cases[] = {
      {"plain with CR LF", "1\r\n", 1, 1, {}},
      {"no line end at all", "1", 1, 1, {}},
      {"spaces and tabs first", " \t 1\r\n", 1, 1, {}},
      {"trailing text", "12abc\r\n", 1, 12, {}},
      {"plus sign", "+7\r\n", 1, 7, {}},
      {"minus zero", "-0\r\n", 1, 0, {}},
      {"leading zeros", "007\n", 1, 7, {}},
      {"hex prefix reads its 0", "0x10\n", 1, 0, {}},
      {"thousands separator stops", "1,000\n", 1, 1, {}},
      {"int32 max", "2147483647\r\n", 1, INT_MAX, {}},
      {"int32 min", "-2147483648\r\n", 1, INT_MIN, {}},
      {"second line, LF only", "0\n5\n", 2, 5, {}},
      {"lone CR stays in the line", "3\r4\r\n", 1, 3, {}},
      {"line 2 of one line without LF", "5", 2, 5, {tooFew}},
      {"line 3 of one line without LF", "5", 3, 5, {tooFew, tooFew}},
      {"0x1A ends the text", "8\r\n\x1A" "9\r\n", 1, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame fresh;
    test::writeBytes(path, c.bytes);
    startReader(c.line);
    EXPECT_EQ(framesUntilResult(10), static_cast<int>(c.messages.size()));
    EXPECT_EQ(run.result, c.expected);
    EXPECT_EQ(errors.lines(), c.messages);
    run.result.reset();
  }
}

TEST_F(NumberFile, ReaderRetriesEveryFrameWhileTheLineHoldsNoNumber) {
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t line;
    std::vector<std::string> perTry;  // the messages of one try, one frame each
  };
  const Case cases[] = {
      {"zero-byte file", "", 1, {tooFew, noNumber}},
      {"empty line", "\r\n", 1, {noNumber}},
      {"whitespace only", "  \t\r\n", 1, {noNumber}},
      {"lone sign", "-\r\n", 1, {noNumber}},
      {"a word", "yes\r\n", 1, {noNumber}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "1\r\n", 1, {noNumber}},
      {"one past int32 max", "2147483648\r\n", 1, {noNumber}},
      {"one past int32 min", "-2147483649\r\n", 1, {noNumber}},
      {"line 2 of one line with LF", "5\r\n", 2, {tooFew, noNumber}},
      {"line 0", "5\r\n", 0, {noNumber}},
      {"negative line", "5\r\n", -3, {noNumber}},
      {"0x1A before the digits", "\x1A" "1\r\n", 1, {tooFew, noNumber}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame fresh;
    test::writeBytes(path, c.bytes);
    startReader(c.line);
    const int tries = 3;
    EXPECT_EQ(framesUntilResult(static_cast<int>(c.perTry.size()) * tries), -1);
    std::vector<std::string> expected;
    for (int t = 0; t < tries; ++t) expected.insert(expected.end(), c.perTry.begin(), c.perTry.end());
    EXPECT_EQ(errors.lines(), expected);
  }
}

TEST_F(NumberFile, ReaderWaitsAFrameAtATimeForAMissingFileThenReadsIt) {
  startReader(1);
  EXPECT_EQ(framesUntilResult(4), -1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>(4, openRead));
  test::writeBytes(path, "1\r\n");
  EXPECT_EQ(framesUntilResult(1), 0);
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(errors.lines().empty());
}

TEST_F(NumberFile, WriterReplacesOneLineAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string before;
    std::int32_t line, value;
    std::string after;
  };
  const Case cases[] = {
      {"keeps the other lines", "0\r\nabc", 1, 1, "1\r\nabc\r\n"},
      {"pads with empty lines", "7", 3, 5, "7\r\n\r\n5\r\n"},
      {"zero-byte file", "", 1, 0, "0\r\n"},
      {"int32 min", "0\r\n", 1, INT_MIN, "-2147483648\r\n"},
      {"LF-only line ends become CR LF", "0\nx\ny\n", 1, 1, "1\r\nx\r\ny\r\n"},
      {"lone CR kept inside its line", "0\r\na\rb\r\n", 1, 1, "1\r\na\rb\r\n"},
      {"whatever follows 0x1A is gone", "0\r\nkeep\r\n\x1Alost\r\n", 1, 1, "1\r\nkeep\r\n"},
      {"same value is still rewritten", "1\n", 1, 1, "1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeBytes(path, c.before);
    writeNumberAtLine(path.c_str(), c.line, c.value);
    EXPECT_EQ(test::readBytes(path), c.after);
    EXPECT_TRUE(errors.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

TEST_F(NumberFile, WriterFailuresLeaveTheFileAsItWas) {
  writeNumberAtLine(path.c_str(), 1, 1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
  writeNumberAtLine(path.c_str(), 0, 1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
  EXPECT_FALSE(std::filesystem::exists(path));  // never created

  test::writeBytes(path, "0\n");
  writeNumberAtLine(path.c_str(), 0, 1);
  writeNumberAtLine(path.c_str(), -1, 1);
  EXPECT_EQ(errors.lines(), (std::vector<std::string>{badLine, badLine}));
  EXPECT_EQ(test::readBytes(path), "0\n");
}

TEST_F(NumberFile, WriterOnAReadOnlyFileReportsAndChangesNothing) {
  test::writeBytes(path, "0\nrest");
  if (!dir.makeUnwritable("state.dat")) GTEST_SKIP() << "cannot make a file unwritable here";
  writeNumberAtLine(path.c_str(), 1, 1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});
  EXPECT_EQ(test::readBytes(path), "0\nrest");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A fault at one step of the rewrite leaves exactly the old or exactly the new content.
std::vector<ReplaceStep> failingSteps;
bool failChosenSteps(ReplaceStep step) {
  return std::find(failingSteps.begin(), failingSteps.end(), step) != failingSteps.end();
}

TEST_F(NumberFile, FaultAtAnyStepOfTheRewriteLeavesOldOrNewContent) {
  struct Case {
    const char* what;
    std::vector<ReplaceStep> fail;
    bool newContent;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"no fault", {}, true, {}},
      {"temporary file cannot be made: rewritten in place", {ReplaceStep::createTemporary}, true, {}},
      {"part of the content written", {ReplaceStep::writeTemporary}, false, {}},
      {"flush fails", {ReplaceStep::flushTemporary}, false, {}},
      {"replace refused: rewritten in place", {ReplaceStep::replaceTarget}, true, {}},
      {"replace refused and no in-place open",
       {ReplaceStep::replaceTarget, ReplaceStep::rewriteInPlace}, false, {openWrite}},
  };
  const std::string before = "0\r\nsecond\r\nthird\r\n";
  const std::string after = "1\r\nsecond\r\nthird\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeBytes(path, before);
    failingSteps = c.fail;
    replaceStepFails = failChosenSteps;
    writeNumberAtLine(path.c_str(), 1, 1);
    replaceStepFails = nullptr;
    EXPECT_EQ(test::readBytes(path), c.newContent ? after : before);
    EXPECT_EQ(errors.lines(), c.messages);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator{}),
              1);  // no temporary file left behind
  }
}

TEST_F(NumberFile, KilledMidRewriteTheFileStillHoldsANumberAndItsOtherLines) {
  const std::string rest = "second line\r\nthird line\r\n";
  test::writeBytes(path, "0\r\n" + rest);
  std::mt19937 random(20261230);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  const int kills = 300;
  for (int k = 0; k < kills; ++k) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (std::int32_t v = 0;; v ^= 1) writeNumberAtLine(path.c_str(), 1, v);
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::optional<std::string> bytes = test::readBytes(path);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(*bytes == "0\r\n" + rest || *bytes == "1\r\n" + rest)
        << "after kill " << k << ": " << ::testing::PrintToString(*bytes);
  }
}

}  // namespace
