// Storage of the console RAM, which outlives each console until the next one refills it.
#include "RiotRam.h"

u8 RiotRam[128];
