#include "settings/store/config.h"
