#include "console/script/scriptValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>


