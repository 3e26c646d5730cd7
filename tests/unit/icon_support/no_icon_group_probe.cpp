// A program that carries no icon group, for the loader's tests: it must still link, and the
// loader must give no icon and say nothing. The exit status reports what the loader gave.
#include "ui_shell/icon.hpp"

int main() { return ui_shell::load_window_icon_from_resource() ? 1 : 0; }
