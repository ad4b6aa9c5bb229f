#pragma once

#include <QIcon>

// The main window's 30 pictures, used by menus, actions, the tool bar and the tab
// strips; each is resources/images/mainNN.png with NN its number.
enum class Picture {
    Cut, Copy, Paste, Undo, Redo, Delete, SaveAs, Print, About, NewDocument,
    Open, Find, Replace, WordWrap, ZoomIn, ZoomOut, Syntax, Font, Exit, DocumentTab,
    Options, Grid, Date, Time, UpperCase, LowerCase, TabOptions, GoTo, CharTable, FileBrowser,
    FindInFiles,  // drawn from Open and Find
    None,  // no picture: a null icon
};
inline constexpr int kPictureCount = int(Picture::None);

QIcon pictureIcon(Picture picture);

// The scheme list's seven pictures: 0 plain text, 1 program source, 2 HTML, 3 style
// sheet and configuration, 4 JavaScript, 5 VBScript, 6 XML.
QIcon schemePictureIcon(int index);
inline constexpr int kSchemeImageCount = 7;

// Makes the compiled-in pictures available (safe to call more than once).
void initResources();
