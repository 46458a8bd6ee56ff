// The variables of a run, in creation order. Lookups take the first variable whose name
// matches, as a walk from the head would, but go through indexes (exact names, and
// ASCII-lower-cased names for the case-blind "CBK_" lookups), so that a script touching
// a[i] over many elements stays linear. Variables are never removed.
//
// The exact index is an open-addressed table of (hash, variable) slots: a lookup among
// 100,000 array elements touches one slot and the variable itself, where a node-based map
// walks a bucket, a node and the variable list. The case-blind index is made at its first
// use, since only the status-text lookups need it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/script_variable.h"

namespace kov {

class VariableStore {
 public:
  VariableStore() = default;
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;

  // The first variable with exactly this name, or null.
  CScriptVariable* Find(std::string_view name);
  const CScriptVariable* Find(std::string_view name) const;
  // The first variable (in creation order) whose name equals `name` ignoring ASCII case.
  const CScriptVariable* FindNoCase(std::string_view name) const;

  // Write one slot, creating the variable (the other slot then empty, or 1e-99 for the
  // number of a text) when none has the name. True when it existed.
  bool SetNumber(std::string_view name, double value);
  bool SetText(std::string_view name, std::string_view text);

  size_t Size() const { return m_variables.size(); }
  const CScriptVariable& At(size_t index) const { return *m_variables[index]; }
  CScriptVariable& At(size_t index) { return *m_variables[index]; }
  // The creation-order position of the variable with exactly this name, or npos; stays
  // valid for as long as the store lives, since variables are never removed.
  size_t FindIndex(std::string_view name) const;

 private:
  struct Slot {
    size_t hash = 0;
    CScriptVariable* variable = nullptr;  // none: the slot is free
    size_t index = 0;                     // the variable's creation-order position
  };
  CScriptVariable& Create(std::string_view name);
  const Slot* FindSlot(std::string_view name) const;
  void Insert(size_t hash, CScriptVariable* variable, size_t index);

  std::vector<std::unique_ptr<CScriptVariable>> m_variables;
  std::vector<Slot> m_slots;  // a power of two long, at most half full
  mutable std::unordered_map<std::string, const CScriptVariable*> m_byLowerName;
  mutable size_t m_lowerIndexed = 0;  // variables the case-blind index holds
};

}  // namespace kov
