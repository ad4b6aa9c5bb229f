#pragma once

#include <QIcon>

// The main window's 30 pictures (0..29), used by menus, actions, the tool bar and the
// tab strips. An index outside the list gives a null icon.
QIcon imageListIcon(int index);
inline constexpr int kImageListSize = 30;

// The scheme list's seven pictures: 0 plain text, 1 program source, 2 HTML, 3 style
// sheet and configuration, 4 JavaScript, 5 VBScript, 6 XML.
QIcon schemeImageIcon(int index);
inline constexpr int kSchemeImageCount = 7;
