// The state file's reader and writer on real files: the exact bytes on disk, the exact error
// lines, the frames the reader yields, and a rewrite that survives faults and kills.
#include "plugin/state/number_file.h"
#include "plugin/state/file_update.h"
#include "plugin/state/number_line.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <climits>
#include <random>
#include <set>

#include "bench/game.h"
#include "bench/file_faults.h"
#include "tests/unit/temp_dir.h"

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
      {"a lone CR ends no line", "3\r4\r\n5\r\n", 2, 5, {}},
      {"vertical tab and form feed before the digits", "\v\f6\r\n", 1, 6, {}},
      {"line 2 of one line without LF", "5", 2, 5, {tooFew}},
      {"line 3 of one line without LF", "5", 3, 5, {tooFew, tooFew}},
      {"0x1A ends the text",
       "8\r\n\x1A"
       "9\r\n",
       1,
       8,
       {}},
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
      {"UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1\r\n",
       1,
       {noNumber}},
      {"one past int32 max", "2147483648\r\n", 1, {noNumber}},
      {"one past int32 min", "-2147483649\r\n", 1, {noNumber}},
      {"line 2 of one line with LF", "5\r\n", 2, {tooFew, noNumber}},
      {"line 0", "5\r\n", 0, {noNumber}},
      {"negative line", "5\r\n", -3, {noNumber}},
      {"0x1A before the digits",
       "\x1A"
       "1\r\n",
       1,
       {tooFew, noNumber}},
      {"0x1A ends the text before line 2",
       "8\r\n\x1A"
       "9\r\n",
       2,
       {tooFew, noNumber}},
      {"a space between sign and digits", "- 5\r\n", 1, {noNumber}},
      {"a space after a plus", "+ 5\r\n", 1, {noNumber}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame fresh;
    test::writeBytes(path, c.bytes);
    startReader(c.line);
    const int tries = 3;
    EXPECT_EQ(framesUntilResult(static_cast<int>(c.perTry.size()) * tries), -1);
    std::vector<std::string> expected;
    for (int t = 0; t < tries; ++t)
      expected.insert(expected.end(), c.perTry.begin(), c.perTry.end());
    EXPECT_EQ(errors.lines(), expected);
  }
}

TEST(ParseLineNumber, SkipsEachWhitespaceByteBeforeTheNumberAndNoneAfterTheSign) {
  for (char space : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    SCOPED_TRACE(static_cast<int>(space));
    EXPECT_EQ(parseLineNumber(std::string(1, space) + "-42x"), -42);
    EXPECT_EQ(parseLineNumber(std::string("-") + space + "42"), std::nullopt);
  }
  EXPECT_EQ(parseLineNumber("\x01"
                            "5"),
            std::nullopt);  // other control bytes are not spaces
  EXPECT_EQ(parseLineNumber("\xA0"
                            "5"),
            std::nullopt);
}

TEST_F(NumberFile, ReaderHoldsNoFileOpenWhileItWaits) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
    std::int32_t line;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, 1},
      {"zero-byte file", "", 1},
      {"line 2 of one line with LF", "5\r\n", 2},
      {"line 4 of one line without LF", "5", 4},
      {"no number", "x\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame fresh;
    std::filesystem::remove(path);
    if (c.bytes) test::writeBytes(path, *c.bytes);
    startReader(c.line);
    for (int frame = 0; frame < 6; ++frame) {
      sim::runFrames(1);
      EXPECT_EQ(sim::openFileCount(), 0) << "frame " << frame;
    }
    errors.lines();
  }
}

TEST_F(NumberFile, ReaderMeetsAReadErrorAsAFileItCannotOpen) {
  test::writeBytes(path, "1\r\n");
  int reads = 0;
  sim::ScopedFileFaults faults([&](sim::FileCall call, const std::string&) {
    return call == sim::FileCall::read && ++reads == 1;
  });
  startReader(1);
  EXPECT_EQ(framesUntilResult(3), 1);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
}

