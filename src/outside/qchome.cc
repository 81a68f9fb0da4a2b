// QCHOME: the home menu, where the designed-experiments menu returns to.
#include "outside/home_menu.h"

int main() {
  return suite::RunProgram("QCHOME", suite::outside::RunHomeMenu);
}
