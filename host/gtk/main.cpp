// The Linux program. It takes no command-line arguments.
#include "host/gtk/shell_startup.h"

int main() { return tuckbox::gtk::run_shell({}); }
