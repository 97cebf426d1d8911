#include "table_check.h"
