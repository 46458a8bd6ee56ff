#include "script/variable_store.h"

#include "platform/base/strings.h"

namespace kov {

CScriptVariable* VariableStore::Find(std::string_view name) {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : m_variables[it->second].get();
}

const CScriptVariable* VariableStore::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : m_variables[it->second].get();
}

size_t VariableStore::FindIndex(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? std::string::npos : it->second;
}

const CScriptVariable* VariableStore::FindNoCase(std::string_view name) const {
  auto it = m_byLowerName.find(ToLowerAscii(name));
  return it == m_byLowerName.end() ? nullptr : it->second;
}

CScriptVariable& VariableStore::Create(std::string_view name) {
  auto variable = std::make_unique<CScriptVariable>();
  variable->m_name = std::string(name);
  CScriptVariable* v = variable.get();
  m_byName.emplace(v->m_name, m_variables.size());
  m_variables.push_back(std::move(variable));
  // Only the first of several names that differ in case answers the case-blind lookup,
  // as a walk from the head would find it.
  m_byLowerName.emplace(ToLowerAscii(v->m_name), v);
  return *v;
}

bool VariableStore::SetNumber(std::string_view name, double value) {
  if (CScriptVariable* v = Find(name)) {
    v->m_number = value;
    return true;
  }
  Create(name).m_number = value;
  return false;
}

bool VariableStore::SetText(std::string_view name, std::string_view text) {
  if (CScriptVariable* v = Find(name)) {
    v->m_text = std::string(text);
    return true;
  }
  CScriptVariable& v = Create(name);
  v.m_text = std::string(text);
  v.m_number = kStringVariableNumber;
  return false;
}

}  // namespace kov
