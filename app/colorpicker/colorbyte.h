#pragma once

#include <algorithm>

// A colour component of 0 to 1 as a byte, truncated. QColor keeps its
// components in 16 bits, so n / 255 can come back a hair under n / 255; the
// small bias keeps that from truncating to n - 1.
inline int toByte(float component)
{
    return std::clamp(int(component * 255 + 1e-3f), 0, 255);
}
