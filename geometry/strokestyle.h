#pragma once

#include <Qt>

// How a stroke ends and turns its corners: one encoding for the model, the
// outline stroker and the files. Qt's pen values appear only where a QPen
// or a QPainterPathStroker is made, and when Qt hands a pen over.
enum StrokeCap { CapButt = 0, CapRound = 1, CapSquare = 2 };
enum StrokeJoin { JoinMiter = 0, JoinRound = 1, JoinBevel = 2 };

constexpr Qt::PenCapStyle qtCapStyle(StrokeCap cap)
{
    return cap == CapRound ? Qt::RoundCap : cap == CapSquare ? Qt::SquareCap : Qt::FlatCap;
}

constexpr Qt::PenJoinStyle qtJoinStyle(StrokeJoin join)
{
    return join == JoinRound ? Qt::RoundJoin : join == JoinBevel ? Qt::BevelJoin : Qt::MiterJoin;
}

constexpr StrokeCap strokeCapOf(Qt::PenCapStyle cap)
{
    return cap == Qt::RoundCap ? CapRound : cap == Qt::SquareCap ? CapSquare : CapButt;
}

// Qt's SVG miter (bevelled beyond the limit) is a miter.
constexpr StrokeJoin strokeJoinOf(Qt::PenJoinStyle join)
{
    return join == Qt::RoundJoin ? JoinRound : join == Qt::BevelJoin ? JoinBevel : JoinMiter;
}
