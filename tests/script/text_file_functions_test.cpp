/*
 * Runs the script functions that count, read, write and replace lines of text files against real
 * files in a temporary folder. Each test has its own fixture, whose evaluator is wired to fakes,
 * and message boxes are recorded in dialogs instead of being shown. A test writes raw bytes,
 * evaluates an expression, then compares the result, the file's bytes, the folder's entries and
 * the recorded boxes. Throughout, only CR followed by LF ends a line; either one alone is ordinary
 * text.
 */
#include "script/text_file_functions.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "script/expr_builtin_functions.h"
#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_queries.h"
#include "tests/support/fake_expr_services.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// A private folder, removed with everything in it; the script sees it as "<SrcDir>".
class TextFileTest : public ::testing::Test {
 protected:
  TextFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kov-textfile-XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, which is why the pattern is
    // a modifiable local string.
    m_dir = mkdtemp(pattern.data());
    macros.macros["<SrcDir>"] = m_dir;
    ExprFunctionServices services;
    services.queries = &queries;
    services.dialogs = &dialogs;
    services.codePage = &codePage;
    functions = std::make_unique<ExprBuiltinFunctions>(services);
    ev = std::make_unique<CExprEvaluator>(ExprEnvironment{functions.get(), &macros, nullptr});
    // File functions need an owner: without one strtofile returns 0 and writes nothing, as
    // ArgumentErrors shows.
    ev->SetOwner(&owner);
  }
  ~TextFileTest() override {
    // A test that ends early may leave the folder read-only, and then its entries could not be
    // removed.
    chmod(m_dir.c_str(), 0700);
    std::filesystem::remove_all(m_dir);
  }

  std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }
  // Binary mode keeps CR and LF as given. The temporary stream closes at the end of the statement,
  // so the file is complete before an expression reads it.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  // A missing file reads as an empty text, just like an empty one; use Exists to tell them apart.
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
      names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  double Number(const std::string& expression) {
    const double v = ev->EvaluateNumber(expression);
    EXPECT_FALSE(ev->HasError()) << expression << ": " << ev->GetErrorText();
    return v;
  }
  // EvaluateNumber returns only a number, so a text result is assigned to the variable r$ and
  // fetched from there.
  std::string Text(const std::string& expression) {
    ev->EvaluateNumber("r$=" + expression);
    EXPECT_FALSE(ev->HasError()) << expression << ": " << ev->GetErrorText();
    std::string text;
    ev->GetStringVariable("r$", text);
    return text;
  }

  // Members are destroyed in reverse order, so ev goes first, then functions, then the fakes whose
  // addresses they were given. Keep that order when adding members.
  FakeExprQueries queries;
  FakePathMacros macros;
  FakeExprOwner owner;
  RecordingDialogService dialogs;
  CodePage codePage{1252};
  std::unique_ptr<ExprBuiltinFunctions> functions;
  std::unique_ptr<CExprEvaluator> ev;
  std::string m_dir;
};

TEST_F(TextFileTest, CountsLines) {
  struct Row {
    std::string bytes;
    double lines;
  };
  // The result is the number of CR LF pairs plus one, so an empty file has 1 line and two breaks
  // give 3. In the row with 4095 characters the CR is byte 4096 and its LF is byte 4097, which
  // puts the pair across a 4096-byte boundary; the next row puts the whole pair after it.
  for (const Row& r : std::vector<Row>{{"", 1},
                                       {"a", 1},
                                       {"a\r\nb\r\n", 3},
                                       {"a\r\nb", 2},
                                       {"a\rb\nc\n\r", 1},
                                       {"\r\n\r\n", 3},
                                       {"\r\r\n", 2},
                                       {std::string(4095, 'x') + "\r\n" + "b", 2},
                                       {std::string(4096, 'x') + "\r\n", 2}}) {
    Write("f.txt", r.bytes);
    EXPECT_EQ(Number("nol('<SrcDir>/f.txt')"), r.lines) << r.bytes.size();
  }
  // A missing file gives 0, which sets it apart from an empty one with its single line.
  EXPECT_EQ(Number("nol('<SrcDir>/missing.txt')"), 0);
  EXPECT_EQ(Number("nol('')"), 0);
  Write("f.txt", "a\r\nb");
  ev->SetStringVariable("name$", PathOf("f.txt"));
  EXPECT_EQ(Number("nol(name$)"), 2);
  // The folder's own name, in another case, still finds the file.
  EXPECT_EQ(Number("nol('<SrcDir>/F.TXT')"), 2);
}

