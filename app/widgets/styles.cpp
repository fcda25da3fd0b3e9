/*
 * Two proxy styles that each answer one query themselves and pass the others on to their base
 * style.
 */
#include "app/widgets/styles.h"

MyStyle::MyStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
{
}

int MyStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_SmallIconSize)
        return 48;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int MyProxyStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    // The hint's value is a mask of mouse buttons, hence the combined flags.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
