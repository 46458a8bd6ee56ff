#include "script/script.h"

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
}

void CScript::Serialize(ArchiveReader& ar) {
  RemoveAll();
  // Records are read one at a time and nothing is reserved from the count: a count that
  // the bytes cannot hold runs into the end of the data, which raises the archive error.
  const int32_t count = ar.ReadInt();
  for (int32_t i = 0; i < count; ++i) {
    auto command = std::make_unique<CScriptCommand>();
    command->Serialize(ar);
    m_commands.push_back(std::move(command));
  }
  ar.ReadInt();  // written as -1
}

void CScript::CopyFrom(const CScript& other) {
  if (&other == this) return;
  RemoveAll();
  m_commands.reserve(other.m_commands.size());
  for (const auto& c : other.m_commands) {
    auto copy = std::make_unique<CScriptCommand>();
    copy->CopyFrom(*c);
    m_commands.push_back(std::move(copy));
  }
}

void CScript::AddCommand(std::unique_ptr<CScriptCommand> command) {
  if (command) m_commands.push_back(std::move(command));
}

void CScript::RemoveAll() {
  m_commands.clear();
  Replaced();
}

}  // namespace kov