TEST_F(TextFileTest, FoldersAndFifosAreNoTextFiles) {
  ASSERT_EQ(mkdir(PathOf("sub").c_str(), 0700), 0);
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a function
  // that simply opened it would hang the test.
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
  for (const char* name : {"sub", "pipe"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string("'<SrcDir>/") + name + "'";
    EXPECT_EQ(Number("nol(" + file + ")"), 0);
    EXPECT_EQ(Text("strfromfile(" + file + ",1,-1)"), "");
    EXPECT_EQ(Number("strtoline(" + file + ",'x',1,0)"), 0);
    // Only strtofile reports a failure with a box, so the list is emptied just before it and
    // exactly one is expected.
    dialogs.Clear();
    EXPECT_EQ(Number("strtofile(" + file + ",'x',0,0)"), 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Couldn't create the file!" + m_dir + "/" + name);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(PathOf("pipe")));
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("sub")));
}

TEST_F(TextFileTest, WritesAndAppends) {
  struct Row {
    std::optional<std::string> before;  // none: no file
    std::string call;                   // the arguments after the file name
    std::string after;
  };
  // The first flag appends, the second puts a line break before the appended text. The break is
  // left out when the file is empty or absent, and without the first flag the second has no
  // effect: 'x',0,1 replaces a with x.
  for (const Row& r : std::vector<Row>{
           {"old content", "'new',0,0", "new"},
           {std::nullopt, "'new',0,0", "new"},
           {"", "'x',1,1", "x"},
           {std::nullopt, "'x',1,1", "x"},
           {"a", "'x',1,1", "a\r\nx"},
           {"a", "'x',true,TRUE", "a\r\nx"},
           {"a", "'x',1,0", "ax"},
           {"a", "'x',0,1", "x"},
           {"a", "'',0,0", ""},
           {"a", "s$,1,flag", "a\r\nfrom s$"},
       }) {
    // Rows without earlier content need the file gone; removing a file that does not exist is no
    // error.
    std::filesystem::remove(PathOf("f.txt"));
    if (r.before) Write("f.txt", *r.before);
    ev->SetStringVariable("s$", "from s$");
    ev->SetNumberVariable("flag", 1);
    EXPECT_EQ(Number("strtofile('<SrcDir>/f.txt'," + r.call + ")"), 1) << r.call;
    EXPECT_EQ(Read("f.txt"), r.after) << r.call;
  }
  EXPECT_EQ(Number("strtofile('',x,0,0)"), 0);
  EXPECT_EQ(Number("strtofile('<SrcDir>/no/such/folder/f.txt',x,0,0)"), 0);
  // Two calls failed, but the one with the empty name did so silently, so a single box remains.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Couldn't create the file!" + m_dir + "/no/such/folder/f.txt");
  EXPECT_EQ(dialogs.boxes[0].caption, kApplicationTitle);
}

TEST_F(TextFileTest, InsertsAndReplacesLines) {
  struct Row {
    std::string before;
    std::string call;  // text, line, replace
    std::string after;
  };
  const std::string three = "a\r\nb\r\nc";
  for (const Row& r : std::vector<Row>{
           {three, "'X',1,0", "X\r\na\r\nb\r\nc"},
           {three, "'X',2,0", "a\r\nX\r\nb\r\nc"},
           {three, "'X',3,0", "a\r\nb\r\nX\r\nc"},
           {three, "'X',2,1", "a\r\nX\r\nc"},
           {three, "'X',3,1", "a\r\nb\r\nX"},
           {three, "'X',10,0", three},
           {three, "'X',0,0", three},
           {three, "'X',-1,1", three},
           {three, "'X',2.5,0", three},
           {three, "'X',1e300,0", three},
           {"", "'X',1,0", "X\r\n"},
           {"", "'X',1,1", "X"},
           {"a\r\n", "'X',2,0", "a\r\n"},  // the empty line after the final break is not found
           {"a\r\n\r\nb", "'X',2,1", "a\r\nX\r\nb"},
           {"a\rb\r\nc", "'X',1,1", "X\r\nc"},
           {three, "'',2,1", "a\r\n\r\nc"},
           {three, "s$,n,flag", "a\r\nb\r\nnew"},
       }) {
    Write("f.txt", r.before);
    ev->SetStringVariable("s$", "new");
    ev->SetNumberVariable("n", 3);
    ev->SetNumberVariable("flag", 1);
    EXPECT_EQ(Number("strtoline('<SrcDir>/f.txt'," + r.call + ")"), 1) << r.call;
    EXPECT_EQ(Read("f.txt"), r.after) << r.call;
    EXPECT_EQ(Entries(), std::vector<std::string>{"f.txt"}) << "no temporary file is left";
  }
  // A CR at the end of one block and its LF at the start of the next are one break.
  const std::string longLine(4095, 'x');
  Write("f.txt", longLine + "\r\nb");
  EXPECT_EQ(Number("strtoline('<SrcDir>/f.txt','X',2,1)"), 1);
  EXPECT_EQ(Read("f.txt"), longLine + "\r\nX");
  EXPECT_EQ(Number("strtoline('<SrcDir>/missing.txt','X',1,0)"), 0);
  // Unlike strtofile, strtoline does not create the file.
  EXPECT_FALSE(Exists("missing.txt"));
  EXPECT_EQ(Number("strtoline('','X',1,0)"), 0);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(TextFileTest, InsertKeepsPermissionsAndOtherFiles) {
  Write("f.txt", "a\r\nb");
  // Occupies the plain .tmp name, so a temporary file made under that fixed name would destroy it.
  Write("f.txt.tmp", "someone else's");
  // Differs from the 0600 that mkstemp gives a new file, so the check below shows that the
  // original mode was carried over.
  ASSERT_EQ(chmod(PathOf("f.txt").c_str(), 0640), 0);
  EXPECT_EQ(Number("strtoline('<SrcDir>/f.txt','X',1,0)"), 1);
  EXPECT_EQ(Read("f.txt"), "X\r\na\r\nb");
  EXPECT_EQ(Read("f.txt.tmp"), "someone else's");
  struct stat st {};
  ASSERT_EQ(stat(PathOf("f.txt").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission and special bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"f.txt", "f.txt.tmp"}));

  // Through a symbolic link the linked file changes and the link stays.
  ASSERT_EQ(symlink(PathOf("f.txt").c_str(), PathOf("link.txt").c_str()), 0);
  // Renaming a new file onto the link's own path would replace the link, so the path has to be
  // resolved first.
  EXPECT_EQ(Number("strtoline('<SrcDir>/link.txt','Y',1,1)"), 1);
  EXPECT_EQ(Read("f.txt"), "Y\r\na\r\nb");
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.txt")));
}

TEST_F(TextFileTest, NoTemporaryFileLeavesTheFileAlone) {
  // A name so long that the temporary file's name cannot be made, whoever runs the test.
  const std::string name(250, 'n');
  Write(name, "a\r\nb");
  EXPECT_EQ(Number("strtoline('<SrcDir>/" + name + "','X',1,0)"), 0);
  EXPECT_EQ(Read(name), "a\r\nb");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Couldn't create temporary file!" + m_dir + "/" + name + ".tmpXXXXXX");
  EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

TEST_F(TextFileTest, ReadOnlyFolderOrFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Write("f.txt", "a\r\nb");
  // Without write permission on the folder no new entry can be made, although the file itself
  // stays readable and writable.
  ASSERT_EQ(chmod(m_dir.c_str(), 0500), 0);
  EXPECT_EQ(Number("strtoline('<SrcDir>/f.txt','X',1,0)"), 0);
  // Makes the folder writable again, so that the second half can fail only because of the file's
  // own mode.
  chmod(m_dir.c_str(), 0700);
  EXPECT_EQ(Read("f.txt"), "a\r\nb");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Couldn't create temporary file!" + m_dir + "/f.txt.tmpXXXXXX");
  dialogs.Clear();
  // A file this user may not write stays as it is, without a message.
  ASSERT_EQ(chmod(PathOf("f.txt").c_str(), 0444), 0);
  EXPECT_EQ(Number("strtoline('<SrcDir>/f.txt','X',1,0)"), 0);
  EXPECT_EQ(Read("f.txt"), "a\r\nb");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(TextFileTest, ReadsLines) {
  struct Row {
    // Can hold zero bytes; such rows pass a length, because a plain literal would end at the first
    // zero.
    std::string bytes;
    std::string range;  // first, count
    std::string text;
  };
  const std::string four = "a\r\nb\r\nc\r\nd";
  const std::string longLine(4095, 'x');
  for (const Row& r : std::vector<Row>{
           {four, "2,2", "b\r\nc"},
           {four, "3,-1", "c\r\nd"},
           {four, "0,1", ""},
           {four, "0,-1", four},
           {four, "-5,-1", four},
           {four, "1,1", "a"},
           {four, "4,1", "d"},
           {four, "4,5", "d"},
           {four, "5,1", ""},
           {four, "2,0", ""},
           {four, "2,-2", ""},
           {four, "2147483647,2147483647", ""},
           {four + "\r\n", "4,2", "d\r\n"},
           {"a\rb\r\nc", "1,1", "a\rb"},
           {"a\r", "1,1", "a\r"},
           {"", "1,1", ""},
           {longLine + "\r\nb", "2,1", "b"},
           {longLine + "\r\nb", "1,1", longLine},
           {longLine + "\r\nb", "1,2", longLine + "\r\nb"},
           // A zero byte ends the text wherever it stands in the range, and only there.
           {std::string("a\r\nb\0c\r\nd", 9), "1,-1", "a\r\nb"},
           {std::string("\0\r\nb", 4), "2,1", "b"},
           {std::string(5000, 'y') + std::string(1, '\0') + "z", "1,1", std::string(5000, 'y')},
       }) {
    Write("f.txt", r.bytes);
    EXPECT_EQ(Text("strfromfile('<SrcDir>/f.txt'," + r.range + ")"), r.text) << r.range;
  }
  EXPECT_EQ(Text("strfromfile('<SrcDir>/missing.txt',1,1)"), "");
  EXPECT_EQ(Text("strfromfile('',1,1)"), "");
}

TEST_F(TextFileTest, ReadsStopAtTheLimit) {
  Write("big.txt", std::string(2 * kTextFileReadLimit, 'b'));
  // One line twice as long as the limit comes back cut to exactly the limit.
  EXPECT_EQ(ReadTextFileLines(PathOf("big.txt"), 1, -1).size(), kTextFileReadLimit);
  EXPECT_EQ(CountTextFileLines(PathOf("big.txt")), 1);
}

TEST_F(TextFileTest, ArgumentErrors) {
  // Three arguments instead of four give a parameter error before any file is created.
  EXPECT_EQ(ev->EvaluateNumber("strtofile('<SrcDir>/f.txt','x',0)"), 0);
  EXPECT_EQ(ev->GetErrorCode(), kExprParameters);
  EXPECT_FALSE(Exists("f.txt"));
  CExprEvaluator noOwner(ExprEnvironment{functions.get(), &macros, nullptr});
  EXPECT_EQ(noOwner.EvaluateNumber("strtofile('<SrcDir>/f.txt','x',0,0)"), 0);
  EXPECT_FALSE(noOwner.HasError());
  EXPECT_FALSE(Exists("f.txt"));
}

}  // namespace
}  // namespace kov
