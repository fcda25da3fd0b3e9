#pragma once

#include <QProxyStyle>

// Fusion with 48-pixel small icons, so a tool button shows an icon rendered
// at its own size instead of shrinking it.
class MyStyle : public QProxyStyle {
    Q_OBJECT
public:
    MyStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

// Any mouse button on a slider's groove moves the handle to the click
// instead of paging towards it.
class MyProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
