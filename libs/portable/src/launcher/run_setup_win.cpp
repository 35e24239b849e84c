#include <optional>

#include "launcher/command_line_win.h"
#include "launcher/installer_win.h"
#include "launcher/run_setup.h"
#include "launcher/setup_directory_win.h"
#include "launcher/start_mode.h"
#include "launcher/update_cleanup.h"
#include "package/load_package.h"
#include "package/unpack.h"
#include "ui/splash.h"

namespace vx {

RunResult run_setup() {
  // An argument without a UTF-8 form is refused like any unknown argument.
  const auto args = launcher_arguments();
  if (!args) return std::unexpected(std::string(PORTABLE_REFUSAL));
  const auto mode = decide_start_mode(*args);
  if (!mode) return std::unexpected(mode.error());

  if (mode->is_update) schedule_update_cleanup();

  // Declared before every later resource, so that on each way out the splash
  // is closed (and its thread waited for) before anything is reported.
  std::optional<SplashHandle> splash;
  if (mode->show_splash) splash.emplace(start_splash());

  const auto package = load_package();
  if (!package) return std::unexpected(package.error());

  const auto dir = setup_directory_path(package->executable);
  if (!dir) return std::unexpected(dir.error());
  if (auto created = create_setup_directory(*dir); !created) return std::unexpected(created.error());

  unpack_package(*package, *dir);

  RunResult result = run_installer(*dir, package->executable, mode->installer_args, splash ? &*splash : nullptr);
  remove_setup_directory(*dir);
  return result;
}

}  // namespace vx
