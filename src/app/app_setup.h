#pragma once

class QApplication;

// Makes the compiled-in pictures available (safe to call more than once).
void initResources();
// Russian texts for Qt's own dialogs and buttons, and the designed font faces
// mapped onto fonts this system has (once per run; later calls do nothing).
void setUpApplication(QApplication &app);
