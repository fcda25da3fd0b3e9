#pragma once

#include "canvas/commands.h"

#include <functional>

class QAction;
class QMenu;

// Fills a menu from a menu list: each command becomes an action carrying its
// id as data, with its text and shortcuts; separators and submenus follow
// the list. Every action made is handed to `added`, to be connected.
void addMenuItems(QMenu *menu, const QList<MenuItem> &items, const std::function<void(QAction *)> &added);
