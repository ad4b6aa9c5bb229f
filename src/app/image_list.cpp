#include "app/image_list.h"

#include "app/app_setup.h"

// Picture number → meaning (the file is resources/images/mainNN.png):
//  0 cut             10 open             20 options
//  1 copy            11 find             21 tab options
//  2 paste           12 replace          22 date
//  3 undo            13 word wrap        23 time
//  4 redo            14 larger font      24 upper case
//  5 delete          15 smaller font     25 lower case
//  6 save as         16 syntax scheme    26 select all
//  7 print           17 font             27 go to
//  8 about           18 exit             28 character table
//  9 new document    19 document tab     29 file browser

QIcon imageListIcon(int index)
{
    if (index < 0 || index >= kImageListSize)
        return {};
    initResources();
    return QIcon(QStringLiteral(":/images/main%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon schemeImageIcon(int index)
{
    if (index < 0 || index >= kSchemeImageCount)
        return {};
    initResources();
    return QIcon(QStringLiteral(":/images/scheme%1.png").arg(index));
}
