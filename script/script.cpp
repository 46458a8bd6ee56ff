#include "script/script.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/base/archive_reader.h"

namespace kov {

void CScriptCommand::Serialize(ArchiveReader& ar) {
  m_commandId = ar.ReadInt();
  m_target = ar.ReadString();
  m_argument = ar.ReadString();
  m_bound = ar.ReadString();
  m_extraText = ar.ReadString();
  m_extraInt = ar.ReadInt();
  m_argumentCount = ar.ReadInt();
  m_extraReal = ar.ReadDouble();
  ar.ReadInt();  // reserved
}

void CScriptCommand::CopyFrom(const CScriptCommand& other) {
  m_commandId = other.m_commandId;
  m_target = other.m_target;
  m_argument = other.m_argument;
  m_bound = other.m_bound;
  m_extraText = other.m_extraText;
  m_extraInt = other.m_extraInt;
  m_argumentCount = other.m_argumentCount;
  m_extraReal = other.m_extraReal;
  m_argumentParsed = other.m_argumentParsed;
  m_boundParsed = other.m_boundParsed;
}

CScript::~CScript() {
#ifndef NDEBUG
  if (m_runs != 0) {
    std::fprintf(stderr,
                 "kovplayer: the script of \"%s\" was destroyed while %d run(s) still walk it; "
                 "deletions must wait until no script runs\n",
                 m_ownerName.c_str(), m_runs);
    std::abort();
  }
#endif
}

ScriptCommandList& CScript::List() {
  if (!m_commands) m_commands = std::make_shared<ScriptCommandList>();
  return *m_commands;
}

void CScript::Serialize(ArchiveReader& ar) {
  RemoveAll();
  // Records are read one at a time and nothing is reserved from the count: a count that
  // the bytes cannot hold runs into the end of the data, which raises the archive error.
  const int32_t count = ar.ReadInt();
  for (int32_t i = 0; i < count; ++i) {
    auto command = std::make_unique<CScriptCommand>();
    command->Serialize(ar);
    List().push_back(std::move(command));
  }
  ar.ReadInt();  // written as -1
}

void CScript::CopyFrom(const CScript& other) {
  if (&other == this) return;
  // The other list is held while copying, in case it is this script's own old list.
  const std::shared_ptr<const ScriptCommandList> source = other.m_commands;
  RemoveAll();
  if (!source) return;
  ScriptCommandList& list = List();
  list.reserve(source->size());
  for (const auto& c : *source) {
    auto copy = std::make_unique<CScriptCommand>();
    copy->CopyFrom(*c);
    list.push_back(std::move(copy));
  }
}

void CScript::AddCommand(std::unique_ptr<CScriptCommand> command) {
  if (command) List().push_back(std::move(command));
}

void CScript::RemoveAll() {
  // A run walking the old list keeps it; this script starts a new one.
  m_commands.reset();
  ++m_generation;
}

}  // namespace kov