// What a crash inside a two-step rename leaves: no state file, and beside it the temporary
// file with the new content. Only a whole rewrite is put back, once, and silently: the error
// stream carries the state file's error lines and nothing else.
TEST_F(NumberFile, AMissingFileIsPutBackFromItsWholeTemporaryFileOnly) {
  struct Case {
    const char* what;
    std::string temporary;
    bool putBack;
  };
  const Case cases[] = {
      {"whole", "1\r\nsecond\r\n", true},
      {"cut inside the last line end", "1\r\nsecond\r", false},
      {"cut inside a line", "1\r\nsec", false},
      {"an LF without its CR", "1\nsecond\r\n", false},
      {"no number on line 1", "x\r\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    test::writeBytes(path + ".tmp", c.temporary);
    // The writer finds it first as well as the reader does.
    writeNumberAtLine(path.c_str(), 1, 0);
    if (c.putBack) {
      EXPECT_TRUE(errors.lines().empty());
      EXPECT_EQ(test::readBytes(path), "0\r\nsecond\r\n");
      EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    } else {
      EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(test::readBytes(path + ".tmp"), c.temporary);
    }
    std::filesystem::remove(path + ".tmp");
  }
  // The reader puts it back and reads it in the same frame.
  test::writeBytes(path + ".tmp", "1\r\n");
  startReader(1);
  EXPECT_EQ(framesUntilResult(2), 0);
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(errors.lines().empty());
  // Something at the name (here a folder) is never replaced.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  test::writeBytes(path + ".tmp", "1\r\n");
  writeNumberAtLine(path.c_str(), 1, 0);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".tmp");
}

// A whole rewrite at the temporary name that is not a file of the writer's own, a link to a
// file elsewhere or a second name of one, is never moved in: that file stays where it is, as
// it is, and the reader goes on waiting.
TEST_F(NumberFile, AWholeFileLinkedAtTheTemporaryNameIsNeverPutBack) {
  const std::string elsewhere = dir.file("elsewhere.dat");
  for (const bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    test::writeBytes(elsewhere, "1\r\nmine\r\n");
    if (symbolic)
      std::filesystem::create_symlink(elsewhere, path + ".tmp");
    else
      std::filesystem::create_hard_link(elsewhere, path + ".tmp");
    writeNumberAtLine(path.c_str(), 1, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::readBytes(elsewhere), "1\r\nmine\r\n");
    EXPECT_EQ(std::filesystem::is_symlink(path + ".tmp"), symbolic);
    if (!symbolic) std::filesystem::remove(path + ".tmp");
  }
  startReader(1);
  EXPECT_EQ(framesUntilResult(4), -1);
  const std::vector<std::string> waited = errors.lines();
  EXPECT_GE(waited.size(), 4u);
  EXPECT_EQ(waited, std::vector<std::string>(waited.size(), openRead));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(test::readBytes(elsewhere), "1\r\nmine\r\n");
}

// Only a regular file is read or written: a device would be read for ever, a FIFO may never
// answer.
TEST_F(NumberFile, OnlyARegularFileIsReadOrWritten) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a link to /dev/urandom", [&] { std::filesystem::create_symlink("/dev/urandom", path); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    writeNumberAtLine(path.c_str(), 1, 0);
    EXPECT_EQ(errors.lines(), std::vector<std::string>{openRead});
    EXPECT_EQ(readNumberLineOnce(path.c_str(), 1).opened, false);
    std::filesystem::remove(path);
  }
}

