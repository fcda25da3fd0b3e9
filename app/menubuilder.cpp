/*
 * Turns a tree of menu items into menus by recursion; an item with subitems becomes a submenu
 * whatever its id.
 */
#include "app/menubuilder.h"

#include <QMenu>

void addMenuItems(QMenu *menu, const QList<MenuItem> &items, const std::function<void(QAction *)> &added)
{
    for (const MenuItem &item : items) {
        if (!item.subItems.isEmpty()) {
            addMenuItems(menu->addMenu(item.text), item.subItems, added);
        } else if (item.id == CmdSeparator) {
            menu->addSeparator();
        } else {
            QAction *action = menu->addAction(item.text);
            action->setData(item.id);
            // One text can hold several shortcuts, separated by semicolons.
            action->setShortcuts(QKeySequence::listFromString(item.shortcut));
            added(action);
        }
    }
}
