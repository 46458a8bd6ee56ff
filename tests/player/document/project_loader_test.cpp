/*
 * Runs whole project streams, sound and damaged, through LoadProject and checks the value that
 * comes back: outcome, messages, document and settings. One valid stream is the base for the
 * wrapped and the cut cases. A single table drives the checks, so another kind of damage needs
 * only a new row.
 */
#include "player/document/project_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writers/document_record_writer.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::string>;

// Two pages and a title other than the default let the checks tell loaded content from defaults.
WindowSettingsSpec Project() {
  WindowSettingsSpec s;
  s.title = "Show";
  s.document.pages = {NamedPage("One"), NamedPage("Two")};
  return s;
}

// Each turn puts the last result into another stored wrapper; 0 times returns the bytes as they
// were.
Bytes Wrapped(Bytes inner, int times) {
  for (int i = 0; i < times; ++i) inner = KovWriter(30).WriteHeader().WriteStoredWrapper(inner).Bytes();
  return inner;
}

// Whatever breaks, the one entry point answers with an outcome and its messages; only a
// complete read carries a document, and a failed one the default settings.
TEST(LoadProject, EveryOutcomeComesBackAsAValue) {
  const Bytes whole = ProjectStreamBytes(30, Project());
  WindowSettingsSpec oversized = Project();
  oversized.backdropOn = 1;
  oversized.backdropHasPicture = 1;
  oversized.backdropBlock = {BackdropBlockForm::kVerbatim, {}, 75'000'001};
  KovWriter versionZero(30);
  // The header text is given outright, so the 30 passed to the writer does not reach it and the
  // version reads as 0.
  versionZero.WriteHeader("KOVRANdel");

  struct Case {
    const char* what;
    Bytes bytes;
    LoadOutcome outcome;
    size_t pages;
    Messages messages;
  };
  // The wrapper limit is tested from both sides, at kMaxWrapperDepth and one beyond. Broken
  // carries a message, while Empty and LoadFailed come back without one.
  const Case cases[] = {
      {"a whole project", whole, LoadOutcome::Read, 2, {}},
      {"wrapped as deep as allowed", Wrapped(whole, kMaxWrapperDepth), LoadOutcome::Read, 2, {}},
      {"an empty wrapper",
       KovWriter(30).WriteHeader().WriteWrapperFields(0, 0, {}).Bytes(),
       LoadOutcome::Empty,
       0,
       {}},
      {"no header", {}, LoadOutcome::LoadFailed, 0, {}},
      {"version 0",
       versionZero.Bytes(),
       LoadOutcome::BadVersion,
       0,
       {"This file is corrupted or it was created for new version of KOV player."}},
      {"wrapped too deep",
       Wrapped(whole, kMaxWrapperDepth + 1),
       LoadOutcome::Broken,
       0,
       {"This file is corrupted"}},
      {"cut inside a record",
       Bytes(whole.begin(), whole.end() - 7),
       LoadOutcome::Broken,
       0,
       {"This file is corrupted"}},
      {"a corrupt record",
       ProjectStreamBytes(30, oversized),
       LoadOutcome::Broken,
       0,
       {"This file is corrupted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedProject loaded = LoadProject(c.bytes, ProjectLoadOptions{});
    EXPECT_EQ(loaded.outcome, c.outcome);
    EXPECT_EQ(loaded.messages, c.messages);
    // Checked in both directions: a document without Complete() fails just as Complete() without a
    // document does.
    ASSERT_EQ(loaded.document != nullptr, loaded.Complete());
    if (loaded.document) {
      EXPECT_EQ(loaded.document->Pages().size(), c.pages);
    }
    // Empty gives the default title too, although it is not reported as a failure.
    EXPECT_EQ(loaded.settings.title, c.outcome == LoadOutcome::Read ? "Show" : "Untitled");
  }
}

}  // namespace
}  // namespace kov