// The writer's bound is the file's size as found, whatever its line ends: up to 64 KiB it is
// rewritten to the exact bytes (even where that grows past the bound), one byte more and it
// is left as it was, with the writer's error line. The reader has no bound.
TEST_F(NumberFile, TheWritersBoundIsTheFileAsFoundInEveryLineEndForm) {
  const std::size_t bound = 64 * 1024;  // the bound the docs state
  struct Form {
    const char* what;
    std::string (*make)(std::size_t size);   // `size` bytes holding 1 on line 1
    std::string (*after)(std::size_t size);  // the bytes a write of 0 on line 1 leaves
  };
  const Form forms[] = {
      {"CR LF", [](std::size_t n) { return "1\r\n" + std::string(n - 5, 'x') + "\r\n"; },
       [](std::size_t n) { return "0\r\n" + std::string(n - 5, 'x') + "\r\n"; }},
      {"LF only, a line every two bytes, the last without one",
       [](std::size_t n) {
         std::string b = "1\n";
         while (b.size() + 2 <= n) b += "y\n";
         return b + std::string(n - b.size(), 'y');
       },
       [](std::size_t n) {
         std::string a = "0\r\n";
         std::size_t size = 2;
         for (; size + 2 <= n; size += 2) a += "y\r\n";
         if (size < n) a += std::string(n - size, 'y') + "\r\n";
         return a;
       }},
      {"one line, no line end", [](std::size_t n) { return "1" + std::string(n - 1, ' '); },
       [](std::size_t) { return std::string("0\r\n"); }},
  };
  for (const Form& form : forms) {
    for (const std::size_t size : {bound - 1, bound, bound + 1}) {
      SCOPED_TRACE(std::string(form.what) + ", " + std::to_string(size) + " bytes");
      const std::string before = form.make(size);
      ASSERT_EQ(before.size(), size);
      test::writeBytes(path, before);
      EXPECT_EQ(readNumberLineOnce(path.c_str(), 1).number, 1);
      writeNumberAtLine(path.c_str(), 1, 0);
      if (size <= bound) {
        EXPECT_TRUE(errors.lines().empty());
        EXPECT_EQ(test::readBytes(path), form.after(size));
      } else {
        EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});
        EXPECT_EQ(test::readBytes(path), before);
      }
    }
  }
  // Far past the bound the reader still reads its line, and stops there.
  test::writeBytes(path, "1\r\n" + std::string(4 << 20, 'z'));
  startReader(1);
  EXPECT_EQ(framesUntilResult(2), 0);
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(errors.lines().empty());
}
// A line far past the end would need billions of empty lines before it: refused before
// anything is built or opened for writing, in a process whose memory is held to 256 MiB.
TEST_F(NumberFile, ALineFarPastTheEndIsRefusedAtOnce) {
  test::writeBytes(path, "0\r\n");
  bool opened = false;
  {
    sim::ScopedFileFaults watch([&](sim::FileCall call, const std::string&) {
      opened |= call == sim::FileCall::openToUpdate;
      return false;
    });
    writeNumberAtLine(path.c_str(), INT_MAX, 1);
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});
  EXPECT_EQ(test::readBytes(path), "0\r\n");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{256u << 20, 256u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    ::close(2);
    writeNumberAtLine(path.c_str(), INT_MAX, 1);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write ran out of memory";
#endif
}

