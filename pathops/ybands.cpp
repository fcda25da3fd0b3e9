/*
 * Files items by the bands they cross, in one flat array with a start offset per band. A first
 * pass counts the entries of each band and a second places them, so both must skip the same tall
 * items and take their bands from bandOf.
 */
#include "pathops/ybands.h"

#include <cmath>

YBands fileByHeight(std::vector<double> low, std::vector<double> high)
{
    YBands bands;
    bands.low = std::move(low);
    bands.high = std::move(high);
    const int count = int(bands.low.size());
    double top = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        // An infinite or NaN extent would spoil the band height, so it is left out of the range;
        // the item is still filed, as bandOf clamps.
        if (!std::isfinite(bands.low[size_t(i)]) || !std::isfinite(bands.high[size_t(i)]))
            continue;
        top = any ? std::min(top, bands.low[size_t(i)]) : bands.low[size_t(i)];
        bottom = any ? std::max(bottom, bands.high[size_t(i)]) : bands.high[size_t(i)];
        any = true;
    }
    const int bandCount = std::max(1, count / 4);
    bands.top = top;
    bands.bandHeight = bottom > top ? (bottom - top) / bandCount : 1;
    bands.bandStart.assign(size_t(bandCount) + 1, 0);

    std::vector<bool> tall(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        const int first = bandOf(bands, bands.low[size_t(i)]), last = bandOf(bands, bands.high[size_t(i)]);
        if (last - first >= kMaxBandsPerItem) {
            tall[size_t(i)] = true;
            bands.tallItems.push_back(i);
            continue;
        }
        // Counts go one slot up so that the running sum yields starts: bands with 2, 0 and 3
        // entries give 0, 2, 2, 5.
        for (int b = first; b <= last; ++b)
            ++bands.bandStart[size_t(b) + 1];
    }
    for (int b = 0; b < bandCount; ++b)
        bands.bandStart[size_t(b) + 1] += bands.bandStart[size_t(b)];
    bands.bandItems.resize(size_t(bands.bandStart.back()));
    std::vector<int> filled(bands.bandStart.begin(), bands.bandStart.end() - 1);
    for (int i = 0; i < count; ++i) {
        if (tall[size_t(i)])
            continue;
        const int first = bandOf(bands, bands.low[size_t(i)]), last = bandOf(bands, bands.high[size_t(i)]);
        for (int b = first; b <= last; ++b)
            bands.bandItems[size_t(filled[size_t(b)]++)] = i;
    }
    return bands;
}

int bandOf(const YBands &bands, double y)
{
    const double band = (y - bands.top) / bands.bandHeight;
    // Negated so that NaN lands in band 0 too. The clamp below comes before the cast, which keeps
    // huge heights within int.
    if (!(band > 0))
        return 0;
    return int(std::min(band, double(bands.bandStart.size()) - 2));
}
