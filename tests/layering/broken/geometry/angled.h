#pragma once

#include <model/shape.h>
