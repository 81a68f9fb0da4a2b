// QUALDESK: the home menu, where the control-chart programs' quick exit goes.
#include "outside/home_menu.h"

int main() {
  return suite::RunProgram("QUALDESK", suite::outside::RunHomeMenu);
}