// A file that cannot go through a temporary file gets the whole new content in place, at
// any size: every line end CR LF, nothing after a 0x1A, no spaces, the file cut to length.
TEST_F(NumberFile, AHardLinkedFileOfAnySizeGetsTheSpecifiedBytesInPlace) {
  const std::string rest(6000, 'r');
  struct Case {
    std::string before;
    std::int32_t value;
    std::string after;
  };
  const Case cases[] = {
      {"10\n" + rest + "\n", 0, "0\r\n" + rest + "\r\n"},
      {"-1\r\n" + rest, 1, "1\r\n" + rest + "\r\n"},
      {"a\r\n" + rest, 1, "1\r\n" + rest + "\r\n"},
      {"\r\n" + rest, 1, "1\r\n" + rest + "\r\n"},
      {"10\r\nkeep\r\n\x1A" + rest, 0, "0\r\nkeep\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before.substr(0, 12)));
    test::writeBytes(path, c.before);
    std::filesystem::create_hard_link(path, path + ".link");
    writeNumberAtLine(path.c_str(), 1, c.value);
    EXPECT_TRUE(errors.lines().empty());
    EXPECT_EQ(test::readBytes(path), c.after);
    EXPECT_EQ(test::readBytes(path + ".link"), c.after);
    std::filesystem::remove(path + ".link");
  }
}
// Where the volume's rename is two steps (FAT, exFAT) the change goes in place: the file
// keeps its inode, and no temporary file is made.
TEST_F(NumberFile, OnAVolumeWithTwoStepRenamesTheWriteGoesInPlace) {
  test::writeBytes(path, "0\nsecond\n");
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  bool created = false;
  {
    sim::ScopedFileFaults fat([&](sim::FileCall call, const std::string&) {
      created |= call == sim::FileCall::createNew;
      return call == sim::FileCall::volume;
    });
    writeNumberAtLine(path.c_str(), 1, 1);
  }
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(test::readBytes(path), "1\r\nsecond\r\n");
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(created);
  EXPECT_TRUE(errors.lines().empty());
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

// The conditions a player's folder can be in when the state file is written.
enum class Setting {
  plain,
  heldReadWrite,         // another program holds the file open, sharing reading and writing
  refusesNewFiles,       // the folder takes no new file
  staleTemporaryFolder,  // a folder sits where the temporary file would go
  staleTemporaryFile,    // a file left there by an earlier run
  hardLinked,            // the file has a second name, as mod managers deploy it
  symbolicLink,          // the file's name is a symbolic link to a file in another folder
  linkAtTemporary,       // another player's symbolic link at the temporary name, to a file
                         // of someone else's in another folder
};
struct SettingCase {
  Setting setting;
  const char* what;
  bool temporaryPossible;  // whether the content can go through a temporary file
};
const SettingCase settings[] = {
    {Setting::plain, "plain folder", true},
    {Setting::heldReadWrite, "held sharing read and write", false},
    {Setting::refusesNewFiles, "folder refusing new files", false},
    {Setting::staleTemporaryFolder, "stale temporary folder", false},
    {Setting::staleTemporaryFile, "stale temporary file", true},
    {Setting::hardLinked, "hard-linked", false},
    {Setting::symbolicLink, "a symbolic link", true},
    {Setting::linkAtTemporary, "a link at the temporary name", false},
};

// A folder of its own holding the state file in one of the settings above.
struct StateFolder {
  test::TempDir dir;
  std::string folder = dir.file("Quorvantellisade");
  std::string path = folder + "/Quorvantellisade.dat";
  std::string link = dir.file("deployed.dat");
  std::string elsewhere = dir.file("elsewhere");  // a symbolic link's target's folder
  Setting setting;
  // Not the default a new file gets, so that a replace that dropped them would show.
  static constexpr std::filesystem::perms ownPermissions = std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read;

  StateFolder(Setting s, const std::string& bytes) : setting(s) {
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(elsewhere);
    if (s == Setting::symbolicLink) {
      test::writeBytes(elsewhere + "/real.dat", bytes);
      std::filesystem::create_symlink(elsewhere + "/real.dat", path);
    } else {
      test::writeBytes(path, bytes);
    }
    std::filesystem::permissions(path, ownPermissions);
    if (s == Setting::staleTemporaryFolder) std::filesystem::create_directory(path + ".tmp");
    if (s == Setting::staleTemporaryFile) test::writeBytes(path + ".tmp", "stale");
    if (s == Setting::linkAtTemporary) {
      test::writeBytes(elsewhere + "/theirs.dat", "someone else's\r\n");
      std::filesystem::create_symlink(elsewhere + "/theirs.dat", path + ".tmp");
    }
    if (s == Setting::hardLinked) std::filesystem::create_hard_link(path, link);
    if (s == Setting::heldReadWrite) sim::holdFile(path, true, true, false);
    if (s == Setting::refusesNewFiles && !dir.makeRefuseNewFiles("Quorvantellisade"))
      ADD_FAILURE() << "cannot make a folder refuse new files here";
  }
  ~StateFolder() { sim::releaseAllFiles(); }

  // What the folders hold beside the state file (and a link's target): nothing the writer
  // made. A stale temporary file is removed once a write needs the name, or stays as it was.
  std::set<std::string> others() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != "Quorvantellisade.dat") names.insert(entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
      if (entry.path().filename() != "real.dat")
        names.insert("elsewhere/" + entry.path().filename().string() + " " +
                     test::readBytes(entry.path()).value_or("(unreadable)"));
    if (setting == Setting::staleTemporaryFile && names.count("Quorvantellisade.dat.tmp") != 0 &&
        test::readBytes(path + ".tmp") == "stale")
      names.erase("Quorvantellisade.dat.tmp");
    return names;
  }
  std::set<std::string> expectedOthers() const {
    if (setting == Setting::staleTemporaryFolder) return {"Quorvantellisade.dat.tmp"};
    // The link and the file it leads to stay, that file's bytes untouched.
    if (setting == Setting::linkAtTemporary)
      return {"Quorvantellisade.dat.tmp", "elsewhere/theirs.dat someone else's\r\n"};
    return {};
  }
};

TEST_F(NumberFile, WriterReplacesOneLineInEverySetting) {
  struct Case {
    const char* what;
    std::string before;
    std::int32_t line, value;
    std::string after;
  };
  const Case cases[] = {
      {"a toggle: one byte", "0\r\nsecond\r\nthird\r\n", 1, 1, "1\r\nsecond\r\nthird\r\n"},
      {"keeps the other lines", "0\r\nabc", 1, 1, "1\r\nabc\r\n"},
      {"pads with empty lines", "7", 3, 5, "7\r\n\r\n5\r\n"},
      {"zero-byte file", "", 1, 0, "0\r\n"},
      {"int32 min", "0\r\n", 1, INT_MIN, "-2147483648\r\n"},
      {"LF-only line ends become CR LF", "0\nx\ny\n", 1, 1, "1\r\nx\r\ny\r\n"},
      {"lone CR kept inside its line", "0\r\na\rb\r\n", 1, 1, "1\r\na\rb\r\n"},
      {"a CR before the end stays", "0\r\nz\r", 1, 1, "1\r\nz\r\r\n"},
      {"same value is still rewritten", "1\n", 1, 1, "1\r\n"},
      {"two bytes differ, same length", "10\n", 1, 0, "0\r\n"},
      // Shorter content is the exact bytes on every route: no spaces, the file cut.
      {"whatever follows 0x1A is gone", "0\r\nkeep\r\n\x1Alost\r\n", 1, 1, "1\r\nkeep\r\n"},
      {"a longer number becomes shorter", "-1\r\n", 1, 0, "0\r\n"},
      {"a space after the number", "1 \n", 1, 0, "0\r\n"},
      {"a shorter line 2, other lines kept", "a\r\n-10\r\nb\r\n", 2, 1, "a\r\n1\r\nb\r\n"},
  };
  for (const SettingCase& where : settings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(where.what) + ": " + c.what);
      StateFolder at(where.setting, c.before);
      writeNumberAtLine(at.path.c_str(), c.line, c.value);
      EXPECT_EQ(test::readBytes(at.path), c.after);
      EXPECT_TRUE(errors.lines().empty());
      EXPECT_EQ(at.others(), at.expectedOthers());
      // The file keeps its permissions on every route, the replace included.
      EXPECT_EQ(std::filesystem::status(at.path).permissions() & std::filesystem::perms::all,
                StateFolder::ownPermissions);
      if (where.setting == Setting::hardLinked) {
        EXPECT_EQ(test::readBytes(at.link), test::readBytes(at.path));
      }
      if (where.setting == Setting::symbolicLink) {
        EXPECT_TRUE(std::filesystem::is_symlink(at.path));
      }
    }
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

// One file call and the path it concerned.
struct Call {
  sim::FileCall call;
  std::string path;
  bool operator==(sim::FileCall c) const { return call == c; }
};

// Every file call the writer makes, in order, while `write` runs.
std::vector<Call> callsOf(const std::function<void()>& write) {
  std::vector<Call> calls;
  sim::ScopedFileFaults record([&](sim::FileCall call, const std::string& path) {
    calls.push_back({call, path});
    return false;
  });
  write();
  return calls;
}

TEST_F(NumberFile, WriterStartsNothingOnAFileItMayNotWrite) {
  // Whatever would refuse the replace later, no temporary file is made and nothing written.
  const auto writes = [](const std::vector<Call>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const Call& c) {
      return c == sim::FileCall::createNew || c == sim::FileCall::write ||
             c == sim::FileCall::replace;
    });
  };
  for (const char* before : {"0\r\n", "0\n"}) {  // in place, and through a temporary file
    SCOPED_TRACE(::testing::PrintToString(std::string(before)));
    test::writeBytes(path, before);
    sim::holdFile(path, true, false, true);  // another program lets others read only
    EXPECT_EQ(writes(callsOf([&] { writeNumberAtLine(path.c_str(), 1, 1); })), 0);
    sim::releaseAllFiles();
    EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});

    ASSERT_TRUE(dir.makeUnwritable("state.dat")) << "cannot make a file read-only here";
    EXPECT_EQ(writes(callsOf([&] { writeNumberAtLine(path.c_str(), 1, 1); })), 0);
    dir.makeWritable("state.dat");
    EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});
    EXPECT_EQ(test::readBytes(path), before);
  }
}

