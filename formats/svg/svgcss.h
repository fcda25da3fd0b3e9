#pragma once

#include "formats/svg/svgdom.h"

class SvgSimplifications;

// Applies the file's <style> sheets and every style attribute to the tree:
// each element's `properties` gets the declarations that win for it by
// importance, origin (style attribute over sheets), specificity and order.
// Presentation attributes rank below all of them and stay in `attributes`;
// read a property with svgProperty.
// Selectors: type, universal, #id, .class, [attr], [attr=value],
// [attr~=value], descendant, child and sibling combinators, groups,
// :first-child. A rule with any other selector matches nothing. Matching
// stops after kMaxSelectorWork steps, which is counted in
// simplifications; inline styles still apply.
void applyStyleSheets(SvgNode &root, SvgSimplifications &simplifications);

// The property's specified value on node: cascaded, else the presentation
// attribute, else empty.
QString svgProperty(const SvgNode &node, QStringView name);
