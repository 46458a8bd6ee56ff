// The player: plays the project named on the command line, or the one appended to its
// own program file.
#include <QApplication>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/services/qt_dialog_service.h"
#include "platform/qt/services/qt_profile_settings.h"
#include "player/app/expr_queries_impl.h"
#include "player/app/font_warm_up.h"
#include "player/app/path_macros.h"
#include "player/app/player_app.h"
#include "player/app/program_modules.h"
#include "script/expr_builtin_functions.h"
#include "script/expr_evaluator.h"

int main(int argc, char** argv) {
  kov::StartFontConfigurationRead();
  kov::PrepareWebEngineBeforeApplication();
  QApplication qt(argc, argv);
  kov::StartFontListRead();
  QCoreApplication::setOrganizationName(kov::kSettingsOrganisation);
  QCoreApplication::setApplicationName(kov::kSettingsApplication);

  // Project texts are in the code page the settings name, Windows-1252 by default.
  if (const int codePage =
          kov::QtProfileSettings().GetProfileInt(kov::kPlayerSettingsSection, "CodePage", 0)) {
    kov::SetSystemCodePage(kov::CodePage(codePage));
  }
  kov::QtProfileSettings profile;
  kov::QtDialogService dialogs;
  dialogs.SetPrinterChooser(kov::ModulePrinterChooser());
  kov::BuildPathMacroTable();
  const kov::PathMacroExpander pathMacros;
  // The functions answer for the main window once it is set up; they take the code page
  // set above.
  const kov::PlayerExprQueries queries;
  kov::ExprFunctionServices functionServices;
  functionServices.queries = &queries;
  functionServices.dialogs = &dialogs;
  kov::ExprBuiltinFunctions functions(std::move(functionServices));
  kov::ExprEnvironment environment;
  environment.functions = &functions;
  environment.pathMacros = &pathMacros;
  kov::CExprEvaluator variables(environment);

  kov::CPlayerApp app(kov::CPlayerApp::DiscoverFolders(&profile));
  kov::PlayerRunServices services;
  services.dialogs = &dialogs;
  services.profile = &profile;
  services.variables = &variables;
  // Qt has taken its own options out of argv by now.
  const std::vector<std::string> words(argv + 1, argv + argc);
  const bool nothingOpened = app.InitInstance(words, services);
  kov::FinishFontReads();
  profile.Sync();
  return nothingOpened ? 1 : 0;
}
