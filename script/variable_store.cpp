/*
 * Keeps the variables in creation order and finds them by exact name through a hash table with
 * linear probing. The setters look a name up first and create the variable only when it is
 * missing. A second index by lower-case name is filled on demand by FindNoCase.
 */
#include "script/variable_store.h"

#include "platform/base/strings.h"

namespace kov {

namespace {

size_t HashName(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

}  // namespace

const VariableStore::Slot* VariableStore::FindSlot(std::string_view name) const {
  // With no slots the mask below would wrap round to the largest size_t.
  if (m_slots.empty()) return nullptr;
  const size_t hash = HashName(name);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    // An empty slot ends the probe, so emptying a single slot would hide names placed beyond it.
    if (!slot.variable) return nullptr;
    if (slot.hash == hash && slot.variable->m_name == name) return &slot;
  }
}

void VariableStore::Insert(size_t hash, CScriptVariable* variable, size_t index) {
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].variable) i = (i + 1) & mask;
  m_slots[i] = Slot{hash, variable, index};
}

CScriptVariable* VariableStore::Find(std::string_view name) {
  const Slot* slot = FindSlot(name);
  return slot ? slot->variable : nullptr;
}

const CScriptVariable* VariableStore::Find(std::string_view name) const {
  const Slot* slot = FindSlot(name);
  return slot ? slot->variable : nullptr;
}

size_t VariableStore::FindIndex(std::string_view name) const {
  const Slot* slot = FindSlot(name);
  return slot ? slot->index : std::string::npos;
}

// Although const, it first adds the variables created since the last call to the lower-case index.
const CScriptVariable* VariableStore::FindNoCase(std::string_view name) const {
  // Only the first of several names that differ in case answers, as a walk from the head
  // would find it; emplace keeps the first.
  for (; m_lowerIndexed < m_variables.size(); ++m_lowerIndexed) {
    const CScriptVariable* v = m_variables[m_lowerIndexed].get();
    m_byLowerName.emplace(ToLowerAscii(v->m_name), v);
  }
  auto it = m_byLowerName.find(ToLowerAscii(name));
  return it == m_byLowerName.end() ? nullptr : it->second;
}

// Does not check for an existing variable of that name; callers must have looked first.
CScriptVariable& VariableStore::Create(std::string_view name) {
  // At least half the slots stay empty, which lets every probe end. 64 slots take 32 variables;
  // the 33rd doubles the table, and the size stays a power of two, as the mask requires.
  if ((m_variables.size() + 1) * 2 > m_slots.size()) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
      if (slot.variable) Insert(slot.hash, slot.variable, slot.index);
  }
  auto variable = std::make_unique<CScriptVariable>();
  variable->m_name = std::string(name);
  CScriptVariable* v = variable.get();
  // The size before push_back is the new variable's index, so this must come first.
  Insert(HashName(v->m_name), v, m_variables.size());
  m_variables.push_back(std::move(variable));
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

// Returns whether the variable already existed. An existing one keeps its number; only a new one
// gets kStringVariableNumber.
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
