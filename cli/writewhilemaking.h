#pragma once

#include "model/shape.h"

#include <functional>

class QString;
class SDocument;
struct FileReport;

// Hands each block of shapes made on to the writer, in order.
using HandShapes = std::function<void(ShapeBlock block)>;

// Writes doc to path as the native writer does, its current layer topped
// with the shapes make hands on: make runs on a thread of its own, so the
// next blocks are made while the writer writes one, and the file is the one
// making every block first would give. Returns the writer's report; make is
// done when it returns.
FileReport writeWhileMaking(SDocument &doc, const QString &path, const std::function<void(const HandShapes &hand)> &make);
