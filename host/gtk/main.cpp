// The Linux program. Its one argument, from the login entry, starts it hidden in the tray.
#include <string>
#include <vector>

#include "host/gtk/shell_startup.h"
#include "host/shared/start_arguments.h"

int main(int argc, char** argv) {
  tuckbox::gtk::ShellOptions options;
  options.start_hidden = tuckbox::starts_hidden(std::vector<std::string>(argv + 1, argv + argc));
  return tuckbox::gtk::run_shell(options);
}