// The writer's three ways of putting content in place, each shown by a fixture.
struct Route {
  const char* what;
  Setting setting;
  std::string before, after;
};
const Route routes[] = {
    {"one byte in place", Setting::plain, "0\r\nsecond\r\nthird\r\n", "1\r\nsecond\r\nthird\r\n"},
    {"temporary file and replace", Setting::plain, "0\nsecond\nthird\n",
     "1\r\nsecond\r\nthird\r\n"},
    {"temporary file over a stale one", Setting::staleTemporaryFile, "0\nsecond\n",
     "1\r\nsecond\r\n"},
    {"one write in place: no temporary file", Setting::staleTemporaryFolder, "0\nsecond\nthird\n",
     "1\r\nsecond\r\nthird\r\n"},
    {"one write in place: file held", Setting::heldReadWrite, "0\nsecond\n", "1\r\nsecond\r\n"},
    {"one write in place, shorter: a link at the temporary name", Setting::linkAtTemporary,
     "-1\nsecond\n", "1\r\nsecond\r\n"},
};

TEST_F(NumberFile, AFailureAtAnyStepLeavesOldOrNewContentAndNothingBehind) {
  for (const Route& route : routes) {
    std::vector<Call> calls;
    {
      StateFolder dry(route.setting, route.before);
      calls = callsOf([&] { writeNumberAtLine(dry.path.c_str(), 1, 1); });
      ASSERT_EQ(test::readBytes(dry.path), route.after) << route.what;
    }
    const std::size_t firstUpdate = std::size_t(
        std::find(calls.begin(), calls.end(), sim::FileCall::openToUpdate) - calls.begin());
    for (std::size_t failing = 0; failing < calls.size(); ++failing) {
      const sim::FileCall call = calls[failing].call;
      SCOPED_TRACE(std::string(route.what) + ", call " + std::to_string(failing) +
                   " fails: " + sim::fileCallName(call));
      StateFolder at(route.setting, route.before);
      struct stat before;
      ASSERT_EQ(::stat(at.path.c_str(), &before), 0);
      std::size_t made = 0;
      sim::ScopedFileFaults faults(
          [&](sim::FileCall, const std::string&) { return made++ == failing; });
      writeNumberAtLine(at.path.c_str(), 1, 1);
      const std::optional<std::string> bytes = test::readBytes(at.path);
      // A failed flush of the temporary file leaves its content with the system: it is still
      // put in place, as a new file, rather than thrown away for a write in place.
      const bool replaceable =
          route.setting == Setting::plain || route.setting == Setting::staleTemporaryFile;
      if (replaceable && call == sim::FileCall::flush && calls[failing].path.ends_with(".tmp")) {
        struct stat after;
        ASSERT_EQ(::stat(at.path.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
      }
      ASSERT_TRUE(bytes == route.before || bytes == route.after) << ::testing::PrintToString(bytes);
      // Only a refused delete of the temporary file itself leaves it; a later write that
      // needs the name deletes it then.
      if (!(call == sim::FileCall::remove && calls[failing].path.ends_with(".tmp"))) {
        EXPECT_EQ(at.others(), at.expectedOthers());
      }
      const std::vector<std::string> messages = errors.lines();
      const bool stateFileRead =
          (call == sim::FileCall::openToRead || call == sim::FileCall::read) &&
          !calls[failing].path.ends_with(".tmp");
      if (stateFileRead) {
        EXPECT_EQ(messages, std::vector<std::string>{openRead});
        EXPECT_EQ(bytes, route.before);
      } else if (failing == firstUpdate) {
        EXPECT_EQ(messages, std::vector<std::string>{openWrite});
        EXPECT_EQ(bytes, route.before);
      } else if (call == sim::FileCall::flush || call == sim::FileCall::close) {
        // Every byte reached the system: a failed flush keeps the new content, and so does a
        // failed close of the state file itself. A temporary file whose close fails may not
        // hold all of it, so the content goes in place instead.
        EXPECT_EQ(bytes, route.after);
        EXPECT_TRUE(messages.empty());
      } else {
        // Anything else is met by another route; where the old content stays, the player is
        // told, with the one message the writer has for it.
        if (bytes == route.before) {
          EXPECT_EQ(messages, std::vector<std::string>{openWrite});
        } else {
          EXPECT_TRUE(messages.empty());
        }
      }
    }
  }
}

TEST_F(NumberFile, AFileDeletedDuringTheRewriteStaysDeleted) {
  for (const Route& route : routes) {
    std::vector<Call> calls;
    {
      StateFolder dry(route.setting, route.before);
      calls = callsOf([&] { writeNumberAtLine(dry.path.c_str(), 1, 1); });
    }
    // From the first open for writing on; the closing of the file at the very end is after
    // the rewrite.
    const std::size_t first = std::size_t(
        std::find(calls.begin(), calls.end(), sim::FileCall::openToUpdate) - calls.begin());
    const std::size_t end = calls.back() == sim::FileCall::close ? calls.size() - 1 : calls.size();
    for (std::size_t vanishAt = first; vanishAt < end; ++vanishAt) {
      SCOPED_TRACE(std::string(route.what) + ", deleted before call " + std::to_string(vanishAt) +
                   ": " + sim::fileCallName(calls[vanishAt].call));
      StateFolder at(route.setting, route.before);
      std::size_t made = 0;
      sim::ScopedFileFaults faults([&](sim::FileCall, const std::string&) {
        if (made++ == vanishAt) {
          sim::releaseAllFiles();
          std::filesystem::remove(at.path);
        }
        return false;
      });
      writeNumberAtLine(at.path.c_str(), 1, 1);
      EXPECT_FALSE(std::filesystem::exists(at.path));
      EXPECT_EQ(errors.lines(), std::vector<std::string>{openWrite});
      EXPECT_EQ(at.others(), at.expectedOthers());
    }
  }
}

// The bytes a write in place of `shorter` over `longer` leaves when it is cut between the
// write and the cut to length: the new content, then the old one's tail.
std::string cutShort(const std::string& shorter, const std::string& longer) {
  return longer.size() > shorter.size() ? shorter + longer.substr(shorter.size()) : shorter;
}

// Kills a process that writes the file over and over at random moments; after each kill the
// file must hold exactly one of the two contents (where it goes in place, the shorter one
// may still be followed by the longer one's tail).
void killWhileWriting(const std::string& path, const std::string& rest, std::int32_t a,
                      std::int32_t b, bool inPlace, std::uint32_t seed) {
  const std::string contentA = std::to_string(a) + "\r\n" + rest;
  const std::string contentB = std::to_string(b) + "\r\n" + rest;
  const std::string tailA = cutShort(contentA, contentB), tailB = cutShort(contentB, contentA);
  test::writeBytes(path, contentA);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  const int kills = 300;
  int changed = 0;
  std::optional<std::string> last = contentA;
  for (int k = 0; k < kills; ++k) {
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(2);  // a refused write's message is not what is checked here
      writeNumberAtLine(path.c_str(), 1, b);
      [[maybe_unused]] ssize_t told = ::write(started[1], "w", 1);
      for (bool toA = true;; toA = !toA) writeNumberAtLine(path.c_str(), 1, toA ? a : b);
    }
    // The child's start can take long (under the sanitizers): the kill lands at a random
    // moment after its first write.
    char told;
    [[maybe_unused]] ssize_t got = ::read(started[0], &told, 1);
    ::close(started[0]);
    ::close(started[1]);
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::optional<std::string> bytes = test::readBytes(path);
    ASSERT_TRUE(bytes == contentA || bytes == contentB ||
                (inPlace && (bytes == tailA || bytes == tailB)))
        << "after kill " << k << ": " << ::testing::PrintToString(bytes);
    // A tail is content to the next write, which keeps it as a line: the next child starts
    // from one of the two again.
    if (bytes == tailA || bytes == tailB) {
      if (bytes != contentA && bytes != contentB) test::writeBytes(path, contentA);
      bytes = test::readBytes(path);
    }
    changed += bytes != last;
    last = bytes;
  }
  // Where timed kills land depends on the machine's load: reported, never judged. The
  // placed kills below reach every step.
  std::printf("timed kills: %d of %d found the file changed since the last\n", changed, kills);
}

// Ends a child process with SIGKILL at the `k`-th file call of one write, for every k the
// write makes: the file must then hold the old content or the new (where it goes in place,
// followed by the old one's tail before the cut), whatever step was cut; once the write has
// ended, exactly the new.
void killAtEveryFileCall(const std::string& path, const std::string& rest, std::int32_t a,
                         std::int32_t b, bool inPlace) {
  const std::string contentA = std::to_string(a) + "\r\n" + rest;
  const std::string contentB = std::to_string(b) + "\r\n" + rest;
  const std::string tailB = cutShort(contentB, contentA);
  bool reachedEnd = false;
  for (int k = 0; !reachedEnd && k < 64; ++k) {
    test::writeBytes(path, contentA);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(2);
      int made = 0;
      sim::ScopedFileFaults killer([&](sim::FileCall, const std::string&) {
        if (made++ == k) ::raise(SIGKILL);
        return false;
      });
      writeNumberAtLine(path.c_str(), 1, b);
      ::_exit(0);  // the write ended before its k-th call
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    reachedEnd = WIFEXITED(status);
    const std::optional<std::string> bytes = test::readBytes(path);
    EXPECT_TRUE(bytes == contentA || bytes == contentB || (inPlace && bytes == tailB))
        << "killed at file call " << k << ": " << ::testing::PrintToString(bytes);
    if (reachedEnd) {
      EXPECT_EQ(bytes, contentB);
    }
  }
  EXPECT_TRUE(reachedEnd) << "the write makes more file calls than were tried";
}

TEST_F(NumberFile, KilledMidRewriteTheFileHoldsTheOldOrTheNewContent) {
  const std::string rest = "second line\r\nthird line\r\n";
  struct Pair {
    const char* what;
    std::int32_t a, b;
  };
  // 0 and 1 differ in one byte; 0 and -1 change the length and take the other routes.
  const Pair pairs[] = {{"0 and 1", 0, 1}, {"0 and -1", 0, -1}};
  for (const SettingCase& where : settings) {
    if (where.setting == Setting::staleTemporaryFile) continue;  // the first write removes it
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(std::string(where.what) + ", " + pair.what);
      StateFolder at(where.setting, "");
      killAtEveryFileCall(at.path, rest, pair.a, pair.b, !where.temporaryPossible);
      killAtEveryFileCall(at.path, rest, pair.b, pair.a, !where.temporaryPossible);
      killWhileWriting(at.path, rest, pair.a, pair.b, !where.temporaryPossible, 20261230);
    }
  }
}

}  // namespace
