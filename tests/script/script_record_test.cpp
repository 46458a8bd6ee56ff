/*
 * Builds scripts from specs, turns them into bytes with the script writer and reads them back
 * through CScript::Serialize. EveryCommand supplies the records, tests that need fewer shrink its
 * list, and ExpectSame compares what was read field by field. The other tests feed stored counts
 * that disagree with the records, or bytes cut short, and expect an empty script or an
 * ArchiveException. Where scripts are read whole, the position of the reader afterwards is checked
 * too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "writers/script_writer.h"

namespace kov {
namespace {

// Every table command and every pseudo id, with every field set to something its own.
ScriptSpec EveryCommand() {
  ScriptSpec spec;
  std::vector<int32_t> ids;
  for (const ScriptCommandDef& def : ScriptCommandTable()) ids.push_back(def.id);
  for (int32_t pseudo : {SCRIPT_ASSIGN, SCRIPT_IF, SCRIPT_END, SCRIPT_FOR, SCRIPT_NEXT, SCRIPT_ELSE,
                         SCRIPT_COMMENTBEGIN, SCRIPT_COMMENT, SCRIPT_COMMENTEND, SCRIPT_REMARK}) {
    ids.push_back(pseudo);
  }
  for (int32_t id : ids) {
    const ScriptCommandDef* def = FindScriptCommandById(id);
    ScriptCommandSpec c;
    c.id = id;
    c.target = "Page " + std::to_string(id) + "::Obj";
    c.argument = "arg \"" + std::to_string(id) + "\"";
    c.bound = id == SCRIPT_FOR ? "n+1" : "";
    // Lengths run from 0 to 6, so empty and filled texts both occur: id 15 gives one x. Ids must
    // not be negative, as the cast would turn a negative remainder into a huge length.
    c.extraText = std::string(static_cast<size_t>(id % 7), 'x');
    c.extraInt = -id;
    // An id that the table lookup does not find gets a count of 0.
    c.argumentCount = def ? def->argumentCount : 0;
    // A quarter is exact in binary, so the reals can be compared with plain equality.
    c.extraReal = id + 0.25;
    c.reserved = id * 1000;
    spec.commands.push_back(c);
  }
  return spec;
}

void ExpectSame(const CScript& script, const ScriptSpec& spec) {
  // Must stop here on a mismatch, because the loop indexes the script by the spec's size. Only
  // this helper returns; the calling test goes on.
  ASSERT_EQ(script.GetCount(), spec.commands.size());
  for (size_t i = 0; i < spec.commands.size(); ++i) {
    const CScriptCommand& r = script.GetCommand(i);
    const ScriptCommandSpec& c = spec.commands[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(r.m_commandId, c.id);
    EXPECT_EQ(r.m_target, c.target);
    EXPECT_EQ(r.m_argument, c.argument);
    EXPECT_EQ(r.m_bound, c.bound);
    EXPECT_EQ(r.m_extraText, c.extraText);
    EXPECT_EQ(r.m_extraInt, c.extraInt);
    EXPECT_EQ(r.m_argumentCount, c.argumentCount);
    EXPECT_EQ(r.m_extraReal, c.extraReal);
    EXPECT_FALSE(r.m_inComment);
  }
}

TEST(ScriptRecord, EveryCommandRoundTrips) {
  for (StringForm form : {StringForm::Shortest, StringForm::Word, StringForm::Long}) {
    ScriptSpec spec = EveryCommand();
    spec.stringForm = form;
    spec.trailing = 12345;  // any trailing value is accepted
    const std::vector<uint8_t> bytes = ScriptBytes(spec);
    ArchiveReader ar(bytes);
    CScript script;
    script.AddCommand(std::make_unique<CScriptCommand>());  // replaced by the read
    script.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
    ExpectSame(script, spec);
  }
}

TEST(ScriptRecord, EmptyAndNegativeCountsReadNoRecord) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    ScriptSpec spec;
    spec.countOverride = count;
    const std::vector<uint8_t> bytes = ScriptBytes(spec);
    ArchiveReader ar(bytes);
    CScript script;
    script.Serialize(ar);
    EXPECT_TRUE(script.IsEmpty());
    EXPECT_TRUE(ar.AtEnd());
  }
}

TEST(ScriptRecord, EveryCutRaisesTheArchiveError) {
  ScriptSpec spec = EveryCommand();
  spec.commands.resize(6);
  // 300 is more than one byte can hold, so the cuts below also fall within a wider length field.
  spec.commands[2].target = std::string(300, 'w');  // a longer length form inside
  const std::vector<uint8_t> bytes = ScriptBytes(spec);
  // Stops one short of the full size, since the complete bytes are a valid script.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    ArchiveReader ar(cut);
    CScript script;
    EXPECT_THROW(script.Serialize(ar), ArchiveException) << n;
  }
}

TEST(ScriptRecord, AHugeCountRunsIntoTheEnd) {
  ScriptSpec spec = EveryCommand();
  spec.commands.resize(2);
  // Promises 2147483647 records where two follow, so reading has to fail at the end of the bytes.
  spec.countOverride = INT32_MAX;
  const std::vector<uint8_t> bytes = ScriptBytes(spec);
  ArchiveReader ar(bytes);
  CScript script;
  EXPECT_THROW(script.Serialize(ar), ArchiveException);
}

TEST(ScriptRecord, ReadsFollowingRecordsInPlace) {
  // Scripts sit inside page and object records with no tag: the reader leaves the
  // archive just after the trailing value.
  ArchiveWriter w;
  ScriptSpec first = EveryCommand();
  first.commands.resize(3);
  WriteScript(w, first);
  WriteScript(w, ScriptSpec{});
  w.WriteInt(77);
  ArchiveReader ar(w.Bytes());
  CScript a, b;
  a.Serialize(ar);
  b.Serialize(ar);
  ExpectSame(a, first);
  EXPECT_TRUE(b.IsEmpty());
  // Reads 77 only if both scripts consumed exactly their own bytes.
  EXPECT_EQ(ar.ReadInt(), 77);
}

}  // namespace
}  // namespace kov
