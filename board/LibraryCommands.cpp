// "Inicia Quindarel" and "Finaliza Quindarel".
#include "app/TForm1Cls.h"

void TForm1Cls::cmdInicia_Click() {}

void TForm1Cls::btnFinalizaClick() {}
