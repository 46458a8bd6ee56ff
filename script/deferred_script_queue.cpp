/*
 * Takes the oldest waiting text, parses it for the target's host and runs it, one text a call.
 */
#include "script/deferred_script_queue.h"

#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"

namespace kov {

int CDeferredScriptQueue::RunNext() {
  if (m_texts.empty() || !m_target) return 1;
  const std::string text = std::move(m_texts.front());
  // Off the queue before it runs, so a nested call takes the next one.
  m_texts.pop_front();
  IScriptHost& host = m_target->Host();
  ScriptParseContext context;
  context.dialogs = &host.Dialogs();
  context.expr = host.Evaluator().Environment();
  CScript script;
  script.ParseText(text, true, context);
  script.m_ownerName.clear();
  return m_target->RunScript(script);
}

}  // namespace kov
