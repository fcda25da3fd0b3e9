#pragma once

// Two points are the same point when their squared distance is strictly below
// this value (so points about 0.00316 apart still count as one). Every
// comparison is made on the squared distance, never on the distance itself.
constexpr float POINT_TOLERANCE = 0.00001f;
