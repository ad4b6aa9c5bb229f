#pragma once

// Menu items as a screen reader sees them. Qt keeps one accessible object per action,
// so an action shown in two menus (the "Правка" menu and the editor's context menu)
// would report the place and visibility it has in whichever menu asked first; ours
// answer for the menu on show that holds the action. Their description says what Qt's
// bridge does not: the shortcut, an unchecked switch or option, and that an item opens
// a submenu.
void installMenuItemAccessibility();
