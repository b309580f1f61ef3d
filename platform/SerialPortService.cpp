#include "SerialPortService.h"
