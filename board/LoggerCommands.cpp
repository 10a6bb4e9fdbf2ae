// "Ativa Logger" and "Desativa Logger".
#include "app/TForm1Cls.h"

void TForm1Cls::cmdLoggerOn_Click() {}

void TForm1Cls::cmdLoggerOff_Click() {}
