#include "../geometry/point.h"
